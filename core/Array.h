// Arrays and keyed lists: the standard vector with index-based operations
// that report absence as -1.
#pragma once

#include <cstring>
#include <map>
#include <type_traits>
#include <vector>

#include "core/BaseString.h"
#include "core/Random.h"
#include "core/RefCount.h"
#include "platform/engine/Platform.h"

namespace array_detail {
// Elements compare by value; texts by their bytes and length.
template <class T>
bool Same(const T& a, const T& b)
{
    if constexpr (std::is_trivially_copyable_v<T> && !std::is_floating_point_v<T>)
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    else
        return a == b;
}
}  // namespace array_detail

template <class T>
class iqArray : public std::vector<T> {
public:
    using Base = std::vector<T>;
    using Base::Base;

    int Count() const { return static_cast<int>(this->size()); }
    bool IsValidIndex(int index) const { return index >= 0 && index < Count(); }

    int Add(const T& element)
    {
        this->push_back(element);
        return Count() - 1;
    }
    int AddUnique(const T& element)
    {
        if (IndexOf(element) >= 0)
            return -1;
        return Add(element);
    }
    // Appends the other's elements; returns how many.
    int Append(const iqArray& other)
    {
        if (this == &other) {
            iqArray copy(other);
            return Append(copy);
        }
        this->insert(this->end(), other.begin(), other.end());
        return other.Count();
    }
    // Removes the first equal element, keeping order.
    bool Remove(const T& element)
    {
        int i = IndexOf(element);
        if (i < 0)
            return false;
        this->erase(this->begin() + i);
        return true;
    }
    // Removes the element at a valid index, keeping order.
    void RemoveAt(int index)
    {
        if (IsValidIndex(index))
            this->erase(this->begin() + index);
    }
    // Moves the last element into the gap; an invalid index does nothing.
    void RemoveAtUnordered(int index)
    {
        if (!IsValidIndex(index))
            return;
        if (index != Count() - 1)
            (*this)[index] = std::move(this->back());
        this->pop_back();
    }
    int IndexOf(const T& element) const
    {
        for (int i = 0; i < Count(); ++i) {
            if (array_detail::Same((*this)[i], element))
                return i;
        }
        return -1;
    }
    bool Contains(const T& element) const { return IndexOf(element) >= 0; }

    // An element chosen with the Engine library's random integer; null for
    // an empty array.
    T* RandomItem()
    {
        if (this->empty())
            return nullptr;
        return &(*this)[static_cast<size_t>(Platform::rand_int(0, 0x7fffffff) % Count())];
    }
    // An element chosen with the game's generator (RandomRange over the
    // positions); the only element without a draw; null for an empty array.
    T* RandomItemSeeded() { return RandomElement(static_cast<std::vector<T>&>(*this)); }

    // Joins texts; empty leading elements add no separator.
    template <class Sep>
    T Join(const Sep& separator) const
    {
        T result;
        for (const T& e : *this) {
            if (!result.empty())
                result += separator;
            result += e;
        }
        return result;
    }
};

// Removals of reference arrays do not keep order.
template <class T>
class iqArray<Ref<T>> : public std::vector<Ref<T>> {
public:
    using Base = std::vector<Ref<T>>;
    using Base::Base;

    int Count() const { return static_cast<int>(this->size()); }
    bool IsValidIndex(int index) const { return index >= 0 && index < Count(); }
    int Add(const Ref<T>& element)
    {
        this->push_back(element);
        return Count() - 1;
    }
    int Append(const iqArray& other)
    {
        if (this == &other) {
            iqArray copy(other);
            return Append(copy);
        }
        this->insert(this->end(), other.begin(), other.end());
        return other.Count();
    }
    int IndexOf(const T* element) const
    {
        for (int i = 0; i < Count(); ++i) {
            if ((*this)[i].Get() == element)
                return i;
        }
        return -1;
    }
    void RemoveAt(int index)
    {
        if (!IsValidIndex(index))
            return;
        if (index != Count() - 1)
            (*this)[index] = this->back();
        this->pop_back();
    }
};

template <class T>
int VectorIndexOf(const std::vector<T>& v, const T& value)
{
    for (size_t i = 0; i < v.size(); ++i) {
        if (array_detail::Same(v[i], value))
            return static_cast<int>(i);
    }
    return -1;
}

template <class T>
int VectorIndexOfPair(const std::vector<T>& v, const T& value)
{
    return VectorIndexOf(v, value);
}

template <class T>
bool VectorRemoveUnordered(std::vector<T>& v, const T& value)
{
    int i = VectorIndexOf(v, value);
    if (i < 0)
        return false;
    if (static_cast<size_t>(i) != v.size() - 1)
        v[static_cast<size_t>(i)] = std::move(v.back());
    v.pop_back();
    return true;
}

template <class T>
bool IsValidIndex(const std::vector<T>& v, int index)
{
    return index >= 0 && static_cast<size_t>(index) < v.size();
}

// Values in insertion order, found by key.
template <class K, class V>
class MapList {
public:
    V& operator[](const K& key)
    {
        auto it = m_index.find(key);
        if (it != m_index.end() && it->second >= 0)
            return m_values[static_cast<size_t>(it->second)];
        m_values.push_back(V{});
        m_index[key] = static_cast<int>(m_values.size()) - 1;
        return m_values.back();
    }
    V* Find(const K& key)
    {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_values[static_cast<size_t>(it->second)];
    }
    const V* Find(const K& key) const
    {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_values[static_cast<size_t>(it->second)];
    }
    bool Contains(const K& key) const { return m_index.count(key) != 0; }
    int Count() const { return static_cast<int>(m_values.size()); }
    std::vector<V>& Values() { return m_values; }
    const std::vector<V>& Values() const { return m_values; }
    void Clear()
    {
        m_values.clear();
        m_index.clear();
    }

private:
    std::vector<V> m_values;
    std::map<K, int> m_index;
};

template <class T>
class Optional {
public:
    Optional() = default;
    explicit Optional(const T& value) : m_has(true), m_value(value) {}
    bool HasValue() const { return m_has; }
    const T& Value() const { return m_value; }
    T& Value() { return m_value; }
    void Set(const T& value)
    {
        m_value = value;
        m_has = true;
    }
    void Reset() { m_has = false; }

private:
    bool m_has = false;
    T m_value{};
};

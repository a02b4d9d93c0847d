// Lazy range queries over containers and fixed arrays.
//
// A query is a chain of heap-allocated ranges behind the interface
// Linq::Range<T>; the value object Linq::Linq<T> owns the head of the chain.
// Every operator returns a new Linq whose new range reads a clone of the
// chain built so far, so the query it was called on stays usable and
// unchanged. Nothing is read while a query is built: each terminal operation
// (ToVector, Any, ForEach, FirstOrDefault) resets the chain and walks it, so
// it sees the containers as they are at that moment.
//
// Walking protocol: Reset once, then while !AtEnd() take Next(). Next and
// Current on a range at its end throw Linq::InvalidOperationException.
//
// The element type T may be const (a query over a const container); the
// copies a terminal operation hands out are then of the plain type.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Linq {

// Thrown when a range is read past its end. Callers ask AtEnd first, so
// nothing in the program catches it.
class InvalidOperationException {};

template <class T>
class Range {
public:
    virtual ~Range() = default;
    // True when no element remains; may do the range's deferred work first.
    virtual bool AtEnd() = 0;
    // The current element, then advances past it.
    virtual T& Next() = 0;
    // The current element without advancing.
    virtual T& Current() = 0;
    // Back to the first element; drops whatever the range buffered.
    virtual void Reset() = 0;
    // A new range of the same kind and parameters over a clone of its
    // source, at its start, sharing no state with this one.
    virtual std::unique_ptr<Range<T>> Clone() const = 0;
};

template <class T>
class Linq;
template <class T>
class LinqOrd;

namespace Implemenatation {

template <class T>
std::unique_ptr<Range<T>> CloneOf(const std::unique_ptr<Range<T>>& range)
{
    return range ? range->Clone() : nullptr;
}

[[noreturn]] inline void ThrowAtEnd()
{
    throw InvalidOperationException();
}

// A range without a source (made from a moved-from query) is empty.
template <class T>
bool SourceAtEnd(const std::unique_ptr<Range<T>>& source)
{
    return !source || source->AtEnd();
}

template <class T>
T& SourceNext(const std::unique_ptr<Range<T>>& source)
{
    if (!source)
        ThrowAtEnd();
    return source->Next();
}

template <class T>
T& SourceCurrent(const std::unique_ptr<Range<T>>& source)
{
    if (!source)
        ThrowAtEnd();
    return source->Current();
}

template <class T>
void SourceReset(const std::unique_ptr<Range<T>>& source)
{
    if (source)
        source->Reset();
}

// Over a container taken by reference (vector: its values; map: its
// key/value pairs in key order). Reset reads begin and end again, so a
// container changed since the query was built is read as it is now.
template <class Container, class Iterator, class T>
class ContainerRange : public Range<T> {
public:
    explicit ContainerRange(Container* container)
        : m_container(container), m_end(std::end(*container)), m_current(std::begin(*container))
    {
    }
    bool AtEnd() override { return m_current == m_end; }
    T& Next() override
    {
        if (m_current == m_end)
            ThrowAtEnd();
        T& element = *m_current;
        ++m_current;
        return element;
    }
    T& Current() override
    {
        if (m_current == m_end)
            ThrowAtEnd();
        return *m_current;
    }
    void Reset() override
    {
        m_current = std::begin(*m_container);
        m_end = std::end(*m_container);
    }
    std::unique_ptr<Range<T>> Clone() const override
    {
        return std::make_unique<ContainerRange>(m_container);
    }

private:
    Container* m_container;
    Iterator m_end;
    Iterator m_current;
};

// Over [begin, end) of a fixed array that the range does not own.
template <class T>
class ArrayRange : public Range<T> {
public:
    ArrayRange(T* begin, T* end) : m_begin(begin), m_end(end), m_current(begin) {}
    bool AtEnd() override { return m_current == m_end; }
    T& Next() override
    {
        if (m_current == m_end)
            ThrowAtEnd();
        return *m_current++;
    }
    T& Current() override
    {
        if (m_current == m_end)
            ThrowAtEnd();
        return *m_current;
    }
    void Reset() override { m_current = m_begin; }
    std::unique_ptr<Range<T>> Clone() const override { return std::make_unique<ArrayRange>(m_begin, m_end); }

private:
    T* m_begin;
    T* m_end;
    T* m_current;
};

// Streams the elements for which the predicate holds. The predicate runs at
// most once per element in one pass.
template <class T, class Predicate>
class WhereRange : public Range<T> {
public:
    WhereRange(std::unique_ptr<Range<T>> source, Predicate predicate)
        : m_source(std::move(source)), m_predicate(std::move(predicate))
    {
    }
    bool AtEnd() override
    {
        Position();
        return SourceAtEnd(m_source);
    }
    T& Next() override
    {
        Position();
        T& element = SourceCurrent(m_source);
        m_positioned = false;
        m_source->Next();
        Position();
        return element;
    }
    T& Current() override
    {
        Position();
        return SourceCurrent(m_source);
    }
    void Reset() override
    {
        m_positioned = false;
        SourceReset(m_source);
    }
    std::unique_ptr<Range<T>> Clone() const override
    {
        return std::make_unique<WhereRange>(CloneOf(m_source), m_predicate);
    }

private:
    void Position()
    {
        if (m_positioned)
            return;
        while (!SourceAtEnd(m_source) && !m_predicate(m_source->Current()))
            m_source->Next();
        m_positioned = true;
    }

    std::unique_ptr<Range<T>> m_source;
    Predicate m_predicate;
    bool m_positioned = false;
};

// Projects every element on first access into its own buffer and hands out
// references into it.
template <class R, class T, class Selector>
class SelectRange : public Range<R> {
public:
    SelectRange(std::unique_ptr<Range<T>> source, Selector selector)
        : m_source(std::move(source)), m_selector(std::move(selector))
    {
    }
    bool AtEnd() override
    {
        Build();
        return m_cursor >= m_results.size();
    }
    R& Next() override
    {
        Build();
        if (m_cursor >= m_results.size())
            ThrowAtEnd();
        return m_results[m_cursor++];
    }
    R& Current() override
    {
        Build();
        if (m_cursor >= m_results.size())
            ThrowAtEnd();
        return m_results[m_cursor];
    }
    void Reset() override
    {
        m_built = false;
        SourceReset(m_source);
        m_results.clear();
        m_cursor = 0;
    }
    std::unique_ptr<Range<R>> Clone() const override
    {
        return std::make_unique<SelectRange>(CloneOf(m_source), m_selector);
    }

private:
    void Build()
    {
        if (m_built)
            return;
        m_built = true;
        m_results.clear();
        while (!SourceAtEnd(m_source))
            m_results.push_back(m_selector(m_source->Next()));
        m_cursor = 0;
    }

    std::unique_ptr<Range<T>> m_source;
    Selector m_selector;
    bool m_built = false;
    std::vector<R> m_results;
    size_t m_cursor = 0;
};

// Passes over the first count elements.
template <class T>
class SkipRange : public Range<T> {
public:
    SkipRange(std::unique_ptr<Range<T>> source, uint32_t count) : m_source(std::move(source)), m_count(count) {}
    bool AtEnd() override
    {
        SkipOnce();
        return SourceAtEnd(m_source);
    }
    T& Next() override
    {
        SkipOnce();
        return SourceNext(m_source);
    }
    T& Current() override { return SourceCurrent(m_source); }
    void Reset() override
    {
        SourceReset(m_source);
        m_skipped = false;
    }
    std::unique_ptr<Range<T>> Clone() const override
    {
        return std::make_unique<SkipRange>(CloneOf(m_source), m_count);
    }

private:
    void SkipOnce()
    {
        if (m_skipped)
            return;
        m_skipped = true;
        if (SourceAtEnd(m_source))
            return;
        for (uint32_t i = 0; i < m_count; ++i) {
            m_source->Next();
            if (m_source->AtEnd())
                break;
        }
    }

    std::unique_ptr<Range<T>> m_source;
    uint32_t m_count;
    bool m_skipped = false;
};

// The elements of the first range, then those of the second.
template <class T>
class ConcatRange : public Range<T> {
public:
    ConcatRange(std::unique_ptr<Range<T>> first, std::unique_ptr<Range<T>> second)
        : m_first(std::move(first)), m_second(std::move(second))
    {
    }
    bool AtEnd() override
    {
        if (m_inFirst) {
            if (!SourceAtEnd(m_first))
                return false;
            m_inFirst = false;
        }
        return SourceAtEnd(m_second);
    }
    T& Next() override { return m_inFirst ? SourceNext(m_first) : SourceNext(m_second); }
    T& Current() override { return m_inFirst ? SourceCurrent(m_first) : SourceCurrent(m_second); }
    void Reset() override
    {
        SourceReset(m_first);
        SourceReset(m_second);
        m_inFirst = true;
    }
    std::unique_ptr<Range<T>> Clone() const override
    {
        return std::make_unique<ConcatRange>(CloneOf(m_first), CloneOf(m_second));
    }

private:
    std::unique_ptr<Range<T>> m_first;
    std::unique_ptr<Range<T>> m_second;
    bool m_inFirst = true;
};

// Buffers pointers to the source's elements and hands them out backwards.
template <class T>
class ReverseRange : public Range<T> {
public:
    explicit ReverseRange(std::unique_ptr<Range<T>> source) : m_source(std::move(source)) {}
    bool AtEnd() override
    {
        Build();
        return m_cursor == 0;
    }
    T& Next() override
    {
        Build();
        if (m_cursor == 0)
            ThrowAtEnd();
        return *m_items[--m_cursor];
    }
    T& Current() override
    {
        Build();
        if (m_cursor == 0)
            ThrowAtEnd();
        return *m_items[m_cursor - 1];
    }
    void Reset() override
    {
        SourceReset(m_source);
        m_built = false;
        m_items.clear();
        m_cursor = 0;
    }
    std::unique_ptr<Range<T>> Clone() const override { return std::make_unique<ReverseRange>(CloneOf(m_source)); }

    // The range this one reverses (reversing twice gives it back).
    const std::unique_ptr<Range<T>>& Source() const { return m_source; }

private:
    void Build()
    {
        if (m_built)
            return;
        m_items.clear();
        while (!SourceAtEnd(m_source))
            m_items.push_back(&m_source->Next());
        m_built = true;
        m_cursor = m_items.size();
    }

    std::unique_ptr<Range<T>> m_source;
    bool m_built = false;
    std::vector<T*> m_items;
    size_t m_cursor = 0;  // one past the next element to hand out; 0 = stop
};

// The list of comparisons of an ordering range: each answers negative when
// the first element comes first, positive when the second does, 0 on a tie.
template <class T>
class BaseOrderByRange {
public:
    using Comparison = std::function<int(T*, T*)>;

protected:
    std::vector<Comparison> m_comparisons;
};

// Sorts pointers to the source's elements by a key on first access.
// Elements with equal keys keep their source order (the sort is stable).
template <class T, class KeySelector, class Less>
class OrderByRange : public BaseOrderByRange<T>, public Range<T> {
public:
    OrderByRange(std::unique_ptr<Range<T>> source, KeySelector key, Less less, bool descending)
        : m_source(std::move(source)), m_key(std::move(key)), m_less(std::move(less)), m_descending(descending)
    {
        KeySelector k = m_key;
        Less l = m_less;
        this->m_comparisons.push_back([k, l, descending](T* a, T* b) {
            int order = 0;
            if (l(k(*a), k(*b)))
                order = -1;
            else if (l(k(*b), k(*a)))
                order = 1;
            return descending ? -order : order;
        });
    }
    bool AtEnd() override
    {
        Build();
        return m_cursor == m_items.size();
    }
    T& Next() override
    {
        Build();
        if (m_cursor == m_items.size())
            ThrowAtEnd();
        return *m_items[m_cursor++];
    }
    T& Current() override
    {
        Build();
        if (m_cursor == m_items.size())
            ThrowAtEnd();
        return *m_items[m_cursor];
    }
    void Reset() override
    {
        SourceReset(m_source);
        m_built = false;
        m_items.clear();
        m_cursor = 0;
    }
    std::unique_ptr<Range<T>> Clone() const override
    {
        auto copy = std::make_unique<OrderByRange>(CloneOf(m_source), m_key, m_less, m_descending);
        copy->m_comparisons = this->m_comparisons;
        return copy;
    }

private:
    void Build()
    {
        if (m_built)
            return;
        m_items.clear();
        while (!SourceAtEnd(m_source))
            m_items.push_back(&m_source->Next());
        if (this->m_comparisons.size() == 1) {
            if (m_descending)
                std::stable_sort(m_items.begin(), m_items.end(),
                                 [this](T* a, T* b) { return m_less(m_key(*b), m_key(*a)); });
            else
                std::stable_sort(m_items.begin(), m_items.end(),
                                 [this](T* a, T* b) { return m_less(m_key(*a), m_key(*b)); });
        } else {
            std::stable_sort(m_items.begin(), m_items.end(), [this](T* a, T* b) {
                for (const auto& compare : this->m_comparisons) {
                    int order = compare(a, b);
                    if (order != 0)
                        return order < 0;
                }
                return false;
            });
        }
        m_cursor = 0;
        m_built = true;
    }

    std::unique_ptr<Range<T>> m_source;
    KeySelector m_key;
    Less m_less;
    bool m_descending;
    bool m_built = false;
    std::vector<T*> m_items;
    size_t m_cursor = 0;
};

// One element per run of equal keys; its source is the ordering range that
// Distinct made, so equal keys arrive next to each other.
template <class T, class KeySelector, class K>
class DistinctRange : public Range<T> {
public:
    DistinctRange(std::unique_ptr<Range<T>> source, KeySelector key) : m_source(std::move(source)), m_key(std::move(key))
    {
    }
    bool AtEnd() override { return SourceAtEnd(m_source); }
    T& Next() override
    {
        T& element = SourceCurrent(m_source);
        m_source->Next();
        const K key = m_key(element);
        while (!m_source->AtEnd() && m_key(m_source->Current()) == key)
            m_source->Next();
        return element;
    }
    T& Current() override { return SourceCurrent(m_source); }
    void Reset() override { SourceReset(m_source); }
    std::unique_ptr<Range<T>> Clone() const override
    {
        return std::make_unique<DistinctRange>(CloneOf(m_source), m_key);
    }

private:
    std::unique_ptr<Range<T>> m_source;
    KeySelector m_key;
};

// Gathers the elements by key; groups come out in ascending key order, the
// values of a group in source order.
template <class T, class KeySelector, class ElementSelector, class K, class E>
class GroupByRange : public Range<std::pair<K, std::vector<E>>> {
public:
    using Group = std::pair<K, std::vector<E>>;

    GroupByRange(std::unique_ptr<Range<T>> source, KeySelector key, ElementSelector element)
        : m_source(std::move(source)), m_key(std::move(key)), m_element(std::move(element))
    {
    }
    bool AtEnd() override
    {
        Build();
        return m_cursor == m_groups.size();
    }
    Group& Next() override
    {
        Build();
        if (m_cursor == m_groups.size())
            ThrowAtEnd();
        return m_groups[m_cursor++];
    }
    Group& Current() override
    {
        Build();
        if (m_cursor == m_groups.size())
            ThrowAtEnd();
        return m_groups[m_cursor];
    }
    void Reset() override
    {
        SourceReset(m_source);
        m_built = false;
        m_groups.clear();
        m_cursor = 0;
    }
    std::unique_ptr<Range<Group>> Clone() const override
    {
        return std::make_unique<GroupByRange>(CloneOf(m_source), m_key, m_element);
    }

private:
    void Build()
    {
        if (m_built)
            return;
        m_built = true;
        std::map<K, std::vector<E>> gathered;
        while (!SourceAtEnd(m_source)) {
            T& element = m_source->Next();
            K key = m_key(element);
            E value = m_element(element);
            gathered[key].push_back(std::move(value));
        }
        m_groups.clear();
        m_groups.reserve(gathered.size());
        for (auto& entry : gathered) {
            m_groups.emplace_back(entry.first, std::vector<E>());
            m_groups.back().second.swap(entry.second);
        }
        m_cursor = 0;
    }

    std::unique_ptr<Range<T>> m_source;
    KeySelector m_key;
    ElementSelector m_element;
    bool m_built = false;
    std::vector<Group> m_groups;
    size_t m_cursor = 0;
};

// The default element selector of GroupBy: a copy of the element.
template <class T>
struct CopyElement {
    std::remove_cv_t<T> operator()(T& element) const { return element; }
};

}  // namespace Implemenatation

template <class T>
class Linq {
public:
    using Value = std::remove_cv_t<T>;

    Linq() = default;
    explicit Linq(std::unique_ptr<Range<T>> head) : m_head(std::move(head)) {}
    // A query over a container (vector, map ...) that must outlive it.
    template <class Container,
              class = std::enable_if_t<!std::is_base_of_v<Linq, std::remove_cv_t<Container>>>,
              class Iterator = decltype(std::begin(std::declval<Container&>()))>
    explicit Linq(Container& container)
        : m_head(std::make_unique<Implemenatation::ContainerRange<Container, Iterator, T>>(&container))
    {
    }
    Linq(const Linq& other) : m_head(Implemenatation::CloneOf(other.m_head)) {}
    Linq(Linq&& other) noexcept = default;
    Linq& operator=(const Linq& other)
    {
        if (this != &other)
            m_head = Implemenatation::CloneOf(other.m_head);
        return *this;
    }
    Linq& operator=(Linq&& other) noexcept = default;
    virtual ~Linq() = default;

    Range<T>* GetRange() const { return m_head.get(); }

    // ---- Operators (each leaves this query as it was) --------------------
    template <class Predicate>
    Linq Where(Predicate predicate) const
    {
        return Linq(std::make_unique<Implemenatation::WhereRange<T, Predicate>>(Chain(), std::move(predicate)));
    }

    template <class Selector, class R = std::decay_t<std::invoke_result_t<Selector&, T&>>>
    Linq<R> Select(Selector selector) const
    {
        return Linq<R>(std::make_unique<Implemenatation::SelectRange<R, T, Selector>>(Chain(), std::move(selector)));
    }

    Linq Skip(uint32_t count) const
    {
        return Linq(std::make_unique<Implemenatation::SkipRange<T>>(Chain(), count));
    }

    Linq Concat(const Linq& other) const
    {
        return Linq(std::make_unique<Implemenatation::ConcatRange<T>>(Chain(), other.Chain()));
    }

    Linq Reverse() const
    {
        if (auto* reverse = dynamic_cast<Implemenatation::ReverseRange<T>*>(m_head.get()))
            return Linq(Implemenatation::CloneOf(reverse->Source()));
        return Linq(std::make_unique<Implemenatation::ReverseRange<T>>(Chain()));
    }

    template <class KeySelector, class Less = std::less<>>
    LinqOrd<T> OrderBy(KeySelector key, Less less = Less()) const;
    template <class KeySelector, class Less = std::less<>>
    LinqOrd<T> OrderByDescending(KeySelector key, Less less = Less()) const;

    template <class KeySelector, class K = std::decay_t<std::invoke_result_t<KeySelector&, T&>>>
    Linq Distinct(KeySelector key) const
    {
        using Order = Implemenatation::OrderByRange<T, KeySelector, std::less<>>;
        auto order = std::make_unique<Order>(Chain(), key, std::less<>(), false);
        return Linq(std::make_unique<Implemenatation::DistinctRange<T, KeySelector, K>>(std::move(order), key));
    }

    template <class KeySelector, class ElementSelector = Implemenatation::CopyElement<T>,
              class K = std::decay_t<std::invoke_result_t<KeySelector&, T&>>,
              class E = std::decay_t<std::invoke_result_t<ElementSelector&, T&>>>
    Linq<std::pair<K, std::vector<E>>> GroupBy(KeySelector key, ElementSelector element = ElementSelector()) const
    {
        using Group = Implemenatation::GroupByRange<T, KeySelector, ElementSelector, K, E>;
        return Linq<std::pair<K, std::vector<E>>>(std::make_unique<Group>(Chain(), std::move(key), std::move(element)));
    }

    // ---- Terminal operations (each starts with Reset) --------------------
    std::vector<Value> ToVector() const
    {
        std::vector<Value> out;
        if (!m_head)
            return out;
        m_head->Reset();
        while (!m_head->AtEnd())
            out.push_back(m_head->Next());
        return out;
    }

    template <class Predicate>
    bool Any(Predicate predicate) const
    {
        if (!m_head)
            return false;
        m_head->Reset();
        while (!m_head->AtEnd()) {
            if (predicate(m_head->Next()))
                return true;
        }
        return false;
    }

    template <class Action>
    void ForEach(Action action) const
    {
        if (!m_head)
            return;
        m_head->Reset();
        while (!m_head->AtEnd())
            action(m_head->Next());
    }

    Value FirstOrDefault(const Value& fallback) const
    {
        if (!m_head)
            return fallback;
        m_head->Reset();
        if (m_head->AtEnd())
            return fallback;
        return m_head->Current();
    }
    Value FirstOrDefault() const { return FirstOrDefault(Value{}); }

protected:
    std::unique_ptr<Range<T>> Chain() const { return Implemenatation::CloneOf(m_head); }

    std::unique_ptr<Range<T>> m_head;
};

// The result of OrderBy and OrderByDescending; a Linq with no added data.
template <class T>
class LinqOrd : public Linq<T> {
public:
    using Linq<T>::Linq;
};

template <class T>
template <class KeySelector, class Less>
LinqOrd<T> Linq<T>::OrderBy(KeySelector key, Less less) const
{
    using Order = Implemenatation::OrderByRange<T, KeySelector, Less>;
    return LinqOrd<T>(std::make_unique<Order>(Chain(), std::move(key), std::move(less), false));
}

template <class T>
template <class KeySelector, class Less>
LinqOrd<T> Linq<T>::OrderByDescending(KeySelector key, Less less) const
{
    using Order = Implemenatation::OrderByRange<T, KeySelector, Less>;
    return LinqOrd<T>(std::make_unique<Order>(Chain(), std::move(key), std::move(less), true));
}

// A query over a container (a vector's values, a map's key/value pairs).
template <class Container>
auto From(Container& container)
{
    using T = std::remove_reference_t<decltype(*std::begin(container))>;
    return Linq<T>(container);
}

// A query over the N elements of a fixed array.
template <class T, size_t N>
Linq<T> From(T (&array)[N])
{
    return Linq<T>(std::make_unique<Implemenatation::ArrayRange<T>>(array, array + N));
}

}  // namespace Linq

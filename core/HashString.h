// Hashed names: a 32-bit hash computed once from the text, kept beside it.
// Lookups, ordering and == with a text use the hash alone; names that
// differ only in the case of A-Z have the same hash.
#pragma once

#include <cstdint>
#include <functional>

#include "core/BaseString.h"

template <int Bits>
class HashStringBase;

template <>
class HashStringBase<32> {
public:
    HashStringBase() = default;
    HashStringBase(const char* text) : m_text(text ? text : "") { CalcHash(); }
    HashStringBase(const String& text) : m_text(text) { CalcHash(); }
    HashStringBase(const HashStringBase&) = default;
    HashStringBase& operator=(const HashStringBase&) = default;

    uint32_t GetHash() const { return m_hash; }
    String GetString() const { return m_text; }
    const char* c_str() const { return m_text.c_str(); }
    bool IsEmpty() const { return m_text.empty(); }

    // Compares hashes only.
    bool operator==(const char* text) const;
    bool operator==(const HashStringBase& other) const { return m_hash == other.m_hash; }
    bool operator!=(const HashStringBase& other) const { return m_hash != other.m_hash; }
    bool operator<(const HashStringBase& other) const { return m_hash < other.m_hash; }
    // Hashes equal and texts equal (case-sensitive).
    bool Equals(const HashStringBase& other) const;

    void CalcHash();
    static uint32_t Hash(const char* text, size_t length);

private:
    uint32_t m_hash = 0;
    String m_text;
};

using HashString = HashStringBase<32>;

// The name hash that binary files store in place of a name.
uint32_t HashNoCase(const String& text);

template <>
struct std::hash<HashStringBase<32>> {
    size_t operator()(const HashStringBase<32>& h) const noexcept { return h.GetHash(); }
};

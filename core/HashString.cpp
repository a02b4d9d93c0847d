/*
 * Computes the case-folded hash that HashString keeps beside its text and compares in its ==
 * operators, plus HashNoCase for names stored in binary files; Equals also checks the texts.
 */
#include "core/HashString.h"

#include <cstring>

#include "platform/engine/Platform.h"

uint32_t HashStringBase<32>::Hash(const char* text, size_t length)
{
    // Empty text hashes to 0, the same value a default-constructed name holds.
    if (length == 0)
        return 0;
    uint32_t h = 5381;
    for (size_t i = 0; i < length; ++i) {
        // The byte widens as a signed value to 16 bits: 0x80-0xFF become 0xFF80-0xFFFF.
        uint32_t code = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(text[i])));
        if (code >= 'A' && code <= 'Z')
            code += 'a' - 'A';
        // Wraps modulo 2^32; for example "a" and "A" both give 5381 * 33 + 97 = 177670.
        h = h * 33u + code;
    }
    return h;
}

void HashStringBase<32>::CalcHash()
{
    m_hash = Hash(m_text.data(), m_text.size());
}

bool HashStringBase<32>::operator==(const char* text) const
{
    const char* t = text ? text : "";
    return Hash(t, std::strlen(t)) == m_hash;
}

bool HashStringBase<32>::Equals(const HashStringBase& other) const
{
    return m_hash == other.m_hash && Platform::string_compare(m_text.c_str(), other.m_text.c_str(), false) == 0;
}

uint32_t HashNoCase(const String& text)
{
    uint32_t h = 0;
    for (char ch : text) {
        // The byte is sign-extended to 32 bits here, not to 16 as in Hash; empty text gives 0.
        int32_t v = static_cast<int8_t>(ch);
        if (v >= 'A' && v <= 'Z')
            v += 'a' - 'A';
        h = h * 65599u + static_cast<uint32_t>(v);
    }
    return h;
}

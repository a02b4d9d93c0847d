// Code-point steps of the engine's UTF-8 and UTF-16 conversions. Invalid
// input (bad lead or continuation bytes, overlong forms, lone surrogates,
// values above U+10FFFF) decodes as U+FFFD; decoding never reads past the
// terminating zero.
#pragma once

#include <cstddef>
#include <cstdint>

namespace utf {

constexpr uint32_t kReplacement = 0xFFFD;

// One code point of a NUL-terminated UTF-8 text; p moves past it. A bad
// sequence consumes its lead byte and the valid continuation bytes after it.
inline uint32_t DecodeUtf8(const unsigned char*& p)
{
    uint32_t c = *p;
    size_t need = 0;
    uint32_t min = 0;
    if (c < 0x80) {
        need = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
        need = 1, c &= 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2, c &= 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3, c &= 0x07, min = 0x10000;
    } else {
        ++p;
        return kReplacement;
    }
    ++p;
    for (size_t k = 0; k < need; ++k, ++p) {
        if ((*p & 0xC0) != 0x80)
            return kReplacement;
        c = (c << 6) | (*p & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return kReplacement;
    return c;
}

// One code point of a NUL-terminated UTF-16 text; p moves past it.
inline uint32_t DecodeUtf16(const char16_t*& p)
{
    uint32_t c = *p++;
    if (c >= 0xD800 && c <= 0xDBFF && *p >= 0xDC00 && *p <= 0xDFFF)
        return 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
    if (c >= 0xD800 && c <= 0xDFFF)
        return kReplacement;
    return c;
}

// Writes the code point; returns the number of bytes (1-4).
inline size_t EncodeUtf8(uint32_t c, char out[4])
{
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// Writes the code point; returns the number of units (1 or 2).
inline size_t EncodeUtf16(uint32_t c, char16_t out[2])
{
    if (c < 0x10000) {
        out[0] = static_cast<char16_t>(c);
        return 1;
    }
    uint32_t v = c - 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (v >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    return 2;
}

}  // namespace utf

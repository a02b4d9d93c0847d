// The game's tagged value: travels with named messages, as delegate
// arguments, as network-synchronised parameters and in saved parameter
// lists. A kind code, a 16-byte value area and a text (kind 4 only).
#pragma once

#include <cstdint>
#include <cstring>

#include "core/BaseString.h"
#include "core/Geometry.h"

class SimpleVariant {
public:
    enum Kind : int32_t {
        kEmpty = 0,
        kBool = 1,
        kInt = 2,
        kFloat = 3,
        kText = 4,
        kFloatPair = 5,  // vec2<float>
        kBytes16A = 6,   // 16-byte values, only stored and loaded
        kBytes16B = 7,
        kPointer = 8,    // an object pointer (not saved, not sent)
        kUInt = 9,
        kIntPair = 10,   // a cell, or the low and high halves of a 64-bit number
    };
    static constexpr int kValueBytes = 16;
    static constexpr int kKindCount = 11;

    SimpleVariant() { std::memset(m_value, 0, sizeof m_value); }
    SimpleVariant(bool value);
    SimpleVariant(int value);
    SimpleVariant(unsigned int value);
    SimpleVariant(float value);
    SimpleVariant(const char* text);
    SimpleVariant(const String& text);
    SimpleVariant(const vec2<float>& pair);
    // Kind 10 with the cell's x and y.
    SimpleVariant(const vec2<int>& cell);
    SimpleVariant(const SimpleVariant& other);
    SimpleVariant& operator=(const SimpleVariant& other);
    ~SimpleVariant() = default;

    // Kind 10 with the low half first.
    static SimpleVariant FromInt64(int64_t value);
    static SimpleVariant FromPointer(void* object);
    // Kinds 6 and 7: the 16 bytes as given.
    static SimpleVariant FromBytes(int kind, const uint8_t bytes[kValueBytes]);
    // Any kind with a raw value area and text, as a loader rebuilds it.
    static SimpleVariant FromRaw(int kind, const uint8_t bytes[kValueBytes], const String& text);

    int GetKind() const { return m_kind; }
    bool IsEmpty() const { return m_kind == kEmpty; }
    const uint8_t* Data() const { return m_value; }
    const String& GetText() const { return m_text; }

    // Kinds 2 and 9: the value; kind 3: the float truncated toward zero (held
    // at the int range); other kinds: the default.
    int ToInt(int defaultValue) const;
    // Kind 2 sign-extended, kind 3 truncated toward zero (held at the range,
    // NaN gives 0), kind 9 zero-extended, kind 10 low and high halves.
    // Other kinds: false, out untouched.
    bool ToInt64(int64_t& out) const;
    // Text of kinds 1-5; the default for the others.
    String ToString(const String& defaultText) const;
    // Kind 1: the stored bool and true; else the fallback and false.
    bool GetBool(bool& out, bool fallback) const;

    // Typed reads of the value area; false (out untouched) for another kind.
    bool GetInt(int& out) const;
    bool GetUInt(unsigned int& out) const;
    bool GetFloat(float& out) const;
    bool GetFloatPair(vec2<float>& out) const;
    bool GetIntPair(vec2<int>& out) const;
    void* GetPointer() const;

    // False when the kinds differ, and for two empty values. Pairs and the
    // 16-byte kinds compare all their values; floats never equal NaN.
    bool operator==(const SimpleVariant& other) const;
    bool operator!=(const SimpleVariant& other) const { return !(*this == other); }

private:
    template <class T>
    T Read(int offset = 0) const
    {
        T v;
        std::memcpy(&v, m_value + offset, sizeof(T));
        return v;
    }
    template <class T>
    void Write(const T& v, int offset = 0)
    {
        std::memcpy(m_value + offset, &v, sizeof(T));
    }

    int32_t m_kind = kEmpty;
    alignas(8) uint8_t m_value[kValueBytes];
    String m_text;
};

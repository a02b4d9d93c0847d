/*
 * Implements a tagged value whose kind code decides how the 16-byte value area is read, with text
 * kept apart in its own string. Each typed constructor starts from the zeroed default and then
 * writes its value at offset 0; pairs are written at offsets 0 and 4. The Get calls succeed only
 * on their exact kind. The To calls convert between the number kinds and fall back to the caller's
 * default. Copy and assignment take the whole area and the text, so raw kinds built by FromBytes
 * or FromRaw survive copying. Equality first compares kinds, then applies a rule for each kind.
 */
#include "core/SimpleVariant.h"

#include <cmath>

namespace {

// Drops the zeros at the end of the fraction, then a point left at the end.
String TrimFraction(String text)
{
    // Only text with a point is trimmed, so "100" keeps its zeros, "1.50" becomes "1.5" and "2.00"
    // becomes "2".
    if (text.find('.') == String::npos)
        return text;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

}  // namespace

// Delegating to the default constructor zeroes the whole area first, so every byte past the
// written value is 0; raw byte compares and copies see those zeros.
SimpleVariant::SimpleVariant(bool value) : SimpleVariant()
{
    m_kind = kBool;
    // Stored as a single byte of 1 or 0, so GetBool and equality read only m_value[0].
    m_value[0] = value ? 1 : 0;
}

SimpleVariant::SimpleVariant(int value) : SimpleVariant()
{
    m_kind = kInt;
    Write<int32_t>(value);
}

SimpleVariant::SimpleVariant(unsigned int value) : SimpleVariant()
{
    m_kind = kUInt;
    Write<uint32_t>(value);
}

SimpleVariant::SimpleVariant(float value) : SimpleVariant()
{
    m_kind = kFloat;
    Write<float>(value);
}

SimpleVariant::SimpleVariant(const char* text) : SimpleVariant()
{
    m_kind = kText;
    // A null pointer is stored as empty text.
    m_text = text ? text : "";
}

SimpleVariant::SimpleVariant(const String& text) : SimpleVariant()
{
    m_kind = kText;
    m_text = text;
}

SimpleVariant::SimpleVariant(const vec2<float>& pair) : SimpleVariant()
{
    m_kind = kFloatPair;
    // x goes at offset 0 and y at offset 4; ToString, GetFloatPair and equality read the same
    // offsets.
    Write<float>(pair.x, 0);
    Write<float>(pair.y, 4);
}

SimpleVariant::SimpleVariant(const vec2<int>& cell) : SimpleVariant()
{
    m_kind = kIntPair;
    Write<int32_t>(cell.x, 0);
    Write<int32_t>(cell.y, 4);
}

SimpleVariant::SimpleVariant(const SimpleVariant& other) : m_kind(other.m_kind), m_text(other.m_text)
{
    // The area is copied byte for byte whatever the kind, so a pointer kind copies the address,
    // not the object.
    std::memcpy(m_value, other.m_value, sizeof m_value);
}

SimpleVariant& SimpleVariant::operator=(const SimpleVariant& other)
{
    if (this != &other) {
        m_kind = other.m_kind;
        std::memcpy(m_value, other.m_value, sizeof m_value);
        m_text = other.m_text;
    }
    return *this;
}

SimpleVariant SimpleVariant::FromInt64(int64_t value)
{
    SimpleVariant v;
    v.m_kind = kIntPair;
    // Splitting through uint64_t keeps the two's-complement bits: -1 gives a low half of
    // 0xffffffff and a high half of 0xffffffff, and ToInt64 joins them back to -1.
    const uint64_t u = static_cast<uint64_t>(value);
    v.Write<uint32_t>(static_cast<uint32_t>(u & 0xffffffffu), 0);
    v.Write<uint32_t>(static_cast<uint32_t>(u >> 32), 4);
    return v;
}

SimpleVariant SimpleVariant::FromPointer(void* object)
{
    SimpleVariant v;
    v.m_kind = kPointer;
    v.Write<void*>(object);
    return v;
}

SimpleVariant SimpleVariant::FromBytes(int kind, const uint8_t bytes[kValueBytes])
{
    SimpleVariant v;
    v.m_kind = kind;
    // The kind code is not checked; any code is stored, and all 16 bytes are taken whole.
    std::memcpy(v.m_value, bytes, kValueBytes);
    return v;
}

SimpleVariant SimpleVariant::FromRaw(int kind, const uint8_t bytes[kValueBytes], const String& text)
{
    // Builds on FromBytes and then adds the text, so a loader restores a text kind and its value
    // area together.
    SimpleVariant v = FromBytes(kind, bytes);
    v.m_text = text;
    return v;
}

int SimpleVariant::ToInt(int defaultValue) const
{
    switch (m_kind) {
    case kInt:
        return Read<int32_t>();
    case kUInt:
        return static_cast<int>(Read<uint32_t>());
    case kFloat: {
        const float f = Read<float>();
        // f == f is false only for NaN, which gives 0 rather than the default.
        if (!(f == f))
            return 0;
        // 2147483520 is the largest float below 2^31, and values at or above it give INT_MAX
        // before the cast. For example, 3.0e9f gives 2147483647 and -7.9f gives -7.
        if (f >= 2147483520.0f)
            return 2147483647;
        // -2^31 is exact in float, so it and everything below it give INT_MIN.
        if (f <= -2147483648.0f)
            return -2147483647 - 1;
        return static_cast<int>(f);
    }
    default:
        return defaultValue;
    }
}

bool SimpleVariant::ToInt64(int64_t& out) const
{
    switch (m_kind) {
    case kInt:
        out = Read<int32_t>();
        return true;
    case kFloat: {
        // Signed: a negative float keeps its sign.
        const float f = Read<float>();
        // The two bounds hold the value at the int64 ends before the cast; NaN is caught first
        // because it fails every comparison.
        if (!(f == f))
            out = 0;
        else if (f >= 9.2233715e18f)
            out = INT64_MAX;
        else if (f <= -9.2233720e18f)
            out = INT64_MIN;
        else
            out = static_cast<int64_t>(f);
        return true;
    }
    case kUInt:
        // Zero-extended, so 4000000000u stays 4000000000.
        out = static_cast<int64_t>(Read<uint32_t>());
        return true;
    case kIntPair: {
        const uint64_t low = Read<uint32_t>(0);
        const uint64_t high = Read<uint32_t>(4);
        // Low half at offset 0 and high half at offset 4, the layout FromInt64 writes; a cell read
        // this way gives the bits of x joined with y shifted up 32.
        out = static_cast<int64_t>(low | (high << 32));
        return true;
    }
    default:
        return false;
    }
}

String SimpleVariant::ToString(const String& defaultText) const
{
    switch (m_kind) {
    case kText:
        return m_text;
    case kBool:
        return m_value[0] ? "true" : "false";
    case kInt:
        return IntToString(Read<int32_t>());
    case kFloat:
        // A single float keeps both decimals untrimmed, so 1.5f gives "1.50", while the pair form
        // below gives "1.5".
        return StringFormat("%.2f", static_cast<double>(Read<float>()));
    case kFloatPair: {
        String x = TrimFraction(StringFormat("%.2f", static_cast<double>(Read<float>(0))));
        String y = TrimFraction(StringFormat("%.2f", static_cast<double>(Read<float>(4))));
        // Example: the pair (1.5, -2.0) gives "1.5,-2".
        return StringFormat("%s%c%s", x.c_str(), ',', y.c_str());
    }
    // Kinds 6 to 10 and unknown codes fall here, including kUInt and kIntPair.
    default:
        return defaultText;
    }
}

bool SimpleVariant::GetBool(bool& out, bool fallback) const
{
    if (m_kind == kBool) {
        out = m_value[0] != 0;
        return true;
    }
    // The fallback is written even on failure, while the other Get calls leave out untouched.
    out = fallback;
    return false;
}

bool SimpleVariant::GetInt(int& out) const
{
    if (m_kind != kInt)
        return false;
    out = Read<int32_t>();
    return true;
}

bool SimpleVariant::GetUInt(unsigned int& out) const
{
    if (m_kind != kUInt)
        return false;
    out = Read<uint32_t>();
    return true;
}

bool SimpleVariant::GetFloat(float& out) const
{
    if (m_kind != kFloat)
        return false;
    out = Read<float>();
    return true;
}

bool SimpleVariant::GetFloatPair(vec2<float>& out) const
{
    if (m_kind != kFloatPair)
        return false;
    out = vec2<float>(Read<float>(0), Read<float>(4));
    return true;
}

bool SimpleVariant::GetIntPair(vec2<int>& out) const
{
    if (m_kind != kIntPair)
        return false;
    out = vec2<int>(Read<int32_t>(0), Read<int32_t>(4));
    return true;
}

void* SimpleVariant::GetPointer() const
{
    // Returns null for every other kind, so a null result does not tell a stored null apart from a
    // wrong kind.
    return m_kind == kPointer ? Read<void*>() : nullptr;
}

bool SimpleVariant::operator==(const SimpleVariant& other) const
{
    // Values of different kinds never match, so int 1 and unsigned 1 are unequal.
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case kBool:
        return m_value[0] == other.m_value[0];
    case kInt:
    case kUInt:
        // Both 4-byte integer kinds compare their raw bits.
        return Read<uint32_t>() == other.Read<uint32_t>();
    case kPointer:
        return Read<void*>() == other.Read<void*>();
    case kFloat:
        // Uses a float compare, so NaN is unequal to itself while 0.0f equals -0.0f.
        return Read<float>() == other.Read<float>();
    case kText:
        // Compared as std::string, byte for byte.
        return static_cast<const std::string&>(m_text) == static_cast<const std::string&>(other.m_text);
    case kFloatPair:
        return Read<float>(0) == other.Read<float>(0) && Read<float>(4) == other.Read<float>(4);
    case kBytes16A:
    case kBytes16B:
        return std::memcmp(m_value, other.m_value, kValueBytes) == 0;
    case kIntPair:
        return Read<int32_t>(0) == other.Read<int32_t>(0) && Read<int32_t>(4) == other.Read<int32_t>(4);
    // kEmpty and unknown codes land here, so two empty values are unequal.
    default:
        return false;
    }
}

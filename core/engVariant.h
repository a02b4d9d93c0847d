// The framework's tagged value: layout values and requests, object
// properties and editor values. Conversions between kinds are explicit and
// report success; a failed conversion leaves its output untouched.
#pragma once

#include <cstdint>
#include <vector>

#include "core/BaseString.h"
#include "core/Geometry.h"

class engVariant {
public:
    enum Kind : uint32_t {
        kNone = 0,
        kBool = 1,
        kInt = 2,
        kFloat = 3,
        kText = 4,
        kVec2 = 5,
        kList = 6,
    };

    engVariant() = default;
    engVariant(bool value);
    engVariant(int value);
    engVariant(float value);
    engVariant(const WString& text);
    engVariant(const char16_t* text);
    // UTF-8 text, through SetText.
    engVariant(const String& text);
    engVariant(const char* text);
    engVariant(const vec2<float>& value);
    // A list of two ints, x then y.
    engVariant(const vec2<int>& cell);
    engVariant(const std::vector<engVariant>& list);
    engVariant(const engVariant&) = default;
    engVariant& operator=(const engVariant&) = default;
    engVariant(engVariant&&) noexcept = default;
    engVariant& operator=(engVariant&&) noexcept = default;
    ~engVariant() = default;

    // Kind 4 with the UTF-8 text converted to wide text; the value and the
    // list stay as they were.
    void SetText(const String& utf8);

    uint32_t GetKind() const { return m_kind; }
    bool IsNone() const { return m_kind == kNone; }
    const WString& GetText() const { return m_text; }
    const std::vector<engVariant>& GetList() const { return m_list; }
    std::vector<engVariant>& GetList() { return m_list; }

    bool ToBool(bool& out) const;
    // Floats round half up (floor(f + 0.5)); texts must pass IsNumberText.
    bool ToInt(int& out) const;
    bool ToFloat(float& out) const;
    bool ToVec2(vec2<float>& out) const;
    bool ToString(String& out) const;
    bool ToWString(WString& out) const;

    // Same kind and same content (lists element by element); NaN never equal.
    bool operator==(const engVariant& other) const;
    bool operator!=(const engVariant& other) const { return !(*this == other); }

private:
    uint32_t m_kind = kNone;
    union {
        uint8_t bytes[8];  // first, so that {} clears all eight
        int32_t i;
        float f;
        float xy[2];
    } m_value{};
    WString m_text;
    std::vector<engVariant> m_list;
};

// Appends a copy and returns its index.
int engVariantListAdd(std::vector<engVariant>& list, const engVariant& value);

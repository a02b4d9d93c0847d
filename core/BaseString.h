// The program's string types and text helpers.
//
// BaseString<char> holds UTF-8, BaseString<char16_t> UTF-16 code units (the
// program's wide text). Both behave as the standard basic_string, except
// that copying takes the other text only up to its first NUL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

template <class C>
class BaseString : public std::basic_string<C> {
public:
    using Base = std::basic_string<C>;
    using Base::Base;

    BaseString() = default;
    BaseString(const Base& s) : Base(s) {}
    BaseString(Base&& s) noexcept : Base(std::move(s)) {}
    BaseString(const BaseString& other) : Base(other.c_str()) {}
    BaseString(BaseString&&) noexcept = default;
    BaseString& operator=(const BaseString& other)
    {
        if (this != &other)
            Base::assign(other.c_str());
        return *this;
    }
    BaseString& operator=(BaseString&&) noexcept = default;
    BaseString& operator=(const C* text)
    {
        Base::assign(text ? text : std::basic_string_view<C>{});
        return *this;
    }

    int Length() const { return static_cast<int>(Base::size()); }
    bool IsEmpty() const { return Base::empty(); }

    // Replaces every occurrence of what by with, in place; the search goes on
    // after each inserted replacement. Returns the number of replacements.
    int Replace(const BaseString& what, const BaseString& with);
    // Fills the lowest numbered placeholder with the decimal text of value.
    BaseString& ArgInt(int value);
    // Equal regardless of the case of A-Z.
    bool EqualsNoCase(const BaseString& other) const;
    // Three-way comparison with the other's text up to its first NUL.
    int Compare(const BaseString& other) const;
    // count characters from start; a count of 0 means to the end.
    BaseString SubString(int start, int count) const;
    // Pieces between delimiters, empty ones kept; no trailing empty piece.
    std::vector<BaseString> Split(C delimiter) const;
};

using String = BaseString<char>;
using WString = BaseString<char16_t>;

extern template class BaseString<char>;
extern template class BaseString<char16_t>;

// ---- Numbers and text ------------------------------------------------------
String IntToString(int value);
String FloatToString(float value);
WString IntToWideString(int value);
String UIntToString(unsigned int value);
String UInt64ToString(unsigned long long value);
// printf-style formatting, the result cut at 4095 bytes.
String StringFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
int StringToInt(const String& text);
float StringToFloat(const String& text);
int StringToIntWide(const WString& text);

// ---- Placeholders and replacement -----------------------------------------
int WStringReplace(WString& text, const WString& what, const WString& with);
// Fills the lowest numbered placeholder "%1" .. "%19" still present, every
// occurrence of it. A token is only taken where no further digit follows it,
// so "%1" never eats the start of "%10".
String& ReplaceArg(String& text, const String& replacement);
WString& ReplaceArg(WString& text, const WString& replacement);
WString& ReplaceArg(WString& text, int value);

// ---- Comparison, search and pieces ----------------------------------------
String operator+(const char* left, const String& right);
bool WStringEquals(const WString& a, const WString& b);
int StringListIndexOf(const std::vector<String>& list, const String& text);
WString WStringMid(const WString& text, int start, int count);
int SplitString(const String& text, char delimiter, std::vector<String>& out, int reserve, bool keepEmpty);
int SplitStringAny(const String& text, const String& delimiters, std::vector<String>& out);
int WSplitString(const WString& text, std::vector<WString>& out);

// ---- Trimming and case (in place) -----------------------------------------
void StringTrim(String& text);
void StringTrimChars(String& text, const String& set);
void StringTrimEndChars(String& text, const String& set);
void StringToLower(String& text);

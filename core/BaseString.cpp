/*
 * Implements the string members and free text helpers: conversions between numbers and text
 * through the Platform functions, substring replacement, numbered placeholder filling, splitting,
 * trimming and ASCII lower-casing. Both the char and char16_t forms are instantiated here, to
 * match the extern template declarations in the header. ReplaceArg fills one placeholder number
 * per call, so successive calls fill %1, %2 and so on in turn, and ArgInt goes through it. The
 * formatting helpers write into a stack buffer of 4096 elements and copy the result out.
 */
#include "core/BaseString.h"

#include <cmath>
#include <cstdarg>

#include "platform/engine/Platform.h"

// Without these instantiations, the members defined in this file would have no definitions for the
// other files, which see only the extern declarations.
template class BaseString<char>;
template class BaseString<char16_t>;

namespace {

constexpr int kFormatBufferSize = 4096;

template <class C>
int ReplaceAll(std::basic_string<C>& text, const std::basic_string<C>& what, const std::basic_string<C>& with)
{
    // An empty pattern is found at every position, so the loop could never end; it counts as no
    // replacement.
    if (what.empty())
        return 0;
    int count = 0;
    size_t pos = 0;
    while ((pos = text.find(what, pos)) != std::basic_string<C>::npos) {
        text.replace(pos, what.size(), with);
        // Skipping past the inserted text keeps a replacement that contains the pattern from
        // matching again, e.g. "a" replaced by "aa" in "a" gives "aa" with a count of 1.
        pos += with.size();
        ++count;
    }
    return count;
}

template <class C>
bool IsDigit(C c)
{
    return c >= C('0') && c <= C('9');
}

// Replaces every "%n" of the text that is not followed by another digit.
template <class C>
int ReplaceToken(std::basic_string<C>& text, const std::basic_string<C>& token, const std::basic_string<C>& with)
{
    int count = 0;
    size_t pos = 0;
    while ((pos = text.find(token, pos)) != std::basic_string<C>::npos) {
        size_t end = pos + token.size();
        // A following digit means a longer number, e.g. the token "%1" inside "%10" is skipped so
        // that "%10" stays whole.
        if (end < text.size() && IsDigit(text[end])) {
            pos = end;
            continue;
        }
        text.replace(pos, token.size(), with);
        pos += with.size();
        ++count;
    }
    return count;
}

template <class C, class MakeToken>
void FillLowestPlaceholder(std::basic_string<C>& text, const std::basic_string<C>& replacement, MakeToken makeToken)
{
    // The loop stops at the first n that had any occurrence, so one call fills exactly one number.
    // For example, "%2 and %3" with no %1 fills %2. Text without any of %1..%19 is left unchanged.
    for (int n = 1; n <= 19; ++n) {
        if (ReplaceToken(text, makeToken(n), replacement) > 0)
            return;
    }
}

}  // namespace

// ---- Members ---------------------------------------------------------------

template <class C>
int BaseString<C>::Replace(const BaseString& what, const BaseString& with)
{
    return ReplaceAll<C>(*this, what, with);
}

template <>
BaseString<char>& BaseString<char>::ArgInt(int value)
{
    return ReplaceArg(*this, IntToString(value));
}

template <>
BaseString<char16_t>& BaseString<char16_t>::ArgInt(int value)
{
    // The number goes to the int overload of ReplaceArg, which converts it with IntToWideString.
    return ReplaceArg(*this, value);
}

template <class C>
bool BaseString<C>::EqualsNoCase(const BaseString& other) const
{
    return Platform::string_compare(this->c_str(), other.c_str(), true) == 0;
}

template <class C>
int BaseString<C>::Compare(const BaseString& other) const
{
    // This side keeps its full length, embedded NULs included, while the other side's view stops
    // at its first NUL. So "ab\0c" compares greater than "ab".
    std::basic_string_view<C> mine(this->data(), this->size());
    std::basic_string_view<C> theirs(other.c_str());
    return mine.compare(theirs);
}

template <class C>
BaseString<C> BaseString<C>::SubString(int start, int count) const
{
    // A start equal to the length gives empty text. A negative start, or one beyond the length,
    // also gives empty text instead of the out_of_range that substr would throw.
    if (start < 0 || static_cast<size_t>(start) > this->size())
        return BaseString();
    // A count of zero or less means to the end. A count past the end is clipped, e.g. SubString(2,
    // 10) of "hello" gives "llo".
    if (count <= 0)
        return BaseString(this->substr(static_cast<size_t>(start)));
    return BaseString(this->substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

template <class C>
std::vector<BaseString<C>> BaseString<C>::Split(C delimiter) const
{
    std::vector<BaseString> pieces;
    if (this->empty())
        return pieces;
    // Stream rule: every delimiter ends a piece; the text after the last
    // delimiter is a piece only when it is not empty.
    size_t start = 0;
    // For example, "a,,b," gives "a", "" and "b". After the last comma, start equals the size and
    // the loop ends, and ",a" gives "" and "a".
    while (start < this->size()) {
        size_t pos = this->find(delimiter, start);
        if (pos == Base::npos) {
            pieces.emplace_back(this->substr(start));
            break;
        }
        pieces.emplace_back(this->substr(start, pos - start));
        start = pos + 1;
    }
    if (pieces.empty())
        pieces.push_back(*this);
    return pieces;
}

// ---- Numbers and text -------------------------------------------------------

String IntToString(int value)
{
    char buf[kFormatBufferSize];
    Platform::string_itoa(value, buf, kFormatBufferSize, 10);
    return String(buf);
}

String FloatToString(float value)
{
    // Whole values go through IntToString, so 3.0f gives "3". 2147483520 is the largest float
    // below 2^31, so the cast cannot overflow. NaN and infinities fail one of the two tests and go
    // to the Platform formatter.
    if (std::ceil(value) == std::floor(value) && std::fabs(value) < 2147483520.0f)
        return IntToString(static_cast<int>(value));
    char buf[kFormatBufferSize];
    Platform::string_ftoa(value, buf, kFormatBufferSize);
    return String(buf);
}

WString IntToWideString(int value)
{
    char16_t buf[kFormatBufferSize];
    Platform::string_itoa(value, buf, kFormatBufferSize, 10);
    return WString(buf);
}

String UIntToString(unsigned int value)
{
    // Widened to 64 bits so that one conversion serves both.
    return UInt64ToString(value);
}

String UInt64ToString(unsigned long long value)
{
    // 64 characters is ample, since the largest 64-bit value has 20 decimal digits.
    char buf[64];
    Platform::string_utoa(value, buf, sizeof buf, 10);
    return String(buf);
}

String StringFormat(const char* format, ...)
{
    char buf[kFormatBufferSize];
    // Terminated first so that the result is empty should the formatter leave the buffer
    // untouched.
    buf[0] = 0;
    va_list args;
    va_start(args, format);
    Platform::string_vformat(buf, kFormatBufferSize, format, args);
    va_end(args);
    return String(buf);
}

int StringToInt(const String& text)
{
    return Platform::string_atoi(text.c_str(), 10);
}

float StringToFloat(const String& text)
{
    float v = Platform::string_atof(text.c_str());
    return v == 0.0f ? 0.0f : v;  // no negative zero
}

int StringToIntWide(const WString& text)
{
    return Platform::string_atoi(text.c_str(), 10);
}

// ---- Placeholders ----------------------------------------------------------

int WStringReplace(WString& text, const WString& what, const WString& with)
{
    return ReplaceAll<char16_t>(text, what, with);
}

String& ReplaceArg(String& text, const String& replacement)
{
    // Each token is "%" plus the decimal number, so n from 10 to 19 gives three-character tokens
    // such as "%12".
    FillLowestPlaceholder<char>(text, replacement, [](int n) -> std::string { return "%" + IntToString(n); });
    return text;
}

WString& ReplaceArg(WString& text, const WString& replacement)
{
    FillLowestPlaceholder<char16_t>(text, replacement,
                                    [](int n) -> std::u16string { return u"%" + IntToWideString(n); });
    return text;
}

WString& ReplaceArg(WString& text, int value)
{
    return ReplaceArg(text, IntToWideString(value));
}

// ---- Comparison and pieces -------------------------------------------------

String operator+(const char* left, const String& right)
{
    // A null left operand counts as empty text.
    String result(left ? left : "");
    result.append(right);
    return result;
}

bool WStringEquals(const WString& a, const WString& b)
{
    // Compared with the case flag off, unlike EqualsNoCase.
    return Platform::string_compare(a.c_str(), b.c_str(), false) == 0;
}

int StringListIndexOf(const std::vector<String>& list, const String& text)
{
    for (size_t i = 0; i < list.size(); ++i) {
        // Compared as standard strings over their whole length.
        if (static_cast<const std::string&>(list[i]) == static_cast<const std::string&>(text))
            return static_cast<int>(i);
    }
    return -1;
}

WString WStringMid(const WString& text, int start, int count)
{
    return text.SubString(start, count);
}

namespace {

template <class C>
int SplitInto(const std::basic_string<C>& text, C delimiter, std::vector<BaseString<C>>& out, size_t reserve,
              bool keepEmpty)
{
    if (out.capacity() < reserve)
        out.reserve(reserve);
    // Appends to out without clearing it; the return counts only the pieces this call added.
    int count = 0;
    size_t start = 0;
    for (;;) {
        size_t pos = text.find(delimiter, start);
        std::basic_string<C> piece =
            text.substr(start, pos == std::basic_string<C>::npos ? std::basic_string<C>::npos : pos - start);
        if (pos == std::basic_string<C>::npos) {
            // The last piece follows the same keep-or-drop rule as the others. With keepEmpty,
            // "a," yields "a" and ""; without it, "a,,b" yields only "a" and "b".
            if (!piece.empty() || keepEmpty) {
                out.emplace_back(std::move(piece));
                ++count;
            }
            return count;
        }
        if (!piece.empty() || keepEmpty) {
            out.emplace_back(std::move(piece));
            ++count;
        }
        start = pos + 1;
    }
}

}  // namespace

int SplitString(const String& text, char delimiter, std::vector<String>& out, int reserve, bool keepEmpty)
{
    // A reserve of zero or less asks for no reservation.
    return SplitInto<char>(text, delimiter, out, reserve > 0 ? static_cast<size_t>(reserve) : 0, keepEmpty);
}

int SplitStringAny(const String& text, const String& delimiters, std::vector<String>& out)
{
    if (out.capacity() < 5)
        out.reserve(5);
    int count = 0;
    String piece;
    for (char c : text) {
        // Any character of the set ends a piece, and empty pieces are dropped, e.g. "a, b" with ",
        // " gives "a" and "b". Like SplitInto, this appends to out.
        if (delimiters.find(c) != std::string::npos) {
            if (!piece.empty()) {
                out.push_back(piece);
                piece.clear();
                ++count;
            }
        } else {
            piece.push_back(c);
        }
    }
    if (!piece.empty()) {
        out.push_back(piece);
        ++count;
    }
    return count;
}

int WSplitString(const WString& text, std::vector<WString>& out)
{
    // Splits on commas and drops empty pieces.
    return SplitInto<char16_t>(text, u',', out, 5, false);
}

// ---- Trimming and case -----------------------------------------------------

void StringTrim(String& text)
{
    StringTrimChars(text, " ");
}

void StringTrimChars(String& text, const String& set)
{
    auto inSet = [&](char c) { return set.find(c) != std::string::npos; };
    while (!text.empty()) {
        // Each pass removes one character, taking the back first and the front only once the back
        // is clear, until neither end is in the set. An empty set trims nothing.
        if (inSet(text.back()))
            text.pop_back();
        else if (inSet(text.front()))
            text.erase(0, 1);
        else
            break;
    }
}

void StringTrimEndChars(String& text, const String& set)
{
    while (!text.empty() && set.find(text.back()) != std::string::npos)
        text.pop_back();
}

void StringToLower(String& text)
{
    for (char& c : text) {
        // Only ASCII A-Z change. The bytes of UTF-8 multi-byte sequences lie outside that range
        // and are left as they are.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}

/*
 * Implements engVariant's constructors, conversions and equality. Each constructor sets the kind,
 * and the kind picks which storage is live: the union for bool, int, float and vec2, the wide text
 * for text, and the list for lists. UTF-8 text goes through SetText, and an int cell becomes a
 * two-element list. The To* readers switch on the kind and write out only when they return true. A
 * one-element list reads as its element for the scalar readers, and the string readers join a
 * list's pieces with '|'.
 */
#include "core/engVariant.h"

#include <cmath>

#include "eng/engFile.h"
#include "mods/NumberText.h"
#include "net/NetText.h"
#include "platform/engine/Platform.h"

engVariant::engVariant(bool value) : m_kind(kBool)
{
    m_value.i = value ? 1 : 0;
}

engVariant::engVariant(int value) : m_kind(kInt)
{
    m_value.i = value;
}

engVariant::engVariant(float value) : m_kind(kFloat)
{
    m_value.f = value;
}

engVariant::engVariant(const WString& text) : m_kind(kText), m_text(text) {}

engVariant::engVariant(const char16_t* text) : m_kind(kText), m_text(text ? text : u"") {}

// No initialiser sets the kind here: SetText sets it to kText.
engVariant::engVariant(const String& text)
{
    SetText(text);
}

engVariant::engVariant(const char* text)
{
    SetText(String(text ? text : ""));
}

engVariant::engVariant(const vec2<float>& value) : m_kind(kVec2)
{
    m_value.xy[0] = value.x;
    m_value.xy[1] = value.y;
}

engVariant::engVariant(const vec2<int>& cell) : m_kind(kList)
{
    m_list.push_back(engVariant(cell.x));
    m_list.push_back(engVariant(cell.y));
}

engVariant::engVariant(const std::vector<engVariant>& list) : m_kind(kList), m_list(list) {}

void engVariant::SetText(const String& utf8)
{
    m_kind = kText;
    m_text = engStringConverter::Instance()->FromUtf8(utf8.c_str());
}

// The index is the size before the push, so the first add to an empty list returns 0.
int engVariantListAdd(std::vector<engVariant>& list, const engVariant& value)
{
    list.push_back(value);
    return static_cast<int>(list.size()) - 1;
}

bool engVariant::ToBool(bool& out) const
{
    switch (m_kind) {
    case kBool:
    case kInt:
        out = m_value.i != 0;
        return true;
    case kFloat:
        out = m_value.f != 0.0f;
        return true;
    case kText:
        // Text reads as true on a match with "true" and as false on an exact "false". Any other
        // text counts as true only when its integer reading is above zero, so "abc" gives false
        // and "7" gives true. Text always succeeds.
        if (Platform::string_compare(m_text.c_str(), u"true", false) == 0)
            out = true;
        else if (WStringEquals(m_text, u"false"))
            out = false;
        else
            out = StringToIntWide(m_text) > 0;
        return true;
    case kList:
        // A list of any other length, including an empty one, fails and leaves out as it was.
        if (m_list.size() == 1)
            return m_list[0].ToBool(out);
        return false;
    default:
        return false;
    }
}

bool engVariant::ToInt(int& out) const
{
    switch (m_kind) {
    case kBool:
    case kInt:
        out = m_value.i;
        return true;
    case kFloat: {
        const float f = m_value.f;
        // NaN is the only value that is unequal to itself.
        if (!(f == f))
            return false;  // NaN has no integer reading
        // Rounds half up: 2.5 gives 3 and -2.5 gives floor(-2.0) = -2.
        const double r = std::floor(static_cast<double>(f) + 0.5);
        // Results outside the int range saturate: 3e9 and +infinity give 2147483647, and -infinity
        // gives the int minimum.
        if (r >= 2147483647.0)
            out = 2147483647;
        else if (r <= -2147483648.0)
            out = -2147483647 - 1;
        else
            out = static_cast<int>(r);
        return true;
    }
    case kText:
        if (!IsNumberText(m_text))
            return false;
        out = Platform::string_atoi(m_text.c_str(), 10);
        return true;
    case kList:
        if (m_list.size() == 1)
            return m_list[0].ToInt(out);
        return false;
    default:
        return false;
    }
}

bool engVariant::ToFloat(float& out) const
{
    switch (m_kind) {
    case kBool:
    case kInt:
        out = static_cast<float>(m_value.i);
        return true;
    case kFloat:
        out = m_value.f;
        return true;
    case kText: {
        if (!IsNumberText(m_text))
            return false;
        const float f = Platform::string_atof(m_text.c_str());
        // Text such as "-0" would read as negative zero, and this stores +0 instead.
        out = f == 0.0f ? 0.0f : f;  // no negative zero
        return true;
    }
    case kList:
        if (m_list.size() == 1)
            return m_list[0].ToFloat(out);
        return false;
    default:
        return false;
    }
}

bool engVariant::ToVec2(vec2<float>& out) const
{
    // Only int, float and vec2 read as a pair; a scalar fills both components. Bool, text and
    // lists fail.
    switch (m_kind) {
    case kInt:
        out = vec2<float>(static_cast<float>(m_value.i), static_cast<float>(m_value.i));
        return true;
    case kFloat:
        out = vec2<float>(m_value.f, m_value.f);
        return true;
    case kVec2:
        out = vec2<float>(m_value.xy[0], m_value.xy[1]);
        return true;
    default:
        return false;
    }
}

bool engVariant::ToWString(WString& out) const
{
    switch (m_kind) {
    case kBool:
        out = m_value.i ? u"true" : u"false";
        return true;
    case kInt:
        out = IntToWideString(m_value.i);
        return true;
    case kFloat:
        out = FloatToWideString(m_value.f);
        return true;
    case kText:
        out = m_text;
        return true;
    case kList: {
        WString joined;
        // A list of int 3 and text "a" joins to "3|a". An element with no text reading (vec2 or
        // none) fails the whole list, and out stays untouched because only the local joined text
        // was built.
        for (size_t i = 0; i < m_list.size(); ++i) {
            WString piece;
            if (!m_list[i].ToWString(piece))
                return false;
            if (i > 0)
                joined += u'|';
            joined += piece;
        }
        out = joined;
        return true;
    }
    default:
        return false;
    }
}

bool engVariant::ToString(String& out) const
{
    switch (m_kind) {
    case kBool:
        out = m_value.i ? "true" : "false";
        return true;
    case kInt:
        out = IntToString(m_value.i);
        return true;
    case kFloat:
        out = FloatToString(m_value.f);
        return true;
    case kText:
        out = engStringConverter::Instance()->ToUtf8(m_text.c_str());
        return true;
    case kList: {
        String joined;
        // Same joining as ToWString, in UTF-8: an empty list gives an empty string.
        for (size_t i = 0; i < m_list.size(); ++i) {
            String piece;
            if (!m_list[i].ToString(piece))
                return false;
            if (i > 0)
                joined += '|';
            joined += piece;
        }
        out = joined;
        return true;
    }
    default:
        return false;
    }
}

bool engVariant::operator==(const engVariant& other) const
{
    // Kinds must match first, so int 1 and float 1.0 are unequal.
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case kNone:
        return true;
    case kBool:
    case kInt:
        return m_value.i == other.m_value.i;
    case kFloat:
        // Float compare: NaN is never equal, and 0.0 equals -0.0.
        return m_value.f == other.m_value.f;
    case kText:
        // Compares the code units of the two texts, with no case folding.
        return static_cast<const std::u16string&>(m_text) == static_cast<const std::u16string&>(other.m_text);
    case kVec2:
        return m_value.xy[0] == other.m_value.xy[0] && m_value.xy[1] == other.m_value.xy[1];
    case kList:
        return m_list == other.m_list;
    default:
        return false;
    }
}

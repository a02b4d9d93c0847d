/*
 * Converts engVariant values into the forms layout code reads, a float pair or a colour, and
 * writes outputs only when the conversion succeeds. Builds request records whose name and event
 * value are compared with plain text. Keeps an object's variables in a map keyed by name hash,
 * where an empty variant means absence.
 */
#include "eng/layout/engLayoutValues.h"

#include "game/entities/EntityUtils.h"
#include "platform/engine/Platform.h"

bool ToFloatPair(const engVariant& value, float& x, float& y)
{
    switch (value.GetKind()) {
    case engVariant::kInt:
    case engVariant::kFloat: {
        float v = 0.0f;
        if (!value.ToFloat(v))
            return false;
        x = v;
        y = v;
        return true;
    }
    case engVariant::kText: {
        const WString& text = value.GetText();
        // Only a leading decimal digit is accepted, so texts such as "-1", ".5" or " 2" are
        // refused; string_atof then reads the rest.
        if (text.empty() || text[0] < u'0' || text[0] > u'9')
            return false;
        const float v = Platform::string_atof(text.c_str());
        x = v;
        y = v;
        return true;
    }
    case engVariant::kList: {
        const std::vector<engVariant>& list = value.GetList();
        float a = 0.0f, b = 0.0f;
        // Elements past the second are ignored, and a one-element list is refused rather than
        // doubled.
        if (list.size() < 2 || !list[0].ToFloat(a) || !list[1].ToFloat(b))
            return false;
        x = a;
        y = b;
        return true;
    }
    default:
        return false;
    }
}

bool ToColor(const engVariant& value, TBaseColor<int>& color)
{
    // Works on a copy because VariantToColor may already have written some channels when it fails.
    TBaseColor<int> read = color;
    if (!VariantToColor(value, read))
        return false;
    color = read;
    return true;
}

void Clear(engVariant& value)
{
    if (!value.IsNone())
        value = engVariant();
}

// ---- engLayoutRequest ------------------------------------------------------------

engLayoutRequest::engLayoutRequest(engLayoutObject* sender_, int32_t kind_, const char* name_, const engVariant& value_)
    : kind(kind_), sender(sender_), name(name_ ? name_ : ""), value(value_)
{
}

bool engLayoutRequest::IsName(const char* text) const
{
    return Platform::string_compare(name.c_str(), text ? text : "", false) == 0;
}

bool engLayoutRequest::IsValue(const char* text) const
{
    // Only events carry a value to compare, so property requests always answer false.
    if (kind != kRequestEvent)
        return false;
    String s;
    if (!value.ToString(s))
        return false;
    return Platform::string_compare(s.c_str(), text ? text : "", false) == 0;
}

// ---- engLayoutVariables ------------------------------------------------------------

void engLayoutVariables::Set(const HashStringBase<32>& name, const engVariant& value)
{
    auto it = m_values.find(name.GetHash());
    if (it == m_values.end()) {
        if (!value.IsNone())
            m_values.emplace(name.GetHash(), value);
        return;
    }
    // An empty value erases an existing entry, so Get and Has treat an empty value and a missing
    // name alike.
    if (value.IsNone())
        m_values.erase(it);
    else
        it->second = value;
}

const engVariant& engLayoutVariables::Get(const HashStringBase<32>& name) const
{
    auto it = m_values.find(name.GetHash());
    // A missing name returns the member m_empty by reference, so the result lives as long as the
    // store.
    return it == m_values.end() ? m_empty : it->second;
}

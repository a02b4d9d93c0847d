/*
 * Reads typed values from engine XML nodes. The XmlAttr functions read an attribute of the element
 * itself. The XmlValue functions first follow a path with FindPath and then read the found node's
 * "value" attribute. Numbers go through the helpers above: the engine's atof for plain reads, and
 * strtoll or strtod for the scanning reads. A missing attribute on the element, or a missing path,
 * gives the caller's default.
 */
#include "core/XmlReaders.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/engine/Platform.h"

namespace {

// The engine's text-to-float reading, without negative zero.
float ReadFloat(const String& text)
{
    const float f = Platform::string_atof(text.c_str());
    // -0.0f compares equal to 0.0f, so both come back as positive zero.
    return f == 0.0f ? 0.0f : f;
}

// "%d": blanks, an optional sign, digits. False when no digit was read.
// Values beyond the int range are held at its ends.
bool ScanInt(const String& text, int& out)
{
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    // strtoll skips leading blanks and stops at the first non-digit. A result beyond the long long
    // range is held at its ends by strtoll before the int clamp below.
    const long long v = std::strtoll(start, &end, 10);
    if (end == start)
        return false;
    if (v > INT_MAX)
        out = INT_MAX;
    else if (v < INT_MIN)
        out = INT_MIN;
    else
        out = static_cast<int>(v);
    return true;
}

// "%lf" as a double, then float. False when no number was read.
bool ScanFloat(const String& text, float& out)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // Exponent forms such as "1e3" are read as well.
    const double v = std::strtod(start, &end);
    if (end == start)
        return false;
    out = static_cast<float>(v);
    return true;
}

String ValueText(const engXmlNode& node)
{
    String text;
    node.GetAttribute("value", text);
    return text;
}

bool IsBoundChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}

}  // namespace

String XmlAttrString(const engXmlNode& element, const char* name, const char* defaultText)
{
    String text;
    if (element.GetAttribute(name, text))
        return text;
    // A null default gives empty text.
    return String(defaultText ? defaultText : "");
}

bool XmlAttrBool(const engXmlNode& element, const char* name, bool defaultValue)
{
    String text;
    if (!element.GetAttribute(name, text))
        return defaultValue;
    StringToLower(text);
    // The text is lower-cased first, so "TRUE" and "True" are true; any other text, including "1",
    // is false.
    return text == "true";
}

int XmlAttrInt(const engXmlNode& element, const char* name, int defaultValue)
{
    String text;
    if (element.IsNull() || !element.GetAttribute(name, text))
        return defaultValue;
    int value = defaultValue;
    // Text with no leading digits keeps the default, and "12abc" gives 12.
    return ScanInt(text, value) ? value : defaultValue;
}

vec2<float> XmlAttrVec2(const engXmlNode& element, const char* name, const vec2<float>& defaultValue)
{
    String text;
    if (!element.GetAttribute(name, text))
        return defaultValue;
    StringToLower(text);
    std::vector<String> pieces;
    SplitString(text, ',', pieces, 2, false);
    const float x = pieces.empty() ? 0.0f : ReadFloat(pieces[0]);
    // One number fills both parts, so "3" gives (3,3); with no pieces, both parts are 0.
    const float y = pieces.size() >= 2 ? ReadFloat(pieces[1]) : x;
    return vec2<float>(x, y);
}

std::vector<String> XmlAttrList(const engXmlNode& element, const char* name, char separator)
{
    std::vector<String> pieces;
    String text;
    if (!element.GetAttribute(name, text))
        return pieces;
    SplitString(text, separator, pieces, 3, false);
    for (String& p : pieces)
        StringTrim(p);
    return pieces;
}

TBaseColor<int> XmlAttrColor(const engXmlNode& element, const char* name, const TBaseColor<int>& defaultColor)
{
    TBaseColor<int> color = defaultColor;
    std::vector<String> pieces = XmlAttrList(element, name, '|');
    int* channels[4] = {&color.r, &color.g, &color.b, &color.a};
    // Pieces fill r, g, b and a in order and extra pieces are ignored. Channels without a piece
    // keep the default, so "255|128" sets only r and g.
    for (size_t i = 0; i < pieces.size() && i < 4; ++i)
        *channels[i] = Platform::string_atoi(pieces[i].c_str(), 10);
    return color;
}

String XmlValueString(const engXmlNode& element, const String& path, const char* defaultText)
{
    engXmlNode node = element.FindPath(path);
    if (node.IsNull())
        return String(defaultText ? defaultText : "");
    return ValueText(node);
}

bool XmlValueBool(const engXmlNode& element, const String& path, bool defaultValue)
{
    engXmlNode node = element.FindPath(path);
    if (node.IsNull())
        return defaultValue;
    String text = ValueText(node);
    StringToLower(text);
    return text == "true";
}

int XmlValueInt(const engXmlNode& element, const String& path, int defaultValue)
{
    engXmlNode node = element.FindPath(path);
    if (node.IsNull())
        return defaultValue;
    String text;
    if (!node.GetAttribute("value", text))
        return 0;
    int value = defaultValue;
    return ScanInt(text, value) ? value : defaultValue;
}

float XmlValueFloat(const engXmlNode& element, const String& path, float defaultValue)
{
    engXmlNode node = element.FindPath(path);
    if (node.IsNull())
        return defaultValue;
    String text;
    if (!node.GetAttribute("value", text))
        return 0.0f;
    float value = defaultValue;
    return ScanFloat(text, value) ? value : defaultValue;
}

float XmlValuePercent(const engXmlNode& element, const String& path, float defaultValue)
{
    engXmlNode node = element.FindPath(path);
    if (node.IsNull())
        return defaultValue;
    const String text = ValueText(node);
    const size_t percent = text.find('%');
    // Only text with a '%' counts, and the number before it is returned unscaled: "50%" gives 50,
    // not 0.5, and "50" gives the default.
    if (percent == String::npos)
        return defaultValue;
    return ReadFloat(text.substr(0, percent));
}

vec2<float> XmlValueRange(const engXmlNode& element, const String& path, const vec2<float>& defaultValue)
{
    engXmlNode node = element.FindPath(path);
    if (node.IsNull())
        return defaultValue;
    const String text = ValueText(node);
    // A '-' separates two bounds only when it follows a digit or a point
    // (blanks between them allowed); anywhere else it is a sign.
    std::vector<String> pieces;
    String current;
    char lastSolid = 0;
    for (char c : text) {
        // Example "-5 - 10": the first '-' has no digit before it and stays a sign. The second
        // follows '5' across a blank, so it splits the text, giving (-5, 10). "1-2-3" yields three
        // bounds and so returns the default.
        if (c == '-' && IsBoundChar(lastSolid)) {
            pieces.push_back(current);
            current.clear();
            // Resetting lastSolid lets a '-' straight after a separator act as the sign of the
            // next bound, so "1--2" gives (1, -2).
            lastSolid = 0;
            continue;
        }
        current += c;
        if (c != ' ' && c != '\t')
            lastSolid = c;
    }
    pieces.push_back(current);
    std::vector<String> bounds;
    for (const String& p : pieces) {
        // Empty pieces are dropped, so "5-" gives one bound and returns (5, 5).
        if (!p.empty())
            bounds.push_back(p);
    }
    if (bounds.size() == 2)
        return vec2<float>(ReadFloat(bounds[0]), ReadFloat(bounds[1]));
    if (bounds.size() == 1) {
        const float v = ReadFloat(bounds[0]);
        return vec2<float>(v, v);
    }
    return defaultValue;
}

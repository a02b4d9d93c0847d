// Typed readers over XML elements with defaults.
//
// XmlAttr* read an attribute of the element itself. XmlValue* find a
// descendant element by a '/'-separated path of element names (for example
// "params/spawn_radius") and read its "value" attribute.
#pragma once

#include <vector>

#include "core/BaseString.h"
#include "core/Color.h"
#include "core/Geometry.h"
#include "eng/engXml.h"

// ---- Attributes of the element ----------------------------------------------
// The text, or the default when the attribute or the element is missing.
String XmlAttrString(const engXmlNode& element, const char* name, const char* defaultText);
// Present: the lower-cased text equals "true". Missing: the default.
bool XmlAttrBool(const engXmlNode& element, const char* name, bool defaultValue);
// "%d" reading; the default when missing or when the text holds no number.
int XmlAttrInt(const engXmlNode& element, const char* name, int defaultValue);
// "x,y" (empty pieces dropped); a single piece gives (x, x); no piece (0, 0).
vec2<float> XmlAttrVec2(const engXmlNode& element, const char* name, const vec2<float>& defaultValue);
// Pieces between separators, empty ones dropped, each trimmed of spaces.
// Missing: an empty list.
std::vector<String> XmlAttrList(const engXmlNode& element, const char* name, char separator);
// "r|g|b|a" as decimal integers over the default; missing pieces keep the
// default's channels. Not clamped.
TBaseColor<int> XmlAttrColor(const engXmlNode& element, const char* name, const TBaseColor<int>& defaultColor);

// ---- "value" attribute of a descendant ----------------------------------------
// Element missing: the default. Element without "value": an empty text.
String XmlValueString(const engXmlNode& element, const String& path, const char* defaultText);
bool XmlValueBool(const engXmlNode& element, const String& path, bool defaultValue);
// Element missing: the default; element without "value": 0; no number: the default.
int XmlValueInt(const engXmlNode& element, const String& path, int defaultValue);
float XmlValueFloat(const engXmlNode& element, const String& path, float defaultValue);
// "25%" gives 25; a text without '%' keeps the default.
float XmlValuePercent(const engXmlNode& element, const String& path, float defaultValue);
// "lo-hi" gives (lo, hi), "v" gives (v, v); anything else keeps the default.
// A '-' right at the start of a bound is its sign: "-3-5" is (-3, 5) and
// "-5--2" is (-5, -2).
vec2<float> XmlValueRange(const engXmlNode& element, const String& path, const vec2<float>& defaultValue);

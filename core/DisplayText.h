// Small helpers that turn numbers and localised or wide texts into the forms
// that dialogs, panels and messages show.
#pragma once

#include "core/BaseString.h"
#include "core/Geometry.h"

class engFont;

// A short count: up to 999 (and every negative count) as it is; above, the
// thousands with one truncated decimal when it is not 0: 1500 gives "1.5k",
// 1099 gives "1k", 1000000 gives "1000k".
String CountToShortText(int count);

// The value in decimal with a leading zero below 10 (5 gives "05", 12 gives
// "12"), followed by the unit.
WString TwoDigitUnitText(int value, const WString& unit);

// Hours and minutes, or minutes and seconds, with the localised units of
// "TimeString" (three comma-separated pieces; default "h ", "m ", "s"):
// 59 gives "59s", 61 gives "01m 01s", 3725 gives "01h 02m ".
WString SecondsToTimeText(int seconds);

// Draws the text four times through the font's text drawing, shifted by
// (+1, +1), (-1, -1), (+1, -1) and (-1, +1), with angle 0 and the scale. The
// caller sets the outline colour before and draws the text itself after.
void DrawTextOutline(engFont& font, const vec2<float>& position, const WString& text, const vec2<float>& scale);
void DrawTextOutline(engFont& font, const vec2<float>& position, const String& text, const vec2<float>& scale);

// The localised text of a key, as UTF-8.
String LocalizeUtf8(const char* key);
// A wide text as UTF-8.
String WideToUtf8(const WString& text);

/*
 * Formats counts and durations for display, draws text outlines through a font, and converts
 * localised and wide texts to UTF-8. The time text is built from the two-digit helper, and the
 * outline helpers leave the colour and the final text to the caller.
 */
#include "core/DisplayText.h"

#include <vector>

#include "eng/engFile.h"
#include "eng/engFont.h"
#include "eng/engLocal.h"
#include "platform/engine/Platform.h"

String CountToShortText(int count)
{
    if (count <= 999)
        return IntToString(count);
    // Truncated, not rounded: 1999 gives thousands 1 and tenths 9, so "1.9k"; 1050 has tenths 0
    // and takes the "%1k" form.
    const int thousands = count / 1000;
    const int tenths = (count % 1000) / 100;
    String text = tenths != 0 ? "%1.%2k" : "%1k";
    ReplaceArg(text, IntToString(thousands));
    if (tenths != 0)
        ReplaceArg(text, IntToString(tenths));
    return text;
}

WString TwoDigitUnitText(int value, const WString& unit)
{
    // The leading zero is written for every value below 10, so a longer
    // number written before never leaves its first digit behind.
    char16_t buffer[30] = {u'0'};
    // For 7 the digits start behind the preset '0', giving "07"; for 42 they overwrite it, giving
    // "42". The size passed is what remains of the buffer from the start point.
    char16_t* digits = value < 10 ? buffer + 1 : buffer;
    Platform::string_itoa(value, digits, static_cast<int>(buffer + 30 - digits), 10);
    return WString(buffer) + unit;
}

WString SecondsToTimeText(int seconds)
{
    WString hourUnit = u"h ";
    WString minuteUnit = u"m ";
    WString secondUnit = u"s";
    std::vector<WString> units;
    WSplitString(GetLocalizedText("TimeString"), units);
    // With fewer than three localised pieces all three defaults are kept.
    if (units.size() >= 3) {
        hourUnit = units[0];
        minuteUnit = units[1];
        secondUnit = units[2];
    }
    const int hours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    const int secs = seconds % 60;
    WString text;
    if (hours > 0)
        text += TwoDigitUnitText(hours, hourUnit);
    if (hours > 0 || minutes > 0)
        text += TwoDigitUnitText(minutes, minuteUnit);
    // Seconds are shown only below one hour, so 3725 (1 h, 2 min, 5 s) gives "01h 02m ", ending in
    // the minute unit's space.
    if (hours == 0)
        text += TwoDigitUnitText(secs, secondUnit);
    return text;
}

namespace {

const vec2<float> kOutlineOffsets[4] = {{1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}};

}  // namespace

void DrawTextOutline(engFont& font, const vec2<float>& position, const WString& text, const vec2<float>& scale)
{
    for (const vec2<float>& offset : kOutlineOffsets)
        font.DrawText(position + offset, text, 0.0f, scale);
}

void DrawTextOutline(engFont& font, const vec2<float>& position, const String& text, const vec2<float>& scale)
{
    for (const vec2<float>& offset : kOutlineOffsets)
        font.DrawText(position + offset, text, 0.0f, scale);
}

String LocalizeUtf8(const char* key)
{
    const WString& text = engLocal::Instance()->Localize(key);
    return engStringConverter::Instance()->ToUtf8(text.c_str());
}

String WideToUtf8(const WString& text)
{
    return engStringConverter::Instance()->ToUtf8(text.c_str());
}

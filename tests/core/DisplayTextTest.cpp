/*
 * Checks the helpers that turn counts and seconds into display text, convert wide text to UTF-8
 * and draw outlined text. The time cases use an engine fixture because the time units come from
 * the localisation table. Each group sets or removes the "TimeString" entry first, and the entry
 * is removed again at the end. Outline drawing is checked through a font subclass that records its
 * calls instead of drawing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/DisplayText.h"
#include "eng/engFont.h"
#include "eng/engLocal.h"
#include "tests/support/TestSupport.h"

TEST(DisplayText, CountToShortText)
{
    struct Case {
        int count;
        const char* text;
    };
    // From 1000 up, counts are shown in thousands with one truncated decimal, which is dropped
    // when it is zero. For example 1099 is 1.099k, so "1k", and 12345 gives "12.3k". There is no
    // larger unit, so a million is "1000k", and negative numbers stay plain.
    const Case cases[] = {
        {0, "0"},         {999, "999"},           {1000, "1k"},       {1099, "1k"},
        {1500, "1.5k"},   {12345, "12.3k"},       {999999, "999.9k"}, {1000000, "1000k"},
        {-5000, "-5000"}, {-1, "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountToShortText(c.count), c.text) << c.count;
}

TEST(DisplayText, TwoDigitUnitTextKeepsItsLeadingZero)
{
    // In this order: a longer number written before must not leave a digit
    // in front of a later one-digit value.
    struct Case {
        int value;
        const char16_t* text;
    };
    const Case cases[] = {{12, u"12m"}, {5, u"05m"}, {123, u"123m"}, {0, u"00m"}, {9, u"09m"}, {10, u"10m"}};
    for (const Case& c : cases)
        EXPECT_EQ(TwoDigitUnitText(c.value, u"m"), WString(c.text)) << c.value;
}

namespace {

class TimeTextTest : public EngineTest {
protected:
    // Sets or removes the "TimeString" entry. The localisation remembers its
    // last answer, so another key is asked in between.
    static void SetTimeString(const char16_t* text)
    {
        engLocal* local = engLocal::Instance();
        if (text)
            local->GetTable()[HashStringBase<32>("TimeString")].text = text;
        else
            local->GetTable().erase(HashStringBase<32>("TimeString"));
        local->Localize("SomeOtherKey");
    }
};

}  // namespace

TEST_F(TimeTextTest, DefaultAndLocalisedUnits)
{
    struct Case {
        int seconds;
        const char16_t* text;
    };
    // Below a minute only seconds show. From an hour on, the seconds are dropped and the minutes
    // keep their trailing space, so 3725 (1 h 2 m 5 s) gives "01h 02m ".
    const Case defaults[] = {
        {0, u"00s"}, {59, u"59s"}, {61, u"01m 01s"}, {3725, u"01h 02m "}, {3600, u"01h 00m "},
    };
    SetTimeString(nullptr);
    for (const Case& c : defaults)
        EXPECT_EQ(SecondsToTimeText(c.seconds), WString(c.text)) << c.seconds;

    // The three comma-separated pieces replace the hour, minute and second units, so 7322 (2 h 2 m
    // 2 s) becomes "02H:02M:".
    SetTimeString(u"H:,M:,S");
    EXPECT_EQ(SecondsToTimeText(61), WString(u"01M:01S"));
    EXPECT_EQ(SecondsToTimeText(7322), WString(u"02H:02M:"));
    // Fewer than three pieces keep the defaults.
    SetTimeString(u"H,,M");
    EXPECT_EQ(SecondsToTimeText(61), WString(u"01m 01s"));
    SetTimeString(nullptr);
}

TEST_F(TimeTextTest, Utf8Forms)
{
    engLocal::Instance()->GetTable()[HashStringBase<32>("Greeting")].text = u"Gr\u00fc\u00dfe";
    // The ü and the ß each become two UTF-8 bytes, and the euro sign below becomes three.
    EXPECT_EQ(LocalizeUtf8("Greeting"), "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(WideToUtf8(u"\u20ac1"), "\xE2\x82\xAC" "1");
    engLocal::Instance()->GetTable().erase(HashStringBase<32>("Greeting"));
}

namespace {

// Records each draw instead of drawing it, marking wide text with "w:" and narrow text with "8:"
// so the test can tell which overload ran.
struct RecordingFont : engFont {
    struct Call {
        vec2<float> position;
        String text;
        float angle;
        vec2<float> scale;
    };
    void DrawText(const vec2<float>& position, const WString& text, float angle, const vec2<float>& scale) override
    {
        calls.push_back({position, "w:" + WideToUtf8(text), angle, scale});
    }
    void DrawText(const vec2<float>& position, const String& text, float angle, const vec2<float>& scale) override
    {
        calls.push_back({position, "8:" + text, angle, scale});
    }
    std::vector<Call> calls;
};

}  // namespace

TEST(DisplayText, OutlineDrawsFourShiftedCopies)
{
    RecordingFont font;
    DrawTextOutline(font, vec2<float>(10.0f, 20.0f), WString(u"hi"), vec2<float>(2.0f, 3.0f));
    DrawTextOutline(font, vec2<float>(0.0f, 0.0f), String("yo"), vec2<float>(1.0f, 1.0f));
    ASSERT_EQ(font.calls.size(), 8u);
    // Each copy is moved by one unit on both axes whatever the scale, in the order (+1,+1),
    // (-1,-1), (+1,-1), (-1,+1), and drawn with angle 0.
    const vec2<float> expected[4] = {{11, 21}, {9, 19}, {11, 19}, {9, 21}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(font.calls[i].position, expected[i]) << i;
        EXPECT_EQ(font.calls[i].text, "w:hi");
        EXPECT_EQ(font.calls[i].angle, 0.0f);
        EXPECT_EQ(font.calls[i].scale, vec2<float>(2.0f, 3.0f));
    }
    EXPECT_EQ(font.calls[4].position, vec2<float>(1, 1));
    EXPECT_EQ(font.calls[7].position, vec2<float>(-1, 1));
    EXPECT_EQ(font.calls[7].text, "8:yo");
}

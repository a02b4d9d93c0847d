// Both tagged value types: construction, conversions in every direction,
// equality and the failures that must leave outputs untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/SimpleVariant.h"
#include "core/engVariant.h"
#include "mods/NumberText.h"

namespace {

// ---- SimpleVariant ---------------------------------------------------------

TEST(SimpleVariantTest, KindsOfTheConstructors)
{
    // Each constructor picks its kind from the argument type. A char pointer and a String both
    // give kind 4, and a signed int gives 2 while an unsigned gives 9.
    EXPECT_EQ(SimpleVariant().GetKind(), 0);
    EXPECT_EQ(SimpleVariant(true).GetKind(), 1);
    EXPECT_EQ(SimpleVariant(5).GetKind(), 2);
    EXPECT_EQ(SimpleVariant(1.5f).GetKind(), 3);
    EXPECT_EQ(SimpleVariant("x").GetKind(), 4);
    EXPECT_EQ(SimpleVariant(String("x")).GetKind(), 4);
    EXPECT_EQ(SimpleVariant(vec2<float>(1, 2)).GetKind(), 5);
    EXPECT_EQ(SimpleVariant::FromPointer(nullptr).GetKind(), 8);
    EXPECT_EQ(SimpleVariant(7u).GetKind(), 9);
    EXPECT_EQ(SimpleVariant(vec2<int>(3, -4)).GetKind(), 10);
    EXPECT_TRUE(SimpleVariant(vec2<int>(3, -4)).GetText().empty());
}

TEST(SimpleVariantTest, ToIntByKind)
{
    struct Case {
        SimpleVariant v;
        int expected;
    };
    // ToInt returns the fallback of -1 for bool, text, int pair and empty. An unsigned value is
    // reinterpreted as signed, floats are cut toward zero, values beyond the int range clamp to
    // 2147483647, and NaN gives 0.
    const Case cases[] = {
        {SimpleVariant(42), 42},
        {SimpleVariant(4000000000u), static_cast<int>(4000000000u)},
        {SimpleVariant(-2.7f), -2},
        {SimpleVariant(2.7f), 2},
        {SimpleVariant(3e10f), 2147483647},
        {SimpleVariant(std::nanf("")), 0},
        {SimpleVariant(true), -1},
        {SimpleVariant("12"), -1},
        {SimpleVariant(vec2<int>(1, 2)), -1},
        {SimpleVariant(), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.v.ToInt(-1), c.expected) << "kind " << c.v.GetKind();
}

TEST(SimpleVariantTest, ToInt64ByKind)
{
    struct Case {
        SimpleVariant v;
        bool ok;
        int64_t expected;
    };
    // ToInt64 writes only on success, so failing kinds leave 77 in out. 1e12f gives 999999995904
    // because that is the float actually stored. -1e30 clamps to INT64_MIN, and an unsigned value
    // is widened without a sign. An int pair packs both ints into one 64-bit value, so (1,1) gives
    // 2^32 + 1.
    const Case cases[] = {
        {SimpleVariant(-5), true, -5},
        {SimpleVariant(-3.9f), true, -3},  // signed, toward zero
        {SimpleVariant(1e12f), true, 999999995904LL},
        {SimpleVariant(-1e30f), true, INT64_MIN},
        {SimpleVariant(0xFFFFFFFFu), true, 0xFFFFFFFFLL},
        {SimpleVariant::FromInt64(-2), true, -2},
        {SimpleVariant::FromInt64(0x123456789ABCDEFLL), true, 0x123456789ABCDEFLL},
        {SimpleVariant(vec2<int>(1, 1)), true, (1LL << 32) | 1},
        {SimpleVariant(true), false, 77},
        {SimpleVariant("5"), false, 77},
        {SimpleVariant(), false, 77},
    };
    for (const Case& c : cases) {
        int64_t out = 77;
        EXPECT_EQ(c.v.ToInt64(out), c.ok) << "kind " << c.v.GetKind();
        EXPECT_EQ(out, c.expected) << "kind " << c.v.GetKind();
    }
}

TEST(SimpleVariantTest, ToStringByKind)
{
    struct Case {
        SimpleVariant v;
        const char* expected;
    };
    // A single float prints with two decimals. Float pairs print each part with only the digits
    // needed, joined by a comma. Kinds without a text form return the given fallback.
    const Case cases[] = {
        {SimpleVariant("hello"), "hello"},
        {SimpleVariant(true), "true"},
        {SimpleVariant(false), "false"},
        {SimpleVariant(-12), "-12"},
        {SimpleVariant(1.0f / 3.0f), "0.33"},
        {SimpleVariant(2.0f), "2.00"},
        {SimpleVariant(vec2<float>(1.5f, 2.0f)), "1.5,2"},
        {SimpleVariant(vec2<float>(10.0f, 0.25f)), "10,0.25"},
        {SimpleVariant(vec2<float>(10.0f, 0.0f)), "10,0"},
        {SimpleVariant(vec2<float>(-0.5f, 100.0f)), "-0.5,100"},
        {SimpleVariant(), "dflt"},
        {SimpleVariant(9u), "dflt"},
        {SimpleVariant(vec2<int>(1, 2)), "dflt"},
        {SimpleVariant::FromPointer(nullptr), "dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.v.ToString("dflt"), c.expected) << "kind " << c.v.GetKind();
}

TEST(SimpleVariantTest, GetBool)
{
    bool out = false;
    EXPECT_TRUE(SimpleVariant(true).GetBool(out, false));
    EXPECT_TRUE(out);
    // GetBool succeeds only for kind 1. Otherwise it reports false and writes the supplied default
    // into out.
    EXPECT_FALSE(SimpleVariant(1).GetBool(out, false));
    EXPECT_FALSE(out);
    EXPECT_FALSE(SimpleVariant().GetBool(out, true));
    EXPECT_TRUE(out);
}

TEST(SimpleVariantTest, Equality)
{
    const float nan = std::nanf("");
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    int object = 0;
    struct Case {
        SimpleVariant a, b;
        bool equal;
    };
    // Equality needs the same kind and the same value. Two empty variants never compare equal, and
    // the same number stored as int, unsigned or float differs. NaN is unequal to itself, also
    // inside a pair. Text compares case-sensitively, and pointers compare by address.
    const Case cases[] = {
        {SimpleVariant(), SimpleVariant(), false},
        {SimpleVariant(true), SimpleVariant(true), true},
        {SimpleVariant(true), SimpleVariant(false), false},
        {SimpleVariant(3), SimpleVariant(3), true},
        {SimpleVariant(3), SimpleVariant(3u), false},
        {SimpleVariant(3), SimpleVariant(3.0f), false},
        {SimpleVariant(1.5f), SimpleVariant(1.5f), true},
        {SimpleVariant(nan), SimpleVariant(nan), false},
        {SimpleVariant("abc"), SimpleVariant("abc"), true},
        {SimpleVariant("abc"), SimpleVariant("ABC"), false},
        {SimpleVariant(vec2<float>(1, 2)), SimpleVariant(vec2<float>(1, 2)), true},
        {SimpleVariant(vec2<float>(1, 2)), SimpleVariant(vec2<float>(1, 3)), false},
        {SimpleVariant(vec2<float>(nan, 2)), SimpleVariant(vec2<float>(nan, 2)), false},
        {SimpleVariant::FromBytes(6, bytes), SimpleVariant::FromBytes(6, bytes), true},
        {SimpleVariant::FromBytes(6, bytes), SimpleVariant::FromBytes(7, bytes), false},
        {SimpleVariant::FromPointer(&object), SimpleVariant::FromPointer(&object), true},
        {SimpleVariant::FromPointer(&object), SimpleVariant::FromPointer(nullptr), false},
        {SimpleVariant(vec2<int>(1, 2)), SimpleVariant(vec2<int>(1, 2)), true},
        {SimpleVariant(vec2<int>(1, 2)), SimpleVariant(vec2<int>(2, 1)), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << "kinds " << c.a.GetKind() << "," << c.b.GetKind();
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(SimpleVariantTest, CopyKeepsTheWholeValueArea)
{
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<uint8_t>(0xA0 + i);
    // FromRaw takes a kind, a 16-byte value area and a text. Copy construction and assignment must
    // both keep all 16 bytes along with the text.
    SimpleVariant raw = SimpleVariant::FromRaw(7, bytes, "t");
    SimpleVariant copy(raw);
    EXPECT_EQ(std::memcmp(copy.Data(), bytes, 16), 0);
    EXPECT_EQ(copy.GetText(), "t");
    SimpleVariant assigned;
    assigned = raw;
    EXPECT_EQ(std::memcmp(assigned.Data(), bytes, 16), 0);
    EXPECT_EQ(assigned.GetKind(), 7);

    vec2<int> cell;
    // GetIntPair succeeds on an int pair and writes both parts.
    EXPECT_TRUE(SimpleVariant(vec2<int>(-3, 9)).GetIntPair(cell));
    EXPECT_EQ(cell, vec2<int>(-3, 9));
}

TEST(SimpleVariantTest, RebuiltFromItsRawFormEveryKind)
{
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<uint8_t>(3 * i + 1);
    int object = 0;
    // Rebuilding each value with FromRaw from its kind, data and text must give an equal value.
    // Its text and its 64-bit conversion must also match the original's.
    const SimpleVariant values[] = {
        SimpleVariant(true), SimpleVariant(-7), SimpleVariant(2.5f), SimpleVariant("text"),
        SimpleVariant(vec2<float>(1.5f, -2)), SimpleVariant::FromBytes(6, bytes), SimpleVariant::FromBytes(7, bytes),
        SimpleVariant::FromPointer(&object), SimpleVariant(123u), SimpleVariant::FromInt64(-5000000000LL),
    };
    for (const SimpleVariant& v : values) {
        const SimpleVariant back = SimpleVariant::FromRaw(v.GetKind(), v.Data(), v.GetText());
        EXPECT_EQ(back, v) << "kind " << v.GetKind();
        EXPECT_EQ(back.ToString("-"), v.ToString("-"));
        int64_t a = 0, b = 0;
        EXPECT_EQ(back.ToInt64(a), v.ToInt64(b));
        EXPECT_EQ(a, b);
    }
    // values[9] is the FromInt64 entry, whose value lies beyond the 32-bit range.
    int64_t big = 0;
    ASSERT_TRUE(values[9].ToInt64(big));
    EXPECT_EQ(big, -5000000000LL);
}

// ---- IsNumberText ----------------------------------------------------------

TEST(NumberTextTest, Characters)
{
    EXPECT_TRUE(IsNumberText(u"12"));
    EXPECT_TRUE(IsNumberText(u"-1.5"));
    // Only the characters are checked, not whether they form a number, so a run of signs and a
    // point passes. The empty string, exponents and spaces fail.
    EXPECT_TRUE(IsNumberText(u"+-."));
    EXPECT_FALSE(IsNumberText(u""));
    EXPECT_FALSE(IsNumberText(u"1e3"));
    EXPECT_FALSE(IsNumberText(u" 1"));
    EXPECT_FALSE(IsNumberText(WString(1, static_cast<char16_t>(0x0131))));  // above 255
    EXPECT_FALSE(IsNumberText(WString(1, static_cast<char16_t>(0xFF10))));  // full-width digit
}

// ---- engVariant ------------------------------------------------------------

std::vector<engVariant> List(std::initializer_list<engVariant> items)
{
    // Wraps an initializer list so a list variant can be built inline.
    return std::vector<engVariant>(items);
}

TEST(EngVariantTest, KindsOfTheConstructors)
{
    // engVariant numbers its kinds on its own. Narrow UTF-8 text becomes wide text on
    // construction, and an int pair becomes kind 6: a list of two int variants.
    EXPECT_EQ(engVariant().GetKind(), 0u);
    EXPECT_EQ(engVariant(true).GetKind(), 1u);
    EXPECT_EQ(engVariant(3).GetKind(), 2u);
    EXPECT_EQ(engVariant(3.5f).GetKind(), 3u);
    EXPECT_EQ(engVariant(u"w").GetKind(), 4u);
    EXPECT_EQ(engVariant("utf8 \xC3\xA9").GetKind(), 4u);
    EXPECT_EQ(engVariant("utf8 \xC3\xA9").GetText(), u"utf8 \u00e9");
    EXPECT_EQ(engVariant(vec2<float>(1, 2)).GetKind(), 5u);
    engVariant cell(vec2<int>(4, -7));
    ASSERT_EQ(cell.GetKind(), 6u);
    ASSERT_EQ(cell.GetList().size(), 2u);
    EXPECT_EQ(cell.GetList()[0], engVariant(4));
    EXPECT_EQ(cell.GetList()[1], engVariant(-7));

    std::vector<engVariant> list;
    // engVariantListAdd returns the index at which the item was appended.
    EXPECT_EQ(engVariantListAdd(list, engVariant(1)), 0);
    EXPECT_EQ(engVariantListAdd(list, engVariant(u"b")), 1);
    EXPECT_EQ(engVariant(list).GetList().size(), 2u);
}

TEST(EngVariantTest, SetTextKeepsValueAndList)
{
    // SetText switches the kind to text but leaves the list in place.
    engVariant v(List({engVariant(1)}));
    v.SetText("abc");
    EXPECT_EQ(v.GetKind(), 4u);
    EXPECT_EQ(v.GetText(), u"abc");
    EXPECT_EQ(v.GetList().size(), 1u);
}

TEST(EngVariantTest, ToBool)
{
    struct Case {
        engVariant v;
        bool ok, expected;
    };
    // Numbers are true when nonzero. Text is true for "true" or a nonzero number, and false
    // otherwise; even "abc" succeeds, as false. A one-item list converts through its item, while a
    // longer list, a float pair or an empty variant fails.
    const Case cases[] = {
        {engVariant(true), true, true},    {engVariant(0), true, false},
        {engVariant(-2), true, true},      {engVariant(0.0f), true, false},
        {engVariant(0.1f), true, true},    {engVariant(u"true"), true, true},
        {engVariant(u"false"), true, false}, {engVariant(u"5"), true, true},
        {engVariant(u"0"), true, false},   {engVariant(u"abc"), true, false},
        {engVariant(List({engVariant(u"true")})), true, true},
        {engVariant(List({engVariant(1), engVariant(1)})), false, false},
        {engVariant(vec2<float>(1, 1)), false, false},
        {engVariant(), false, false},
    };
    for (const Case& c : cases) {
        bool out = false;
        EXPECT_EQ(c.v.ToBool(out), c.ok) << "kind " << c.v.GetKind();
        EXPECT_EQ(out, c.expected) << "kind " << c.v.GetKind();
    }
}

TEST(EngVariantTest, ToInt)
{
    struct Case {
        engVariant v;
        bool ok;
        int expected;
    };
    // Floats round to the nearest int with ties going up, so 2.5 gives 3 and -2.5 gives -2. 1e20
    // clamps to the int maximum, and NaN fails with out still 77. Text must be number text, so
    // "1e3" and "" fail. A one-item list converts through its item, while lists of two or zero
    // items fail.
    const Case cases[] = {
        {engVariant(true), true, 1},
        {engVariant(-9), true, -9},
        {engVariant(2.5f), true, 3},
        {engVariant(-2.5f), true, -2},
        {engVariant(-2.6f), true, -3},
        {engVariant(1e20f), true, 2147483647},
        {engVariant(std::nanf("")), false, 77},
        {engVariant(u"12"), true, 12},
        {engVariant(u"-12"), true, -12},
        {engVariant(u"1e3"), false, 77},
        {engVariant(u""), false, 77},
        {engVariant(List({engVariant(2.5f)})), true, 3},
        {engVariant(List({engVariant(1), engVariant(2)})), false, 77},
        {engVariant(List({})), false, 77},
        {engVariant(vec2<float>(1, 2)), false, 77},
        {engVariant(), false, 77},
    };
    for (const Case& c : cases) {
        int out = 77;
        EXPECT_EQ(c.v.ToInt(out), c.ok) << "kind " << c.v.GetKind();
        EXPECT_EQ(out, c.expected) << "kind " << c.v.GetKind();
    }
    // A lone sign passes the number test; the value is the engine's reading.
    int out = 77;
    EXPECT_TRUE(engVariant(u"-").ToInt(out));
    EXPECT_EQ(out, 0);
}

TEST(EngVariantTest, ToFloat)
{
    struct Case {
        engVariant v;
        bool ok;
        float expected;
    };
    // Every result, including those from false and "-0", must not be negative zero; the check runs
    // after each case.
    const Case cases[] = {
        {engVariant(false), true, 0.0f},
        {engVariant(7), true, 7.0f},
        {engVariant(0.25f), true, 0.25f},
        {engVariant(u"1.5"), true, 1.5f},
        {engVariant(u"-0"), true, 0.0f},
        {engVariant(u"1,5"), false, 77.0f},
        {engVariant(List({engVariant(u"2")})), true, 2.0f},
        {engVariant(vec2<float>(1, 2)), false, 77.0f},
        {engVariant(), false, 77.0f},
    };
    for (const Case& c : cases) {
        float out = 77.0f;
        EXPECT_EQ(c.v.ToFloat(out), c.ok) << "kind " << c.v.GetKind();
        EXPECT_EQ(out, c.expected) << "kind " << c.v.GetKind();
        EXPECT_FALSE(std::signbit(out) && out == 0.0f) << "negative zero";
    }
}

TEST(EngVariantTest, ToVec2)
{
    // ToVec2 copies an int or float into both parts and copies a float pair as it is. For bool,
    // text or an int pair it fails and leaves out unchanged.
    vec2<float> out(9, 9);
    EXPECT_TRUE(engVariant(3).ToVec2(out));
    EXPECT_EQ(out, vec2<float>(3, 3));
    EXPECT_TRUE(engVariant(1.5f).ToVec2(out));
    EXPECT_EQ(out, vec2<float>(1.5f, 1.5f));
    EXPECT_TRUE(engVariant(vec2<float>(1, -2)).ToVec2(out));
    EXPECT_EQ(out, vec2<float>(1, -2));
    out = vec2<float>(9, 9);
    EXPECT_FALSE(engVariant(true).ToVec2(out));
    EXPECT_FALSE(engVariant(u"1").ToVec2(out));
    EXPECT_FALSE(engVariant(vec2<int>(1, 2)).ToVec2(out));
    EXPECT_EQ(out, vec2<float>(9, 9));
}

TEST(EngVariantTest, ToTextBothForms)
{
    struct Case {
        engVariant v;
        bool ok;
        const char16_t* expected;
    };
    // List items are joined with '|', an int pair prints as its two ints the same way, and an
    // empty list gives empty text. A list holding an item with no text form fails as a whole and
    // leaves the output untouched.
    const Case cases[] = {
        {engVariant(true), true, u"true"},
        {engVariant(false), true, u"false"},
        {engVariant(-4), true, u"-4"},
        {engVariant(3.0f), true, u"3"},
        {engVariant(2.5f), true, u"2.5"},
        {engVariant(u"\u00e9t\u00e9"), true, u"\u00e9t\u00e9"},
        {engVariant(List({engVariant(true), engVariant(3), engVariant(u"x")})), true, u"true|3|x"},
        {engVariant(vec2<int>(1, 2)), true, u"1|2"},
        {engVariant(List({})), true, u""},
        {engVariant(List({engVariant(1), engVariant()})), false, u"keep"},
        {engVariant(vec2<float>(1, 2)), false, u"keep"},
        {engVariant(), false, u"keep"},
    };
    for (const Case& c : cases) {
        WString wide = u"keep";
        EXPECT_EQ(c.v.ToWString(wide), c.ok) << "kind " << c.v.GetKind();
        EXPECT_EQ(wide, WString(c.expected));

        // Failing cases expect "keep", so the untouched UTF-8 output passes the same read-back
        // check.
        String utf8 = "keep";
        EXPECT_EQ(c.v.ToString(utf8), c.ok) << "kind " << c.v.GetKind();
        // Read back as a variant, the UTF-8 form gives the same wide text.
        EXPECT_EQ(engVariant(utf8).GetText(), WString(c.expected));
    }
}

TEST(EngVariantTest, TextRoundTripsThroughEveryKind)
{
    // A value turned into text and read back gives the value again.
    const engVariant values[] = {engVariant(true), engVariant(-17), engVariant(0.125f)};
    for (const engVariant& v : values) {
        WString text;
        ASSERT_TRUE(v.ToWString(text));
        engVariant back(text);
        if (v.GetKind() == engVariant::kBool) {
            bool b = false;
            ASSERT_TRUE(back.ToBool(b));
            EXPECT_EQ(engVariant(b), v);
        } else if (v.GetKind() == engVariant::kInt) {
            int i = 0;
            ASSERT_TRUE(back.ToInt(i));
            EXPECT_EQ(engVariant(i), v);
        } else {
            float f = 0;
            ASSERT_TRUE(back.ToFloat(f));
            EXPECT_EQ(engVariant(f), v);
        }
    }
}

TEST(EngVariantTest, CopiesAreDeep)
{
    // a holds a nested list whose inner item is replaced after the assignment. b must still give
    // "1|n", which shows the nested list was copied rather than shared.
    engVariant a(List({engVariant(1), engVariant(List({engVariant(u"n")}))}));
    engVariant b;
    b = a;
    a.GetList()[1].GetList()[0] = engVariant(2);
    WString text;
    ASSERT_TRUE(b.ToWString(text));
    EXPECT_EQ(text, u"1|n");
}

}  // namespace

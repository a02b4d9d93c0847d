/*
 * Checks the String and WString helpers against fixed expected results. The areas covered are
 * copying, replacement, numbered placeholders, number formatting and parsing, splitting, trimming,
 * case and comparison. Each test works only on literal inputs and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/BaseString.h"
#include "net/NetText.h"

TEST(String, CopyStopsAtFirstNul)
{
    // Built from a std::string with an explicit length, the String holds all five bytes including
    // the NUL. Copying or assigning it keeps only "ab".
    String withNul(std::string("ab\0cd", 5));
    ASSERT_EQ(withNul.size(), 5u);
    String copy(withNul);
    EXPECT_EQ(copy, "ab");
    String assigned;
    assigned = withNul;
    EXPECT_EQ(assigned, "ab");
}

TEST(String, ReplaceResumesAfterInsertedText)
{
    String s = "aaa";
    // The search resumes after each inserted "aa", so three matches give six a's instead of
    // matching the new text again. An empty pattern replaces nothing and returns 0.
    EXPECT_EQ(s.Replace("a", "aa"), 3);
    EXPECT_EQ(s, "aaaaaa");
    EXPECT_EQ(s.Replace("", "x"), 0);
}

TEST(String, ReplaceArgFillsLowestPlaceholderEverywhere)
{
    String s = "%2 then %1 and %1";
    // Only the lowest-numbered placeholder is filled, at every place it appears; after that, %2
    // becomes the lowest.
    ReplaceArg(s, "a");
    EXPECT_EQ(s, "%2 then a and a");
    ReplaceArg(s, "b");
    EXPECT_EQ(s, "b then a and a");
    String none = "plain";
    EXPECT_EQ(ReplaceArg(none, "x"), "plain");
}

TEST(String, ReplaceArgDoesNotEatTwoDigitTokens)
{
    String s = "%1-%10";
    // %1 is matched only as a whole token, so the start of %10 is left alone.
    ReplaceArg(s, "a");
    EXPECT_EQ(s, "a-%10");
    ReplaceArg(s, "j");  // %10 is now the lowest
    EXPECT_EQ(s, "a-j");

    WString w = u"%1/%11";
    // The wide overload takes an int and writes it in decimal.
    ReplaceArg(w, 7);
    EXPECT_EQ(w, u"7/%11");
    String n = "%1";
    EXPECT_EQ(n.ArgInt(-5), "-5");
}

TEST(String, NumberTexts)
{
    EXPECT_EQ(IntToString(-42), "-42");
    // Whole floats print without a decimal part, and fractions print only the digits needed.
    EXPECT_EQ(FloatToString(-2.0f), "-2");
    EXPECT_EQ(FloatToString(0.0f), "0");
    EXPECT_EQ(FloatToString(2.5f), "2.5");
    EXPECT_EQ(FloatToString(0.1f), "0.1");
    EXPECT_EQ(IntToWideString(123), u"123");
    EXPECT_EQ(FloatToWideString(3.0f), u"3");
    EXPECT_EQ(FloatToWideString(-0.25f), u"-0.25");
    EXPECT_EQ(UIntToString(4294967295u), "4294967295");
    EXPECT_EQ(UInt64ToString(18446744073709551615ull), "18446744073709551615");
    EXPECT_EQ(StringFormat("%03d|%s", 7, "x"), "007|x");
    // Leading spaces are skipped and parsing stops at the first non-digit. Text with no leading
    // number gives 0.
    EXPECT_EQ(StringToInt("  -17xyz"), -17);
    EXPECT_EQ(StringToInt("abc"), 0);
    EXPECT_FLOAT_EQ(StringToFloat("1.5"), 1.5f);
    // Parsing "-0" must give positive zero.
    EXPECT_FALSE(std::signbit(StringToFloat("-0")));
    EXPECT_EQ(StringToIntWide(u"99"), 99);
}

TEST(String, FormatIsBounded)
{
    std::string big(10000, 'z');
    String s = StringFormat("%s", big.c_str());
    // The result is capped at 4095 characters of the 10000 supplied.
    EXPECT_EQ(s.size(), 4095u);
}

TEST(String, SplitStringTable)
{
    struct Case {
        const char* text;
        bool keepEmpty;
        std::vector<String> pieces;
    };
    // Pieces are appended after the existing "pre", and the return value counts only the new
    // pieces. Without keepEmpty, empty pieces are dropped, including a trailing one and the empty
    // input. With keepEmpty, "" yields a single empty piece.
    const Case cases[] = {
        {"a,,b", false, {"a", "b"}},
        {"a,,b", true, {"a", "", "b"}},
        {"a,b,", false, {"a", "b"}},
        {"a,b,", true, {"a", "b", ""}},
        {"", false, {}},
        {"", true, {""}},
    };
    for (const Case& c : cases) {
        std::vector<String> out = {"pre"};
        int n = SplitString(c.text, ',', out, 4, c.keepEmpty);
        ASSERT_EQ(n, static_cast<int>(c.pieces.size())) << c.text;
        EXPECT_EQ(out[0], "pre");
        for (size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_EQ(out[i + 1], c.pieces[i]) << c.text;
    }
}

TEST(String, MemberSplitKeepsInnerEmptyPieces)
{
    // Split keeps inner empty pieces but drops the one after a trailing comma. "," yields one
    // empty piece, and an empty String yields none.
    EXPECT_EQ(String("a,,b,").Split(','), (std::vector<String>{"a", "", "b"}));
    EXPECT_TRUE(String().Split(',').empty());
    EXPECT_EQ(String(",").Split(','), (std::vector<String>{""}));
    std::vector<String> any;
    // Either ';' or ' ' separates pieces, and the empty pieces between them are dropped.
    EXPECT_EQ(SplitStringAny(";a; b;;c", "; ", any), 3);
    EXPECT_EQ(any, (std::vector<String>{"a", "b", "c"}));
    std::vector<WString> wide;
    // With default arguments, the wide split drops the empty piece between the two commas.
    EXPECT_EQ(WSplitString(u"x,,y", wide), 2);
}

TEST(String, TrimAndCase)
{
    String s = "--x--";
    StringTrimChars(s, "-");
    EXPECT_EQ(s, "x");
    String t = "  a b\t";
    StringTrim(t);
    // Leading spaces are removed, but the trailing tab stays.
    EXPECT_EQ(t, "a b\t");
    String e = "xyy";
    StringTrimEndChars(e, "y");
    EXPECT_EQ(e, "x");
    String u = "AbC\xC3\x84";
    StringToLower(u);
    // Only ASCII letters are lowered; the two-byte sequence is left as it was.
    EXPECT_EQ(u, "abc\xC3\x84");
}

TEST(String, CompareAndPieces)
{
    EXPECT_TRUE(String("Walk").EqualsNoCase("wALK"));
    EXPECT_FALSE(String("Walk").EqualsNoCase("Wal"));
    EXPECT_TRUE(WStringEquals(u"abc", u"abc"));
    EXPECT_FALSE(WStringEquals(u"abc", u"ABC"));
    EXPECT_LT(String("abc").Compare("abd"), 0);
    EXPECT_GT(String("abcd").Compare("abc"), 0);
    // Comparison stops at the first NUL, so the five-byte string compares equal to "abc".
    EXPECT_EQ(String("abc").Compare(String(std::string("abc\0z", 5))), 0);
    // A length of 0 means up to the end, and a start past the end gives an empty string.
    EXPECT_EQ(String("abcdef").SubString(2, 0), "cdef");
    EXPECT_EQ(String("abcdef").SubString(1, 2), "bc");
    EXPECT_EQ(String("abc").SubString(9, 1), "");
    EXPECT_EQ(WStringMid(u"abcdef", 3, 0), u"def");
    EXPECT_EQ("x" + String("y"), "xy");
    std::vector<String> list = {"a", "B"};
    EXPECT_EQ(StringListIndexOf(list, "B"), 1);
    // Lookup is case-sensitive and returns -1 when the item is absent or the list is empty.
    EXPECT_EQ(StringListIndexOf(list, "b"), -1);
    EXPECT_EQ(StringListIndexOf({}, "a"), -1);
}

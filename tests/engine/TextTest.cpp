// UTF-8 <-> UTF-16 conversion of the Engine library.
#include "tests/support/TestSupport.h"

#include <cstring>

namespace {

using testsupport::W;

class EngineText : public EngineTest {};

TEST_F(EngineText, ConvertsEveryUtf8LengthBothWays) {
    struct Case {
        const char* utf8;
        std::u16string wide;
    };
    const Case cases[] = {
        {"", u""},
        {"plain", u"plain"},
        {"caf\xC3\xA9", u"caf\u00e9"},                    // 2-byte form
        {"\xE2\x82\xAC 5", u"\u20ac 5"},                  // 3-byte form
        {"a\xF0\x9F\x98\x80z", u"a\U0001F600z"},          // 4-byte form: a surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},              // the last code point
    };
    for (const Case& c : cases) {
        char16_t w[32];
        int n = g_engine->Utf8ToWide(c.utf8, w, 32);
        EXPECT_EQ(n, static_cast<int>(c.wide.size())) << c.utf8;
        EXPECT_EQ(std::u16string(w), c.wide);
        char u[64];
        int m = g_engine->WideToUtf8(c.wide.c_str(), u, 64);
        EXPECT_EQ(m, static_cast<int>(std::strlen(c.utf8)));
        EXPECT_STREQ(u, c.utf8);
    }
}

TEST_F(EngineText, InvalidInputBecomesReplacementCharacters) {
    struct Case {
        const char* utf8;
        std::u16string wide;
    };
    const Case cases[] = {
        {"a\xC3", u"a\ufffd"},                    // sequence cut by the end
        {"\xC3(", u"\ufffd("},                    // missing continuation: the next byte is kept
        {"\xC0\xAF", u"\ufffd\ufffd"},            // overlong lead, stray continuation
        {"\xE0\x80\xAF", u"\ufffd"},              // overlong 3-byte form
        {"\xED\xA0\x80", u"\ufffd"},              // an encoded surrogate
        {"\xF4\x90\x80\x80!", u"\ufffd!"},           // above U+10FFFF: one replacement
        {"\xFF!", u"\ufffd!"},
    };
    for (const Case& c : cases) {
        char16_t w[32];
        g_engine->Utf8ToWide(c.utf8, w, 32);
        EXPECT_EQ(std::u16string(w), c.wide) << testsupport::HexArgb(static_cast<unsigned char>(c.utf8[0]));
    }
    // Unpaired surrogates in wide text.
    const char16_t lone[] = {u'x', 0xD800, u'y', 0xDC00, 0};
    char u[32];
    EXPECT_EQ(g_engine->WideToUtf8(lone, u, 32), 8);
    EXPECT_STREQ(u, "x\xEF\xBF\xBDy\xEF\xBF\xBD");
}

TEST_F(EngineText, OverflowIsBoundedTerminatedAndNeverSplitsACharacter) {
    char16_t w[8];
    std::fill(std::begin(w), std::end(w), u'#');
    // "a" + pair needs 3 units and the terminator: capacity 3 keeps only "a".
    EXPECT_EQ(g_engine->Utf8ToWide("a\xF0\x9F\x98\x80", w, 3), -1);
    EXPECT_EQ(std::u16string(w), u"a");
    EXPECT_EQ(w[3], u'#');
    EXPECT_EQ(g_engine->Utf8ToWide("a\xF0\x9F\x98\x80", w, 4), 3);

    char u[8];
    std::memset(u, '#', sizeof u);
    // "\u20ac" is three bytes: capacity 3 keeps nothing of it.
    EXPECT_EQ(g_engine->WideToUtf8(u"x\u20ac", u, 3), -1);
    EXPECT_STREQ(u, "x");
    EXPECT_EQ(u[3], '#');

    // Capacity 0 writes nothing and measures.
    u[0] = '#';
    EXPECT_EQ(g_engine->WideToUtf8(u"x\u20ac", u, 0), 4);
    EXPECT_EQ(u[0], '#');
    EXPECT_EQ(g_engine->Utf8ToWide("a\xF0\x9F\x98\x80", nullptr, 0), 3);
    EXPECT_EQ(g_engine->Utf8ToWide(nullptr, w, 8), 0);
    EXPECT_EQ(std::u16string(w), u"");
}

TEST_F(EngineText, HelpersRoundTrip) {
    std::string s = "gfx/\xC3\xA9t\xC3\xA9/\xF0\x9F\x98\x80.png";
    EXPECT_EQ(testsupport::U8(W(s)), s);
}

}  // namespace

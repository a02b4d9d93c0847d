// The Engine library's free functions: bounded copying and formatting,
// comparison, number conversion, random numbers.
#include "platform/engine/Platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

TEST(PlatformCopy, StaysInsideTheBufferAndTerminates) {
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    // Capacity 4 holds 3 characters plus the terminator; the return is the number of characters
    // copied.
    EXPECT_EQ(Platform::string_copy(buf, "hello world", 4), 3);
    EXPECT_STREQ(buf, "hel");
    EXPECT_EQ(buf[4], 'x');  // nothing past the capacity

    EXPECT_EQ(Platform::string_copy(buf, "hi", 8), 2);
    EXPECT_STREQ(buf, "hi");

    buf[0] = 'q';
    EXPECT_EQ(Platform::string_copy(buf, "abc", 0), 0);
    EXPECT_EQ(buf[0], 'q');  // capacity 0 writes nothing

    // A null source yields an empty, terminated string and returns 0.
    EXPECT_EQ(Platform::string_copy(buf, static_cast<const char*>(nullptr), 8), 0);
    EXPECT_STREQ(buf, "");

    char16_t w[4];
    // The char16_t overload follows the same capacity rule.
    EXPECT_EQ(Platform::string_copy(w, u"wide text", 4), 3);
    EXPECT_EQ(std::u16string(w), u"wid");
}

TEST(PlatformCopy, NCopyTakesAtMostNUnits) {
    char buf[16];
    EXPECT_EQ(Platform::string_ncopy(buf, "abcdef", 3, 16), 3);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(Platform::string_ncopy(buf, "ab", 10, 16), 2);
    EXPECT_STREQ(buf, "ab");
    // The copy takes the smallest of n, the source length and capacity - 1: here min(10, 6, 3) =
    // 3.
    EXPECT_EQ(Platform::string_ncopy(buf, "abcdef", 10, 4), 3);
    EXPECT_STREQ(buf, "abc");
    char16_t w[16];
    EXPECT_EQ(Platform::string_ncopy(w, u"abcdef", 2, 16), 2);
    EXPECT_EQ(std::u16string(w), u"ab");
}

TEST(PlatformFormat, NarrowConversions) {
    char buf[128];
    // The return is the number of characters written, not counting the terminator.
    EXPECT_EQ(Platform::string_format(buf, 128, "%d-%s-%c", 42, "x", 'y'), 6);
    EXPECT_STREQ(buf, "42-x-y");
    // Counting "[ 3.14|7   |00ff|ABC]": brackets 2, separators 3, fields 5 + 4 + 4 + 3 = 16, so 21
    // in all.
    EXPECT_EQ(Platform::string_format(buf, 128, "[%5.2f|%-4d|%04x|%X]", 3.14159, 7, 255, 0xABCu), 21);
    EXPECT_STREQ(buf, "[ 3.14|7   |00ff|ABC]");
    EXPECT_EQ(Platform::string_format(buf, 128, "%lld %llu %u", static_cast<long long>(-5000000000LL),
                                      18446744073709551615ULL, 4000000000u),
              43);
    EXPECT_STREQ(buf, "-5000000000 18446744073709551615 4000000000");
    // %ls takes UTF-16 text and writes it as UTF-8 in narrow output.
    Platform::string_format(buf, 128, "100%% %ls", u"wide\u00e9");
    EXPECT_STREQ(buf, "100% wide\xC3\xA9");
    Platform::string_format(buf, 128, "%.3s|%6s|%-6s|", "abcdef", "ab", "ab");
    EXPECT_STREQ(buf, "abc|    ab|ab    |");
    Platform::string_format(buf, 128, "%g %e", 0.5, 1500.0);
    EXPECT_STREQ(buf, "0.5 1.500000e+03");
    // A '*' takes its width or precision from the next argument: width 4 for 1, precision 1 for
    // 2.25.
    Platform::string_format(buf, 128, "%*d|%.*f", 4, 1, 1, 2.25);
    EXPECT_STREQ(buf, "   1|2.2");
}

TEST(PlatformFormat, WideConversions) {
    char16_t buf[64];
    // In wide formats %s takes UTF-16 text; the result is 6 units long.
    EXPECT_EQ(Platform::string_format(buf, 64, u"%s=%d", u"k\u00e9y", -3), 6);
    EXPECT_EQ(std::u16string(buf), u"k\u00e9y=-3");
    // %hs takes 8-bit UTF-8 text, decoded to UTF-16 (a surrogate pair here).
    Platform::string_format(buf, 64, u"[%hs]", "\xF0\x9F\x98\x80");
    EXPECT_EQ(std::u16string(buf), u"[\U0001F600]");
    // %S takes narrow text, and %c takes its character as an int code unit.
    Platform::string_format(buf, 64, u"%S|%c|%5.1f", "narrow", static_cast<int>(u'\u20ac'), 2.25);
    EXPECT_EQ(std::u16string(buf), u"narrow|\u20ac|  2.2");
}

TEST(PlatformFormat, CutOutputIsBoundedAndTerminated) {
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    // Output that does not fit returns -1 but still keeps capacity - 1 characters with a
    // terminator, and nothing past the capacity is written.
    EXPECT_EQ(Platform::string_format(buf, 6, "%s", "0123456789"), -1);
    EXPECT_STREQ(buf, "01234");
    EXPECT_EQ(buf[6], 'x');
    EXPECT_EQ(Platform::string_format(buf, 6, "%d", 123456), -1);
    EXPECT_STREQ(buf, "12345");
    // 5 characters plus the terminator fill capacity 6 exactly, so this is not a cut.
    EXPECT_EQ(Platform::string_format(buf, 6, "%s", "12345"), 5);  // exactly fits

    char16_t w[4];
    EXPECT_EQ(Platform::string_format(w, 4, u"%s", u"abcdef"), -1);
    EXPECT_EQ(std::u16string(w), u"abc");
    // A huge width is still bounded by the capacity.
    char small[16];
    EXPECT_EQ(Platform::string_format(small, 16, "%100000d", 1), -1);
    EXPECT_EQ(std::strlen(small), 15u);
}

TEST(PlatformCompare, WithAndWithoutCase) {
    struct Case {
        const char* a;
        const char* b;
        bool ignoreCase;
        int sign;
    };
    const Case cases[] = {
        {"abc", "abc", false, 0},  {"abc", "ABC", false, 1},   {"abc", "ABC", true, 0},
        {"a", "b", false, -1},     {"ab", "abc", false, -1},   {"abc", "ab", true, 1},
        {"", "", false, 0},        {"Zeta", "alpha", true, 1}, {"\xE9", "z", false, 1},  // bytes compare unsigned
        {"[", "a", true, -1},  // only A-Z fold: '[' (0x5B) stays below 'a'
    };
    for (const Case& c : cases) {
        int r = Platform::string_compare(c.a, c.b, c.ignoreCase);
        // Only the sign of the result is compared, not its size.
        int sign = (r > 0) - (r < 0);
        EXPECT_EQ(sign, c.sign) << c.a << " vs " << c.b << " ignoreCase " << c.ignoreCase;
        // Each byte is widened as unsigned, so \xE9 becomes U+00E9 and the wide comparison must
        // agree with the narrow unsigned order.
        std::u16string wa(c.a, c.a + std::strlen(c.a)), wb(c.b, c.b + std::strlen(c.b));
        for (auto& ch : wa) ch = static_cast<unsigned char>(ch);
        for (auto& ch : wb) ch = static_cast<unsigned char>(ch);
        int rw = Platform::string_compare(wa.c_str(), wb.c_str(), c.ignoreCase);
        EXPECT_EQ((rw > 0) - (rw < 0), c.sign) << "wide: " << c.a << " vs " << c.b;
    }
    // A null string compares equal to an empty one.
    EXPECT_EQ(Platform::string_compare(static_cast<const char*>(nullptr), "", false), 0);
}

TEST(PlatformNumbers, Atoi) {
    struct Case {
        const char* text;
        int base;
        int expected;
    };
    const Case cases[] = {
        {"42", 10, 42},
        {"  \t-17xyz", 10, -17},
        {"+5", 10, 5},
        {"", 10, 0},
        {"abc", 10, 0},
        {"- 3", 10, 0},
        {"ff", 16, 255},
        {"0x1F", 16, 31},
        {"0x1F", 0, 31},
        {"017", 0, 15},
        {"101", 2, 5},
        {"z", 36, 35},
        {"12", 1, 0},    // no such base
        {"12", 37, 0},
        {"2147483647", 10, 2147483647},
        {"2147483648", 10, 2147483647},  // saturates
        {"-2147483648", 10, std::numeric_limits<int>::min()},
        {"-99999999999999999999", 10, std::numeric_limits<int>::min()},
    };
    // Each case is checked through both the narrow and the wide overloads.
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::string_atoi(c.text, c.base), c.expected) << '"' << c.text << "\" base " << c.base;
        std::u16string w(c.text, c.text + std::strlen(c.text));
        EXPECT_EQ(Platform::string_atoi(w.c_str(), c.base), c.expected) << "wide \"" << c.text << '"';
    }
    // Null text converts to 0.
    EXPECT_EQ(Platform::string_atoi(static_cast<const char*>(nullptr), 10), 0);
}

TEST(PlatformNumbers, Atof) {
    struct Case {
        const char* text;
        float expected;
    };
    const Case cases[] = {
        {"2.5", 2.5f},   {"  -0.125e2", -12.5f}, {".5", 0.5f},  {"3.", 3.0f},     {"7abc", 7.0f},
        {"abc", 0.0f},   {"", 0.0f},             {"+1e3", 1000.0f}, {"1e-50", 0.0f}, {"0.1", 0.1f},
        {"1.5,2", 1.5f},
    };
    for (const Case& c : cases) {
        // "1e-50" is below float range and reads as 0, and reading stops at the first character
        // that cannot continue a number, such as ','.
        EXPECT_EQ(Platform::string_atof(c.text), c.expected) << '"' << c.text << '"';
        std::u16string w(c.text, c.text + std::strlen(c.text));
        EXPECT_EQ(Platform::string_atof(w.c_str()), c.expected) << "wide \"" << c.text << '"';
    }
    // Values beyond float range become infinity, keeping their sign.
    EXPECT_TRUE(std::isinf(Platform::string_atof("1e40")));
    EXPECT_TRUE(std::isinf(Platform::string_atof("-1e400")));
    EXPECT_LT(Platform::string_atof("-1e400"), 0.0f);
}

TEST(PlatformNumbers, ItoaAndUtoa) {
    char buf[80];
    EXPECT_EQ(Platform::string_itoa(-123, buf, 80, 10), 4);
    EXPECT_STREQ(buf, "-123");
    EXPECT_EQ(Platform::string_itoa(255, buf, 80, 16), 2);
    EXPECT_STREQ(buf, "ff");
    Platform::string_itoa(-1, buf, 80, 16);  // other bases show the two's complement
    EXPECT_STREQ(buf, "ffffffffffffffff");
    Platform::string_itoa(std::numeric_limits<int64_t>::min(), buf, 80, 10);
    EXPECT_STREQ(buf, "-9223372036854775808");
    Platform::string_itoa(5, buf, 80, 2);
    EXPECT_STREQ(buf, "101");
    Platform::string_utoa(18446744073709551615ULL, buf, 80, 10);
    EXPECT_STREQ(buf, "18446744073709551615");
    EXPECT_EQ(Platform::string_itoa(12345, buf, 5, 10), -1);  // needs 6 with the terminator
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(Platform::string_itoa(12345, buf, 6, 10), 5);
    EXPECT_EQ(Platform::string_itoa(1, buf, 80, 1), -1);  // no such base
    char16_t w[8];
    // The wide overload returns 3 for "-42", the same count the narrow one would give.
    EXPECT_EQ(Platform::string_itoa(-42, w, 8, 10), 3);
    EXPECT_EQ(std::u16string(w), u"-42");
}

TEST(PlatformNumbers, FtoaIsShortestAndReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {2.5f, "2.5"}, {0.1f, "0.1"},  {1e20f, "1e+20"}, {100.0f, "100"},  {-0.5f, "-0.5"},
        {0.0f, "0"},   {1.0f / 3.0f, "0.33333334"}, {16777216.0f, "16777216"},
    };
    char buf[64];
    for (const Case& c : cases) {
        Platform::string_ftoa(c.value, buf, 64);
        // Each value prints in the shortest text that reads back as the same float: 1/3 needs 8
        // digits, while 16777216 stays in plain notation.
        EXPECT_STREQ(buf, c.text);
    }
    char16_t w[64];
    EXPECT_EQ(Platform::string_ftoa(2.5f, w, 64), 3);
    EXPECT_EQ(std::u16string(w), u"2.5");
    // "0.33333334" does not fit in capacity 4, so the result is -1 with an empty string.
    EXPECT_EQ(Platform::string_ftoa(0.33333334f, buf, 4), -1);
    EXPECT_STREQ(buf, "");

    // The fixed seed makes the 2000 random round trips the same on every run.
    Platform::rand_seed(7);
    for (int i = 0; i < 2000; ++i) {
        // Values in [-0.5, 0.5) are scaled by 10 to a power from -30 to 30, so the round trip is
        // tried across many magnitudes.
        float v = (Platform::rand_float() - 0.5f) * std::pow(10.0f, static_cast<float>(Platform::rand_int(-30, 30)));
        Platform::string_ftoa(v, buf, 64);
        EXPECT_EQ(Platform::string_atof(buf), v) << buf;
    }
}

TEST(PlatformRandom, SeededSequencesRepeatAndStayInRange) {
    Platform::rand_seed(1234);
    int first[10];
    for (int& v : first) v = Platform::rand_int(0, 1000);
    Platform::rand_seed(1234);
    // Seeding with the same value repeats the same sequence.
    for (int v : first) EXPECT_EQ(Platform::rand_int(0, 1000), v);

    bool seenMin = false, seenMax = false;
    for (int i = 0; i < 5000; ++i) {
        int v = Platform::rand_int(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        seenMin |= v == -3;
        seenMax |= v == 3;
        float f = Platform::rand_float();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
    EXPECT_TRUE(seenMin && seenMax);  // both ends are inclusive
    // Equal bounds return that bound.
    EXPECT_EQ(Platform::rand_int(5, 5), 5);
    int wide = Platform::rand_int(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    (void)wide;  // the full range must not overflow
    int swapped = Platform::rand_int(10, 1);
    // Bounds given in reverse order still yield a value between them.
    EXPECT_TRUE(swapped >= 1 && swapped <= 10);
}

TEST(PlatformMemory, CopyHandlesOverlap) {
    char buf[] = "abcdef";
    // The ranges overlap. Moving "abcd" one place to the right gives "aabcd" followed by the
    // untouched 'f'.
    Platform::memory_copy(buf + 1, buf, 4);
    EXPECT_STREQ(buf, "aabcdf");
    Platform::memory_copy(nullptr, buf, 0);  // nothing happens
}

}  // namespace

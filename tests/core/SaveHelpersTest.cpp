/*
 * Exercises the save-file helpers by writing through an engFile in the user directory and reading
 * the bytes back, or by loading from hand-built byte strings. The fixture wraps both steps:
 * Written runs a writer lambda on out.bin and returns the bytes written, and Reader stores bytes
 * in in.bin and opens that file for reading. Tests that set g_loadVersion rely on SetUp and
 * TearDown to restore it, so no version leaks into a later test. Several tests also pass a
 * default-constructed engFile, which they treat as a closed file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/Identifier.h"
#include "core/SaveHelpers.h"
#include "core/SimpleVariant.h"
#include "eng/engFile.h"
#include "game/session/LoadVersion.h"
#include "tests/support/TestSupport.h"

namespace {

// Each value is narrowed to char, so values from 128 to 255, such as 0x88, keep their bit pattern
// in the string.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// Encodes the length least-significant byte first, the same layout SaveString writes for its
// prefix. For 1000 the bytes are e8 03 00 00, and -1 becomes ff ff ff ff through the unsigned
// cast.
std::string LengthBytes(int32_t length)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(length) >> (8 * i)) & 0xff);
    return s;
}

class SaveHelpersTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The global is saved here so that TearDown can put it back after any test that changes
        // it.
        savedVersion = g_loadVersion;
    }
    void TearDown() override
    {
        g_loadVersion = savedVersion;
        EngineTest::TearDown();
    }

    std::string Path(const std::string& name) const { return userDir + name; }

    // Runs a writer on a fresh file and returns the bytes it wrote.
    template <class Writer>
    std::string Written(Writer writer)
    {
        engFile file(Path("out.bin").c_str(), engFile::kWrite);
        EXPECT_TRUE(file.IsOpen());
        writer(file);
        file.Close();
        return ReadUserFile("out.bin");
    }

    // Opens a file holding the bytes for reading.
    std::unique_ptr<engFile> Reader(const std::string& bytes)
    {
        WriteUserFile("in.bin", bytes);
        // Each call rewrites in.bin. The unique_ptr keeps the file open for as long as the caller
        // holds it.
        auto file = std::make_unique<engFile>(Path("in.bin").c_str(), engFile::kRead);
        EXPECT_TRUE(file->IsOpen());
        return file;
    }

    int32_t savedVersion = 0;
};

}  // namespace

TEST_F(SaveHelpersTest, SaveStringWritesLengthTextAndNul)
{
    // The length counts the terminator, so an empty text is stored as length 1 and its NUL, and
    // "abc" gets length 4.
    EXPECT_EQ(Written([](engFile& f) { EXPECT_TRUE(SaveString(f, "")); }), Bytes({1, 0, 0, 0, 0}));
    EXPECT_EQ(Written([](engFile& f) { EXPECT_TRUE(SaveString(f, "abc")); }),
              Bytes({4, 0, 0, 0, 'a', 'b', 'c', 0}));
    // A default engFile was never opened, so saving into it must report failure.
    engFile closed;
    EXPECT_FALSE(SaveString(closed, "abc"));
}

TEST_F(SaveHelpersTest, LoadStringCases)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        std::string text;  // expected text afterwards ("keep" = unchanged)
    };
    const std::string thousand(1000, 'x');
    // Each file is a little-endian length prefix followed by a payload. Length 0 reads nothing and
    // gives empty text, a missing terminator is accepted, and reading stops at the first NUL.
    // Length 1000 is the largest length accepted, since 1001 is rejected. A negative length, too
    // few data bytes, or fewer than four length bytes all fail and must leave the text at "keep".
    const Case cases[] = {
        {"empty", LengthBytes(1) + std::string(1, '\0'), true, ""},
        {"text", LengthBytes(4) + "abc" + std::string(1, '\0'), true, "abc"},
        {"length 0", LengthBytes(0), true, ""},
        {"no terminator", LengthBytes(3) + "xyz", true, "xyz"},
        {"up to first NUL", LengthBytes(5) + std::string("ab\0cd", 5), true, "ab"},
        {"length 1000", LengthBytes(1000) + thousand, true, thousand},
        {"length 1001", LengthBytes(1001) + thousand + "x", false, "keep"},
        {"length -1", LengthBytes(-1) + "abc", false, "keep"},
        {"short data", LengthBytes(10) + "abc", false, "keep"},
        {"short length", Bytes({5, 0}), false, "keep"},
    };
    for (const Case& c : cases) {
        auto file = Reader(c.bytes);
        String text = "keep";
        EXPECT_EQ(LoadString(*file, text), c.ok) << c.name;
        EXPECT_EQ(std::string(text), c.text) << c.name;
    }
    // Unlike SaveString, loading from a closed file reports success and leaves the text untouched.
    engFile closed;
    String text = "same";
    EXPECT_TRUE(LoadString(closed, text));
    EXPECT_EQ(text, "same");
}

TEST_F(SaveHelpersTest, LongTextsAreCutSoTheSaveStaysReadable)
{
    struct Case {
        std::string text;
        size_t savedBytes;
    };
    // A saved text keeps at most 999 bytes, so with its NUL the stored length is at most 1000,
    // which LoadString still accepts. In the third case 998 + 2 = 1000 bytes would pass the limit,
    // so the pair is dropped and 998 remain. In the last case the three-byte sequence after 997
    // bytes is dropped in the same way.
    const Case cases[] = {
        {std::string(999, 'a'), 999},
        {std::string(1500, 'b'), 999},
        // A two-byte character that would straddle the limit is left out whole.
        {std::string(998, 'c') + "\xC3\xA9" + "tail", 998},
        {std::string(997, 'd') + "\xE2\x82\xAC" + "tail", 997},
    };
    for (const Case& c : cases) {
        std::string bytes = Written([&](engFile& f) { EXPECT_TRUE(SaveString(f, c.text)); });
        // The size is four length bytes, then the kept text, then one NUL.
        ASSERT_EQ(bytes.size(), 4 + c.savedBytes + 1);
        auto file = Reader(bytes);
        String loaded;
        ASSERT_TRUE(LoadString(*file, loaded));
        EXPECT_EQ(std::string(loaded), c.text.substr(0, c.savedBytes));
    }
}

TEST_F(SaveHelpersTest, IdentifiersByVersion)
{
    const std::string eight = Bytes({1, 2, 3, 4, 5, 6, 7, 8});
    struct Case {
        int version;
        int loadVersion;
        uint64_t expected;
        int bytesRead;
    };
    // A version of 0 means g_loadVersion decides, while a nonzero version takes precedence, as the
    // 413/999 case shows. At 414 and above eight bytes are read; below that four are read and
    // zero-extended, which clears the all-ones preset. Tell confirms how many bytes were consumed.
    const Case cases[] = {
        {414, 0, 0x0807060504030201ull, 8},
        {413, 999, 0x04030201ull, 4},
        {0, 414, 0x0807060504030201ull, 8},
        {0, 413, 0x04030201ull, 4},
        {0, 430, 0x0807060504030201ull, 8},
    };
    for (const Case& c : cases) {
        g_loadVersion = c.loadVersion;
        auto file = Reader(eight);
        uint64_t value = 0xffffffffffffffffull;
        EXPECT_TRUE(LoadIdentifier(*file, value, c.version));
        EXPECT_EQ(value, c.expected) << c.version << "/" << c.loadVersion;
        EXPECT_EQ(file->Tell(), c.bytesRead);
    }
    // Three bytes cannot fill an eight-byte identifier, so the load fails.
    auto shortFile = Reader(Bytes({1, 2, 3}));
    uint64_t value = 0;
    EXPECT_FALSE(LoadIdentifier(*shortFile, value, 414));
    // A closed file again reports success without touching the value.
    engFile closed;
    value = 5;
    EXPECT_TRUE(LoadIdentifier(closed, value, 414));
    EXPECT_EQ(value, 5u);
}

TEST_F(SaveHelpersTest, BaseIdentifierItemSavesAndLoadsAtEachVersion)
{
    BaseIdentifierItem item;
    item.guid = 0x1122334455667788ull;
    item.flag = 9;
    std::string bytes = Written([&](engFile& f) { EXPECT_TRUE(item.Save(f)); });
    // The saved form is the guid least-significant byte first, followed by a single flag byte.
    EXPECT_EQ(bytes, Bytes({0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 9}));

    struct Case {
        int version;
        std::string bytes;
        uint64_t guid;
        uint8_t flag;
        bool ok;
    };
    // Load follows g_loadVersion. From 414 it reads an 8-byte guid and below that a 4-byte one.
    // From 300 a flag byte follows, while at 299 none is read. In the last case the guid is
    // present but the flag byte is missing, so Load fails even though the guid is already filled
    // in.
    const Case cases[] = {
        {430, bytes, 0x1122334455667788ull, 9, true},
        {414, bytes, 0x1122334455667788ull, 9, true},
        {413, Bytes({0x88, 0x77, 0x66, 0x55, 4}), 0x55667788ull, 4, true},
        {300, Bytes({1, 0, 0, 0, 2}), 1, 2, true},
        {299, Bytes({1, 0, 0, 0}), 1, 0xAA, true},  // no flag byte: the flag stays
        {414, Bytes({1, 2, 3, 4, 5, 6, 7, 8}), 0x0807060504030201ull, 0xAA, false},
    };
    for (const Case& c : cases) {
        g_loadVersion = c.version;
        BaseIdentifierItem loaded;
        // The preset shows that cases without a flag byte leave the flag alone.
        loaded.flag = 0xAA;
        auto file = Reader(c.bytes);
        EXPECT_EQ(loaded.Load(*file), c.ok) << c.version;
        EXPECT_EQ(loaded.guid, c.guid) << c.version;
        EXPECT_EQ(loaded.flag, c.flag) << c.version;
    }
}

TEST_F(SaveHelpersTest, VariantsRoundTrip)
{
    // The values 0, 17, 34 and so on give each of the 16 positions a distinct byte.
    uint8_t sixteen[16];
    for (int i = 0; i < 16; ++i)
        sixteen[i] = static_cast<uint8_t>(i * 17);
    struct Case {
        const char* name;
        SimpleVariant value;
        size_t bytes;
    };
    // Each size is the 4-byte kind plus the value part: 1 byte for bool, 4 for int or float, 8 for
    // the float pair and 16 for either byte block. Text adds a 4-byte length and the text with its
    // NUL, so "hello" takes 4 + 4 + 6.
    const Case cases[] = {
        {"bool", SimpleVariant(true), 5},
        {"int", SimpleVariant(-12345), 8},
        {"float", SimpleVariant(2.5f), 8},
        {"text", SimpleVariant("hello"), 4 + 4 + 6},
        {"empty text", SimpleVariant(""), 4 + 4 + 1},
        {"pair", SimpleVariant(vec2<float>(1.5f, -3.0f)), 12},
        {"bytes a", SimpleVariant::FromBytes(6, sixteen), 20},
        {"bytes b", SimpleVariant::FromBytes(7, sixteen), 20},
    };
    for (const Case& c : cases) {
        std::string bytes = Written([&](engFile& f) { EXPECT_TRUE(SaveVariant(f, c.value)); });
        EXPECT_EQ(bytes.size(), c.bytes) << c.name;
        auto file = Reader(bytes);
        SimpleVariant loaded;
        EXPECT_TRUE(LoadVariant(*file, loaded)) << c.name;
        EXPECT_EQ(loaded.GetKind(), c.value.GetKind()) << c.name;
        EXPECT_TRUE(loaded == c.value) << c.name;
        EXPECT_EQ(loaded.GetText(), c.value.GetText()) << c.name;
    }
}

TEST_F(SaveHelpersTest, VariantKindsWithoutValues)
{
    // Kind 9 writes only its kind.
    EXPECT_EQ(Written([](engFile& f) { EXPECT_TRUE(SaveVariant(f, SimpleVariant(7u))); }), Bytes({9, 0, 0, 0}));
    // The empty variant, kind 0, also writes only its kind.
    EXPECT_EQ(Written([](engFile& f) { EXPECT_TRUE(SaveVariant(f, SimpleVariant())); }), Bytes({0, 0, 0, 0}));

    // Loading a kind without a value part keeps the value area...
    {
        // v starts as an int pair and is reassigned to the int 12. Because kind 10 has no value
        // part in the file, the first four bytes of the value area must still hold 12 after
        // loading.
        auto file = Reader(Bytes({10, 0, 0, 0}));
        SimpleVariant v(vec2<int>(3, 4));
        v = SimpleVariant(12);
        EXPECT_TRUE(LoadVariant(*file, v));
        EXPECT_EQ(v.GetKind(), 10);
        int stored = 0;
        std::memcpy(&stored, v.Data(), 4);
        EXPECT_EQ(stored, 12);
    }
    // ...but a pointer never comes back from a file.
    {
        auto file = Reader(Bytes({8, 0, 0, 0}));
        // A nonzero value is stored first, so a null result shows the pointer was cleared rather
        // than left over.
        SimpleVariant v(0x41414141);
        EXPECT_TRUE(LoadVariant(*file, v));
        EXPECT_EQ(v.GetKind(), 8);
        EXPECT_EQ(v.GetPointer(), nullptr);
    }
    // A short value part fails.
    {
        // Kind 2 needs four value bytes, but only two follow.
        auto file = Reader(Bytes({2, 0, 0, 0, 1, 2}));
        SimpleVariant v;
        EXPECT_FALSE(LoadVariant(*file, v));
    }
    // Unlike the string and identifier loaders, both variant helpers fail on a closed file.
    engFile closed;
    SimpleVariant v;
    EXPECT_FALSE(SaveVariant(closed, v));
    EXPECT_FALSE(LoadVariant(closed, v));
}

// MD5 digests, the calendar record and the 3x3 matrix.
#include <gtest/gtest.h>

#include <cstddef>
#include <ctime>
#include <string>

#include "eng/engDateTime.h"
#include "eng/engMD5.h"
#include "eng/engMatrix.h"
#include "tests/support/TestSupport.h"

namespace {

// Hashes the whole text in a single Update call and returns the hex digest once Finalize has run.
String Digest(const std::string& text)
{
    MD5 md5;
    // Update takes a pointer to unsigned bytes and an unsigned length, so both the data and the
    // size are cast.
    md5.Update(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
    md5.Finalize();
    return md5.HexDigest();
}

TEST(MD5Test, TestSuiteOfTheStandard)
{
    struct Case {
        const char* input;
        const char* digest;
    };
    // Known input and digest pairs; the empty input checks padding alone, and the 80-digit input
    // spans more than one 64-byte block.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Digest(c.input), c.digest) << '"' << c.input << '"';
}

TEST(MD5Test, ChunkedInputGivesTheSameDigest)
{
    // Lengths around the block and padding boundaries, fed in uneven pieces.
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u, 3000u}) {
        std::string text(length, '\0');
        for (size_t i = 0; i < length; ++i)
            text[i] = static_cast<char>((i * 31 + 7) & 0xff);
        MD5 chunked;
        size_t pos = 0;
        size_t step = 1;
        while (pos < length) {
            const size_t n = std::min(step, length - pos);
            chunked.Update(reinterpret_cast<const unsigned char*>(text.data() + pos), static_cast<unsigned>(n));
            pos += n;
            // The piece sizes run 1, 4, 13, 40, 20, 61, 83, 48 and so on, never above 101, so the
            // pieces end at varying offsets inside the blocks.
            step = step * 3 % 101 + 1;
        }
        chunked.Finalize();
        EXPECT_EQ(chunked.HexDigest(), Digest(text)) << length;
    }
}

TEST(MD5Test, DigestOnlyOnceFinalized)
{
    MD5 md5;
    md5.Update(reinterpret_cast<const unsigned char*>("abc"), 3);
    // Before Finalize the digest is an empty string; a second Finalize leaves the digest
    // unchanged.
    EXPECT_EQ(md5.HexDigest(), "");
    md5.Finalize();
    EXPECT_EQ(md5.HexDigest(), "900150983cd24fb0d6963f7d28e17f72");
    md5.Finalize();
    EXPECT_EQ(md5.HexDigest(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(MatrixTest, TranslationAndProduct)
{
    const Matrix3 t = Matrix3::Translation(vec2<float>(3, 4));
    EXPECT_EQ(t.Transform(vec2<float>(1, 1)), vec2<float>(4, 5));

    // this := other x this: scaling after translating scales the offset too.
    Matrix3 m = Matrix3::Translation(vec2<float>(1, 2));
    Matrix3 scale;
    scale.m[0] = 2;
    scale.m[4] = 3;
    // Multiply makes this = other x this, so translation applies first and scale second: (1, 1)
    // goes to (2, 3), then to (4, 9). The test relies on a default Matrix3 being identity, with
    // m[0] and m[4] on its diagonal.
    m.Multiply(scale);
    EXPECT_EQ(m.Transform(vec2<float>(1, 1)), vec2<float>(4, 9));

    Matrix3 n = scale;
    // Reversed order: scale first, then translate, so (1, 1) goes to (2, 3), then to (3, 5).
    n.Multiply(Matrix3::Translation(vec2<float>(1, 2)));
    EXPECT_EQ(n.Transform(vec2<float>(1, 1)), vec2<float>(3, 5));
}

class DateTimeTest : public EngineTest {};

TEST_F(DateTimeTest, LayoutIsFixed)
{
    // Pins each field's byte offset, so any reordering of the fields or change in a field's type
    // fails here.
    EXPECT_EQ(offsetof(engDateTime, month), 0u);
    EXPECT_EQ(offsetof(engDateTime, weekday), 6u);
    EXPECT_EQ(offsetof(engDateTime, second), 8u);
    EXPECT_EQ(offsetof(engDateTime, hour), 10u);
    EXPECT_EQ(offsetof(engDateTime, dirty), 11u);
    EXPECT_EQ(offsetof(engDateTime, timeStamp), 12u);
}

TEST_F(DateTimeTest, StampRoundTrip)
{
    // Includes 4000000000, which is above the largest signed 32-bit value, so the conversion must
    // treat the stamp as unsigned.
    for (uint32_t stamp : {0u, 86399u, 951782400u, 1700000000u, 4000000000u}) {
        engDateTime d;
        d.FromTimeStamp(stamp);
        EXPECT_EQ(d.dirty, 0);
        EXPECT_EQ(d.GetTimeStamp(), stamp);
        // A set dirty flag makes GetTimeStamp rebuild the stamp from the calendar fields, so the
        // round trip runs both through the stored stamp and through the fields.
        d.dirty = 1;  // recomputed from the calendar fields
        EXPECT_EQ(d.GetTimeStamp(), stamp) << stamp;
    }
}

TEST_F(DateTimeTest, NowReadsTheEngineClock)
{
    EngineDate date;
    date.year = 2024;
    date.month = 2;
    date.day = 29;
    date.weekday = 4;
    EngineTimeOfDay time;
    time.hour = 13;
    time.minute = 5;
    time.second = 7;
    engine->SetDate(date);
    engine->SetTimeOfDay(time);

    engDateTime d;
    d.Now();
    // Now fills the calendar fields from the engine's date and time of day and marks the record
    // dirty, since it has no stamp yet.
    EXPECT_EQ(d.dirty, 1);
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 29);
    EXPECT_EQ(d.hour, 13);

    std::tm local{};
    // std::tm counts years from 1900, so 124 stands for 2024; tm_isdst = -1 lets mktime decide
    // daylight saving, the same local conversion the stamp must match.
    local.tm_year = 124;
    local.tm_mon = 1;  // February: months are not shifted
    local.tm_mday = 29;
    local.tm_hour = 13;
    local.tm_min = 5;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    EXPECT_EQ(d.GetTimeStamp(), static_cast<uint32_t>(std::mktime(&local)));
    // Computing the stamp clears the dirty flag.
    EXPECT_EQ(d.dirty, 0);
}

}  // namespace

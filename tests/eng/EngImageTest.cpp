// Image resources: name resolution, the precache life cycle, image data and
// every way of drawing, checked on the draw list and the rasterised pixels.
#include <gtest/gtest.h>

#include <vector>

#include "eng/engGameApp.h"
#include "eng/engImage.h"
#include "eng/engLog.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::Argb;
using testsupport::HexArgb;

// The four colours of the test picture. Each differs from the others, so a pixel read back from
// the frame shows which quarter of the picture landed there.
const uint32_t kRed = Argb(255, 255, 0, 0);
const uint32_t kGreen = Argb(255, 0, 255, 0);
const uint32_t kBlue = Argb(255, 0, 0, 255);
const uint32_t kWhite = Argb(255, 255, 255, 255);

// A 4 x 4 picture in four 2 x 2 quarters: red, green / blue, white.
std::vector<uint32_t> Quarters()
{
    // Row-major, index y * 4 + x. Rows 0–1 are red then green and rows 2–3 are blue then white, so
    // (0, 0) is red and (3, 3) is white.
    std::vector<uint32_t> px(16);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            px[size_t(y * 4 + x)] = y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
    }
    return px;
}

// Registers itself with the engLog singleton for as long as it lives and keeps every logged line.
// It must therefore exist before the action whose log output is being checked.
struct LogCatcher : engLog::Listener {
    std::vector<std::u16string> lines;
    LogCatcher() { engLog::Instance()->AddListener(this); }
    ~LogCatcher() override { engLog::Instance()->RemoveListener(this); }
    void OnLog(const char16_t* text, int) override { lines.push_back(text); }
    // Counts lines that contain part, not occurrences: a line holding the text twice adds 1.
    int Count(const std::u16string& part) const
    {
        int n = 0;
        for (const auto& l : lines)
            n += l.find(part) != std::u16string::npos ? 1 : 0;
        return n;
    }
};

class EngImageTest : public EngineTest {
protected:
    // Nearest sampling makes each texel cover whole output pixels, so exact colour checks next to
    // the quarter borders see no blended values.
    void SetUp() override
    {
        EngineTest::SetUp();
        engine->SetNearestSampling(true);
    }
    void WriteQuarters(const std::string& rel) { WriteDataPng(rel, 4, 4, Quarters()); }
    // Compares hex strings so that a failure prints readable colour values, followed by the
    // coordinates.
    void ExpectPixel(int x, int y, uint32_t expected)
    {
        EXPECT_EQ(HexArgb(PixelAt(x, y)), HexArgb(expected)) << "at " << x << "," << y;
    }
};

// CutAtLast removes one trailing occurrence of the suffix, so "a.png.png" loses only its last
// ".png". When the suffix is absent it returns false and leaves the string as it was. Both the
// wide and the narrow string overloads behave the same way.
TEST_F(EngImageTest, CutAtLast)
{
    WString w = u"a.png.png";
    EXPECT_TRUE(CutAtLast(w, WString(u".png")));
    EXPECT_EQ(w, u"a.png");
    EXPECT_FALSE(CutAtLast(w, WString(u".tga")));
    EXPECT_EQ(w, u"a.png");
    String s = "skeleton.json";
    EXPECT_TRUE(CutAtLast(s, String(".json")));
    EXPECT_EQ(s, "skeleton");
}

TEST_F(EngImageTest, NameResolution)
{
    // Each case writes exactly one file and then calls Load with one name. The expected results
    // show that Load ignores case, accepts backslashes as separators, and swaps or drops the
    // extension. A second pass tries a leading underscore on the file name, but never with ".jpg".
    // An empty name is never found.
    struct Case {
        const char* file;  // the only file in the data folder
        const char* name;  // what Load is given
        bool found;
    };
    const Case cases[] = {
        {"gfx/ui/button.png", "gfx/ui/button.png", true},
        {"gfx/ui/button.png", "gfx/ui/button", true},
        {"gfx/ui/button.tga", "gfx/ui/button.png", true},
        {"gfx/ui/button.jpg", "gfx/ui/button", true},
        {"gfx/ui/button", "gfx/ui/button.png", true},
        {"gfx/ui/_button.tga", "gfx\\ui\\button", true},
        {"gfx/ui/_button.png", "gfx/ui/button", true},
        {"gfx/ui/_button", "gfx/ui/button", true},
        {"gfx/ui/_button.jpg", "gfx/ui/button", false},  // the second pass tries no ".jpg"
        {"_icon.png", "icon", true},
        {"gfx/ui/button.png", "GFX/UI/Button", true},  // names ignore case
        {"gfx/ui/_button.png", "GFX\\UI\\BUTTON", true},
        {"gfx/ui/button.png", "gfx/ui/other", false},
        {"gfx/ui/button.png", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " <- " + c.name);
        // The case's index in the array names its own subfolder, for example "case2/" for the
        // third case, so files left by earlier cases cannot satisfy a later lookup.
        const std::string rel = std::string("case") + std::to_string(&c - cases) + "/";
        engine->SetTextSetting(kTextDataFolder, testsupport::W(dataDir + rel).c_str());
        // The content "x" is no picture. Load only resolves the name and marks the image inited;
        // decoding waits until precaching, as the undecodable-file test shows.
        WriteDataFile(rel + c.file, "x");
        engImage image;
        image.Load(c.name);
        // IsInited is compared against 0 because its result is turned into a bool here.
        EXPECT_EQ(image.IsInited() != 0, c.found);
        if (c.found) {
            EXPECT_EQ(image.GetPath(), testsupport::W(c.name)) << "the path is kept as given";
        }
    }
}

TEST_F(EngImageTest, UnderscoreVariantLoadsAndDraws)
{
    WriteQuarters("gfx/_tile.png");
    engImage image;
    // The file on disk is "_tile.png", so the name "gfx/tile" is found only through the underscore
    // pass.
    image.Load("gfx/tile");
    ASSERT_TRUE(image.IsInited());
    EXPECT_FALSE(image.IsPrecached());
    // Load alone does not precache. The first Draw precaches on demand and returns 1 when
    // something was queued.
    EXPECT_EQ(image.Draw(10.0f, 20.0f, 0), 1);
    EXPECT_TRUE(image.IsPrecached());
    EXPECT_EQ(image.GetSize(), vec2<int>(4, 4));
    ASSERT_EQ(DrawsOf("DrawImage").size(), 1u);
    EXPECT_EQ(DrawsOf("DrawImage")[0]->texture, image.GetHandle());
    EXPECT_FALSE(DrawsOf("DrawImage")[0]->textureMissing);
    // With flags 0 the given point is the top-left texel, so the 4 x 4 picture covers 10..13 by
    // 20..23.
    ExpectPixel(10, 20, kRed);
    ExpectPixel(13, 20, kGreen);
    ExpectPixel(10, 23, kBlue);
    ExpectPixel(13, 23, kWhite);
}

TEST_F(EngImageTest, DrawWholeRegionRotatedMirrored)
{
    WriteQuarters("pic.png");
    engImage image;
    image.Load("pic");
    ASSERT_TRUE(image.Precache());
    // Sampled before any drawing, so it can later show that the region draw did not spill past its
    // 2-pixel width.
    const uint32_t background = PixelAt(22, 0);

    // Whole, mirrored horizontally, at (0, 0).
    image.Draw(vec2<int>(0, 0), 1);
    // Flag 1 swaps left and right: the top-left pixel shows the old top-right green, and the
    // bottom-right pixel shows blue.
    ExpectPixel(0, 0, kGreen);
    ExpectPixel(3, 3, kBlue);
    // Mirrored vertically.
    image.Draw(vec2<float>(10, 0), 2);
    ExpectPixel(10, 0, kBlue);
    ExpectPixel(13, 0, kWhite);
    // A region: the green quarter at (20, 0).
    engRect green{2, 0, 2, 2};
    // The source rect {2, 0, 2, 2} is the green quarter, and it lands on 20..21 by 0..1.
    image.DrawPart(20, 0, green, 0);
    ExpectPixel(20, 0, kGreen);
    ExpectPixel(21, 1, kGreen);
    ExpectPixel(22, 0, background);
    // Turned half a turn about its centre at (32, 2): red ends bottom-right.
    image.Draw(32.0f, 2.0f, 180.0f, 0);
    ExpectPixel(30, 0, kWhite);
    ExpectPixel(33, 3, kRed);
    // Scaled twice about its centre at (44, 4).
    image.Draw(vec2<float>(44, 4), 0.0f, vec2<float>(2, 2), 0);
    ExpectPixel(40, 0, kRed);
    ExpectPixel(43, 3, kRed);
    ExpectPixel(44, 4, kWhite);

    const auto& d = Draws();
    ASSERT_EQ(d.size(), 5u);
    EXPECT_STREQ(d[0].call, "DrawImage");
    EXPECT_EQ(d[0].flags, 1);
    EXPECT_EQ(d[1].flags, 2);
    EXPECT_STREQ(d[2].call, "DrawImageRegion");
    EXPECT_TRUE(d[2].hasSource);
    EXPECT_EQ(d[2].source.x, 2.0f);
    EXPECT_EQ(d[2].source.w, 2.0f);
    EXPECT_STREQ(d[3].call, "DrawImageRotated");
    EXPECT_EQ(d[3].angle, 180.0f);
    // A rotation without a scale still records a scale of 1.
    EXPECT_EQ(d[3].sx, 1.0f);
    EXPECT_EQ(d[4].sx, 2.0f);
}

TEST_F(EngImageTest, EveryVariantReachesItsEngineOperation)
{
    WriteQuarters("pic.png");
    // The image is never precached explicitly; the first draw in the table does it.
    engImage image;
    image.Load("pic");
    const engRect r{1, 1, 2, 2};
    const vec2<float> p(5, 6), s(2, 3), c(1, 1);

    struct Case {
        int result;
        const char* call;
    };
    // A braced initialiser list is evaluated left to right, so the draws happen in table order and
    // d[i] belongs to cases[i].
    const Case cases[] = {
        {image.Draw(p, 0), "DrawImage"},
        {image.Draw(vec2<int>(5, 6), 0), "DrawImage"},
        {image.Draw(5.0f, 6.0f, 0), "DrawImage"},
        {image.Draw(5, 6, 0), "DrawImage"},
        {image.Draw(p, 10.0f, 0), "DrawImageRotated"},
        {image.Draw(5.0f, 6.0f, 10.0f, 0), "DrawImageRotated"},
        {image.Draw(p, 10.0f, s, c, 0), "DrawImageTransformed"},
        {image.Draw(p, 10.0f, s, 0), "DrawImageRotated"},
        {image.Draw(5.0f, 6.0f, 10.0f, s, c, 0), "DrawImageTransformed"},
        {image.Draw(5.0f, 6.0f, 10.0f, s, 0), "DrawImageRotated"},
        {image.DrawPart(p, r, 0), "DrawImageRegion"},
        {image.DrawPart(vec2<int>(5, 6), r, 0), "DrawImageRegion"},
        {image.DrawPart(5.0f, 6.0f, r, 0), "DrawImageRegion"},
        {image.DrawPart(5, 6, r, 0), "DrawImageRegion"},
        {image.DrawPart(p, 10.0f, r, 0), "DrawImageRegionRotated"},
        {image.DrawPart(5.0f, 6.0f, 10.0f, r, 0), "DrawImageRegionRotated"},
        {image.DrawPart(p, 10.0f, s, c, r, 0), "DrawImageRegionTransformed"},
        {image.DrawPart(p, 10.0f, s, r, 0), "DrawImageRegionRotated"},
        {image.DrawPart(5.0f, 6.0f, 10.0f, s, c, r, 0), "DrawImageRegionTransformed"},
        {image.DrawPart(5.0f, 6.0f, 10.0f, s, r, 0), "DrawImageRegionRotated"},
    };
    const auto& d = Draws();
    ASSERT_EQ(d.size(), std::size(cases));
    for (size_t i = 0; i < d.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].result, 1);
        EXPECT_STREQ(d[i].call, cases[i].call);
        EXPECT_EQ(d[i].texture, image.GetHandle());
        EXPECT_EQ(d[i].x, 5.0f);
        EXPECT_EQ(d[i].y, 6.0f);
        // Every call name contains "Image", so this is true for every call except the two plain
        // ones, which record angle 0.
        const bool turned = std::string(d[i].call).find("Image") != std::string::npos &&
                            std::string(d[i].call) != "DrawImage" && std::string(d[i].call) != "DrawImageRegion";
        EXPECT_EQ(d[i].angle, turned ? 10.0f : 0.0f);
        // Indices 6–9 and 16–19 are the overloads that take the scale s = (2, 3); all other calls
        // record 1.
        const bool scaled = (i >= 6 && i <= 9) || (i >= 16 && i <= 19);
        EXPECT_EQ(d[i].sx, scaled ? 2.0f : 1.0f);
        EXPECT_EQ(d[i].sy, scaled ? 3.0f : 1.0f);
        // Only the Transformed calls take the centre c, so only they are checked for it.
        if (std::string(d[i].call).find("Transformed") != std::string::npos) {
            EXPECT_EQ(d[i].cx, 1.0f);
            EXPECT_EQ(d[i].cy, 1.0f);
        }
        // The first ten entries draw the whole image; the last ten are DrawPart calls and carry a
        // source rect.
        EXPECT_EQ(d[i].hasSource, i >= 10);
    }
}

TEST_F(EngImageTest, MissingImageDrawsNothing)
{
    LogCatcher log;
    engImage image;
    // No file anywhere matches this name, so the image never becomes inited. Draw returns 0, the
    // handle stays -1 and nothing is queued.
    image.Load("nothing/here");
    EXPECT_FALSE(image.IsInited());
    EXPECT_EQ(image.Draw(1.0f, 1.0f, 0), 0);
    EXPECT_EQ(image.GetHandle(), -1);
    EXPECT_TRUE(Draws().empty());
    EXPECT_TRUE(log.lines.empty()) << "a missing name is not logged";
}

TEST_F(EngImageTest, UndecodableFileLogsOnceAndStaysUnloaded)
{
    engine->SetEchoDebugOutput(false);
    engGameApp app(u"1.0");  // the log writes only while an application exists
    // A wide level mask, so the error line written on a failed precache is let through to the
    // listener.
    engLog::Instance()->SetLevelMask(0xffff);
    WriteDataFile("broken.png", "this is not a picture");
    LogCatcher log;
    engImage image;
    image.Load("broken");
    // The name resolves, so Load succeeds. Decoding fails only at the first Draw, which then
    // clears the inited state.
    ASSERT_TRUE(image.IsInited());
    EXPECT_EQ(image.Draw(1.0f, 1.0f, 0), 0);
    EXPECT_FALSE(image.IsInited());
    // Later draws and Precache fail without logging again, which is why the message is counted
    // exactly once.
    EXPECT_EQ(image.Draw(1.0f, 1.0f, 0), 0);
    EXPECT_FALSE(image.Precache());
    EXPECT_EQ(log.Count(u"Can't precache inited image 'broken'"), 1);
    EXPECT_TRUE(Draws().empty());

    // Loading again, after the file is fixed, works.
    WriteDataPng("broken.png", 4, 4, Quarters());
    // Load reads the rewritten file again from the start.
    image.Load("broken");
    EXPECT_EQ(image.Draw(1.0f, 1.0f, 0), 1);
}

TEST_F(EngImageTest, LifeCycle)
{
    WriteQuarters("pic.png");
    engImage image;
    // A fresh image reports -1 for both its param and its code.
    EXPECT_EQ(image.GetParam(), -1);
    EXPECT_EQ(image.GetCode(), -1);
    image.SetParam(12);
    EXPECT_EQ(image.GetParam(), 12);

    image.Load("pic");
    ASSERT_TRUE(image.Precache());
    const int handle = image.GetHandle();
    ASSERT_GE(handle, 0);
    const int textures = engine->TextureCount();
    // Unprecache frees exactly one texture but keeps the path and the inited state.
    image.Unprecache();
    EXPECT_EQ(engine->TextureCount(), textures - 1);
    // Checked before GetHandle, because GetHandle precaches again and makes a new texture.
    EXPECT_FALSE(image.IsPrecached());
    EXPECT_TRUE(image.IsInited());
    EXPECT_GE(image.GetHandle(), 0);  // precached again

    // Release frees the texture that GetHandle rebuilt and clears the path and size, so the count
    // is one below the start again.
    image.Release();
    EXPECT_FALSE(image.IsInited());
    EXPECT_TRUE(image.GetPath().empty());
    EXPECT_EQ(image.GetSize(), vec2<int>(0, 0));
    EXPECT_EQ(engine->TextureCount(), textures - 1);

    // Reloading its own path is safe.
    image.Load("pic");
    image.Load(image.GetPath());
    EXPECT_TRUE(image.IsInited());
    {
        engImage scoped;
        scoped.Load("pic");
        // The second image adds one texture on top of the first, bringing the count back to its
        // starting value.
        scoped.Precache();
        EXPECT_EQ(engine->TextureCount(), textures);
    }
    EXPECT_EQ(engine->TextureCount(), textures - 1) << "the destructor releases the texture";
}

TEST_F(EngImageTest, ImageData)
{
    // MakeImage builds 2 x 2 image data in one colour and returns its id. The image below takes
    // its own reference to that data.
    const int data = MakeImage(2, 2, kBlue);
    const int other = MakeImage(2, 2, kGreen);
    engImage image;
    image.SetImageData(data);
    EXPECT_TRUE(image.IsInited());
    EXPECT_EQ(image.GetImageDataId(), data);
    image.Draw(0.0f, 0.0f, 0);
    ExpectPixel(1, 1, kBlue);

    // The pixels change; the texture follows on request.
    uint32_t* px = engine->ImageLock(data);
    ASSERT_NE(px, nullptr);
    for (int i = 0; i < 4; ++i)
        px[i] = kRed;
    engine->ImageUnlock(data);
    image.UpdateFromImageData();
    image.Draw(4.0f, 0.0f, 0);
    ExpectPixel(5, 1, kRed);

    // The same id does nothing; another releases the texture and the old data.
    const int handle = image.GetHandle();
    image.SetImageData(data);
    EXPECT_EQ(image.GetHandle(), handle);
    // A different id frees the old texture, which FindTexture then no longer finds, and drops the
    // image's reference to the old data.
    image.SetImageData(other);
    EXPECT_NE(image.GetHandle(), handle);
    EXPECT_EQ(engine->FindTexture(handle), nullptr);
    engine->ImageRelease(data);  // our own reference: the image gave its one back
    EXPECT_EQ(engine->FindImage(data), nullptr);
    image.Release();
    // Release has already dropped the image's reference, so the test's own release removes the
    // data completely.
    engine->ImageRelease(other);
    EXPECT_EQ(engine->FindImage(other), nullptr);
}

TEST_F(EngImageTest, BuildQuad)
{
    WriteQuarters("pic.png");
    engImage image;
    image.Load("pic");
    image.Precache();

    struct Case {
        int flags;
        float u0, v0;  // of the top-left corner
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}};
    for (const Case& c : cases) {
        engQuad q;
        // With this translation and (1, 1), the corners land at 100 − 1 = 99 and 99 + 4 = 103 on
        // x, and 49 and 53 on y.
        image.BuildQuad(Matrix3::Translation(vec2<float>(100, 50)), vec2<float>(1, 1), q, c.flags);
        EXPECT_EQ(q.handle, image.GetHandle());
        EXPECT_EQ(q.v[0].x, 99.0f);
        EXPECT_EQ(q.v[0].y, 49.0f);
        EXPECT_EQ(q.v[2].x, 103.0f);
        EXPECT_EQ(q.v[2].y, 53.0f);
        // Vertices 0 and 2 are opposite corners. Flag 1 swaps u and flag 2 swaps v, and 3 does
        // both. Vertex 1 shares vertex 0's row with u swapped, and vertex 3 shares its column with
        // v swapped.
        EXPECT_EQ(q.v[0].u, c.u0);
        EXPECT_EQ(q.v[0].v, c.v0);
        EXPECT_EQ(q.v[2].u, 1 - c.u0);
        EXPECT_EQ(q.v[2].v, 1 - c.v0);
        EXPECT_EQ(q.v[1].u, 1 - c.u0);
        EXPECT_EQ(q.v[3].v, 1 - c.v0);
    }
}

}  // namespace

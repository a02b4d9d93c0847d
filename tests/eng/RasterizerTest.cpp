/*
 * Exercises engImageData and the engRasterizer drawing path built on it, using the EngineTest
 * fixture's ImagePixels and userDir. Images are made from a size or a file path; the tests check
 * lock counting, fills, pixel reads, and a save-then-load round trip. An engRasterizer::ImageData
 * sink wraps one image and holds one lock for its lifetime while it blends or replaces pixels. An
 * engRasterizer draws quads and triangles into that sink, optionally sampling a source image, and
 * Grid turns the result into text for exact coverage checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/engImageData.h"
#include "eng/engRasterizer.h"
#include "tests/support/TestSupport.h"

using testsupport::Argb;
using testsupport::HexArgb;

namespace {

class ImageDataTest : public EngineTest {
protected:
    // The pixels of an image as a text grid: '#' where the pixel equals on,
    // '.' elsewhere.
    static std::string Grid(engImageData& image, uint32_t on)
    {
        std::string out;
        uint32_t* pixels = image.Lock();
        // Rows are stored with a stride equal to the width, so pixel (x, y) sits at y * width + x.
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x)
                out += pixels[y * image.GetWidth() + x] == on ? '#' : '.';
            out += '\n';
        }
        // Pairing this with the Lock above leaves GetLockCount unchanged for later assertions.
        image.Unlock();
        return out;
    }

    // Texture coordinates default to 0, which untextured draws ignore.
    static engRasterizer::Vertex V(float x, float y, float u = 0, float v = 0)
    {
        return {vec2<float>(x, y), vec2<float>(u, v)};
    }
};

const uint32_t kBlack = Argb(255, 0, 0, 0);
const uint32_t kWhite = Argb(255, 255, 255, 255);

}  // namespace

TEST_F(ImageDataTest, FillAndGetPixel)
{
    engImageData image(vec2<int>(3, 2));
    ASSERT_TRUE(image.IsInited());
    EXPECT_EQ(image.GetSize(), vec2<int>(3, 2));
    // TBaseColor takes red, green, blue, alpha and is stored as 0xAARRGGBB, so (255, 0, 0, 128)
    // becomes 0x80FF0000.
    EXPECT_TRUE(image.Fill(TBaseColor<int>(255, 0, 0, 128)));
    for (uint32_t p : ImagePixels(image.GetId()))
        EXPECT_EQ(p, 0x80FF0000u) << HexArgb(p);
    EXPECT_EQ(image.GetPixel(vec2<int>(2, 1)), TBaseColor<int>(255, 0, 0, 128));
    // An x equal to the width, or a negative y, reads as an all-zero colour instead of failing.
    EXPECT_EQ(image.GetPixel(vec2<int>(3, 0)), TBaseColor<int>(0, 0, 0, 0));
    EXPECT_EQ(image.GetPixel(vec2<int>(0, -1)), TBaseColor<int>(0, 0, 0, 0));
    // Fill and GetPixel each balance their own locking.
    EXPECT_EQ(image.GetLockCount(), 0);
}

TEST_F(ImageDataTest, LocksNestAndReleaseEndsThem)
{
    engImageData image(vec2<int>(2, 2));
    uint32_t* a = image.Lock();
    uint32_t* b = image.Lock();
    ASSERT_NE(a, nullptr);
    // Nested locks hand out the same buffer and only raise the count.
    EXPECT_EQ(a, b);
    EXPECT_EQ(image.GetLockCount(), 2);
    image.Unlock();
    EXPECT_EQ(image.GetLockCount(), 1);
    // Release tears the image down even with a lock still held, resetting the id to -1, the size
    // to 0 and the lock count to 0.
    image.Release();
    EXPECT_FALSE(image.IsInited());
    EXPECT_EQ(image.GetLockCount(), 0);
    EXPECT_EQ(image.GetId(), -1);
    EXPECT_EQ(image.GetSize(), vec2<int>(0, 0));
}

TEST_F(ImageDataTest, FailedImagesDoNothing)
{
    engImageData missing(u"no/such/picture.png");
    EXPECT_FALSE(missing.IsInited());
    EXPECT_EQ(missing.GetId(), -1);
    EXPECT_EQ(missing.Lock(), nullptr);
    EXPECT_FALSE(missing.Fill(TBaseColor<int>(1, 2, 3, 4)));
    EXPECT_EQ(missing.GetPixel(vec2<int>(0, 0)), TBaseColor<int>(0, 0, 0, 0));
    EXPECT_FALSE(missing.SaveFile((userDir + "x.png").c_str()));
    // A zero dimension leaves the image uninitialised, like a missing file.
    engImageData bad(vec2<int>(0, 5));
    EXPECT_FALSE(bad.IsInited());
    // A sink over it writes nothing.
    engRasterizer::ImageData sink(&bad);
    sink.replace = 1;
    sink.SetPixel(vec2<int>(0, 0), TBaseColor<int>(1, 2, 3, 4));
}

TEST_F(ImageDataTest, SaveAndLoadAgain)
{
    engImageData image(vec2<int>(2, 2));
    image.Fill(TBaseColor<int>(10, 20, 30, 255));
    ASSERT_TRUE(image.SaveFile((userDir + "pic.png").c_str()));
    engImageData loaded((userDir + "pic.png").c_str());
    ASSERT_TRUE(loaded.IsInited());
    EXPECT_EQ(loaded.GetSize(), vec2<int>(2, 2));
    EXPECT_EQ(loaded.GetPixel(vec2<int>(1, 1)), TBaseColor<int>(10, 20, 30, 255));
    // GetPath holds wide code units, copied one by one into a narrow string for the comparison.
    EXPECT_EQ(std::string(loaded.GetPath().begin(), loaded.GetPath().end()), userDir + "pic.png");
}

TEST_F(ImageDataTest, BlendingAndReplacing)
{
    struct Case {
        const char* name;
        uint32_t destination;
        TBaseColor<int> source;
        bool replace;
        uint32_t expected;
    };
    // When not replacing, the destination alpha is kept and a destination alpha of 0 blocks the
    // write. Each channel moves toward the source by alpha/255, truncated: at alpha 128 red goes 0
    // to 100 and blue 200 to 99. Replace copies the source, alpha included.
    const Case cases[] = {
        {"onto transparent", Argb(0, 90, 90, 90), TBaseColor<int>(255, 0, 0, 255), false, Argb(0, 90, 90, 90)},
        {"black over grey", Argb(255, 128, 128, 128), TBaseColor<int>(0, 0, 0, 255), false, Argb(255, 0, 0, 0)},
        {"alpha 0", Argb(255, 10, 20, 30), TBaseColor<int>(255, 255, 255, 0), false, Argb(255, 10, 20, 30)},
        {"keeps alpha", Argb(7, 0, 0, 0), TBaseColor<int>(255, 255, 255, 255), false, Argb(7, 255, 255, 255)},
        {"half", Argb(255, 0, 0, 200), TBaseColor<int>(200, 0, 0, 128), false, Argb(255, 100, 0, 99)},
        {"replace", Argb(0, 1, 2, 3), TBaseColor<int>(4, 5, 6, 7), true, Argb(7, 4, 5, 6)},
    };
    for (const Case& c : cases) {
        engImageData image(vec2<int>(2, 1));
        // Only pixel 0 is seeded; pixel 1 keeps its initial zero so it can show the out-of-range
        // writes landed nowhere.
        image.Lock()[0] = c.destination;
        image.Unlock();
        {
            engRasterizer::ImageData sink(&image);
            sink.replace = c.replace ? 1 : 0;
            sink.SetPixel(vec2<int>(0, 0), c.source);
            sink.SetPixel(vec2<int>(2, 0), c.source);   // outside: ignored
            sink.SetPixel(vec2<int>(-1, 0), c.source);  // outside: ignored
            EXPECT_EQ(image.GetLockCount(), 1);
        }
        EXPECT_EQ(image.GetLockCount(), 0);
        EXPECT_EQ(ImagePixels(image.GetId())[0], c.expected) << c.name << ": " << HexArgb(ImagePixels(image.GetId())[0]);
        EXPECT_EQ(ImagePixels(image.GetId())[1], 0u) << c.name;
    }
}

TEST_F(ImageDataTest, QuadFillsExactlyItsPixels)
{
    engImageData image(vec2<int>(12, 12));
    image.Fill(TBaseColor<int>(0, 0, 0, 255));
    engRasterizer::ImageData sink(&image);
    engRasterizer raster(&sink);
    // Corners at 0 and 10 cover columns and rows 0 to 9 only; the far edges are excluded. With the
    // default blend, the untextured quad paints opaque black white.
    raster.DrawQuad(V(0, 0), V(10, 0), V(10, 10), V(0, 10));
    std::string expected;
    for (int y = 0; y < 12; ++y)
        expected += y < 10 ? "##########..\n" : "............\n";
    EXPECT_EQ(Grid(image, kWhite), expected);
}

TEST_F(ImageDataTest, TrianglesWithFlatRows)
{
    engImageData image(vec2<int>(6, 6));
    image.Fill(TBaseColor<int>(0, 0, 0, 255));
    engRasterizer::ImageData sink(&image);
    engRasterizer raster(&sink);
    // All three corners on one row: nothing.
    raster.DrawTriangle(V(0, 2), V(5, 2), V(3, 2));
    EXPECT_EQ(Grid(image, kBlack), "######\n######\n######\n######\n######\n######\n");
    // Two corners on row 0: rows 0..3 of the other edge pair only.
    raster.DrawTriangle(V(0, 0), V(4, 0), V(0, 4));
    // Row y covers x from 0 up to, but not including, 4 - y, giving widths 4, 3, 2, 1; row 4,
    // where the edges meet, is empty.
    EXPECT_EQ(Grid(image, kWhite),
              "####..\n"
              "###...\n"
              "##....\n"
              "#.....\n"
              "......\n"
              "......\n");
}

TEST_F(ImageDataTest, TexturedQuadSamplesAndHoldsOutsideCoordinatesAtTheEdge)
{
    engImageData source(vec2<int>(2, 2));
    uint32_t* s = source.Lock();
    s[0] = Argb(255, 255, 0, 0);
    s[1] = Argb(255, 0, 255, 0);
    s[2] = Argb(255, 0, 0, 255);
    s[3] = Argb(255, 255, 255, 0);
    source.Unlock();

    engImageData image(vec2<int>(4, 4));
    engRasterizer::ImageData sink(&image);
    // Replacing copies sampled texels verbatim, alpha included.
    sink.replace = 1;
    engRasterizer raster(&sink);
    raster.DrawQuad(V(0, 0, 0, 0), V(4, 0, 1, 0), V(4, 4, 1, 1), V(0, 4, 0, 1), &source);
    // After a textured draw the source is unlocked and the rasterizer's source id and pixel
    // pointer are reset.
    EXPECT_EQ(source.GetLockCount(), 0);
    EXPECT_EQ(raster.sourceId, -1);
    EXPECT_EQ(raster.sourcePixels, nullptr);
    std::vector<uint32_t> pixels = ImagePixels(image.GetId());
    // (sourceWidth - 1) * u truncates: only u = 1 reaches the second column.
    EXPECT_EQ(pixels[0], Argb(255, 255, 0, 0)) << HexArgb(pixels[0]);
    // Every pixel is opaque because all four texels are.
    for (uint32_t p : pixels)
        EXPECT_EQ(p >> 24, 255u) << HexArgb(p);

    // Coordinates far outside 0..1 stay inside the source.
    raster.DrawQuad(V(0, 0, -5, -5), V(4, 0, 9, -5), V(4, 4, 9, 9), V(0, 4, -5, 9), &source);
    pixels = ImagePixels(image.GetId());
    // Coordinates below 0 hold at texel 0, and those above 1 hold at the last texel, index 3.
    EXPECT_EQ(pixels[0], Argb(255, 255, 0, 0)) << HexArgb(pixels[0]);
    EXPECT_EQ(pixels[3 * 4 + 3], Argb(255, 255, 255, 0)) << HexArgb(pixels[15]);
    // Extreme coordinates of opposite sign must also stay in range, and the source lock must still
    // be released afterwards.
    raster.DrawTriangle(V(0, 0, 1e30f, -1e30f), V(4, 0, 2, 2), V(0, 4, 0.5f, 7), &source);
    EXPECT_EQ(source.GetLockCount(), 0);
}

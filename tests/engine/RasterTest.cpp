// The headless backend's drawing: the recorded list and the rasterised pixels.
#include "tests/support/TestSupport.h"

#include <limits>
#include <vector>

namespace {

using testsupport::Argb;
using testsupport::HexArgb;

// Opaque black, the value SetUp clears every pixel to; CountLit treats any other value, including
// black with a different alpha, as lit.
constexpr uint32_t kBlack = 0xFF000000u;

class EngineRaster : public EngineTest {
protected:
    // The 40 x 30 frame keeps pixel counts small and exact. Clear is itself recorded in the draw
    // list (the degenerate-shapes test counts it), so ClearDrawList must come after it, or every
    // test would see one extra entry.
    void SetUp() override {
        EngineTest::SetUp();
        EngineVideoMode mode;
        mode.width = 40;
        mode.height = 30;
        ASSERT_TRUE(engine->SetVideoMode(mode));
        engine->Clear(0, 0, 0);
        engine->ClearDrawList();
    }

    // Pixels of the frame that differ from black.
    int CountLit() const {
        int n = 0;
        for (uint32_t p : engine->Framebuffer()) n += p != kBlack;
        return n;
    }

    // Corners run top-left, top-right, bottom-right, bottom-left with y growing downward. The
    // right and bottom edges x1 and y1 are exclusive, so Rect(10, 10, 20, 15) lights columns
    // 10..19 and rows 10..14.
    void Rect(float x0, float y0, float x1, float y1) {
        const float x[4] = {x0, x1, x1, x0};
        const float y[4] = {y0, y0, y1, y1};
        engine->DrawQuad(x, y);
    }

    // tolerance bounds testsupport::ChannelDistance between the two colours; 1 absorbs rounding in
    // blends and filtered sampling, while 0 demands an exact match.
    void ExpectPixel(int x, int y, uint32_t expected, int tolerance = 0) {
        uint32_t got = PixelAt(x, y);
        EXPECT_LE(testsupport::ChannelDistance(got, expected), tolerance)
            << "pixel (" << x << ", " << y << "): " << HexArgb(got) << " expected " << HexArgb(expected);
    }
};

// 50 = (20 - 10) * (15 - 10): the quad fills its interior and leaves out its right column 20 and
// bottom row 15. The recorded indices 0,1,2 and 0,2,3 split the quad along the diagonal from
// vertex 0 to vertex 2.
TEST_F(EngineRaster, FilledQuadCoversExactlyItsPixels) {
    engine->SetDrawColor(255, 0, 0, 255);
    Rect(10, 10, 20, 15);
    EXPECT_EQ(CountLit(), 50);
    ExpectPixel(10, 10, Argb(255, 255, 0, 0));
    ExpectPixel(19, 14, Argb(255, 255, 0, 0));
    ExpectPixel(20, 14, kBlack);
    ExpectPixel(19, 15, kBlack);
    ExpectPixel(9, 10, kBlack);

    ASSERT_EQ(DrawsOf("DrawQuad").size(), 1u);
    const auto& r = *DrawsOf("DrawQuad")[0];
    EXPECT_EQ(r.kind, HeadlessEngine::DrawKind::Quad);
    EXPECT_EQ(r.texture, -1);
    EXPECT_EQ(r.color[0], 255);
    EXPECT_EQ(r.color[1], 0);
    EXPECT_EQ(r.blend, kBlendNormal);
    ASSERT_EQ(r.vertices.size(), 4u);
    EXPECT_EQ(r.vertices[2].x, 20.0f);
    EXPECT_EQ(r.vertices[2].y, 15.0f);
    EXPECT_EQ(r.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
}

TEST_F(EngineRaster, SharedEdgesAreDrawnOnce) {
    // Half-transparent white over black: a pixel drawn twice would be brighter.
    engine->SetDrawColor(255, 255, 255, 128);
    // The two rectangles meet at x = 17. A column drawn by both would blend 50% white twice and
    // differ from `once`. The count of 30 * 13 shows nothing spills past x = 30 or y = 13.
    Rect(0, 0, 17, 13);
    Rect(17, 0, 30, 13);
    const uint32_t once = PixelAt(0, 0);
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 30; ++x) ASSERT_EQ(PixelAt(x, y), once) << x << "," << y;
    }
    EXPECT_EQ(CountLit(), 30 * 13);
    // The same holds for the diagonal inside each quad and for either winding.
    const float x[3] = {0, 0, 25};
    const float y[3] = {20, 29, 29};
    engine->Clear(0, 0, 0);
    engine->DrawTriangle(x, y);
    const float x2[3] = {0, 25, 25};
    const float y2[3] = {20, 29, 20};
    engine->DrawTriangle(x2, y2);
    for (int py = 20; py < 29; ++py) {
        for (int px = 0; px < 25; ++px) ASSERT_EQ(PixelAt(px, py), once) << px << "," << py;
    }
}

TEST_F(EngineRaster, BlendModes) {
    struct Case {
        int mode;
        int dst[3];
        int src[4];
        uint32_t expected;
    };
    // Normal with alpha 128: 255 * (1 - 128/255) is about 127, so white becomes (127, 127, 255).
    // Alpha 0 leaves the destination unchanged. Additive scales the source by alpha and saturates:
    // 200 + 100 * 128/255 gives 250, and 230 + 50 clamps to 255. None copies the source outright,
    // alpha 40 included.
    const Case cases[] = {
        {kBlendNormal, {255, 255, 255}, {0, 0, 255, 128}, Argb(255, 127, 127, 255)},
        {kBlendNormal, {10, 20, 30}, {200, 100, 0, 0}, Argb(255, 10, 20, 30)},
        {kBlendAdditive, {100, 0, 0}, {100, 50, 0, 255}, Argb(255, 200, 50, 0)},
        {kBlendAdditive, {200, 230, 0}, {100, 100, 100, 128}, Argb(255, 250, 255, 50)},
        {kBlendNone, {255, 255, 255}, {1, 2, 3, 40}, Argb(40, 1, 2, 3)},
    };
    for (const Case& c : cases) {
        // Every case restores normal blending and clears to its destination first, so the previous
        // case's mode and pixels do not leak into it.
        engine->SetBlendMode(kBlendNormal);
        engine->Clear(c.dst[0], c.dst[1], c.dst[2]);
        engine->SetBlendMode(c.mode);
        engine->SetDrawColor(c.src[0], c.src[1], c.src[2], c.src[3]);
        Rect(0, 0, 4, 4);
        SCOPED_TRACE("blend " + std::to_string(c.mode));
        ExpectPixel(1, 1, c.expected, 1);
        // (5,5) lies outside the 4 x 4 rectangle, so only the rectangle may change.
        ExpectPixel(5, 5, Argb(255, c.dst[0], c.dst[1], c.dst[2]));
    }
    // The last case left blending at None; the unknown mode 7 keeps it, as the recorded blend of
    // the next draw shows.
    engine->SetBlendMode(7);  // unknown modes are ignored
    Rect(0, 0, 1, 1);
    EXPECT_EQ(engine->DrawList().back().blend, kBlendNone);
}

TEST_F(EngineRaster, TexturedImagesMirrorAndModulate) {
    // 4 x 2 picture with a different colour in every texel.
    std::vector<uint32_t> px;
    for (int y = 0; y < 2; ++y) {
        // Red 40x + 10 and green 100y + 20 make all eight texels distinct, so any mirrored or
        // shifted texel shows up as a wrong colour.
        for (int x = 0; x < 4; ++x) px.push_back(Argb(255, 40 * x + 10, 100 * y + 20, 7));
    }
    int tex = MakeTexture(4, 2, px);
    ASSERT_GE(tex, 0);

    // DrawImage places the unscaled image with texel (0,0) at the given point and answers 1 on
    // success. Mirror X reads column 3 - x; adding mirror Y also reads row 1 - y.
    EXPECT_EQ(engine->DrawImage(tex, 5, 5, 0), 1);
    EXPECT_EQ(engine->DrawImage(tex, 15, 5, kDrawMirrorX), 1);
    EXPECT_EQ(engine->DrawImage(tex, 25, 5, kDrawMirrorX | kDrawMirrorY), 1);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            ExpectPixel(5 + x, 5 + y, px[y * 4 + x], 1);
            ExpectPixel(15 + x, 5 + y, px[y * 4 + (3 - x)], 1);
            ExpectPixel(25 + x, 5 + y, px[(1 - y) * 4 + (3 - x)], 1);
        }
    }
    // Pixel (9,5) is just right of the 4-wide image and (5,7) just below the 2-tall one.
    ExpectPixel(9, 5, kBlack);
    ExpectPixel(5, 7, kBlack);

    // The draw colour tints textured drawing.
    engine->SetDrawColor(128, 255, 0, 255);
    engine->DrawImage(tex, 5, 20, 0);
    uint32_t p = px[0];
    // Texel 0 is (10, 20, 7). Modulating by (128, 255, 0) gives red 10 * 128 / 255, about 5, keeps
    // green 20, and zeroes blue.
    ExpectPixel(5, 20, Argb(255, ((p >> 16) & 255) * 128 / 255, (p >> 8) & 255, 0), 1);

    const auto draws = DrawsOf("DrawImage");
    // Three plain draws plus the tinted one.
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[1]->flags, kDrawMirrorX);
    EXPECT_EQ(draws[1]->vertices[0].u, 1.0f);  // top-left corner samples the right edge
    EXPECT_EQ(draws[1]->texture, tex);

    // A texture that does not exist draws nothing and answers 0.
    EXPECT_EQ(engine->DrawImage(tex + 1000, 0, 0, 0), 0);
    EXPECT_TRUE(engine->DrawList().back().textureMissing);
}

TEST_F(EngineRaster, RegionsRotationAndTransform) {
    // 2 x 2: red, green / blue, white.
    const std::vector<uint32_t> px = {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), Argb(255, 0, 0, 255),
                                      Argb(255, 255, 255, 255)};
    int tex = MakeTexture(2, 2, px);
    // Nearest sampling gives each screen pixel one whole texel, so exact colours with tolerance 0
    // can be checked.
    engine->SetNearestSampling(true);

    // A positive angle turns clockwise on the screen: the top-left texel
    // ends at the top-right.
    engine->DrawImageRotated(tex, 10, 10, 90, 1, 1, 0);
    ExpectPixel(10, 9, px[0]);
    ExpectPixel(10, 10, px[1]);
    ExpectPixel(9, 9, px[2]);
    ExpectPixel(9, 10, px[3]);

    // The region of the right column only, top-left at (20, 2).
    EngineRect src{1, 0, 1, 2};
    // The 1 x 2 source region is the right column, drawn with its top-left at (20,2), so column 21
    // stays black.
    engine->DrawImageRegion(tex, src, 20, 2, 0);
    ExpectPixel(20, 2, px[1]);
    ExpectPixel(20, 3, px[3]);
    ExpectPixel(21, 2, kBlack);

    // Transformed: image point (0, 0) at (30, 20), scaled by 2.
    engine->DrawImageTransformed(tex, 30, 20, 0, 2, 2, 0, 0, 0);
    ExpectPixel(30, 20, px[0]);
    ExpectPixel(31, 21, px[0]);
    ExpectPixel(32, 20, px[1]);
    ExpectPixel(33, 23, px[3]);
    ExpectPixel(34, 20, kBlack);
    const auto& r = engine->DrawList().back();
    EXPECT_EQ(r.sx, 2.0f);
    EXPECT_EQ(r.vertices[2].x, 34.0f);
    EXPECT_EQ(r.vertices[2].y, 24.0f);

    // Region rotated by 0 with a scale: centred on (x, y).
    engine->Clear(0, 0, 0);
    // The 1 x 2 region scaled by 2 is 2 x 4 pixels centred on (10,10), so its top-left is (9,8),
    // and 2 * 4 gives 8 lit pixels. Its u of 0.5 is where column 1 starts in a texture 2 wide.
    engine->DrawImageRegionRotated(tex, src, 10, 10, 0, 2, 2, 0);
    const auto& rr = engine->DrawList().back();
    EXPECT_EQ(rr.vertices[0].x, 9.0f);
    EXPECT_EQ(rr.vertices[0].y, 8.0f);
    EXPECT_FLOAT_EQ(rr.vertices[0].u, 0.5f);
    EXPECT_EQ(CountLit(), 8);
}

TEST_F(EngineRaster, ClipRectangleLimitsEveryPrimitive) {
    // Width 4 and height 3 clip to columns 12..15 and rows 12..14: 12 pixels.
    EngineRect clip{12, 12, 4, 3};
    engine->SetClipRect(&clip);
    engine->SetDrawColor(0, 255, 0, 255);
    Rect(0, 0, 40, 30);
    EXPECT_EQ(CountLit(), 12);
    ExpectPixel(12, 12, Argb(255, 0, 255, 0));
    ExpectPixel(15, 14, Argb(255, 0, 255, 0));
    ExpectPixel(16, 14, kBlack);
    EXPECT_TRUE(engine->DrawList().back().clipped);

    engine->DrawLine(0, 13.5f, 40, 13.5f);  // the row is already lit: nothing new outside
    EXPECT_EQ(CountLit(), 12);

    EngineRect none{0, 0, 0, 0};
    // 16 = 12 + the 2 x 2 corner. After the later reset with nullptr, another 2 x 2 gives 20.
    engine->SetClipRect(&none);  // all zeros: no clipping
    Rect(0, 0, 2, 2);
    EXPECT_EQ(CountLit(), 16);
    engine->SetClipRect(&clip);
    engine->SetClipRect(nullptr);
    Rect(38, 28, 40, 30);
    EXPECT_EQ(CountLit(), 20);
    EXPECT_FALSE(engine->DrawList().back().clipped);

    // Clear ignores the clip rectangle.
    engine->SetClipRect(&clip);
    engine->Clear(1, 2, 3);
    ExpectPixel(0, 0, Argb(255, 1, 2, 3));
}

TEST_F(EngineRaster, CornerColoursIndexedTrianglesAndLines) {
    const float x[4] = {0, 10, 10, 0};
    const float y[4] = {0, 0, 10, 10};
    const uint32_t c[4] = {Argb(255, 255, 0, 0), Argb(255, 255, 0, 0), Argb(255, 0, 0, 255), Argb(255, 0, 0, 255)};
    engine->DrawQuadColored(x, y, c, -1, nullptr, nullptr);
    // Red at the top corners and blue at the bottom. Row 0's centre at y = 0.5 is 5% of the way
    // down, giving about 242 red and 13 blue; row 9 at 9.5 mirrors this.
    ExpectPixel(5, 0, Argb(255, 242, 0, 13), 1);  // near the top: nearly red
    ExpectPixel(5, 9, Argb(255, 13, 0, 242), 1);  // near the bottom: nearly blue
    EXPECT_EQ(engine->DrawList().back().vertices[3].color, c[3]);

    // Indexed: two triangles over four vertices; a bad index drops its triangle.
    const EngineVertex v[4] = {
        {20, 0, 0, 0, 0xffffffffu}, {30, 0, 0, 0, 0xffffffffu}, {30, 5, 0, 0, 0xffffffffu}, {20, 5, 0, 0, 0xffffffffu}};
    // Index 9 is past the 4 vertices, so the third triangle is dropped, yet all 9 indices stay in
    // the record. White vertex colours times the green draw colour give pure green.
    const uint16_t idx[9] = {0, 1, 2, 0, 2, 3, 0, 1, 9};
    engine->SetDrawColor(0, 255, 0, 255);
    engine->DrawIndexed(v, 4, idx, 9, -1);
    for (int py = 0; py < 5; ++py) {
        for (int px = 20; px < 30; ++px) ASSERT_EQ(PixelAt(px, py), Argb(255, 0, 255, 0));
    }
    EXPECT_EQ(engine->DrawList().back().indices.size(), 9u);

    // A horizontal line through row 20, columns 2 to 7 (the end is left out).
    engine->SetDrawColor(255, 255, 0, 255);
    // y = 20.5 passes through row 20's pixel centres. x runs 2 to 8, lighting 2..7 with the end
    // excluded, just as 10 to 14 covers rows 10..13 on the vertical line.
    engine->DrawLine(2, 20.5f, 8, 20.5f);
    for (int px = 0; px < 12; ++px) {
        ExpectPixel(px, 20, (px >= 2 && px < 8) ? Argb(255, 255, 255, 0) : kBlack);
    }
    // A vertical one.
    engine->DrawLine(35.5f, 10, 35.5f, 14);
    for (int py = 9; py < 15; ++py) ExpectPixel(35, py, (py >= 10 && py < 14) ? Argb(255, 255, 255, 0) : kBlack);
    const auto& line = engine->DrawList().back();
    EXPECT_EQ(line.kind, HeadlessEngine::DrawKind::Line);
    ASSERT_EQ(line.vertices.size(), 2u);
    EXPECT_EQ(line.vertices[1].y, 14.0f);
}

TEST_F(EngineRaster, ShapesOffTheFrameOrDegenerateAreSafe) {
    // Huge coordinates are clipped to the frame and light all 1200 pixels without overflow.
    Rect(-1e30f, -1e30f, 1e30f, 1e30f);  // covers the frame
    EXPECT_EQ(CountLit(), 40 * 30);
    engine->Clear(0, 0, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Rect(nan, 0, 10, 10);
    Rect(5, 5, 5, 20);  // no area
    Rect(100, 100, 200, 200);
    engine->DrawLine(nan, 0, 1, 1);
    engine->DrawLine(3, 3, 3, 3);
    EXPECT_EQ(CountLit(), 0);
    // 7 = the four rectangles, two lines and the Clear. Shapes that draw nothing are still
    // recorded.
    EXPECT_EQ(engine->DrawList().size(), 7u);
}

TEST_F(EngineRaster, ScreenshotIsTheLastPresentedFrame) {
    engine->Clear(0, 0, 200);
    engine->Present();
    engine->Clear(200, 0, 0);  // not presented yet
    // Screenshot copies the last presented frame, not the current one: the blue clear, not the
    // red.
    int shot = engine->Screenshot();
    ASSERT_GE(shot, 0);
    int w, h;
    ASSERT_TRUE(engine->ImageGetSize(shot, w, h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(ImagePixels(shot)[0], Argb(255, 0, 0, 200));
    engine->ImageRelease(shot);
}

}  // namespace

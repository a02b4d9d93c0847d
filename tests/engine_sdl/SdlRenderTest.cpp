// The windowed backend draws what the headless rasteriser draws, batches its
// draw calls, and reads frames back.
#include "platform/engine/headless/HeadlessEngine.h"
#include "SdlTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int kW = 320, kH = 240;

uint32_t Argb(int a, int r, int g, int b) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}
int R(uint32_t p) { return (p >> 16) & 255; }
int G(uint32_t p) { return (p >> 8) & 255; }
int B(uint32_t p) { return p & 255; }

// A 16 x 16 image: a checker of opaque green and half-transparent red.
int MakeChecker(IEngine& e) {
    int img = e.ImageCreate(16, 16);
    uint32_t* px = e.ImageLock(img);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            px[y * 16 + x] = ((x / 4 + y / 4) % 2) ? Argb(128, 255, 0, 0) : Argb(255, 0, 200, 0);
        }
    }
    e.ImageUnlock(img);
    int tex = e.TextureFromImage(img, 0);
    e.ImageRelease(img);
    return tex;
}

// A 16 x 16 opaque image: left half blue, right half yellow, top row white.
int MakeHalves(IEngine& e) {
    int img = e.ImageCreate(16, 16);
    uint32_t* px = e.ImageLock(img);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            px[y * 16 + x] = y == 0 ? Argb(255, 255, 255, 255) : x < 8 ? Argb(255, 0, 0, 255) : Argb(255, 255, 255, 0);
        }
    }
    e.ImageUnlock(img);
    int tex = e.TextureFromImage(img, 0);
    e.ImageRelease(img);
    return tex;
}

void Quad(IEngine& e, float x, float y, float w, float h) {
    const float xs[4] = {x, x + w, x + w, x};
    const float ys[4] = {y, y, y + h, y + h};
    e.DrawQuad(xs, ys);
}

// The fixed scene both backends draw.
void DrawScene(IEngine& e, int checker, int halves) {
    e.SetClipRect(nullptr);
    e.SetBlendMode(kBlendNormal);
    e.Clear(20, 30, 40);

    // Untextured quads, one with corner colours.
    e.SetDrawColor(200, 40, 40, 255);
    Quad(e, 10, 10, 60, 40);
    e.SetDrawColor(255, 255, 255, 255);
    const float gx[4] = {80, 130, 130, 80}, gy[4] = {10, 10, 50, 50};
    const uint32_t corners[4] = {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), Argb(255, 0, 0, 255),
                                 Argb(255, 255, 255, 255)};
    e.DrawQuadColored(gx, gy, corners, -1, nullptr, nullptr);

    // Triangles: plain and textured.
    e.SetDrawColor(240, 220, 60, 255);
    const float tx[3] = {140, 200, 130.5f}, ty[3] = {10, 50.5f, 60};
    e.DrawTriangle(tx, ty);
    e.SetDrawColor(255, 255, 255, 255);
    const float ttx[3] = {210, 300, 210}, tty[3] = {10, 10, 60};
    const float tu[3] = {0, 1, 0}, tv[3] = {0, 0, 1};
    e.DrawTriangleTextured(ttx, tty, halves, tu, tv);

    // Lines: horizontal, vertical, shallow and steep.
    e.SetDrawColor(255, 255, 255, 255);
    e.DrawLine(10, 70, 150, 70);
    e.DrawLine(160, 60, 160, 120);
    e.DrawLine(170, 65, 250, 100);
    e.DrawLine(260, 65, 280, 125);

    // A blended image (half-transparent squares over a grey quad) and mirrored ones.
    e.SetDrawColor(128, 128, 128, 255);
    Quad(e, 8, 78, 20, 20);
    e.SetDrawColor(255, 255, 255, 255);
    e.DrawImage(checker, 10, 80, 0);
    e.DrawImage(halves, 40, 80, kDrawMirrorX);
    EngineRect region{0, 0, 8, 16};
    e.DrawImageRegion(halves, region, 70, 80, kDrawMirrorY);
    e.DrawImageRotated(halves, 120, 100, 90.0f, 2.0f, 2.0f, 0);
    e.SetDrawColor(255, 255, 255, 128);
    e.DrawImageTransformed(checker, 150, 130, 0.0f, 1.0f, 1.0f, 8.0f, 8.0f, kDrawMirrorX | kDrawMirrorY);

    // Additive and unblended quads.
    e.SetBlendMode(kBlendAdditive);
    e.SetDrawColor(100, 100, 100, 255);
    Quad(e, 10, 130, 40, 30);
    e.SetBlendMode(kBlendNone);
    e.SetDrawColor(10, 20, 250, 128);
    Quad(e, 60, 130, 30, 30);
    e.SetBlendMode(kBlendNormal);

    // A clipped region: a big quad, a line and an image cut to the rectangle.
    EngineRect clip{200, 130, 50, 40};
    e.SetClipRect(&clip);
    e.SetDrawColor(255, 128, 0, 255);
    Quad(e, 180, 120, 100, 100);
    e.SetDrawColor(0, 0, 0, 255);
    e.DrawLine(190, 150, 300, 150);
    e.SetDrawColor(255, 255, 255, 255);
    e.DrawImage(checker, 240, 160, 0);
    e.SetClipRect(nullptr);

    // Indexed triangles with vertex colours.
    EngineVertex v[4];
    v[0] = {20, 180, 0, 0, Argb(255, 255, 255, 0)};
    v[1] = {100, 180, 1, 0, Argb(255, 0, 255, 255)};
    v[2] = {100, 230, 1, 1, Argb(128, 255, 0, 255)};
    v[3] = {20, 230, 0, 1, Argb(255, 255, 255, 255)};
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    e.DrawIndexed(v, 4, idx, 6, -1);
    e.DrawIndexed(v, 4, idx, 6, checker);
}

// Pixels that differ by more than the tolerance in a channel and have no
// pixel within one step in the other picture that matches (edges of shapes
// may fall one pixel apart).
int CountMismatches(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w, int h, int tol,
                    std::string& first) {
    auto close = [&](uint32_t p, uint32_t q) {
        return std::abs(R(p) - R(q)) <= tol && std::abs(G(p) - G(q)) <= tol && std::abs(B(p) - B(q)) <= tol;
    };
    int bad = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t p = a[y * w + x];
            bool ok = false;
            for (int dy = -1; dy <= 1 && !ok; ++dy) {
                for (int dx = -1; dx <= 1 && !ok; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    ok = close(p, b[ny * w + nx]) && close(b[y * w + x], a[ny * w + nx]);
                }
            }
            if (!ok && bad++ == 0) {
                char buf[128];
                std::snprintf(buf, sizeof buf, "(%d, %d): %06x vs %06x", x, y, p & 0xffffff, b[y * w + x] & 0xffffff);
                first = buf;
            }
        }
    }
    return bad;
}

// Pixels of both pictures that differ beyond the tolerance, edges included.
int CountExactDifferences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tol) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::abs(R(a[i]) - R(b[i])) > tol || std::abs(G(a[i]) - G(b[i])) > tol ||
            std::abs(B(a[i]) - B(b[i])) > tol) {
            ++n;
        }
    }
    return n;
}

std::vector<uint32_t> ScreenshotPixels(IEngine& e, EngineBase& base) {
    int shot = e.Screenshot();
    const EngineBase::ImageBuffer* img = base.FindImage(shot);
    if (!img) return {};
    std::vector<uint32_t> px = img->pixels;
    e.ImageRelease(shot);
    return px;
}

class SdlRender : public testing::Test {
protected:
    void SetUp() override { SDLTEST_OPEN_WINDOW(sdl_, kW, kH); }
    SdlEngine sdl_;
};

TEST_F(SdlRender, SceneMatchesHeadlessRasterisation) {
    HeadlessEngine soft;
    EngineVideoMode mode;
    mode.width = kW;
    mode.height = kH;
    ASSERT_TRUE(soft.SetVideoMode(mode));
    DrawScene(soft, MakeChecker(soft), MakeHalves(soft));
    const std::vector<uint32_t>& want = soft.Framebuffer();

    DrawScene(sdl_, MakeChecker(sdl_), MakeHalves(sdl_));
    std::vector<uint32_t> got = ScreenshotPixels(sdl_, sdl_);
    ASSERT_EQ(got.size(), want.size());

    std::string first;
    int bad = CountMismatches(got, want, kW, kH, 6, first);
    if (bad > 0 || std::getenv("DELVORA_KEEP_PICTURES")) {
        sdltest::ScratchDir keep;
        soft.SaveFramebuffer("/tmp/delvora_sdl_scene_headless.png");
        int img = sdl_.ImageCreate(kW, kH);
        std::copy(got.begin(), got.end(), sdl_.ImageLock(img));
        sdl_.ImageUnlock(img);
        sdl_.ImageSave(img, u"/tmp/delvora_sdl_scene_gl.png");
    }
    EXPECT_EQ(bad, 0) << "first at " << first << "; pictures in /tmp/delvora_sdl_scene_*.png";
    // Edges aside, nearly every pixel is the same.
    EXPECT_LT(CountExactDifferences(got, want, 6), kW * kH / 50);

    // A few points checked by hand, so that both backends being wrong the same
    // way is caught too.
    auto at = [&](int x, int y) { return got[y * kW + x] & 0xffffff; };
    EXPECT_EQ(at(30, 30), 0xc82828u);            // red quad
    EXPECT_EQ(at(5, 5), 0x141e28u);              // background
    EXPECT_EQ(at(42, 90), 0xffff00u);            // mirrored: the right half shows on the left
    EXPECT_EQ(at(54, 90), 0x0000ffu);
    EXPECT_EQ(at(72, 95), 0xffffffu);            // mirrored vertically: the top row at the bottom
    EXPECT_EQ(at(190, 125) , 0x141e28u);         // outside the clip rectangle
    EXPECT_EQ(at(210, 140), 0xff8000u);          // inside it
    EXPECT_EQ(at(20, 145), 0x78828cu);           // additive: background + 100
    EXPECT_EQ(at(70, 70), 0xffffffu);            // the horizontal line
    EXPECT_EQ(at(70, 69), 0x141e28u);
}

TEST_F(SdlRender, ThousandsOfQuadsCostAHandfulOfDrawCalls) {
    HeadlessEngine soft;  // only for its image helpers' twin: the texture is made on the window's engine
    int checker = MakeChecker(sdl_);
    sdl_.FinishFrame(false);
    sdl_.Clear(0, 0, 0);
    for (int i = 0; i < 5000; ++i) {
        float x = static_cast<float>(i % 300), y = static_cast<float>((i / 300) * 10);
        sdl_.DrawImage(checker, x, y, 0);
    }
    sdl_.SetDrawColor(255, 0, 0, 255);
    for (int i = 0; i < 5000; ++i) Quad(sdl_, static_cast<float>(i % 300), 200, 2, 2);
    sdl_.FinishFrame(false);
    EXPECT_LE(sdl_.LastFrameDrawCalls(), 4);
    EXPECT_GE(sdl_.LastFrameDrawCalls(), 2);

    // Changing the texture, the blend mode or the clip cuts the batch.
    int halves = MakeHalves(sdl_);
    for (int i = 0; i < 10; ++i) sdl_.DrawImage(i % 2 ? checker : halves, 0, 0, 0);
    sdl_.SetBlendMode(kBlendAdditive);
    Quad(sdl_, 0, 0, 1, 1);
    sdl_.SetBlendMode(kBlendNormal);
    sdl_.FinishFrame(false);
    EXPECT_EQ(sdl_.LastFrameDrawCalls(), 11);
}

TEST_F(SdlRender, ScreenshotIsTheLastFinishedFrameBetweenFrames) {
    sdl_.Clear(10, 200, 30);
    sdl_.FinishFrame(true);
    std::vector<uint32_t> px = ScreenshotPixels(sdl_, sdl_);
    ASSERT_EQ(px.size(), static_cast<size_t>(kW * kH));
    EXPECT_EQ(px[0], 0xff0ac81eu);
    EXPECT_EQ(px[kW * kH - 1], 0xff0ac81eu);

    // Image data: textures follow their updates, and a shot saves as PNG.
    sdltest::ScratchDir dir;
    int img = sdl_.ImageCreate(2, 2);
    std::fill_n(sdl_.ImageLock(img), 4, Argb(255, 255, 0, 0));
    sdl_.ImageUnlock(img);
    int tex = sdl_.TextureFromImage(img, 0);
    ASSERT_GE(tex, 0);
    std::fill_n(sdl_.ImageLock(img), 4, Argb(255, 0, 0, 255));
    sdl_.ImageUnlock(img);
    EXPECT_TRUE(sdl_.TextureUpdate(tex, img));
    sdl_.Clear(0, 0, 0);
    sdl_.DrawImageRotated(tex, 50, 50, 0.0f, 10.0f, 10.0f, 0);
    int shot = sdl_.Screenshot();
    EXPECT_EQ(sdl_.FindImage(shot)->pixels[50 * kW + 50], 0xff0000ffu);
    std::string png = dir.File("shot.png");
    EXPECT_TRUE(sdl_.ImageSave(shot, sdltest::Wide(png).c_str()));
    int loaded = sdl_.ImageLoad(sdltest::Wide(png).c_str());
    int w = 0, h = 0;
    EXPECT_TRUE(sdl_.ImageGetSize(loaded, w, h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    sdl_.TextureRelease(tex);
    EXPECT_FALSE(sdl_.TextureGetSize(tex, w, h));
    EXPECT_EQ(sdl_.DrawImage(tex, 0, 0, 0), 0);
}

TEST(SdlWindow, TexturesMadeBeforeTheWindowAppearWithIt) {
    SdlEngine e;
    if (!e.VideoAvailable()) GTEST_SKIP() << "no display";
    int img = e.ImageCreate(4, 4);
    std::fill_n(e.ImageLock(img), 16, Argb(255, 0, 255, 0));
    e.ImageUnlock(img);
    int tex = e.TextureFromImage(img, 0);
    ASSERT_GE(tex, 0);
    EXPECT_FALSE(e.HasWindow());
    EngineVideoMode mode;
    e.GetVideoMode(mode);
    EXPECT_GT(mode.width, 0);
    mode.width = 100;
    mode.height = 80;
    if (!e.SetVideoMode(mode)) GTEST_SKIP() << "no window";
    EXPECT_TRUE(e.HasWindow());
    e.GetVideoMode(mode);
    EXPECT_EQ(mode.width, 100);
    EXPECT_EQ(mode.height, 80);
    EXPECT_FALSE(mode.fullscreen);
    e.Clear(0, 0, 0);
    e.DrawImageRotated(tex, 50, 40, 0.0f, 4.0f, 4.0f, 0);
    std::vector<uint32_t> px = ScreenshotPixels(e, e);
    ASSERT_EQ(px.size(), 100u * 80u);
    EXPECT_EQ(px[40 * 100 + 50], 0xff00ff00u);
    EngineVideoMode listed;
    EXPECT_FALSE(e.GetVideoModeAt(-1, listed));
    EXPECT_FALSE(e.GetVideoModeAt(e.GetVideoModeCount(), listed));
    EXPECT_FALSE(e.SetVideoMode(EngineVideoMode{0, 0, 32, false}));
    // A display without a mode list (SDL's offscreen driver) has no full screen.
    if (e.GetVideoModeCount() == 0) return;
    ASSERT_TRUE(e.GetVideoModeAt(0, listed));
    EXPECT_GT(listed.width, 0);
    EXPECT_GT(listed.height, 0);

    // Full screen in the display's own mode, then back to a window.
    ASSERT_TRUE(e.SetVideoMode(EngineVideoMode{listed.width, listed.height, 32, true}));
    e.PumpEvents();
    e.GetVideoMode(mode);
    EXPECT_TRUE(mode.fullscreen);
    EXPECT_EQ(mode.width, listed.width);
    EXPECT_EQ(mode.height, listed.height);
    ASSERT_TRUE(e.SetVideoMode(EngineVideoMode{200, 120, 32, false}));
    e.PumpEvents();
    e.GetVideoMode(mode);
    EXPECT_FALSE(mode.fullscreen);
    EXPECT_EQ(mode.width, 200);
    EXPECT_EQ(mode.height, 120);
}

}  // namespace

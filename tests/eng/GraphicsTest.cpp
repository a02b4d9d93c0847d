// The 2D drawing primitives, checked on the headless backend's draw list,
// the nine-piece border builder and the colour and name mix-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "eng/engColoredItem.h"
#include "eng/engGraphics.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::Argb;

class GraphicsTest : public EngineTest {
protected:
    // Bound to the graphics singleton when the fixture is constructed, so every test draws through
    // the same object.
    engGraphics& g = *engGraphics::Instance();

    // A texture of the given size (its pixels do not matter here).
    int Texture(int w, int h) { return MakeTexture(w, h, std::vector<uint32_t>(size_t(w) * h, 0xffffffffu)); }
};

TEST_F(GraphicsTest, ColourGoesToTheEngine)
{
    g.SetColor(TBaseColor<int>(10, 20, 30, 40));
    EXPECT_EQ(g.GetColor(), TBaseColor<int>(10, 20, 30, 40));
    // The three-channel form takes alpha as a separate argument.
    g.SetColor(TBaseColor3<int>(1, 2, 3), 128);
    EXPECT_EQ(g.GetColor(), TBaseColor<int>(1, 2, 3, 128));

    g.SetColor(TBaseColor<int>(255, 128, 0, 255));
    // Each channel is multiplied by the draw colour's and divided by 255: 128*255/255 = 128,
    // 128*128/255 = 64 after truncation, 255*0 = 0 and alpha 0*255 = 0.
    EXPECT_EQ(ModulateWithDrawColor(TBaseColor<int>(128, 128, 255, 0)), TBaseColor<int>(128, 64, 0, 0));
}

TEST_F(GraphicsTest, ScreenSizeAndFps)
{
    // Without an application object the video mode answers.
    EXPECT_EQ(g.GetScreenSize(), vec2<int>(1280, 720));
    // The frame rate given back is the engine's frames-per-second setting.
    EXPECT_EQ(g.GetFps(), engine->GetIntSetting(kIntFramesPerSecond));
}

TEST_F(GraphicsTest, RectanglesAndLines)
{
    // A filled rectangle is one quad and an outline is four lines, so with the line and the
    // FillRect the list holds 1 + 4 + 1 + 1 = 7 records.
    g.DrawRect(10, 20, 30, 40, true);
    g.DrawRect(10, 20, 30, 40, false);
    g.DrawLine(vec2<float>(1, 2), vec2<float>(3, 4));
    g.FillRect(vec2<int>(5, 6));

    const auto& d = Draws();
    ASSERT_EQ(d.size(), 7u);
    EXPECT_STREQ(d[0].call, "DrawQuad");
    // x 10, y 20, width 30 and height 40 give corners at x 10 and 40, y 20 and 60, in the order
    // top-left, top-right, bottom-right, bottom-left.
    const float fx[4] = {10, 40, 40, 10}, fy[4] = {20, 20, 60, 60};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d[0].vertices[i].x, fx[i]);
        EXPECT_EQ(d[0].vertices[i].y, fy[i]);
    }
    // The outline runs clockwise from the top-left corner.
    const float lines[4][4] = {{10, 20, 40, 20}, {40, 20, 40, 60}, {40, 60, 10, 60}, {10, 60, 10, 20}};
    for (int i = 0; i < 4; ++i) {
        const auto& r = d[1 + i];
        EXPECT_STREQ(r.call, "DrawLine");
        EXPECT_EQ(r.vertices[0].x, lines[i][0]);
        EXPECT_EQ(r.vertices[0].y, lines[i][1]);
        EXPECT_EQ(r.vertices[1].x, lines[i][2]);
        EXPECT_EQ(r.vertices[1].y, lines[i][3]);
    }
    // The line's end point is (3, 4).
    EXPECT_EQ(d[5].vertices[1].x, 3.0f);
    EXPECT_STREQ(d[6].call, "DrawQuad");
    // FillRect given only a size puts its third vertex at that size, (5, 6).
    EXPECT_EQ(d[6].vertices[2].x, 5.0f);
    EXPECT_EQ(d[6].vertices[2].y, 6.0f);
}

TEST_F(GraphicsTest, CircleSegments)
{
    struct Case {
        float r;
        size_t segments;
    };
    // Too small, negative and NaN radii draw nothing; a radius of 1 gives 6 segments and 2 gives
    // 12, so the count grows with the radius.
    const Case cases[] = {{0.1f, 0}, {-3.0f, 0}, {std::nanf(""), 0}, {1.0f, 6}, {2.0f, 12}};
    for (const Case& c : cases) {
        engine->ClearDrawList();
        g.DrawCircle(50, 60, c.r);
        ASSERT_EQ(Draws().size(), c.segments) << c.r;
        if (c.segments == 0)
            continue;
        // Starts at (cx + r, cy) and closes on it; segments join.
        EXPECT_EQ(Draws().front().vertices[0].x, 50 + c.r);
        EXPECT_EQ(Draws().front().vertices[0].y, 60.0f);
        // Near rather than equal, since the closing point is computed and may round differently
        // from the start point.
        EXPECT_NEAR(Draws().back().vertices[1].x, 50 + c.r, 1e-4f);
        EXPECT_NEAR(Draws().back().vertices[1].y, 60.0f, 1e-4f);
        // Each segment starts at the x where the one before it ended.
        for (size_t i = 1; i < Draws().size(); ++i)
            EXPECT_EQ(Draws()[i].vertices[0].x, Draws()[i - 1].vertices[1].x);
    }
}

TEST_F(GraphicsTest, TrianglesAndQuadsByHandle)
{
    const int tex = Texture(4, 4);
    // Vertices are x, y, u, v; plain keeps its default handle and draws untextured, while textured
    // differs only by its handle.
    engTriangle plain;
    plain.v[0] = {0, 0, 0, 0};
    plain.v[1] = {10, 0, 1, 0};
    plain.v[2] = {0, 10, 0, 1};
    engTriangle textured = plain;
    textured.handle = tex;
    g.DrawTriangle(plain);
    g.DrawTriangle(textured);

    std::vector<engColoredTriangle> coloured(2);
    coloured[0].triangle = plain;
    coloured[0].color = TBaseColor<int>(255, 0, 0, 255);
    coloured[1].triangle = plain;
    coloured[1].color = TBaseColor<int>(0, 0, 255, 128);
    // Each coloured triangle sets the draw colour before drawing, so the second one's colour is
    // still set afterwards.
    g.DrawColoredTriangles(coloured);

    engQuad q;
    q.v[0] = {0, 0, 0.25f, 0};
    q.v[1] = {8, 0, 1, 0};
    q.v[2] = {8, 8, 1, 1};
    q.v[3] = {0, 8, 0.25f, 1};
    engQuad tq = q;
    tq.handle = tex;
    // One untextured and one textured quad in one call give two records in that order.
    g.DrawQuads(std::vector<engQuad>{q, tq});

    const auto& d = Draws();
    // Two triangles, two coloured triangles and two quads make 6 records.
    ASSERT_EQ(d.size(), 6u);
    EXPECT_STREQ(d[0].call, "DrawTriangle");
    EXPECT_STREQ(d[1].call, "DrawTriangleTextured");
    EXPECT_EQ(d[1].texture, tex);
    EXPECT_EQ(d[1].vertices[2].v, 1.0f);
    EXPECT_EQ(d[2].color[0], 255);
    EXPECT_EQ(d[3].color[2], 255);
    EXPECT_EQ(d[3].color[3], 128);
    EXPECT_EQ(g.GetColor(), TBaseColor<int>(0, 0, 255, 128)) << "the last element's colour stays";
    EXPECT_STREQ(d[4].call, "DrawQuad");
    EXPECT_STREQ(d[5].call, "DrawQuadTextured");
    EXPECT_EQ(d[5].vertices[0].u, 0.25f);
}

TEST_F(GraphicsTest, QuadHelpers)
{
    std::vector<engQuad> out;
    // The destination is 4 x 2 at (10, 20); u and v come from an 8 x 4 cell at (8, 4) in a 32 x 16
    // texture: u runs 8/32 = 0.25 to 16/32 = 0.5 and v 4/16 = 0.25 to 8/16 = 0.5.
    g.AddQuad(vec2<float>(10, 20), vec2<float>(4, 2), vec2<float>(8, 4), vec2<float>(8, 4), vec2<float>(32, 16), out);
    ASSERT_EQ(out.size(), 1u);
    const engQuad& q = out[0];
    // AddQuad leaves the handle at -1 for the caller to set.
    EXPECT_EQ(q.handle, -1);
    const engVertex expected[4] = {{10, 20, 0.25f, 0.25f}, {14, 20, 0.5f, 0.25f}, {14, 22, 0.5f, 0.5f},
                                   {10, 22, 0.25f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q.v[i].x, expected[i].x);
        EXPECT_EQ(q.v[i].y, expected[i].y);
        EXPECT_EQ(q.v[i].u, expected[i].u);
        EXPECT_EQ(q.v[i].v, expected[i].v);
    }
    // The centre is the mean of the corners: x (10 + 14)/2 = 12, y (20 + 22)/2 = 21.
    EXPECT_EQ(engGraphics::GetQuadCentre(q), vec2<float>(12, 21));

    engQuad moved = q;
    Matrix3 m = Matrix3::Translation(vec2<float>(-10, 5));
    // With m[0] as the x scale, vertex 1 at (14, 20) becomes (2*14 - 10, 20 + 5) = (18, 25);
    // texture coordinates stay.
    m.m[0] = 2;  // x doubled, then moved
    engGraphics::TransformQuad(moved, m);
    EXPECT_EQ(moved.v[1].x, 18.0f);
    EXPECT_EQ(moved.v[1].y, 25.0f);
    EXPECT_EQ(moved.v[1].u, 0.5f);

    engTriangle t;
    t.v[0] = {1, 1, 0.5f, 0.5f};
    t.handle = 7;
    // Only positions move: (1, 1) becomes (4, 5), and u, v and the handle are kept.
    engGraphics::TransformTriangle(t, Matrix3::Translation(vec2<float>(3, 4)));
    EXPECT_EQ(t.v[0].x, 4.0f);
    EXPECT_EQ(t.v[0].y, 5.0f);
    EXPECT_EQ(t.handle, 7);
}

// ---- The nine-piece border builder ---------------------------------------------

struct Rect {
    float x0, y0, x1, y1;
};

// Source cells of a 17 x 11 image cut into columns 4, 8, 5 and rows 3, 6, 2.
engBorderDesc Desc(uint8_t mask, int scale)
{
    // The cell sizes add up to the image: 4 + 8 + 5 = 17 wide and 3 + 6 + 2 = 11 high.
    engBorderDesc d;
    d.mask = mask;
    d.scale = scale;
    d.left = 4;
    d.centreWidth = 8;
    d.right = 5;
    d.top = 3;
    d.centreHeight = 6;
    d.bottom = 2;
    return d;
}

// For a 40 x 30 target: destination and source (pixels) of the nine pieces.
const Rect kDest[9] = {
    {-20, -15, -16, -12}, {-16, -15, 15, -12}, {15, -15, 20, -12},
    {-20, -12, -16, 13},  {-16, -12, 15, 13},  {15, -12, 20, 13},
    {-20, 13, -16, 15},   {-16, 13, 15, 15},   {15, 13, 20, 15},
};
// Pieces are numbered row by row as in kDest; dividing these pixels by 17 and 11 gives the
// expected u and v.
const Rect kSrc[9] = {
    {0, 0, 4, 3}, {4, 0, 12, 3}, {12, 0, 17, 3},
    {0, 3, 4, 9}, {4, 3, 12, 9}, {12, 3, 17, 9},
    {0, 9, 4, 11}, {4, 9, 12, 11}, {12, 9, 17, 11},
};

// Gives a draw's piece number 1 to 9 by its top-left and bottom-right corners, or 0 if none match;
// kDest centres the 40 x 30 target on the origin, so x runs -20, -16 after the 4-pixel column, 15
// before the 5-pixel column, and 20.
int PieceOf(const HeadlessEngine::DrawRecord& r)
{
    for (int i = 0; i < 9; ++i) {
        if (r.vertices[0].x == kDest[i].x0 && r.vertices[0].y == kDest[i].y0 && r.vertices[2].x == kDest[i].x1 &&
            r.vertices[2].y == kDest[i].y1)
            return i + 1;
    }
    return 0;
}

TEST_F(GraphicsTest, BorderPiecesMatchTheirCells)
{
    const int tex = Texture(17, 11);
    std::vector<engQuad> quads;
    // At scale 1 the corners keep their pixel sizes and the middles stretch: 40 - 4 - 5 = 31 wide
    // and 30 - 3 - 2 = 25 high.
    ASSERT_TRUE(g.BuildBorderQuads(tex, Desc(engBorderDesc::kAll, 1), vec2<float>(40, 30), quads));
    ASSERT_EQ(quads.size(), 9u);
    // The handle is set here so that DrawQuads takes the textured path for every piece.
    for (engQuad& q : quads) {
        EXPECT_EQ(q.handle, -1);
        q.handle = tex;
    }
    g.DrawQuads(quads);

    const auto draws = DrawsOf("DrawQuadTextured");
    ASSERT_EQ(draws.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        const auto& v = draws[size_t(i)]->vertices;
        SCOPED_TRACE(i + 1);
        // Corners left-top, right-top, right-bottom, left-bottom.
        EXPECT_EQ(v[0].x, kDest[i].x0);
        EXPECT_EQ(v[0].y, kDest[i].y0);
        EXPECT_EQ(v[1].x, kDest[i].x1);
        EXPECT_EQ(v[1].y, kDest[i].y0);
        EXPECT_EQ(v[2].x, kDest[i].x1);
        EXPECT_EQ(v[2].y, kDest[i].y1);
        EXPECT_EQ(v[3].x, kDest[i].x0);
        EXPECT_EQ(v[3].y, kDest[i].y1);
        // Texture coordinates are source pixels divided by the 17 x 11 texture size.
        EXPECT_FLOAT_EQ(v[0].u, kSrc[i].x0 / 17);
        EXPECT_FLOAT_EQ(v[0].v, kSrc[i].y0 / 11);
        EXPECT_FLOAT_EQ(v[2].u, kSrc[i].x1 / 17);
        EXPECT_FLOAT_EQ(v[2].v, kSrc[i].y1 / 11);
        EXPECT_FLOAT_EQ(v[1].u, kSrc[i].x1 / 17);
        EXPECT_FLOAT_EQ(v[3].v, kSrc[i].y1 / 11);
    }
}

TEST_F(GraphicsTest, BorderMaskChoosesPieces)
{
    const int tex = Texture(17, 11);
    using B = engBorderDesc;
    struct Case {
        uint8_t mask;
        std::vector<int> pieces;
    };
    // Every corner comes with either of its two edges, the bottom-right one
    // included.
    const Case cases[] = {
        {0, {}},
        {B::kTop, {1, 2, 3}},
        {B::kBottom, {7, 8, 9}},
        {B::kLeft, {1, 4, 7}},
        {B::kRight, {3, 6, 9}},
        {B::kCentre, {5}},
        {B::kRight | B::kBottom, {3, 6, 7, 8, 9}},
        {B::kAll, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    // Pieces come back in draw order; right plus bottom gives 3, 6, 9 from the right column and 7,
    // 8 from the bottom row, with corner 9 only once.
    for (const Case& c : cases) {
        engine->ClearDrawList();
        std::vector<engQuad> quads;
        ASSERT_TRUE(g.BuildBorderQuads(tex, Desc(c.mask, 1), vec2<float>(40, 30), quads));
        g.DrawQuads(quads);
        std::vector<int> got;
        for (const auto& r : Draws())
            got.push_back(PieceOf(r));
        // The whole vector is compared, so both the set of pieces and their order count.
        EXPECT_EQ(got, c.pieces) << "mask " << int(c.mask);
    }
}

TEST_F(GraphicsTest, BorderSmallerThanItsFrameKeepsTheCorners)
{
    const int tex = Texture(17, 11);
    std::vector<engQuad> quads;
    // spanW = 6 - 4 - 5 < 0, spanH = 30 - 5 > 0.
    ASSERT_TRUE(g.BuildBorderQuads(tex, Desc(engBorderDesc::kAll, 1), vec2<float>(6, 30), quads));
    ASSERT_EQ(quads.size(), 6u);  // four corners, left and right edges
    // The right corners start at W/2 - R = -2, left of the left corners' end (1): they overlap.
    EXPECT_EQ(quads[0].v[1].x, 1.0f);
    EXPECT_EQ(quads[1].v[0].x, -2.0f);
}

TEST_F(GraphicsTest, BorderRepeatTilesFromTheStart)
{
    engBorderDesc d;
    d.mask = engBorderDesc::kTop;
    // With scale 0 the middle strips repeat their cell at its pixel size instead of stretching.
    d.scale = 0;
    d.left = 2;
    d.centreWidth = 10;
    d.right = 3;
    d.top = 2;
    d.centreHeight = 4;
    d.bottom = 2;
    const int tex = Texture(15, 8);
    std::vector<engQuad> quads;
    // 25 pixels hold two whole 10-pixel tiles and a 5-pixel remainder.
    ASSERT_TRUE(g.BuildBorderQuads(tex, d, vec2<float>(30, 8), quads));  // spanW = 25
    ASSERT_EQ(quads.size(), 5u);  // corner, three tiles, corner
    const float widths[3] = {10, 10, 5};
    // Tiles start at -15, half of 30, plus the 2-pixel left corner.
    float x = -15 + 2;
    for (int i = 0; i < 3; ++i) {
        const engQuad& t = quads[size_t(1 + i)];
        EXPECT_EQ(t.v[0].x, x);
        EXPECT_EQ(t.v[1].x - t.v[0].x, widths[i]);
        EXPECT_FLOAT_EQ(t.v[0].u, 2.0f / 15);
        EXPECT_FLOAT_EQ(t.v[1].u, (2.0f + widths[i]) / 15);  // the last shows only the cell's first 5 pixels
        // The top strip samples down to the bottom of the 2-pixel top row, v = 2/8.
        EXPECT_FLOAT_EQ(t.v[2].v, 2.0f / 8);
        x += widths[i];
    }

    // The centre tiles as a grid, row by row.
    d.mask = engBorderDesc::kCentre;
    quads.clear();
    // Height 11 leaves 11 - 2 - 2 = 7 rows: one tile row of 4 and one of 3, each split 10, 10, 5
    // across the 25-pixel width.
    ASSERT_TRUE(g.BuildBorderQuads(tex, d, vec2<float>(30, 11), quads));  // spanH = 7
    ASSERT_EQ(quads.size(), 6u);
    const float w[6] = {10, 10, 5, 10, 10, 5}, h[6] = {4, 4, 4, 3, 3, 3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(quads[size_t(i)].v[2].x - quads[size_t(i)].v[0].x, w[i]) << i;
        EXPECT_EQ(quads[size_t(i)].v[2].y - quads[size_t(i)].v[0].y, h[i]) << i;
        EXPECT_FLOAT_EQ(quads[size_t(i)].v[0].v, 2.0f / 8) << "every tile samples the cell from its top";
    }
}

TEST_F(GraphicsTest, BorderRepeatWithAnEmptyCellEnds)
{
    engBorderDesc d;
    d.mask = engBorderDesc::kAll;
    d.scale = 0;
    d.left = d.right = d.top = d.bottom = 2;
    d.centreWidth = 0;
    // A zero width and a negative height cannot be tiled, and the builder must still return.
    d.centreHeight = -3;
    const int tex = Texture(4, 4);
    std::vector<engQuad> quads;
    ASSERT_TRUE(g.BuildBorderQuads(tex, d, vec2<float>(100, 100), quads));
    EXPECT_EQ(quads.size(), 9u);  // each strip one stretched piece
    quads.clear();
    d.centreWidth = 1;
    d.centreHeight = 1;
    // An infinite target width with a 1-pixel cell must also return; only a non-empty result is
    // checked.
    ASSERT_TRUE(g.BuildBorderQuads(tex, d, vec2<float>(std::numeric_limits<float>::infinity(), 8), quads));
    EXPECT_FALSE(quads.empty());
}

TEST_F(GraphicsTest, BorderFailsForAnUnknownImage)
{
    std::vector<engQuad> quads(1);
    // 12345 names no texture, so the call fails and leaves the output vector at its one element.
    EXPECT_FALSE(g.BuildBorderQuads(12345, Desc(engBorderDesc::kAll, 1), vec2<float>(40, 30), quads));
    EXPECT_EQ(quads.size(), 1u);
}

// ---- Mix-ins ----------------------------------------------------------------------

struct CountingItem : engColoredItem, engNamedItem {
    // Count the change hooks of the two mix-ins.
    int colourChanges = 0;
    int nameChanges = 0;
    void OnColorChanged() override { ++colourChanges; }
    void OnNameChanged() override { ++nameChanges; }
};

TEST(MixinTest, ColourStoredAsGiven)
{
    CountingItem item;
    // A new item is opaque white.
    EXPECT_EQ(item.GetColor(), TBaseColor<int>(255, 255, 255, 255));
    // Channels out of 0..255 are stored as given, and the three-value form sets alpha to 255.
    item.SetColor(300, -5, 0);
    EXPECT_EQ(item.GetColor(), TBaseColor<int>(300, -5, 0, 255));
    item.SetColor(1, 2, 3, 4);
    EXPECT_EQ(item.GetColor(), TBaseColor<int>(1, 2, 3, 4));
    item.SetColor(TBaseColor3<int>(7, 8, 9));
    EXPECT_EQ(item.GetColor(), TBaseColor<int>(7, 8, 9, 255));
    item.SetColor(TBaseColor<int>(5, 6, 7, 8));
    // One notification for each of the four SetColor calls here.
    EXPECT_EQ(item.colourChanges, 4);
    // The non-const GetColor returns a reference, so writing through it changes the stored colour.
    item.GetColor().a = 99;  // changed in place
    EXPECT_EQ(static_cast<const CountingItem&>(item).GetColor().a, 99);
}

TEST(MixinTest, NameChangesOnlyWhenDifferent)
{
    CountingItem item;
    item.SetName("button");
    // Setting the same name again sends no notification; the comparison is case-sensitive, as the
    // change to "Button" shows.
    item.SetName("button");
    EXPECT_EQ(item.nameChanges, 1);
    item.SetName("Button");
    EXPECT_EQ(item.nameChanges, 2);
    EXPECT_EQ(item.GetName(), "Button");
}

}  // namespace

// Transforms with their cached matrix, and the oriented boxes built from them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eng/engImage.h"
#include "eng/layout/engOBB.h"
#include "eng/layout/engTransform.h"
#include "tests/support/TestSupport.h"

namespace {

// Counts how often each change hook fires, so the tests can check that a setter returns true
// exactly when it also fires its hook.
struct CountingTransform : engTransform {
    int position = 0, angle = 0, scale = 0;
    void OnPositionChanged() override { ++position; }
    void OnAngleChanged() override { ++angle; }
    void OnScaleChanged() override { ++scale; }
};

TEST(TransformTest, AngleIsKeptInOneTurn)
{
    struct Case {
        float given, stored;
        bool changed;
    };
    // Applied in order to one transform that starts at 0.
    const Case cases[] = {
        {720, 0, false}, {-90, 270, true}, {270, 270, false}, {450, 90, true},
        {-0.00001f, 0, true}, {359.5f, 359.5f, true}, {-720, 0, true},
    };
    // The cases share one transform, so each expected value depends on the one before. For
    // example, 720 from 0 wraps to 0 and is no change; -90 wraps to 270; 450 wraps to 90; then
    // -0.00001 from 90 is stored as 0 and counts as a change.
    CountingTransform t;
    int changes = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(t.SetAngle(c.given), c.changed) << c.given;
        EXPECT_FLOAT_EQ(t.GetAngle(), c.stored) << c.given;
        EXPECT_GE(t.GetAngle(), 0.0f);
        EXPECT_LT(t.GetAngle(), 360.0f);
        changes += c.changed ? 1 : 0;
    }
    // The hook count must equal the number of true returns, so no false return may fire the hook.
    EXPECT_EQ(t.angle, changes);
    EXPECT_FALSE(t.SetAngle(std::nanf("")));
    EXPECT_FALSE(t.SetAngle(INFINITY));
}

TEST(TransformTest, ScaleMustBePositive)
{
    CountingTransform t;
    // Zero, negative and NaN components are refused, and so is the unchanged default of (1, 1).
    // None of these fire the hook; only the accepted (2, 0.5) does.
    EXPECT_FALSE(t.SetScale(vec2<float>(0, 2)));
    EXPECT_FALSE(t.SetScale(vec2<float>(-1, 1)));
    EXPECT_FALSE(t.SetScale(vec2<float>(1, std::nanf(""))));
    EXPECT_FALSE(t.SetScale(vec2<float>(1, 1)));  // unchanged
    EXPECT_EQ(t.scale, 0);
    EXPECT_TRUE(t.SetScale(vec2<float>(2, 0.5f)));
    EXPECT_EQ(t.scale, 1);
    EXPECT_EQ(t.GetScale(), vec2<float>(2, 0.5f));

    // The default position is (0, 0), so setting it again is not a change.
    EXPECT_FALSE(t.SetPosition(vec2<float>(0, 0)));
    EXPECT_TRUE(t.SetPosition(vec2<float>(1, 0)));
    EXPECT_EQ(t.position, 1);
}

TEST(TransformTest, MatrixScalesThenTurnsThenMoves)
{
    engTransform t;
    // A new transform starts dirty. GetMatrix rebuilds the matrix (identity here) and clears the
    // flag, so the two checks must come in this order.
    EXPECT_TRUE(t.IsDirty());
    EXPECT_EQ(t.GetMatrix(), Matrix3());
    EXPECT_FALSE(t.IsDirty());

    t.SetPosition(vec2<float>(10, 20));
    t.SetScale(vec2<float>(2, 3));
    t.SetAngle(90);
    EXPECT_TRUE(t.IsDirty());
    // Worked: (1, 0) scales to (2, 0), turns to (0, -2) and moves to (10, 18). (0, 1) scales to
    // (0, 3), turns to (3, 0) and moves to (13, 20).
    const Matrix3& m = t.GetMatrix();
    // The x axis turns towards the top of the screen (y grows downwards).
    const vec2<float> x = m.Transform(vec2<float>(1, 0));
    EXPECT_NEAR(x.x, 10.0f, 1e-5f);
    EXPECT_NEAR(x.y, 18.0f, 1e-5f);
    const vec2<float> y = m.Transform(vec2<float>(0, 1));
    EXPECT_NEAR(y.x, 13.0f, 1e-5f);
    EXPECT_NEAR(y.y, 20.0f, 1e-5f);
    EXPECT_NEAR(t.GetRotation().m[1], 1.0f, 1e-6f);

    // A copy takes the cached matrix and the flag.
    engTransform copy = t;
    EXPECT_FALSE(copy.IsDirty());
    EXPECT_EQ(copy.GetMatrix(), m);

    // At 30 degrees the rotation's m[1] is sin 30 = 0.5, and the matrix's m[3] is -0.5.
    engTransform made(vec2<float>(1, 2), 30, vec2<float>(1, 1));
    EXPECT_NEAR(made.GetRotation().m[1], 0.5f, 1e-6f);
    EXPECT_NEAR(made.GetMatrix().m[3], -0.5f, 1e-6f);
}

// The size has to be set before SetFromTransform, because the box's edges are built only by the
// transform step.
engOBB BoxFrom(const vec2<float>& size, const engTransform& t)
{
    engOBB box;
    box.SetSize(size);
    box.SetFromTransform(t);
    return box;
}

TEST(OBBTest, ContainsIsStrict)
{
    // The box is 100 x 50 around the origin, so its half extents are 50 and 25. Points exactly on
    // an edge, such as (50, 0) and (0, 25), count as outside.
    engOBB box = BoxFrom(vec2<float>(100, 50), engTransform());
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {0, 0, true}, {49, 24, true}, {-49.9f, -24.9f, true},
        {50, 0, false}, {0, 25, false}, {-50, 0, false}, {51, 0, false}, {0, -30, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_TRUE(box.Contains(int32_t(10), int32_t(10)));

    // Only the size set: the edges are not built yet.
    engOBB fresh;
    fresh.SetSize(100, 50);
    EXPECT_FALSE(fresh.Contains(0.0f, 0.0f));
    // The bounds already follow the size even though Contains fails: the left is -50 and the
    // height is 50.
    EXPECT_EQ(fresh.GetBounds().x, -50.0f);
    EXPECT_EQ(fresh.GetBounds().h, 50.0f);
}

TEST(OBBTest, TurnedBox)
{
    engTransform t;
    t.SetPosition(vec2<float>(200, 100));
    t.SetAngle(90);
    // Turned a quarter at (200, 100), the extents swap to 50 x 100. The left edge is 200 - 25 =
    // 175 and the top is 100 - 50 = 50.
    engOBB box = BoxFrom(vec2<float>(100, 50), t);
    EXPECT_NEAR(box.GetBoundsSize().x, 50.0f, 1e-3f);
    EXPECT_NEAR(box.GetBoundsSize().y, 100.0f, 1e-3f);
    EXPECT_NEAR(box.GetBounds().x, 175.0f, 1e-3f);
    EXPECT_NEAR(box.GetBounds().y, 50.0f, 1e-3f);
    EXPECT_EQ(box.GetCenter(), vec2<float>(200, 100));
    EXPECT_EQ(box.GetAngle(), 90.0f);
    EXPECT_NEAR(box.GetAxisX().x, 0.0f, 1e-5f);
    EXPECT_NEAR(box.GetAxisX().y, -1.0f, 1e-5f);
    // (200, 145) lies within the turned half length of 50. (240, 100) is past the turned half
    // width of 25.
    EXPECT_TRUE(box.Contains(200.0f, 145.0f));
    EXPECT_FALSE(box.Contains(240.0f, 100.0f));
    // Edge indices wrap modulo 4, negative ones included: 5 maps to 1 and -1 maps to 3.
    EXPECT_EQ(box.GetEdge(5).start, box.GetEdge(1).start);
    EXPECT_EQ(box.GetEdge(-1).start, box.GetEdge(3).start);

    // The box's right side is at 225, so a rectangle starting there touches it and counts as
    // overlapping.
    EXPECT_TRUE(box.OverlapsBounds(225, 0, 10, 50));  // touching
    EXPECT_FALSE(box.OverlapsBounds(225.1f, 0, 10, 50));
}

TEST(OBBTest, FromMatrixDerivesAngleAndScale)
{
    // The angles include ones past 180, so the angle read back from the matrix is checked across
    // the whole turn. The edges must match the transform-built box exactly.
    for (float angle : {0.0f, 30.0f, 90.0f, 200.0f, 315.0f}) {
        engTransform t;
        t.SetPosition(vec2<float>(5, 6));
        t.SetAngle(angle);
        t.SetScale(vec2<float>(2, 3));
        engOBB fromMatrix;
        fromMatrix.SetSize(10, 10);
        fromMatrix.SetFromMatrix(t.GetMatrix());
        engOBB fromTransform = BoxFrom(vec2<float>(10, 10), t);
        EXPECT_NEAR(fromMatrix.GetAngle(), angle, 1e-3f) << angle;
        EXPECT_NEAR(fromMatrix.GetScale().x, 2.0f, 1e-5f);
        EXPECT_NEAR(fromMatrix.GetScale().y, 3.0f, 1e-5f);
        EXPECT_NEAR(fromMatrix.GetCenter().x, 5.0f, 1e-5f);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(fromMatrix.GetEdge(i).start, fromTransform.GetEdge(i).start);
        }
    }
    engOBB collapsed;
    collapsed.SetSize(1, 1);
    // Zeroing m[0] and m[3] leaves the x axis with no length; the derived angle then falls back to
    // 0.
    Matrix3 zero;
    zero.m[0] = zero.m[3] = 0;
    collapsed.SetFromMatrix(zero);
    EXPECT_EQ(collapsed.GetAngle(), 0.0f);
}

TEST(OBBTest, Intersections)
{
    auto box = [](float x, float y, float angle, float w, float h) {
        engTransform t;
        t.SetPosition(vec2<float>(x, y));
        t.SetAngle(angle);
        return BoxFrom(vec2<float>(w, h), t);
    };
    struct Case {
        engOBB a, b;
        bool hit;
        const char* name;
    };
    // Near the corner: the diamond's half diagonal is about 7.07, so its nearest corner sits at
    // (3.93, 3.93) from its centre, i.e. at about (6, 6), outside the square's corner at (5, 5).
    // Centred at (11, 0), its left corner reaches 3.93, inside the square.
    const Case cases[] = {
        {box(0, 0, 0, 10, 10), box(10, 0, 0, 10, 10), true, "edges touch"},
        {box(0, 0, 0, 10, 10), box(10.01f, 0, 0, 10, 10), false, "apart in x"},
        {box(0, 0, 0, 10, 10), box(3, 3, 0, 2, 2), true, "inside"},
        // A diamond whose corner points at a square: apart although their
        // bounds overlap.
        {box(0, 0, 0, 10, 10), box(11, 11, 45, 10, 10), false, "diamond near a corner"},
        {box(0, 0, 0, 10, 10), box(11, 0, 45, 10, 10), true, "diamond corner enters"},
        {box(0, 0, 30, 40, 2), box(0, 10, 0, 2, 2), false, "thin turned bar above"},
    };
    // Each pair is tested both ways, so Intersects must give the same answer in either order.
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Intersects(c.b), c.hit) << c.name;
        EXPECT_EQ(c.b.Intersects(c.a), c.hit) << c.name;
    }
}

TEST(OBBTest, Classify)
{
    const vec2<float> s(0, 0), e(10, 0);
    struct Case {
        vec2<float> p;
        engOBB::PointClass expected;
    };
    // Against the segment from (0, 0) to (10, 0), positive y is the left. Points on the line are
    // split into behind, at start, between, at end and beyond.
    const Case cases[] = {
        {{5, 1}, engOBB::kLeft},    {{5, -1}, engOBB::kRight},  {{-1, 0}, engOBB::kBehind},
        {{11, 0}, engOBB::kBeyond}, {{0, 0}, engOBB::kAtStart}, {{10, 0}, engOBB::kAtEnd},
        {{4, 0}, engOBB::kBetween},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engOBB::Classify(c.p, s, e), c.expected) << c.p.x << "," << c.p.y;
}

class OBBDrawTest : public EngineTest {};

TEST_F(OBBDrawTest, DrawsItsEdges)
{
    engTransform t;
    t.SetPosition(vec2<float>(50, 50));
    engOBB box = BoxFrom(vec2<float>(20, 10), t);
    box.Draw();
    box.DrawTransformed(Matrix3::Translation(vec2<float>(100, 0)));
    const auto lines = DrawsOf("DrawLine");
    // Each draw gives four lines, the first from (40, 45) to (60, 45). DrawTransformed shifts the
    // second set by 100 in x.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0]->vertices[0].x, 40.0f);
    EXPECT_EQ(lines[0]->vertices[0].y, 45.0f);
    EXPECT_EQ(lines[0]->vertices[1].x, 60.0f);
    EXPECT_EQ(lines[4]->vertices[0].x, 140.0f);
    EXPECT_EQ(lines[5]->vertices[1].y, 55.0f);
}

TEST_F(OBBDrawTest, ImageDrawnWithATransform)
{
    WriteDataPng("pic.png", 4, 4, std::vector<uint32_t>(16, testsupport::Argb(255, 255, 0, 0)));
    engImage image;
    image.Load("pic");
    engTransform t(vec2<float>(7, 8), 30.0f, vec2<float>(2, 2));
    // Draw returns 1 and passes position, angle, scale and flags unchanged to a single
    // DrawImageRotated call.
    EXPECT_EQ(image.Draw(t, 3), 1);
    ASSERT_EQ(Draws().size(), 1u);
    const auto& d = Draws()[0];
    EXPECT_STREQ(d.call, "DrawImageRotated");
    EXPECT_EQ(d.x, 7.0f);
    EXPECT_EQ(d.y, 8.0f);
    EXPECT_EQ(d.angle, 30.0f);
    EXPECT_EQ(d.sx, 2.0f);
    EXPECT_EQ(d.sy, 2.0f);
    EXPECT_EQ(d.flags, 3);
}

}  // namespace

// Positions, the table sine, colours and the quad tree.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"
#include "core/QuadTree.h"

namespace {

TEST(Vec2Test, RoundsFromFloatHalfUp)
{
    struct Case {
        float x, y;
        int ex, ey;
    };
    // Each expected pair equals floor(v + 0.5). For example, 2.5 gives 3, -2.5 gives floor(-2.0) =
    // -2 and -2.51 gives floor(-2.01) = -3, so exact halves round toward positive infinity.
    const Case cases[] = {
        {-0.5f, 0.49f, 0, 0}, {2.5f, -2.5f, 3, -2}, {-2.51f, 1.5f, -3, 2}, {0.0f, -0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        vec2<int> v(vec2<float>(c.x, c.y));
        EXPECT_EQ(v, vec2<int>(c.ex, c.ey)) << c.x << "," << c.y;
    }
}

TEST(Vec2Test, ZeroAndComparison)
{
    EXPECT_TRUE(vec2<int>().IsZero());
    EXPECT_FALSE(vec2<int>(0, 1).IsZero());
    // Minus zero compares equal to zero, so it counts as zero. NaN compares unequal to everything,
    // so it never does.
    EXPECT_TRUE(vec2<float>(0.0f, -0.0f).IsZero());
    EXPECT_FALSE(vec2<float>(std::nanf(""), 0.0f).IsZero());
    EXPECT_NE(vec2<int>(1, 2), vec2<int>(2, 1));
}

TEST(SignTest, Values)
{
    EXPECT_EQ(Sign(3.0f), 1.0f);
    EXPECT_EQ(Sign(-0.001f), -1.0f);
    // Both signed zeros and NaN map to 0, not to a signed one.
    EXPECT_EQ(Sign(0.0f), 0.0f);
    EXPECT_EQ(Sign(-0.0f), 0.0f);
    EXPECT_EQ(Sign(std::nanf("")), 0.0f);
}

TEST(SinDegTest, KnownAngles)
{
    EXPECT_EQ(SinDeg(0.0f), 0.0f);
    EXPECT_EQ(SinDeg(90.0f), 1.0f);
    EXPECT_EQ(SinDeg(-90.0f), -1.0f);
    EXPECT_EQ(SinDeg(30.0f), 0.5f);
    // Angles outside one turn wrap: 450 and -270 give exactly the same value as 90.
    EXPECT_EQ(SinDeg(450.0f), SinDeg(90.0f));
    EXPECT_EQ(SinDeg(-270.0f), SinDeg(90.0f));
    EXPECT_NEAR(SinDeg(-360.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(SinDeg(180.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(SinDeg(210.0f), -0.5f, 1e-6f);
    // An infinite angle has no wrapped equivalent and comes back as NaN.
    EXPECT_TRUE(std::isnan(SinDeg(std::numeric_limits<float>::infinity())));
}

TEST(SinDegTest, FollowsTheTablesNotTheTrueSine)
{
    // Just below 90 the linear term overshoots.
    EXPECT_NEAR(SinDeg(89.9f), 1.003f, 0.001f);
    // The table result can exceed 1, so callers cannot assume the range [-1, 1].
    EXPECT_GT(SinDeg(89.9f), 1.0f);
    // Everywhere within a few thousandths of the true value.
    for (float a = -720.0f; a <= 720.0f; a += 0.7f) {
        // The reference sine is computed in double over two full turns each way, in 0.7 degree
        // steps. The table result must stay within 0.004 of it.
        const double truth = std::sin(a * 3.14159265358979 / 180.0);
        EXPECT_NEAR(SinDeg(a), truth, 0.004) << a;
    }
}

TEST(ColorTest, PackedAndConverted)
{
    // The packed word holds alpha in its top byte and red below it, so 0x80 becomes alpha 128 and
    // 0xFF becomes red 255.
    TBaseColor<int> packed(0x80FF0000u);
    EXPECT_EQ(packed, TBaseColor<int>(255, 0, 0, 128));

    TBaseColor<int> fromThree(TBaseColor3<int>(1, 2, 3));
    EXPECT_EQ(fromThree, TBaseColor<int>(1, 2, 3, 255));

    // Float channels scale by 255 and clamp: 1.5 clamps to 255, 0.5 gives 127 because 127.5 is cut
    // down, and -0.2 goes to 0.
    TBaseColor<int> fromFloat(TBaseColor<float>(1.5f, 0.5f, -0.2f, 1.0f));
    EXPECT_EQ(fromFloat, TBaseColor<int>(255, 127, 0, 255));

    // Integer channels divide by 255 and clamp to 1, so 300 becomes 1.0 and 51 becomes 0.2.
    TBaseColor<float> toFloat(TBaseColor<int>(255, 0, 300, 51));
    EXPECT_FLOAT_EQ(toFloat.r, 1.0f);
    EXPECT_FLOAT_EQ(toFloat.g, 0.0f);
    EXPECT_FLOAT_EQ(toFloat.b, 1.0f);
    EXPECT_NEAR(toFloat.a, 0.2f, 1e-6f);
}

TEST(ColorTest, ModulateAndClamp)
{
    // Modulate multiplies channel by channel over 255: 255*128/255 = 128, 128*128/255 = 64.25
    // becomes 64, and alpha 255*0 gives 0.
    TBaseColor<int> m = TBaseColor<int>::Modulate(TBaseColor<int>(255, 128, 0, 255), TBaseColor<int>(128, 128, 255, 0));
    EXPECT_EQ(m, TBaseColor<int>(128, 64, 0, 0));

    TBaseColor<int> c(300, -5, 10, 256);
    c.Clamp();
    EXPECT_EQ(c, TBaseColor<int>(255, 0, 10, 255));

    TBaseColor3<float> f(2.0f, -1.0f, 0.5f);
    TBaseColor3<float>* base = &f;
    // Float clamping bounds each channel to 0..1, so 2 becomes 1 and -1 becomes 0.
    base->Clamp();
    EXPECT_EQ(f, TBaseColor3<float>(1.0f, 0.0f, 0.5f));
}

TEST(ColorTest, ThreeChannelIsZero)
{
    EXPECT_TRUE(TBaseColor3<int>(0, 0, 0).IsZero());
    EXPECT_FALSE(TBaseColor3<int>(0, 0, 1).IsZero());
    EXPECT_TRUE(TBaseColor3<float>(0.0f, -0.0f, 0.0f).IsZero());
    EXPECT_FALSE(TBaseColor3<float>(std::nanf(""), 0.0f, 0.0f).IsZero());
}

// ---- Quad tree -------------------------------------------------------------

struct Point : QuadTrees::IQuadTreePoint {
    explicit Point(float x, float y) : pos(x, y) {}
    // The tree asks for the position through this call, so writing pos and then calling Relocate
    // moves the point in the tree.
    vec2<float> GetQuadTreePosition() const override { return pos; }
    vec2<float> pos;
};

// Builds a box from its two corners through SetMinMax, so the tests can state ranges as min and
// max.
BBox Box(float minX, float minY, float maxX, float maxY)
{
    BBox b;
    b.SetMinMax(vec2<float>(minX, minY), vec2<float>(maxX, maxY));
    return b;
}

using Items = std::vector<QuadTrees::IQuadTreePoint*>;

TEST(QuadTreeTest, DefaultBoxIsInvalidAndCentred)
{
    BBox b;
    // A default box has zero size and reports itself invalid. Giving it a size makes it valid,
    // with max minus min equal to that size.
    EXPECT_FALSE(b.IsValid());
    EXPECT_EQ(b.anchor, vec2<float>(0.5f, 0.5f));
    EXPECT_EQ(b.size, vec2<float>(0.0f, 0.0f));
    BBox sized(vec2<float>(4.0f, 2.0f));
    EXPECT_TRUE(sized.IsValid());
    EXPECT_EQ(sized.size, vec2<float>(4.0f, 2.0f));
    EXPECT_EQ(sized.max.x - sized.min.x, 4.0f);
}

TEST(QuadTreeTest, InsertLandsInFourUnitLeaves)
{
    // A 16 by 16 root splits down to 4 by 4 leaves, which is two halvings. Each leaf reached below
    // carries the root's value 10 and links back to the root.
    QuadTrees::QuadTree root(Box(0, 0, 16, 16), 10);
    EXPECT_EQ(root.GetRoot(), &root);

    struct Case {
        float x, y;
        float leafMinX, leafMinY;
    };
    // A point on a shared border goes to the first child in order, so x = 8
    // lands on the left-hand side.
    const Case cases[] = {
        {1, 1, 0, 0}, {8, 1, 4, 0}, {8.01f, 1, 8, 0}, {16, 16, 12, 12}, {0, 16, 0, 12}, {12, 4, 8, 0},
    };
    // The tree hands back the same point pointers it was given, so the points are kept alive here
    // for the whole test.
    std::vector<std::unique_ptr<Point>> points;
    for (const Case& c : cases) {
        points.push_back(std::make_unique<Point>(c.x, c.y));
        QuadTrees::QuadTree* leaf = root.Insert(points.back().get());
        ASSERT_NE(leaf, nullptr) << c.x << "," << c.y;
        EXPECT_EQ(leaf->GetBox().size, vec2<float>(4.0f, 4.0f));
        // Among the cases, (16, 16) lands in the last leaf, so the far edge belongs to the tree.
        // Also, y = 4 goes to the lower leaf, just as x = 8 goes left.
        EXPECT_EQ(leaf->GetBox().min, vec2<float>(c.leafMinX, c.leafMinY)) << c.x << "," << c.y;
        EXPECT_EQ(leaf->GetValue(), 10);
        EXPECT_EQ(leaf->GetRoot(), &root);
    }
    EXPECT_TRUE(root.GetItems().empty());

    Point outside(16.5f, 3);
    // Insert returns null for a point past the far edge, for a NaN coordinate, and even for the
    // origin when the tree's box is invalid.
    EXPECT_EQ(root.Insert(&outside), nullptr);
    Point nan(std::nanf(""), 3);
    EXPECT_EQ(root.Insert(&nan), nullptr);

    QuadTrees::QuadTree invalid(BBox(), 0);
    Point origin(0, 0);
    EXPECT_EQ(invalid.Insert(&origin), nullptr);
}

TEST(QuadTreeTest, QueriesAppendInVisitingOrder)
{
    QuadTrees::QuadTree root(Box(0, 0, 16, 16), 0);
    Point a(1, 1), b(5, 1), c(2.5f, 2.5f), d(14, 14), e(2.9f, 2.1f);
    // a, c and e fall in the leaf at the origin, b in the next leaf along x, and d in the far
    // corner.
    for (Point* p : {&a, &b, &c, &d, &e})
        ASSERT_NE(root.Insert(p), nullptr);

    struct Case {
        const char* name;
        BBox query;
        Items expected;
    };
    const Case cases[] = {
        {"everything", Box(0, 0, 16, 16), {&a, &c, &e, &b, &d}},
        {"bounds included", Box(1, 1, 5, 1), {&a, &b}},
        {"top left corner", Box(0, 0, 3, 3), {&a, &c, &e}},
        {"nothing", Box(6, 6, 10, 10), {}},
        {"invalid query", BBox(), {}},
    };
    for (const Case& cs : cases) {
        Items out;
        root.QueryBox(cs.query, out);
        // Results come leaf by leaf in child order, and in insertion order inside a leaf, which
        // gives a, c, e, b, d for the whole box. Box edges count as inside, even for a zero-height
        // query.
        EXPECT_EQ(out, cs.expected) << cs.name;
    }

    Items out{&d};
    root.QueryCircle(vec2<float>(2.5f, 2.5f), 0.0f, out);
    EXPECT_EQ(out, (Items{&d, &c})) << "radius 0 finds the centre only; the list is not cleared";

    out.clear();
    root.QueryCircle(vec2<float>(1, 1), 4.0f, out);
    // b lies exactly 4 from (1, 1) and is still found, so the circle's rim counts as inside.
    EXPECT_EQ(out, (Items{&a, &c, &e, &b}));

    out.clear();
    root.QueryCell(vec2<float>(2.7f, 2.0f), out);
    EXPECT_EQ(out, (Items{&c, &e}));
    out.clear();
    root.QueryCell(vec2<float>(17, 2), out);
    EXPECT_TRUE(out.empty());
}

TEST(QuadTreeTest, RemoveAndRelocate)
{
    QuadTrees::QuadTree root(Box(0, 0, 16, 16), 0);
    Point a(1, 1), b(1.5f, 1.5f), c(10, 10);
    for (Point* p : {&a, &b, &c})
        root.Insert(p);

    root.Remove(&a);
    Items out;
    root.QueryBox(Box(0, 0, 16, 16), out);
    EXPECT_EQ(out, (Items{&b, &c}));
    root.Remove(&a);  // absent: nothing happens

    // b moves into another leaf, c leaves the tree.
    b.pos = vec2<float>(13, 2);
    c.pos = vec2<float>(20, 10);
    // Relocate reads each item's position again. It moves b into the leaf at (12, 0) and drops c,
    // which now lies outside the root.
    root.Relocate();
    out.clear();
    root.QueryBox(Box(12, 0, 16, 4), out);
    EXPECT_EQ(out, (Items{&b}));
    out.clear();
    root.QueryBox(Box(-100, -100, 100, 100), out);
    EXPECT_EQ(out, (Items{&b}));

    // Coming back does not re-add it: it was dropped.
    c.pos = vec2<float>(10, 10);
    root.Relocate();
    out.clear();
    root.QueryBox(Box(0, 0, 16, 16), out);
    EXPECT_EQ(out, (Items{&b}));
}

TEST(QuadTreeTest, RelocateExaminesTheMovedInItem)
{
    // Two items in one leaf both leave it: the second moves into the gap of
    // the first and must be examined as well.
    QuadTrees::QuadTree root(Box(0, 0, 8, 8), 0);
    Point a(1, 1), b(1, 2), stay(2, 2);
    for (Point* p : {&a, &stay, &b})
        root.Insert(p);
    a.pos = vec2<float>(7, 7);
    b.pos = vec2<float>(7, 1);
    root.Relocate();
    for (Point* p : {&a, &b, &stay}) {
        Items out;
        root.QueryCell(p->pos, out);
        // Each point must be found alone in the cell of its current position, so neither mover is
        // lost, left behind or listed twice.
        EXPECT_EQ(out, (Items{p}));
    }
}

}  // namespace

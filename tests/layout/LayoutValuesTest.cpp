/*
 * Table tests for the helpers that read layout values out of engVariant: float pairs, colours,
 * requests, the variables table, and copying engTransform. Each row names its case for
 * SCOPED_TRACE and starts from fixed outputs, so a failed read shows as outputs left unchanged.
 */
#include <cmath>

#include "LayoutFixture.h"
#include "eng/layout/engTransform.h"
#include "game/entities/EntityUtils.h"

namespace {
// Wraps a list of variants into one list variant for the table rows.
engVariant List(std::vector<engVariant> items)
{
    return engVariant(items);
}
}  // namespace

using LayoutValuesTest = LayoutTest;

TEST_F(LayoutValuesTest, FloatPairs)
{
    struct Case {
        const char* what;
        engVariant value;
        bool ok;
        float x, y;
    } cases[] = {
        {"int", engVariant(3), true, 3, 3},
        {"float", engVariant(1.5f), true, 1.5f, 1.5f},
        {"text 2.5", engVariant("2.5"), true, 2.5f, 2.5f},
        {"text -1", engVariant("-1"), false, 0, 0},
        {"text .5", engVariant(".5"), false, 0, 0},
        {"list of three", List({engVariant(1), engVariant(2.0f), engVariant(3)}), true, 1, 2},
        {"list of one", List({engVariant(1)}), false, 0, 0},
        {"list with text", List({engVariant(1), engVariant("x")}), false, 0, 0},
        {"pair", engVariant(vec2<float>(4, 5)), false, 0, 0},
        {"bool", engVariant(true), false, 0, 0},
        {"none", engVariant(), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float x = 0, y = 0;
        // One number fills both coordinates, and a list gives its first two entries. The texts
        // "-1" and ".5", a vec2 variant, a bool and an empty value are rejected and leave 0,0.
        EXPECT_EQ(ToFloatPair(c.value, x, y), c.ok);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
    }
}

TEST_F(LayoutValuesTest, Colours)
{
    const TBaseColor<int> start(9, 9, 9, 9);
    struct Case {
        const char* what;
        engVariant value;
        bool ok;
        TBaseColor<int> result;
    } cases[] = {
        {"three", List({engVariant(10), engVariant(20), engVariant(30)}), true, {10, 20, 30, 255}},
        {"four", List({engVariant(10), engVariant(20), engVariant(30), engVariant(40)}), true, {10, 20, 30, 40}},
        {"float rounds", List({engVariant(1.5f), engVariant("2"), engVariant(3), engVariant(4), engVariant(5)}), true,
         {2, 2, 3, 4}},
        {"two", List({engVariant(10), engVariant(20)}), false, start},
        {"bad alpha", List({engVariant(10), engVariant(20), engVariant(30), engVariant("x")}), false, start},
        {"bad green", List({engVariant(10), engVariant("g"), engVariant(30)}), false, start},
        {"int", engVariant(5), false, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBaseColor<int> color = start;
        // Three entries give alpha 255, and entries past the fourth are ignored. 1.5 rounds to 2,
        // and the text "2" reads as 2. Any failure leaves start untouched.
        EXPECT_EQ(ToColor(c.value, color), c.ok);
        EXPECT_EQ(color, c.result);
    }
    // The entity helper writes what it read before the failing element.
    TBaseColor<int> partial = start;
    EXPECT_FALSE(VariantToColor(List({engVariant(10), engVariant("g"), engVariant(30)}), partial));
    EXPECT_EQ(partial, TBaseColor<int>(10, 9, 9, 9));
    engVariant back;
    // Writes the four channels back as pipe-separated text.
    ColorToVariant(back, TBaseColor<int>(1, 2, 3, 4));
    String text;
    ASSERT_TRUE(back.ToString(text));
    EXPECT_EQ(text, "1|2|3|4");
}

TEST_F(LayoutValuesTest, RequestsAndVariables)
{
    engLayoutRequest click(nullptr, kRequestEvent, "Play", engVariant("click"));
    EXPECT_TRUE(click.IsClick());
    EXPECT_FALSE(click.IsUnclick());
    EXPECT_TRUE(click.IsName("Play"));
    EXPECT_FALSE(click.IsName("play"));
    // IsName compares case-sensitively, while the stored name hash ignores case.
    EXPECT_EQ(click.name, HashStringBase<32>("PLAY"));  // hashed without case
    EXPECT_FALSE(engLayoutRequest(nullptr, kRequestVisible, "", engVariant("click")).IsClick());
    EXPECT_FALSE(engLayoutRequest(nullptr, kRequestEvent, "", engVariant(vec2<float>(1, 2))).IsValue(""));

    engLayoutVariables vars;
    vars.Set("id", engVariant());
    EXPECT_EQ(vars.Count(), 0);
    vars.Set("id", engVariant(7));
    vars.Set("ID", engVariant(8));  // the same hash
    EXPECT_EQ(vars.Count(), 1);
    int id = 0;
    EXPECT_TRUE(vars.Get("id").ToInt(id));
    EXPECT_EQ(id, 8);
    EXPECT_TRUE(vars.Get("missing").IsNone());
    vars.Set("id", engVariant());
    EXPECT_EQ(vars.Count(), 0);

    engVariant v(3);
    Clear(v);
    EXPECT_TRUE(v.IsNone());
}

TEST_F(LayoutValuesTest, TransformCopyTakesEveryField)
{
    engTransform a(vec2<float>(3, 4), 30.0f, vec2<float>(2, 1));
    a.GetMatrix();  // builds and caches the matrix
    engTransform b = a;
    EXPECT_EQ(b.GetPosition(), a.GetPosition());
    EXPECT_EQ(b.GetAngle(), a.GetAngle());
    EXPECT_EQ(b.GetScale(), a.GetScale());
    EXPECT_EQ(b.GetRotation(), a.GetRotation());
    // The copy takes the cached matrix too, so it is not dirty.
    EXPECT_FALSE(b.IsDirty());
    EXPECT_EQ(b.GetMatrix(), a.GetMatrix());
    engTransform c;
    c.SetAngle(10);  // dirty
    engTransform d;
    d = c;
    // Assignment also copies the dirty flag.
    EXPECT_TRUE(d.IsDirty());
}

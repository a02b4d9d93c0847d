// Sprites: owning one resource, loading, precaching, drawing with their own
// placement and filling quads for batched drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eng/engImage.h"
#include "eng/engSprite.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::Argb;

// Counts its own deletion, so that ownership can be checked.
class CountedImage : public engImage {
public:
    // Holds a counter owned by the caller, which must outlive the image; the destructor bumps it,
    // so a test sees exactly when the sprite deletes its resource.
    explicit CountedImage(int* deleted) : m_deleted(deleted) {}
    ~CountedImage() override { ++*m_deleted; }

private:
    int* m_deleted;
};

class SpriteTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // 400 = 20 x 20 opaque white pixels, giving the 20 x 20 size and the corners at plus or
        // minus 10 that the tests below check.
        WriteDataPng("gfx/box.png", 20, 20, std::vector<uint32_t>(400, Argb(255, 255, 255, 255)));
    }
};

TEST_F(SpriteTest, LoadTakesAnImageAndRefusesEmptyOrMissingNames)
{
    engSprite s;
    EXPECT_FALSE(s.IsInited());
    ASSERT_TRUE(s.Load("gfx/box"));
    EXPECT_TRUE(s.IsInited());
    EXPECT_TRUE(s.IsPrecached());  // a new resource is precached at once
    engAbstractResource* held = s.GetResource();

    // Both failures return false and keep the image from the first Load, along with its size.
    EXPECT_FALSE(s.Load(""));
    EXPECT_FALSE(s.Load(u"gfx/nothing"));
    EXPECT_EQ(s.GetResource(), held);  // both leave the sprite as it was
    EXPECT_EQ(s.GetSize(), vec2<int>(20, 20));
}

TEST_F(SpriteTest, ReplacingOrClearingDeletesTheHeldResource)
{
    int deleted = 0;
    engSprite s;
    auto* first = new CountedImage(&deleted);
    first->Load("gfx/box");
    s.SetResource(first);
    auto* second = new CountedImage(&deleted);
    second->Load("gfx/box");
    // From SetResource on the sprite owns the image, so setting a different one deletes the
    // previous one.
    s.SetResource(second);
    EXPECT_EQ(deleted, 1);
    s.SetResource(second);  // the same resource again is kept
    EXPECT_EQ(deleted, 1);

    // Null clears the sprite: the held image is deleted, and both state queries turn false.
    s.SetResource(nullptr);
    EXPECT_EQ(deleted, 2);
    EXPECT_FALSE(s.IsInited());
    EXPECT_FALSE(s.IsPrecached());
    EXPECT_EQ(s.GetResource(), nullptr);
}

TEST_F(SpriteTest, ReleaseAndDestructionDeleteTheResource)
{
    int deleted = 0;
    {
        engSprite s;
        auto* img = new CountedImage(&deleted);
        img->Load("gfx/box");
        s.SetResource(img);
        // Release deletes at once but leaves the sprite usable; its destructor at the end of the
        // block deletes the second image, bringing the count to 2.
        s.Release();
        EXPECT_EQ(deleted, 1);
        EXPECT_FALSE(s.IsInited());
        auto* again = new CountedImage(&deleted);
        again->Load("gfx/box");
        s.SetResource(again);
    }
    EXPECT_EQ(deleted, 2);
}

TEST_F(SpriteTest, DrawWithoutResourceLeavesTheColourAlone)
{
    g_engine->SetDrawColor(1, 2, 3, 4);
    engSprite s;
    s.SetColor(200, 100, 50, 25);
    // With no resource, Draw returns 0 without applying the sprite colour or issuing a draw.
    EXPECT_EQ(s.Draw(), 0);
    uint8_t rgba[4];
    g_engine->GetDrawColor(rgba);
    EXPECT_EQ(rgba[0], 1);
    EXPECT_EQ(rgba[3], 4);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(SpriteTest, DrawUsesThePlacementAndLeavesTheSpriteColourSet)
{
    engSprite s;
    ASSERT_TRUE(s.Load("gfx/box"));
    s.position = {100.0f, 50.0f};
    s.centre = {3.0f, -2.0f};
    s.angle = 30.0f;
    s.scale = {2.0f, 0.5f};
    s.flags = 1;
    s.SetColor(200, 100, 50, 128);
    // One DrawImageTransformed call receives the placement fields unchanged, and afterwards the
    // sprite colour remains the engine's draw colour.
    EXPECT_NE(s.Draw(), 0);

    const auto draws = DrawsOf("DrawImageTransformed");
    ASSERT_EQ(draws.size(), 1u);
    const auto& d = *draws[0];
    EXPECT_FLOAT_EQ(d.x, 100.0f);
    EXPECT_FLOAT_EQ(d.y, 50.0f);
    EXPECT_FLOAT_EQ(d.angle, 30.0f);
    EXPECT_FLOAT_EQ(d.sx, 2.0f);
    EXPECT_FLOAT_EQ(d.sy, 0.5f);
    EXPECT_FLOAT_EQ(d.cx, 3.0f);
    EXPECT_FLOAT_EQ(d.cy, -2.0f);
    EXPECT_EQ(d.flags, 1);
    EXPECT_EQ(d.color[0], 200);
    EXPECT_EQ(d.color[3], 128);
    uint8_t rgba[4];
    g_engine->GetDrawColor(rgba);
    EXPECT_EQ(rgba[1], 100);
}

TEST_F(SpriteTest, QuadFollowsPositionAngleAndScale)
{
    engSprite s;
    ASSERT_TRUE(s.Load("gfx/box"));
    s.position = {100.0f, 50.0f};
    s.angle = 90.0f;

    // The local point (10, 0) lands 10 above the position.
    const vec2<float> p = s.GetPlacementMatrix().Transform(vec2<float>(10.0f, 0.0f));
    // At 90 degrees the placement maps local (x, y) to (y, -x) and then adds the position: (10, 0)
    // becomes (0, -10), then (100, 40).
    EXPECT_NEAR(p.x, 100.0f, 1e-4f);
    EXPECT_NEAR(p.y, 40.0f, 1e-4f);

    engQuad q;
    ASSERT_EQ(s.FillQuad(q), 1);
    EXPECT_GE(q.handle, 0);
    // The right-top corner (10, -10) of the 20 x 20 picture.
    EXPECT_NEAR(q.v[1].x, 90.0f, 1e-4f);
    // By the same map, (10, -10) becomes (-10, -10), then (90, 40); the texture coordinates stay
    // those of the unrotated corner.
    EXPECT_NEAR(q.v[1].y, 40.0f, 1e-4f);
    EXPECT_FLOAT_EQ(q.v[1].u, 1.0f);
    EXPECT_FLOAT_EQ(q.v[1].v, 0.0f);

    s.scale = {2.0f, 1.0f};
    s.angle = 0.0f;
    s.flags = 1;
    // Flag 1 mirrors horizontally, so the left corner v[0] gets u = 1, while its x is still -10
    // scaled by 2.
    ASSERT_EQ(s.FillQuad(q), 1);
    EXPECT_NEAR(q.v[0].x, 80.0f, 1e-4f);  // (-10 x 2) + 100
    EXPECT_FLOAT_EQ(q.v[0].u, 1.0f);      // mirrored
}

TEST_F(SpriteTest, ResourceThatCannotBePrecachedDrawsNothing)
{
    engSprite s;
    // The sprite takes ownership of this image and deletes it when the test ends.
    auto* img = new engImage();  // never loaded: not initialised
    s.SetResource(img);
    // Holding any resource counts as inited, but one that cannot be precached reports size 0 x 0,
    // and both Draw and FillQuad return 0.
    EXPECT_TRUE(s.IsInited());
    EXPECT_FALSE(s.IsPrecached());
    EXPECT_EQ(s.GetSize(), vec2<int>(0, 0));
    EXPECT_EQ(s.Draw(), 0);
    engQuad q;
    EXPECT_EQ(s.FillQuad(q), 0);
    EXPECT_TRUE(Draws().empty());
}

}  // namespace

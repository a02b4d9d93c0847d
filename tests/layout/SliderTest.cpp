// Sliders, bars and effects.
#include <gtest/gtest.h>

#include <string>

#include "eng/engAnimation.h"
#include "eng/engParticles.h"
#include "eng/layout/engLayoutBar.h"
#include "eng/layout/engLayoutEffect.h"
#include "eng/layout/engLayoutSlider.h"
#include "tests/layout/KindsFixture.h"

namespace {

// Fixture that adds a 100x10 track and a 20x16 thumb picture; their sizes fix the slider's size
// and its travel in these tests.
class SliderTest : public KindsTest {
protected:
    void SetUp() override
    {
        KindsTest::SetUp();
        Picture("gfx/track.png", 100, 10);
        Picture("gfx/thumb.png", 20, 16);
    }
    std::unique_ptr<engLayout> LoadSlider(const std::string& extra = "")
    {
        // Builds a slider screen centred at (300,200), with the track as image0 and the thumb as
        // image1. Extra attributes are placed before the closing tag.
        return Load("slider", R"(<obj class="slider" var="s" image0="gfx/track.png" image1="gfx/thumb.png" center="300|200" )" +
                                  extra + "/>");
    }
};

TEST_F(SliderTest, PointerPositionsGiveValues)
{
    auto layout = LoadSlider();
    auto* s = Find<engLayoutSlider>(*layout, "s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSize(), vec2<float>(100.0f, 16.0f));  // as tall as the thumb
    EXPECT_EQ(s->GetOffset(), 3);
    // Empties the event queue, so later checks see only the events the pointer raises.
    Take(*layout);
    struct Case {
        int localX;
        float value;
    } cases[] = {{-40, 0.0f}, {0, 0.5f}, {40, 1.0f}, {-45, 0.0f}, {10, 0.625f}};
    for (const Case& c : cases) {
        // A move comes first so that the slider is under the pointer before the press.
        Pointer(*layout, engInput::kMove, 300 + c.localX, 200);
        Pointer(*layout, engInput::kPress1, 300 + c.localX, 200);
        Pointer(*layout, engInput::kRelease1, 300 + c.localX, 200);
        EXPECT_FLOAT_EQ(s->GetValue(), c.value) << c.localX;
    }
    // The thumb sits on the value: at 0.625 its centre is 10 right of the middle.
    EXPECT_FLOAT_EQ(s->GetThumbPos().x, 310.0f);
}

TEST_F(SliderTest, PressDragAndReleaseAnywhere)
{
    auto layout = LoadSlider();
    Take(*layout);
    auto* s = Find<engLayoutSlider>(*layout, "s");
    Pointer(*layout, engInput::kMove, 300, 200);
    Pointer(*layout, engInput::kPress1, 300, 200);
    // A press on the slider starts a drag.
    EXPECT_TRUE(s->IsDragging());
    // The drag goes on outside the slider.
    Pointer(*layout, engInput::kDrag, 360, 260);
    // 360 is 60 right of the centre, past +40, so the value clamps to 1.
    EXPECT_FLOAT_EQ(s->GetValue(), 1.0f);
    // Released outside: seen at the next update.
    SetPointer(360, 260);
    // Clears button 0 directly in the input singleton, without sending a release event.
    engInput::Instance()->buttons[0] = 0;
    layout->Update(0.016f);
    layout->Update(0.016f);
    EXPECT_FALSE(s->IsDragging());
    // In order: the value 0.5 and Click from the press at the centre, the value 1 from the drag,
    // then Unclick once the release is seen.
    EXPECT_EQ(Take(*layout), (std::vector<std::string>{"9 s 0.5", "1 s Click", "9 s 1", "1 s Unclick"}));
}

TEST_F(SliderTest, DeadZoneValueAndRequests)
{
    auto layout = LoadSlider(R"(value="0.25")");
    auto* s = Find<engLayoutSlider>(*layout, "s");
    // Loading raised the value event before init.
    EXPECT_EQ(TakeOf(*layout, "s"), (std::vector<std::string>{"9 s 0.25", "1 s init"}));
    s->SetDeadZone(80);
    // The dead zone is clamped to 50.
    EXPECT_EQ(s->GetDeadZone(), 50);
    s->SetDeadZone(10);
    // Kind 9 with a value sets it, clamping 2 to 1.
    layout->ThrowRequest(9, "s", engVariant(2.0f));
    EXPECT_FLOAT_EQ(s->GetValue(), 1.0f);
    EXPECT_TRUE(Take(*layout).empty());  // no event for a request
    // An empty value does not change the slider; it reports its current value as an event instead.
    layout->ThrowRequest(9, "s", engVariant());
    EXPECT_EQ(Take(*layout), (std::vector<std::string>{"9 s 1"}));
    // The thumb's travel leaves out the dead zones: at 1 it stops 10 + 10 short.
    EXPECT_FLOAT_EQ(s->GetThumbPos().x, 330.0f);
}

// ---- Bars ----------------------------------------------------------------------------

class BarTest : public KindsTest {
protected:
    // Adds three 90x30 pictures: background, fill and second value.
    void SetUp() override
    {
        KindsTest::SetUp();
        Picture("gfx/bar_bg.png", 90, 30);
        Picture("gfx/bar_fill.png", 90, 30);
        Picture("gfx/bar_second.png", 90, 30);
    }
    std::unique_ptr<engLayout> LoadBar(const std::string& extra = "")
    {
        // The bar is 200x30 and its local x runs from -100 to 100; images 0, 1 and 2 are
        // background, fill and second.
        return Load("bar", R"(<obj class="bar" var="bar" image0="gfx/bar_bg.png" image1="gfx/bar_fill.png" image2="gfx/bar_second.png" size="200|30" resizetype="scale" )" +
                               extra + "/>");
    }
    // The x where the pieces of one texture end (rightmost edge).
    static float RightEdgeOf(const engLayoutBar& bar, int handle)
    {
        // Stays at -1e9 when no quad uses the handle, which the tests read as "nothing drawn" with
        // that texture.
        float edge = -1e9f;
        for (const engQuad& q : bar.GetLocalQuads())
            if (q.handle == handle)
                edge = std::max(edge, q.v[1].x);
        return edge;
    }
    static float LeftEdgeOf(const engLayoutBar& bar, int handle)
    {
        float edge = 1e9f;
        for (const engQuad& q : bar.GetLocalQuads())
            if (q.handle == handle)
                edge = std::min(edge, q.v[0].x);
        return edge;
    }
};

TEST_F(BarTest, FillEdgeWithDeadZone)
{
    auto layout = LoadBar(R"(deadzone="10")");
    auto* bar = Find<engLayoutBar>(*layout, "bar");
    ASSERT_NE(bar, nullptr);
    const int bg = bar->GetSlot(0).image.GetHandle();
    const int fill = bar->GetSlot(1).image.GetHandle();
    for (const engQuad& q : bar->GetLocalQuads())
        EXPECT_EQ(q.handle, bg);  // value 0: nothing is filled
    bar->SetValue(0.5f);
    // With deadzone 10 the fill runs over 180 units starting at -90, so 0.5 gives -90 + 90 = 0,
    // where the background resumes.
    EXPECT_NEAR(RightEdgeOf(*bar, fill), 0.0f, 1e-4f);
    EXPECT_NEAR(LeftEdgeOf(*bar, bg), 0.0f, 1e-4f);
    bar->SetValue(0.01f);
    // 0.01 of 180 is 1.8, so the edge is at -90 + 1.8 = -88.2.
    EXPECT_NEAR(RightEdgeOf(*bar, fill), -88.2f, 1e-3f);
    bar->SetValue(7.0f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 1.0f);
    // Value 7 is clamped to 1, so the fill ends at -90 + 180 = 90.
    EXPECT_NEAR(RightEdgeOf(*bar, fill), 90.0f, 1e-4f);  // the dead zone stays empty
    EXPECT_NEAR(LeftEdgeOf(*bar, bg), 90.0f, 1e-4f);
    // The quads stay one strip without gaps.
    float covered = 0.0f;
    // Sums the widths of the top-row quads, those whose first vertex lies above -14 in a bar whose
    // y runs from -15 to 15.
    for (const engQuad& q : bar->GetLocalQuads())
        if (q.v[0].y < -14.0f)  // the top row
            covered += q.v[1].x - q.v[0].x;
    EXPECT_NEAR(covered, 200.0f, 1e-3f);
}

TEST_F(BarTest, SecondValueShowsTheDifference)
{
    auto layout = LoadBar();
    auto* bar = Find<engLayoutBar>(*layout, "bar");
    const int fill = bar->GetSlot(1).image.GetHandle();
    const int second = bar->GetSlot(2).image.GetHandle();
    for (auto values : {std::pair<float, float>{0.3f, 0.6f}, {0.6f, 0.3f}}) {
        bar->SetValue(values.first);
        bar->SetSecondValue(values.second);
        // The fill ends at the lower value (-100 + 0.3 x 200 = -40), and the second texture spans
        // up to the higher one (-100 + 0.6 x 200 = 20), whichever of the two values is the larger.
        EXPECT_NEAR(RightEdgeOf(*bar, fill), -40.0f, 1e-3f);  // 0.3 of 200 from -100
        EXPECT_NEAR(LeftEdgeOf(*bar, second), -40.0f, 1e-3f);
        EXPECT_NEAR(RightEdgeOf(*bar, second), 20.0f, 1e-3f);
    }
    bar->SetSecondValue(0.6f);
    bar->SetValue(0.6f);
    EXPECT_FLOAT_EQ(RightEdgeOf(*bar, second), -1e9f);  // equal values: only the fill

    // Kind 10 sets the second value from the text "0.25".
    layout->ThrowRequest(10, "bar", engVariant("0.25"));
    EXPECT_FLOAT_EQ(bar->GetSecondValue(), 0.25f);
    Take(*layout);
    // Kind 9 with the unreadable "x" keeps the value and reports the current 0.6 as an event.
    layout->ThrowRequest(9, "bar", engVariant("x"));
    EXPECT_EQ(Take(*layout), (std::vector<std::string>{"9 bar 0.6"}));
}

TEST_F(BarTest, EdgeSpriteRidesOnTheFill)
{
    Picture("gfx/spark.png", 40, 10);
    // A companion text file next to the spark picture, with which the bar loads it as an
    // engAnimation.
    WriteDataFile("gfx/spark.png.txt", "10 10 4 0.1");
    auto layout = LoadBar(R"(anim="gfx/spark.png")");
    auto* bar = Find<engLayoutBar>(*layout, "bar");
    auto* anim = dynamic_cast<engAnimation*>(bar->GetAnimSprite());
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->IsPlaying());
    bar->SetValue(0.5f);
    // (200 - 10) x 0.5 - 100 + 5
    EXPECT_FLOAT_EQ(anim->position.x, 0.0f);
    // 3 equals the bar's height 30 over the spark's height 10.
    EXPECT_FLOAT_EQ(anim->scale.y, 3.0f);
    engine->ClearDrawList();
    layout->Draw();
    EXPECT_FALSE(DrawsOf("DrawQuadTextured").empty());

    // A path that does not load clears both the sprite and the stored name.
    bar->SetAnim("gfx/none.png");
    EXPECT_EQ(bar->GetAnimSprite(), nullptr);
    EXPECT_TRUE(bar->GetAnim().empty());
}

// ---- Effects ------------------------------------------------------------------------------

class EffectTest : public KindsTest {
protected:
    void SetUp() override
    {
        KindsTest::SetUp();
        // Empties the particle singleton, so no emitters from earlier tests remain.
        engParticleManager::Instance()->Clear();
        // A short burst of our own that ends by itself.
        std::string fire = ReadHostFile(testsupport::TestDataDir() + "../../data/gfx/particles/fire.xml");
        ASSERT_FALSE(fire.empty());
        // Copies the shipped fire effect with LifeTime "0" replaced by "3", giving a burst that
        // ends by itself.
        const size_t at = fire.find("LifeTime=\"0\"");
        ASSERT_NE(at, std::string::npos);
        // 12 is the length of the text LifeTime="0".
        fire.replace(at, 12, "LifeTime=\"3\"");
        WriteDataFile("gfx/particles/burst.xml", fire);
    }
    void TearDown() override
    {
        // Empties the particle singleton again before the base teardown, so this test's emitters
        // do not outlive it.
        engParticleManager::Instance()->Clear();
        KindsTest::TearDown();
    }
    static std::string ReadHostFile(const std::string& p) { return testsupport::ReadHostFile(p); }
};

TEST_F(EffectTest, AnEffectThatEndsReportsOnce)
{
    auto layout = Load("fx", R"(<obj class="effect" var="fx" effect="burst" center="100|100"/>)");
    auto* fx = Find<engLayoutEffect>(*layout, "fx");
    ASSERT_NE(fx->GetEffectObject(), nullptr);
    Take(*layout);
    layout->Update(0.04f);  // the pending start
    EXPECT_NE(fx->GetEffectObject()->state, engParticleEmitterRef::kStopped);
    int ends = 0;
    // 400 steps of 0.04 make 16 seconds, well past the burst. The end event "9 fx false" must
    // appear exactly once over all of them.
    for (int i = 0; i < 400; ++i) {
        layout->Update(0.04f);
        for (const std::string& e : Take(*layout))
            ends += e == "9 fx false" ? 1 : 0;
    }
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(EffectTest, PlayFalseWaitsForSetPlay)
{
    auto layout = Load("fx", R"(<obj class="effect" var="fx" effect="fire" play="0" center="100|100"/>)");
    auto* fx = Find<engLayoutEffect>(*layout, "fx");
    // The object is precached while loading even though play is off.
    ASSERT_TRUE(fx->IsPrecached());
    layout->Update(0.04f);
    EXPECT_EQ(fx->GetEffectObject()->state, engParticleEmitterRef::kStopped);
    fx->SetPlay(true);
    layout->Update(0.04f);
    EXPECT_EQ(fx->GetEffectObject()->state, engParticleEmitterRef::kPlaying);
    // A request turns it off again.
    layout->ThrowRequest(9, "fx", engVariant(false));
    EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(EffectTest, MovingWithAndWithoutTranspose)
{
    // transpose decides whether particles already alive follow the emitter. Off, they stay in
    // place; on, they shift by the 50 the centre moved.
    for (bool transpose : {false, true}) {
        auto layout = Load("fx", std::string(R"(<obj class="effect" var="fx" effect="fire" center="100|100" transpose=")") +
                                     (transpose ? "1" : "0") + R"("/>)");
        auto* fx = Find<engLayoutEffect>(*layout, "fx");
        for (int i = 0; i < 10; ++i)
            layout->Update(0.04f);
        engParticleEmitterRef* e = fx->GetEffectObject();
        ASSERT_GT(e->GetLiveCount(), 0);
        const engParticle* p = e->GetSystemStates()[0].first;
        ASSERT_NE(p, nullptr);
        const float before = p->x;
        fx->SetCenter(150.0f, 100.0f);
        // A zero-time update is enough to apply the new centre.
        layout->Update(0.0f);
        EXPECT_FLOAT_EQ(e->position.x, 150.0f);
        EXPECT_FLOAT_EQ(p->x, transpose ? before + 50.0f : before) << transpose;
    }
}

TEST_F(EffectTest, ResizeableOffResetsTheSizeAndBadNamesLeaveNoEffect)
{
    auto layout = Load("fx", R"(<obj class="effect" var="fx" effect="fire" resizeable="1" size="300|40" mask="gfx/mask.png"/>)"
                             R"(<obj class="effect" var="none" effect="nothing_here"/>)");
    auto* fx = Find<engLayoutEffect>(*layout, "fx");
    EXPECT_TRUE(fx->GetFlag(7));
    EXPECT_EQ(fx->GetEffectObject()->useShapeChannels, 0);
    fx->SetResizeable(false);
    // Turning resizing off restores the default 50x50 size and sets useShapeChannels to 1.
    EXPECT_EQ(fx->GetSize(), vec2<float>(50.0f, 50.0f));
    EXPECT_EQ(fx->GetEffectObject()->useShapeChannels, 1);
    std::vector<String> names;
    fx->CollectResources(names);
    // Lists the particle path without its extension, then the mask picture.
    EXPECT_EQ(names, (std::vector<String>{"gfx/particles/fire", "gfx/mask.png"}));

    auto* none = Find<engLayoutEffect>(*layout, "none");
    EXPECT_EQ(none->GetEffectObject(), nullptr);
    EXPECT_FALSE(none->IsPrecached());
    none->SetPlay(false);
    EXPECT_TRUE(none->IsPlaying());  // nothing changes without an effect
}

}  // namespace

/*
 * Tests animation playback on layout objects: the manager's easing table, the templates it loads
 * from the game's data, and how a screen starts, advances, stops and reports animations. Each test
 * starts from the "sample" screen with its event queue emptied and its "title" object found.
 * Animations are started with AddAnimation, either by template name or from a value built from XML
 * or in code. They are advanced with Update and checked through the object's centre, alpha, scale,
 * angle and colour, and through the "name:value" texts of the queued events.
 */
#include <cmath>

#include "LayoutFixture.h"

namespace {

using Names = std::vector<std::string>;

engLayoutAnimationManager* Manager()
{
    return engLayoutAnimationManager::Instance();
}

// A failed lookup records a failure but still returns the animation at index 0, so the caller
// never indexes with -1; callers copy the result before changing it.
const engLayoutAnimation& Template(const char* name)
{
    const int index = Manager()->FindAnimation(name);
    EXPECT_GE(index, 0) << name;
    return *Manager()->GetAnimation(index < 0 ? 0 : index);
}

// An animation read from an XML text.
engLayoutAnimation FromXml(const char* text)
{
    // Returned by value, so each test owns an animation that no template or other test shares.
    engXml xml;
    EXPECT_TRUE(xml.Parse(text));
    engLayoutAnimation animation;
    animation.ReadXml(xml.Root());
    return animation;
}

}  // namespace

class LayoutAnimationTest : public LayoutTest {
protected:
    // The screen's queue is emptied before each test so that Events() shows only what that test
    // caused; the assert stops the test early because every test dereferences title.
    void SetUp() override
    {
        LayoutTest::SetUp();
        layout = std::make_unique<engLayout>("sample");
        layout->ClearEvents();
        title = layout->FindObject("title");
        ASSERT_NE(title, nullptr);
    }

    // title points into this screen's tree and is not owned by the fixture.
    std::unique_ptr<engLayout> layout;
    engLayoutObject* title = nullptr;
};

// The names must keep this exact order and mixed case, since the later test walks them by index.
TEST_F(LayoutAnimationTest, EasingFunctions)
{
    const Names expected = {"Linear", "SineIn", "SineOut", "SineInOut", "BounceIn", "BounceOut", "BounceInOut",
                            "CUBICIN", "CUBICOUT", "CUBICINOUT", "ELASTICIN", "ELASTICOUT", "ELASTICINOUT"};
    ASSERT_EQ(Manager()->GetEasingCount(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(Manager()->GetEasingName(i), expected[static_cast<size_t>(i)]);
    // Name of the easing, input progress x and expected output y; "cubicout" in lower case shows
    // that lookup ignores case. Worked values: CUBICIN at 0.5 is 0.5^3 = 0.125, CUBICINOUT at 0.25
    // is 4 x 0.25^3 = 0.0625, and BounceOut at 0.2 is 7.5625 x 0.04 = 0.3025.
    struct Case {
        const char* name;
        float x, y;
    } cases[] = {
        {"Linear", 0.25f, 0.25f},        {"SineIn", 1.0f, 1.0f},         {"SineOut", 0.5f, 0.70710677f},
        {"SineInOut", 0.5f, 0.5f},       {"BounceOut", 1.0f, 1.0f},      {"BounceOut", 0.2f, 0.3025f},
        {"BounceIn", 0.0f, 0.0f},        {"BounceInOut", 0.5f, 0.5f},    {"CUBICIN", 0.5f, 0.125f},
        {"cubicout", 0.5f, 0.875f},      {"CUBICINOUT", 0.25f, 0.0625f}, {"CUBICINOUT", 0.75f, 0.9375f},
        {"ELASTICOUT", 0.0f, 0.0f},      {"ELASTICOUT", 1.0f, 1.0f},     {"ELASTICIN", 1.0f, 1.0f},
        {"ELASTICIN", 0.0f, 0.0f},       {"ELASTICINOUT", 0.5f, 0.5f},   {"ELASTICINOUT", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        engEasingFunction f = Manager()->FindEasing(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_NEAR(f(c.x), c.y, 2e-3f) << c.name << " at " << c.x;
    }
    // An unknown name gives null, not a fallback easing.
    EXPECT_EQ(Manager()->FindEasing("Wobbly"), nullptr);
}

// The templates come from the game's data folder, which the fixture adds as a data root.
TEST_F(LayoutAnimationTest, GameTemplatesAreLoaded)
{
    for (const char* name : {"fade_in", "fade_out", "pop_in", "slide_in_left", "wobble", "glow"})
        EXPECT_GE(Manager()->FindAnimation(name), 0) << name;
    const engLayoutAnimation& pop = Template("pop_in");
    ASSERT_EQ(pop.GetValueCount(), 3);
    EXPECT_EQ(pop.GetValue(0)->GetType(), engLayoutAnimation::kMoveY);
    EXPECT_FLOAT_EQ(pop.GetValue(1)->GetTime(), 0.2f);
    // The duration is the latest end of any value; here it is the last value's 0.4 s.
    EXPECT_FLOAT_EQ(pop.GetValue(2)->GetTime(), 0.4f);  // the animation's time
    EXPECT_FLOAT_EQ(pop.GetDuration(), 0.4f);
    EXPECT_STREQ(pop.GetValue(2)->GetEasingName(), "BounceOut");
    // With no begin, the value starts from whatever the object holds when it is played.
    EXPECT_FALSE(Template("fade_out").GetValue(0)->HasBegin());  // read from the object
    EXPECT_TRUE(Template("fade_out").GetValue(0)->HasEnd());
}

TEST_F(LayoutAnimationTest, ATemplateMovesFadesAndScalesWithEveryEasing)
{
    for (int e = 0; e < Manager()->GetEasingCount(); ++e) {
        const char* easing = Manager()->GetEasingName(e);
        SCOPED_TRACE(easing);
        engEasingFunction f = Manager()->FindEasing(easing);
        // A fresh copy on each pass, so changing its easings never touches the shared template.
        engLayoutAnimation pop = Template("pop_in");
        for (int i = 0; i < pop.GetValueCount(); ++i)
            pop.GetValue(i)->SetEasing(easing);
        // Each pass left title at the end state of the previous one, so its position and the
        // events are reset first.
        title->SetCenter(0, -120);
        layout->ClearEvents();

        // Adding applies time 0 at once. With Linear, f(0) = 0 and y = -120 + 40 = -80, while
        // alpha is 0.
        ASSERT_TRUE(layout->AddAnimation(pop, false, "title"));
        EXPECT_NEAR(title->GetCenter().y, -120 + 40 * (1 - f(0)), 1e-3f);
        EXPECT_NEAR(title->GetAlpha(), f(0), 1e-3f);
        // Halfway through the 0.4 s move; with Linear, y = -120 + 40 x 0.5 = -100 and the scale is
        // 0.75. The 0.2 s fade is already complete, at f(1).
        layout->Update(0.2f);
        // movey 40 -> 0 over 0.4 s, fade 0 -> 1 over 0.2 s, scale 0.5 -> 1 over 0.4 s.
        EXPECT_NEAR(title->GetCenter().y, -120 + 40 * (1 - f(0.5f)), 0.05f);
        EXPECT_NEAR(title->GetCenter().x, 0.0f, 1e-4f);
        EXPECT_NEAR(title->GetAlpha(), f(1.0f), 0.02f);
        EXPECT_NEAR(title->GetScale().x, 0.5f + 0.5f * f(0.5f), 0.005f);
        EXPECT_NEAR(title->GetScale().y, title->GetScale().x, 1e-6f);
        EXPECT_TRUE(layout->HasAnimationFor(title));

        // 0.45 s in total passes the 0.4 s duration, so the animation is dropped and sends its end
        // event.
        layout->Update(0.25f);
        EXPECT_FALSE(layout->HasAnimations());
        // At the end the easing's value at 1 (the elastic ones overshoot a little).
        EXPECT_NEAR(title->GetCenter().y, -120 + 40 * (1 - f(1.0f)), 1e-3f);
        EXPECT_NEAR(title->GetScale().x, 0.5f + 0.5f * f(1.0f), 1e-3f);
        EXPECT_EQ(Events(*layout), (Names{"title:animstart", "title:animend"}));
    }
}

TEST_F(LayoutAnimationTest, AnimationsEndingInOneUpdateAllFinishInIt)
{
    engLayoutObject* play = layout->FindObject("play");
    // Both fade_outs are no longer than 0.3 s, but wobble is, so one animation remains. All start
    // events come in the order the animations were added; end events come in list order. Ending
    // two animations in one update must not skip either of them.
    ASSERT_TRUE(layout->AddAnimation("fade_out", false, "title"));
    ASSERT_TRUE(layout->AddAnimation("fade_out", false, play));
    ASSERT_TRUE(layout->AddAnimation("wobble", false, "quit"));
    EXPECT_EQ(layout->GetAnimationCount(), 3);
    layout->Update(0.3f);
    EXPECT_EQ(layout->GetAnimationCount(), 1);
    EXPECT_NEAR(title->GetAlpha(), 0.0f, 1e-4f);
    EXPECT_NEAR(play->GetAlpha(), 0.0f, 1e-4f);
    EXPECT_EQ(Events(*layout), (Names{"title:animstart", "play:animstart", "quit:animstart", "title:animend",
                                      "play:animend"}));
}

TEST_F(LayoutAnimationTest, RemovingAnAnimationEndsIt)
{
    // slide_in_left carries x from -300 to 0.
    ASSERT_TRUE(layout->AddAnimation("slide_in_left", false, title));
    layout->Update(0.1f);
    // Removing an animation jumps it to its final state and still sends animend.
    layout->RemoveAnimationsOf("title");
    EXPECT_FALSE(layout->HasAnimations());
    EXPECT_NEAR(title->GetCenter().x, 0.0f, 1e-4f);  // stopped: at its end
    EXPECT_EQ(Events(*layout), (Names{"title:animstart", "title:animend"}));

    layout->ClearEvents();
    ASSERT_TRUE(layout->AddAnimation("slide_in_left", true, title));  // reversed: from the end
    EXPECT_NEAR(title->GetCenter().x, 0.0f, 1e-4f);
    layout->RemoveAllAnimations();
    EXPECT_NEAR(title->GetCenter().x, -300.0f, 1e-3f);  // a reversed one stops at its start
    EXPECT_EQ(Events(*layout), (Names{"title:animstart", "title:animend"}));
}

TEST_F(LayoutAnimationTest, DelaysTimesAndTheEventValue)
{
    // Trace: x has no time, so it takes the animation's 1 s and runs from 0.5 to 1.5 s. The fade
    // runs 0 to 2 s and the event from 0.25 to 0.75 s. The unknown bogus element is dropped,
    // leaving 3 values. The duration is the latest end, 2 s.
    engLayoutAnimation a = FromXml(
        "<a time=\"1\"><x begin=\"0\" end=\"100\" delay=\"0.5\"/><fade begin=\"1\" end=\"1\" time=\"2\"/>"
        "<event delay=\"0.25\" time=\"0.5\"/><bogus begin=\"1\"/></a>");
    ASSERT_EQ(a.GetValueCount(), 3);
    EXPECT_FLOAT_EQ(a.GetDuration(), 2.0f);
    title->SetCenter(7, 0);
    layout->AddAnimation(a, false, title);
    layout->ClearEvents();
    layout->Update(0.25f);
    EXPECT_EQ(title->GetCenter().x, 7.0f);  // not before its delay
    EXPECT_EQ(Events(*layout), (Names{"title:animevent"}));
    // At t = 0.75 s, x is (0.75 - 0.5) / 1 = 0.25 of the way, so 25.
    layout->Update(0.5f);
    EXPECT_NEAR(title->GetCenter().x, 25.0f, 0.05f);
    // At t = 1.5 s, x reaches the end of its window.
    layout->Update(0.75f);
    // The last step inside the window may lie one millisecond before its end.
    EXPECT_NEAR(title->GetCenter().x, 100.0f, 0.15f);
    title->SetCenter(7, 0);
    layout->Update(0.25f);  // after its window the value is no longer applied
    EXPECT_EQ(title->GetCenter().x, 7.0f);
    // At t = 2.75 s the 2 s duration has passed, so animend is queued.
    layout->Update(1.0f);
    EXPECT_EQ(Events(*layout), (Names{"title:animevent", "title:animend"}));  // the event fired once

    // A value of time 0 is applied during the second after its delay.
    engLayoutAnimation zero = FromXml("<a><x begin=\"0\" end=\"10\" delay=\"0.5\"/></a>");
    EXPECT_FLOAT_EQ(zero.GetDuration(), 0.5f);
}

TEST_F(LayoutAnimationTest, MoveFromAFileMovesAlongXOnly)
{
    // move drives only x: begin 10 is set at once and y keeps -120.
    engLayoutAnimation a = FromXml("<a time=\"1\"><move begin=\"10\" end=\"30\"/></a>");
    title->SetCenter(0, -120);
    layout->AddAnimation(a, false, title);
    EXPECT_EQ(title->GetCenter(), vec2<float>(10, -120));
    layout->Update(2.0f);
    EXPECT_NEAR(title->GetCenter().x, 30.0f, 1e-3f);
    EXPECT_EQ(title->GetCenter().y, -120.0f);
}

TEST_F(LayoutAnimationTest, ColourAndValueSetters)
{
    // The glow template ends at about (255, 210, 90, 255).
    engLayoutAnimation glow = Template("glow");
    layout->AddAnimation(glow, false, title);
    layout->Update(2.0f);
    const TBaseColor<int>& c = title->GetColor();
    // Channels go through floats and are truncated: within one unit.
    EXPECT_NEAR(c.r, 255, 1);
    EXPECT_NEAR(c.g, 210, 1);
    EXPECT_NEAR(c.b, 90, 1);
    EXPECT_NEAR(c.a, 255, 1);

    // Changing a bound value re-applies it at the time that was current.
    engLayoutAnimation code;
    // An unknown easing name falls back to Linear.
    engLayoutAnimation::Value* v = code.AddValue(engLayoutAnimation::kAngle, "Wobbly");
    EXPECT_STREQ(v->GetEasingName(), "Linear");
    v->SetTime(1.0f);
    v->SetBegin(0.0f);
    v->SetEnd(90.0f);
    code.UpdateDuration();
    // Played directly, without a screen. After 0.5 s of a linear 1 s turn from 0 to 90 degrees,
    // the angle is 45.
    code.Play(title, false);
    code.Update(0.5f);
    EXPECT_NEAR(title->GetAngle(), 45.0f, 0.05f);
    // The new end is applied at once at t = 0.5: 0 + 0.5 x 180 = 90.
    v->SetEnd(180.0f);
    EXPECT_NEAR(title->GetAngle(), 90.0f, 0.1f);
    // Stop jumps to the end value.
    code.Stop();
    EXPECT_NEAR(title->GetAngle(), 180.0f, 1e-3f);
    v->SetEasing(static_cast<engEasingFunction>(nullptr));
    EXPECT_STREQ(v->GetEasingName(), "");
    // Removing the only value brings the duration back to 0.
    code.RemoveValue(0);
    EXPECT_EQ(code.GetValueCount(), 0);
    EXPECT_EQ(code.GetDuration(), 0.0f);
}

TEST_F(LayoutAnimationTest, WrittenAnimationsReadBackTheSame)
{
    // The colour end has three channels; it reads back with alpha 0, not 255.
    engLayoutAnimation a = FromXml(
        "<a time=\"1\"><pos begin=\"1,2\" end=\"3,4\" func=\"SineIn\"/><fade end=\"0\" delay=\"0.5\" time=\"0.25\"/>"
        "<color begin=\"10|20|30|40\" end=\"255|0|0\"/></a>");
    engXml xml;
    engXmlNode& root = xml.CreateRoot("a");
    a.WriteXml(root);
    engLayoutAnimation b;
    b.ReadXml(root);
    ASSERT_EQ(b.GetValueCount(), 3);
    EXPECT_FLOAT_EQ(b.GetDuration(), 1.0f);
    vec2<float> p;
    b.GetValue(0)->GetBegin(p);
    EXPECT_EQ(p, vec2<float>(1, 2));
    b.GetValue(0)->GetEnd(p);
    EXPECT_EQ(p, vec2<float>(3, 4));
    EXPECT_STREQ(b.GetValue(0)->GetEasingName(), "SineIn");
    // The absence of a begin survives writing, so the read-back value still starts from the
    // object.
    EXPECT_FALSE(b.GetValue(1)->HasBegin());
    EXPECT_FLOAT_EQ(b.GetValue(1)->GetDelay(), 0.5f);
    EXPECT_FLOAT_EQ(b.GetValue(1)->GetTime(), 0.25f);
    TBaseColor<float> c;
    b.GetValue(2)->GetBegin(c);
    EXPECT_EQ(TBaseColor<int>(c), TBaseColor<int>(10, 20, 30, 40));
    b.GetValue(2)->GetEnd(c);
    EXPECT_EQ(TBaseColor<int>(c), TBaseColor<int>(255, 0, 0, 0));
}

TEST_F(LayoutAnimationTest, BadTargetsAndNamesAreRefused)
{
    LogLines log;
    // Each refusal returns false and logs once. A missing object is logged at debug level; the
    // other refusals are logged as warnings.
    EXPECT_FALSE(layout->AddAnimation("no_such_anim", false, title));
    EXPECT_EQ(log.Count("engLayout::AddAnimation() Can't find layout anim 'no_such_anim'", kLogWarning), 1);
    EXPECT_FALSE(layout->AddAnimation("fade_in", false, "nobody"));
    EXPECT_EQ(log.Count("engLayout::AddAnimation() Can't find 'nobody' object in layout 'sample'", kLogDebug), 1);
    // A second screen loaded from the same "sample" file still counts as another layout, so its
    // title is refused.
    engLayout other("sample");
    EXPECT_FALSE(layout->AddAnimation("fade_in", false, other.FindObject("title")));
    EXPECT_EQ(log.Count("Trying to apply anim to object(title) from another layout(sample) while in (sample) layout",
                        kLogWarning),
              1);
    engLayout empty;
    EXPECT_FALSE(empty.AddAnimation("fade_in", false, static_cast<engLayoutObject*>(nullptr)));
    EXPECT_EQ(log.Count("engLayout::AddAnimation() Trying to apply anim to empty layout", kLogWarning), 1);
    // Without a target the root object plays it.
    EXPECT_TRUE(layout->AddAnimation("fade_in", false, static_cast<engLayoutObject*>(nullptr)));
    EXPECT_TRUE(layout->HasAnimationFor(layout->GetRoot()));
    EXPECT_FALSE(layout->HasAnimations() && log.lines.empty());
}

TEST_F(LayoutAnimationTest, DeletingAnAnimatedObjectEndsItsAnimations)
{
    ASSERT_TRUE(layout->AddAnimation("pop_in", false, title));
    ASSERT_TRUE(layout->AddAnimation("wobble", false, "play"));
    // After detaching, the test owns title and deletes it. Its two animations leave the list at
    // once, leaving only wobble on play.
    layout->GetRoot()->RemoveChild(title, false);
    delete title;
    EXPECT_EQ(layout->GetAnimationCount(), 1);
    layout->Update(1.0f);
    EXPECT_FALSE(layout->HasAnimations());
    // Any event still named title must have a null sender, so no queued event points at the
    // deleted object.
    for (int i = 0; i < layout->GetEventCount(); ++i) {
        if (layout->GetEvent(i).name == HashStringBase<32>("title")) {
            EXPECT_EQ(layout->GetEvent(i).sender, nullptr);
        }
    }
}

namespace {
// Starts another animation on itself whenever its hover changes, the way
// buttons do, and so changes the screen's list during its update.
class Restless : public engLayoutObject {
public:
    // GetLayout guards against use while detached. The cap of 49 starts ends the cycle in which
    // each new animation moves the object and changes its hover again.
    void OnHover(bool) override
    {
        if (GetLayout() && ++starts < 50)
            static_cast<engLayout*>(GetLayout())->AddAnimation("wobble", false, this);
    }
    int starts = 0;
};
}  // namespace

TEST_F(LayoutAnimationTest, HooksThatChangeTheListDuringAnUpdateAreSafe)
{
    auto* r = new Restless();
    r->SetSize(100, 100);
    layout->AddChild(r, false, false);
    // slide_in_left carries the 100 x 100 object from x = -300 to 0, across the pointer at the
    // origin. This makes hover change, and so lets OnHover add animations while the list is being
    // updated.
    SetPointer(0, 0);
    ASSERT_TRUE(layout->AddAnimation("slide_in_left", false, r));  // moves it under the pointer and away
    // Twenty steps of 0.1 s give 2 s, enough for the slide and for many wobble restarts.
    for (int i = 0; i < 20; ++i)
        layout->Update(0.1f);
    layout->RemoveAnimationsOf(r);
    EXPECT_FALSE(layout->HasAnimationFor(r));
    EXPECT_GT(r->starts, 0);
}

// Pop-up hints: delays and show modes, placement on the screen, texts and
// parameters, hiding.
#include <gtest/gtest.h>

#include <string>

#include "eng/engGraphics.h"
#include "eng/layout/engLayoutHint.h"
#include "tests/layout/KindsFixture.h"

namespace {

// Fixture for hints: a pop-up "tipHint" with its child "tipHintText", and two 60x60 objects a and
// b to hover over. A hint named "tip" uses the pop-up whose name is its own name plus "Hint", as
// the warning in the last test shows.
class HintTest : public KindsTest {
protected:
    std::unique_ptr<engLayout> LoadHints()
    {
        return Load("hints", R"(<obj class="object" var="tipHint" size="200|40" center="500|500">)"
                             R"(<obj class="object" var="tipHintText"/></obj>)"
                             R"(<obj class="object" var="a" center="100|100" size="60|60"/>)"
                             R"(<obj class="object" var="b" center="300|100" size="60|60"/>)");
    }
    // Reads the pop-up's own visibility, separately from the hint's IsShown.
    static bool Shown(engLayout& l) { return l.FindObject("tipHint")->IsVisible(); }
};

TEST_F(HintTest, ShowsAfterTheDelayAndFollowsThePointer)
{
    auto layout = LoadHints();
    engLayoutHint hint(layout.get(), "tip", 0.3f, engLayoutHint::kShowAfterDelay);
    EXPECT_FALSE(Shown(*layout));  // hidden at construction
    engLayoutObject* a = layout->FindObject("a");
    hint.SetText(a, u"The first");

    // The fixture's pointer is moved to the same point before each OnPointer call that passes
    // these coordinates.
    SetPointer(110, 105);
    hint.OnPointer(10, 110, 105);
    EXPECT_EQ(hint.GetCurrentObject(), a);
    hint.OnPointer(10, 112, 105);  // resting within the object: still waiting
    // 0.2 s has not reached the 0.3 s delay; a further 0.2 s takes the total to 0.4 s and shows
    // the hint.
    hint.Update(0.2f);
    EXPECT_FALSE(hint.IsShown());
    hint.Update(0.2f);
    EXPECT_TRUE(hint.IsShown());
    EXPECT_TRUE(Shown(*layout));
    // The pop-up is centred on the pointer.
    EXPECT_EQ(layout->FindObject("tipHint")->GetCenter(), vec2<float>(110.0f, 105.0f));

    SetPointer(120, 110);
    hint.OnPointer(10, 120, 110);
    EXPECT_EQ(layout->FindObject("tipHint")->GetCenter(), vec2<float>(120.0f, 110.0f));

    // Leaving the object hides the hint.
    SetPointer(200, 300);
    hint.OnPointer(10, 200, 300);
    EXPECT_FALSE(hint.IsShown());
    EXPECT_EQ(hint.GetCurrentObject(), nullptr);
}

TEST_F(HintTest, StaysOnTheScreen)
{
    auto layout = LoadHints();
    engLayoutHint hint(layout.get(), "tip", 0.0f, engLayoutHint::kShowAfterDelay);
    // The test needs a screen wider than the 200-wide pop-up plus margins.
    const float width = float(engGraphics::Instance()->GetScreenSize().x);
    ASSERT_GT(width, 400.0f);
    hint.ShowAt(vec2<float>(50.0f, 80.0f), u"x");
    // A pop-up centred at 50 would stick out past the left edge, so it is pushed to 100, half its
    // width, and its left side lands on 0.
    EXPECT_EQ(layout->FindObject("tipHint")->GetCenter(), vec2<float>(100.0f, 80.0f));
    hint.ShowAt(vec2<float>(width - 10.0f, 80.0f), u"x");
    // Near the right edge it is pulled back by half its width, to screen width - 100.
    EXPECT_FLOAT_EQ(layout->FindObject("tipHint")->GetCenter().x, width - 100.0f);
}

TEST_F(HintTest, PressOnlyModeIgnoresTheDelay)
{
    auto layout = LoadHints();
    engLayoutHint hint(layout.get(), "tip", 0.1f, engLayoutHint::kShowOnPress);
    hint.SetText(layout->FindObject("b"), u"Second");
    SetPointer(300, 100);
    // Ten updates of 0.1 s add up to ten times the delay, and the hint still stays hidden in this
    // mode.
    hint.OnPointer(10, 300, 100);
    for (int i = 0; i < 10; ++i)
        hint.Update(0.1f);
    EXPECT_FALSE(hint.IsShown());
    // Pointer kind 4 shows the hint at once.
    hint.OnPointer(4, 300, 100);
    EXPECT_TRUE(hint.IsShown());
}

TEST_F(HintTest, TextsParametersAndDisabling)
{
    auto layout = LoadHints();
    engLayoutHint hint(layout.get(), "tip", 0.0f, engLayoutHint::kShowAfterDelay);
    engLayoutObject* a = layout->FindObject("a");
    // An object with no entry gives an empty text.
    EXPECT_EQ(hint.TextFor(a), WString());  // no entry and no hint text
    // Texts can be set by var name as well as by object. %1 and %2 are replaced by the parameters
    // with those indices, in any order they are set.
    hint.SetText("a", u"Costs %1 of %2");
    hint.SetParam(a, 2, u"wood");
    hint.SetParam(a, 1, u"5");
    EXPECT_EQ(hint.TextFor(a), WString(u"Costs 5 of wood"));
    // An empty parameter leaves its placeholder as written.
    hint.SetParam(a, 2, u"");
    EXPECT_EQ(hint.TextFor(a), WString(u"Costs 5 of %2"));
    // Setting an empty text removes the object's entry altogether.
    hint.SetText(a, u"");
    EXPECT_FALSE(hint.IsRegistered(a));
    EXPECT_EQ(hint.TextFor(a), WString());

    hint.SetText(a, u"Again");
    hint.ShowFor(a);
    EXPECT_TRUE(hint.IsShown());
    // Disabling hides the pop-up at once and stops ShowFor from showing it again.
    hint.SetDisabled(true);
    EXPECT_FALSE(hint.IsShown());
    EXPECT_FALSE(Shown(*layout));
    hint.ShowFor(a);
    EXPECT_FALSE(hint.IsShown());
}

TEST_F(HintTest, WithoutThePopUpTheHintDoesNothing)
{
    LogLines log;
    auto layout = LoadHints();
    // The name "missing" makes the hint look for "missingHint", log a warning once, and after that
    // show nothing.
    engLayoutHint hint(layout.get(), "missing", 0.0f, engLayoutHint::kShowAfterDelay);
    EXPECT_EQ(log.Count("Can't find 'missingHint' object in layout 'hints'", kLogWarning), 1);
    hint.ShowAt(vec2<float>(10.0f, 10.0f), u"x");
    EXPECT_FALSE(hint.IsShown());
    // A null layout is reported as an error.
    engLayoutHint none(nullptr, "tip", 0.0f, 0);
    EXPECT_EQ(log.Count("engLayoutHint::engLayoutHint() Bad layout pointer", kLogError), 1);
}

}  // namespace

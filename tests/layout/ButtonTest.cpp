// Buttons and check boxes: pointer states, click and unclick, checked
// states, requests and the pictures drawn for each state.
#include <gtest/gtest.h>

#include "eng/engInput.h"
#include "eng/layout/engLayoutButton.h"
#include "tests/layout/KindsFixture.h"

namespace {

using testsupport::Argb;

// Four 40 x 40 pictures, one per button picture slot from 0 to 3, each filled with a different red
// level.
class ButtonTest : public KindsTest {
protected:
    void SetUp() override
    {
        KindsTest::SetUp();
        Picture("gfx/b0.png", 40, 40, Argb(255, 10, 0, 0));
        Picture("gfx/b1.png", 40, 40, Argb(255, 20, 0, 0));
        Picture("gfx/b2.png", 40, 40, Argb(255, 30, 0, 0));
        Picture("gfx/b3.png", 40, 40, Argb(255, 40, 0, 0));
    }
    // The button ok sits at (100, 100) and the check box cb at (200, 100); any extra objects are
    // appended after these two.
    std::unique_ptr<engLayout> LoadButtons(const std::string& extra = "")
    {
        return Load("buttons",
                    R"(<obj class="button" var="ok" image0="gfx/b0.png" image1="gfx/b1.png" image2="gfx/b2.png" center="100|100"/>)"
                    R"(<obj class="checkbox" var="cb" value="sound" image0="gfx/b0.png" image1="gfx/b1.png" image2="gfx/b2.png" center="200|100"/>)"
                    + extra);
    }
};

TEST_F(ButtonTest, LeftButtonClicksAndUnclicks)
{
    auto layout = LoadButtons();
    // The initialisation events are drained first so only the events from this test are compared.
    Take(*layout);
    auto* ok = Find<engLayoutButton>(*layout, "ok");
    Pointer(*layout, engInput::kMove, 100, 100);
    EXPECT_EQ(ok->GetVisualState(), engLayoutButton::kHovered);
    Pointer(*layout, engInput::kPress1, 100, 100);
    EXPECT_EQ(ok->GetVisualState(), engLayoutButton::kPressed);
    Pointer(*layout, engInput::kRelease1, 100, 100);
    // Releasing over the button returns it to hovered, not normal, because the pointer is still on
    // it.
    EXPECT_EQ(ok->GetVisualState(), engLayoutButton::kHovered);
    EXPECT_EQ(TakeOf(*layout, "ok"), (std::vector<std::string>{"1 ok click", "1 ok unclick"}));

    // The right and middle buttons do nothing.
    for (int kind : {engInput::kPress2, engInput::kRelease2, engInput::kPress3, engInput::kRelease3})
        Pointer(*layout, kind, 100, 100);
    // None of the four right or middle button events adds an event or changes the hovered state.
    EXPECT_TRUE(TakeOf(*layout, "ok").empty());
    EXPECT_EQ(ok->GetVisualState(), engLayoutButton::kHovered);
}

TEST_F(ButtonTest, LeavingAPressedButtonUnclicksOnce)
{
    auto layout = LoadButtons();
    Take(*layout);
    Pointer(*layout, engInput::kMove, 100, 100);
    Pointer(*layout, engInput::kPress1, 100, 100);
    // The pointer leaves while the button is held, yet the release away from it still yields
    // exactly one unclick.
    Pointer(*layout, engInput::kDrag, 300, 300);
    Pointer(*layout, engInput::kRelease1, 300, 300);
    EXPECT_EQ(TakeOf(*layout, "ok"), (std::vector<std::string>{"1 ok click", "1 ok unclick"}));
    // With the pointer at (300, 300) the button is no longer hovered, so it falls back to normal.
    EXPECT_EQ(Find<engLayoutButton>(*layout, "ok")->GetVisualState(), engLayoutButton::kNormal);
}

TEST_F(ButtonTest, CheckBoxTogglesAndReportsItsValue)
{
    auto layout = LoadButtons();
    // A check box with a value attribute reports under that value, here sound, and reports once
    // already at initialisation.
    EXPECT_EQ(TakeOf(*layout, "sound"), (std::vector<std::string>{"9 sound false"}));  // at initialisation
    auto* cb = Find<engLayoutCheckbox>(*layout, "cb");
    ASSERT_TRUE(cb->IsCheckable());
    Pointer(*layout, engInput::kMove, 200, 100);
    Pointer(*layout, engInput::kPress1, 200, 100);
    // The box toggles on the press, not on the release.
    EXPECT_TRUE(cb->IsChecked());
    EXPECT_EQ(cb->GetVisualState(), engLayoutButton::kPressed);
    Pointer(*layout, engInput::kRelease1, 200, 100);
    EXPECT_TRUE(cb->IsChecked());
    Pointer(*layout, engInput::kPress1, 200, 100);
    EXPECT_FALSE(cb->IsChecked());
    // A press that unchecks shows the hovered state rather than pressed.
    EXPECT_EQ(cb->GetVisualState(), engLayoutButton::kHovered);
    EXPECT_EQ(Take(*layout), (std::vector<std::string>{"9 sound true", "9 sound false"}));
}

TEST_F(ButtonTest, QuietRequestsAndValueRequests)
{
    auto layout = LoadButtons();
    Take(*layout);
    auto* cb = Find<engLayoutCheckbox>(*layout, "cb");
    // A request carrying a value sets the box without any event.
    layout->ThrowRequest(9, "cb", engVariant("true"));
    EXPECT_TRUE(cb->IsChecked());
    EXPECT_TRUE(Take(*layout).empty());  // no event
    // An empty request makes the box report its current state; this report is named by the var cb,
    // not by the value sound.
    layout->ThrowRequest(9, "cb", engVariant());
    EXPECT_EQ(Take(*layout), (std::vector<std::string>{"9 cb true"}));  // named by the var

    // A code 10 request naming another value, music, leaves the box as it is whether checked or
    // not. Only its own value, sound, checks it and reports.
    cb->ProcessRequest(engLayoutRequest(nullptr, 10, "music", engVariant()));
    EXPECT_TRUE(cb->IsChecked());
    cb->SetChecked(false);
    Take(*layout);
    cb->ProcessRequest(engLayoutRequest(nullptr, 10, "music", engVariant()));
    EXPECT_FALSE(cb->IsChecked());
    cb->ProcessRequest(engLayoutRequest(nullptr, 10, "sound", engVariant()));
    EXPECT_TRUE(cb->IsChecked());
    EXPECT_EQ(Take(*layout), (std::vector<std::string>{"9 sound true"}));

    // A plain button ignores both.
    auto* ok = Find<engLayoutButton>(*layout, "ok");
    // A plain button stays unchecked even when sent a true value.
    layout->ThrowRequest(9, "ok", engVariant(true));
    EXPECT_FALSE(ok->IsChecked());
}

TEST_F(ButtonTest, CheckedOnAPlainButtonIsSilentUntilMadeCheckable)
{
    auto layout = LoadButtons();
    Take(*layout);
    auto* ok = Find<engLayoutButton>(*layout, "ok");
    // A plain button stores the checked flag but keeps drawing its normal state and sends no
    // event.
    ok->SetChecked(true);
    EXPECT_TRUE(ok->IsChecked());
    EXPECT_EQ(ok->GetVisualState(), engLayoutButton::kNormal);
    ok->SetCheckable(true);
    EXPECT_TRUE(Take(*layout).empty());
    // Switching checkability off unchecks a checked checkable button loudly.
    ok->SetCheckable(false);
    EXPECT_FALSE(ok->IsChecked());
    EXPECT_EQ(Take(*layout), (std::vector<std::string>{"9 ok false"}));
}

TEST_F(ButtonTest, CheckBoxReadWithCheckableOffWaitsForSetCheckable)
{
    // The kind word is matched regardless of case, and checkable="0" is honoured when the box is
    // read.
    auto layout = Load("cb0", R"(<obj class="CheckBox" var="cb" image0="gfx/b0.png" checkable="0" checked="1" center="50|50"/>)");
    auto* cb = Find<engLayoutCheckbox>(*layout, "cb");
    ASSERT_NE(cb, nullptr);  // the kind word in any case
    EXPECT_FALSE(cb->IsCheckable());
    // A check box becomes checkable even when asked for false.
    cb->SetCheckable(false);  // a check box always becomes checkable
    EXPECT_TRUE(cb->IsCheckable());
}

TEST_F(ButtonTest, PicturesByState)
{
    auto layout = LoadButtons(R"(<obj class="button" var="off" enabled="0" image0="gfx/b0.png" image1="gfx/b1.png" image3="gfx/b3.png" center="100|300"/>)"
                              R"(<obj class="button" var="nodis" enabled="0" image0="gfx/b0.png" center="300|300"/>)");
    auto* ok = Find<engLayoutButton>(*layout, "ok");
    // Draws a single button on a cleared list and returns the texture of its last rotated image
    // draw, or -1 if nothing was drawn.
    auto texture = [&](engLayoutButton* b) {
        engine->ClearDrawList();
        b->Draw();
        const auto draws = DrawsOf("DrawImageRotated");
        return draws.empty() ? -1 : draws.back()->texture;
    };
    // Picture slots 0, 1 and 2 hold the normal, hovered and pressed pictures.
    const int normal = ok->GetSlot(0).image.GetHandle();
    const int hovered = ok->GetSlot(1).image.GetHandle();
    const int pressed = ok->GetSlot(2).image.GetHandle();
    EXPECT_EQ(texture(ok), normal);
    Pointer(*layout, engInput::kMove, 100, 100);
    EXPECT_EQ(texture(ok), hovered);
    Pointer(*layout, engInput::kPress1, 100, 100);
    EXPECT_EQ(texture(ok), pressed);

    auto* off = Find<engLayoutButton>(*layout, "off");
    // A disabled button with a picture in slot 3 draws that picture.
    EXPECT_EQ(texture(off), off->GetSlot(3).image.GetHandle());
    // Without a disabled picture the state's picture is drawn.
    auto* nodis = Find<engLayoutButton>(*layout, "nodis");
    EXPECT_EQ(texture(nodis), nodis->GetSlot(0).image.GetHandle());

    // A check box draws its box, then its mark while checked.
    auto* cb = Find<engLayoutCheckbox>(*layout, "cb");
    cb->SetChecked(true);
    engine->ClearDrawList();
    cb->Draw();
    const auto draws = DrawsOf("DrawImageRotated");
    ASSERT_EQ(draws.size(), 2u);
    // The second draw, the mark, uses the slot 2 picture.
    EXPECT_EQ(draws[1]->texture, cb->GetSlot(2).image.GetHandle());
}

}  // namespace

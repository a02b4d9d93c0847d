// Groups (radio, tab, relay and grid), targets and sound objects.
#include <gtest/gtest.h>

#include <string>

#include "eng/layout/engLayoutButton.h"
#include "eng/layout/engLayoutGroup.h"
#include "eng/layout/engLayoutSound.h"
#include "eng/layout/engLayoutTarget.h"
#include "tests/layout/KindsFixture.h"

namespace {

class GroupTest : public KindsTest {
protected:
    void SetUp() override
    {
        KindsTest::SetUp();
        Picture("gfx/opt.png", 40, 40);
    }
    static std::string Option(const char* var, const char* value, int x, const std::string& inner = "")
    {
        return std::string(R"(<obj class="button" checkable="1" image0="gfx/opt.png" var=")") + var + R"(" value=")" + value +
               R"(" center=")" + std::to_string(x) + R"(|100">)" + inner + "</obj>";
    }
    std::unique_ptr<engLayout> Radio(int role = 1)
    {
        return Load("radio", R"(<obj class="group" var="mode" role=")" + std::to_string(role) + R"(">)" +
                                 Option("o1", "easy", 100, R"(<obj class="group" var="p1"/>)") +
                                 Option("o2", "normal", 200, R"(<obj class="group" var="p2"/>)") +
                                 Option("o3", "hard", 300, R"(<obj class="group" var="p3"/>)") + "</obj>");
    }
    static bool Checked(engLayout& l, const char* var) { return Find<engLayoutButton>(l, var)->IsChecked(); }
    void Click(engLayout& l, int x)
    {
        Pointer(l, engInput::kMove, x, 100);
        Pointer(l, engInput::kPress1, x, 100);
        Pointer(l, engInput::kRelease1, x, 100);
    }
};

TEST_F(GroupTest, RadioGroupKeepsOneChoice)
{
    auto layout = Radio();
    Take(*layout);
    Click(*layout, 200);
    EXPECT_FALSE(Checked(*layout, "o1"));
    EXPECT_TRUE(Checked(*layout, "o2"));
    EXPECT_FALSE(Checked(*layout, "o3"));
    EXPECT_EQ(TakeOf(*layout, "mode"), (std::vector<std::string>{"9 mode normal"}));

    Click(*layout, 300);
    EXPECT_FALSE(Checked(*layout, "o2"));
    EXPECT_TRUE(Checked(*layout, "o3"));
    Take(*layout);

    // Clicking the chosen button again keeps it chosen and says "click".
    Click(*layout, 300);
    EXPECT_TRUE(Checked(*layout, "o3"));
    const auto events = Take(*layout);
    EXPECT_NE(std::find(events.begin(), events.end(), "1 o3 click"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "9 mode hard"), events.end());
}

TEST_F(GroupTest, RadioGroupRequests)
{
    auto layout = Radio();
    layout->ThrowRequest(9, "mode", engVariant("easy"));
    EXPECT_TRUE(Checked(*layout, "o1"));
    EXPECT_EQ(Find<engLayoutGroup>(*layout, "mode")->GetSelected(), layout->FindObject("o1"));
    // A text no button has changes nothing.
    layout->ThrowRequest(9, "mode", engVariant("insane"));
    EXPECT_TRUE(Checked(*layout, "o1"));
    // A request without a value clears every button.
    layout->ThrowRequest(9, "mode", engVariant());
    EXPECT_FALSE(Checked(*layout, "o1"));
    EXPECT_FALSE(Checked(*layout, "o2"));
    EXPECT_FALSE(Checked(*layout, "o3"));
}

TEST_F(GroupTest, TabGroupShowsThePagesOfTheChosenTab)
{
    auto layout = Radio(engLayoutGroup::kRoleTabs);
    Click(*layout, 200);
    EXPECT_FALSE(layout->FindObject("p1")->IsVisible());
    EXPECT_TRUE(layout->FindObject("p2")->IsVisible());
    EXPECT_FALSE(layout->FindObject("p3")->IsVisible());
    Click(*layout, 100);
    EXPECT_TRUE(layout->FindObject("p1")->IsVisible());
    EXPECT_FALSE(layout->FindObject("p2")->IsVisible());
}

TEST_F(GroupTest, GridPlacesChildrenOnInnerLines)
{
    auto layout = Load("grid", R"(<obj class="group" var="g" align="1" cols="2" size="300|200">)"
                               R"(<obj class="object" var="a"/><obj class="object" var="b"/>)"
                               R"(<obj class="object" var="c"/><obj class="object" var="d"/></obj>)");
    const vec2<float> expected[4] = {{-50, -33.333f}, {50, -33.333f}, {-50, 33.333f}, {50, 33.333f}};
    const char* vars[4] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(layout->FindObject(vars[i])->GetCenter().x, expected[i].x, 1e-3f) << vars[i];
        EXPECT_NEAR(layout->FindObject(vars[i])->GetCenter().y, expected[i].y, 1e-3f) << vars[i];
    }
    // Children cannot be moved away from the grid.
    layout->FindObject("a")->SetCenter(0.0f, 0.0f);
    EXPECT_NEAR(layout->FindObject("a")->GetCenter().x, -50.0f, 1e-3f);
}

TEST_F(GroupTest, ColumnCountsBelowOneMakeOneColumn)
{
    for (const char* cols : {"0", "-3"}) {
        auto layout = Load("grid0", std::string(R"(<obj class="group" var="g" align="1" cols=")") + cols +
                                        R"(" size="100|300"><obj class="object" var="a"/><obj class="object" var="b"/></obj>)");
        EXPECT_FLOAT_EQ(layout->FindObject("a")->GetCenter().x, 0.0f) << cols;
        EXPECT_FLOAT_EQ(layout->FindObject("b")->GetCenter().y, 50.0f) << cols;
    }
}

TEST_F(GroupTest, RelayNamesInitReportsAfterTheGroup)
{
    auto layout = Load("relay", R"(<obj class="group" var="slots" role="2">)"
                                R"(<obj class="object" var="s1"/><obj class="target" var="t1"/></obj>)");
    const auto events = TakeOf(*layout, "slots");
    // The plain child at its initialisation, the target when it is placed.
    EXPECT_NE(std::find(events.begin(), events.end(), "9 slots s1"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "9 slots t1"), events.end());
}

// ---- Targets -------------------------------------------------------------------------

TEST_F(GroupTest, AnchoredTargetsKeepTheirDistanceToAnEdge)
{
    for (bool inv : {false, true}) {
        auto layout = Load("anchor", std::string(R"(<obj class="object" var="panel" size="100|50">)"
                                                 R"(<obj class="target" var="t" anchor="1" center="40|0" invX=")") +
                                         (inv ? "1" : "0") + R"("/></obj>)");
        layout->FindObject("panel")->SetSize(160.0f, 50.0f);
        EXPECT_FLOAT_EQ(layout->FindObject("t")->GetCenter().x, inv ? 10.0f : 70.0f) << inv;
    }
}

TEST_F(GroupTest, TargetsReportOnceOrAlways)
{
    struct Recorder : engLayoutObject {
        int reports = 0;
        void OnChildEvent(const engLayoutRequest& r) override { reports += r.IsValue("init") ? 1 : 0; }
    };
    for (bool once : {true, false}) {
        Recorder parent;
        auto* t = new engLayoutTarget();
        t->SetVar("t");
        parent.AddChild(t, false, false);
        t->SetOnce(once);
        for (int i = 0; i < 3; ++i) {
            t->SetCenter(float(i + 1), 0.0f);
            parent.Update(0.0f);
        }
        EXPECT_EQ(parent.reports, once ? 1 : 3) << once;
    }
}

// ---- Sounds ----------------------------------------------------------------------------

// The click sample comes from the sounds that tools/ generates into the build.
#ifdef DELVORA_GENERATED_DATA
TEST_F(GroupTest, SoundObjectsPlayTheirNamedSample)
{
    engine->AddDataRoot(std::string(DELVORA_GENERATED_DATA) + "/");
    auto layout = Load("snd", R"(<obj class="sound" var="s" sound="sounds/ui/click.ogg"/>)"
                              R"(<obj class="sound" var="quiet"/>)");
    auto* s = Find<engLayoutSound>(*layout, "s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSoundName(), String("sounds/ui/click.ogg"));
    layout->ThrowRequest(9, "s", engVariant(true));
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_GE(s->GetChannel(), 0);
    EXPECT_TRUE(engine->ChannelIsPlaying(s->GetChannel()));
    layout->ThrowRequest(9, "s", engVariant(false));
    EXPECT_FALSE(s->IsPlaying());

    auto* quiet = Find<engLayoutSound>(*layout, "quiet");
    quiet->Play();  // no name: nothing to play
    EXPECT_FALSE(quiet->IsPlaying());

    // A sound made in code was not read from a file and does not play.
    engLayoutSound loose;
    loose.SetSoundName("sounds/ui/click.ogg");
    loose.Play();
    EXPECT_FALSE(loose.IsPlaying());

    engXml xml;
    engXmlNode& root = xml.CreateRoot("obj");
    s->WriteXml(root);
    String name;
    EXPECT_TRUE(root.GetAttribute("sound", name));
    EXPECT_FALSE(root.HasAttribute("loop"));
}

TEST_F(GroupTest, LoopingSampleStartsAgain)
{
    engine->AddDataRoot(std::string(DELVORA_GENERATED_DATA) + "/");
    auto layout = Load("loop", R"(<obj class="sound" var="s" sound="sounds/ui/click.ogg" loop="1"/>)");
    auto* s = Find<engLayoutSound>(*layout, "s");
    s->Play();
    const int first = s->GetChannel();
    ASSERT_GE(first, 0);
    engine->AdvanceTime(5.0);
    EXPECT_FALSE(engine->ChannelIsPlaying(first));
    layout->Update(0.016f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_TRUE(engine->ChannelIsPlaying(s->GetChannel()));
}
#endif

}  // namespace

// The layout kind "spine": reading and writing its attributes, the one-shot
// and looping runs with the event that reports the end of a run, requests,
// and the transform and colour it hands to its skeleton.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "eng/engSpine.h"
#include "eng/layout/engLayout.h"
#include "eng/layout/engLayoutFactory.h"
#include "eng/layout/engLayoutSpine.h"
#include "tests/eng/FrameworkFixture.h"

namespace {

using testsupport::Argb;

// One region 20 x 10 on a root bone; "turn" turns the root a quarter in one
// second, "nod" turns it back and forth in half a second.
const char* kFigureJson = R"({
"skeleton": { "spine": "2.1.00" },
"bones": [ { "name": "root" } ],
"slots": [ { "name": "body", "bone": "root", "attachment": "body" } ],
"skins": {
  "default": { "body": { "body": { "width": 20, "height": 10 } } },
  "tall": { "body": { "body": { "path": "body", "width": 20, "height": 40 } } }
},
"animations": {
  "turn": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } } },
  "nod": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.25, "angle": 20 }, { "time": 0.5, "angle": 0 } ] } } }
}
})";

// Before each test, writes the figure skeleton and a 4x2 white body.png into the data folder.
class SpineObjectTest : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        WriteDataFile("figure/figure.json", kFigureJson);
        WriteDataPng("figure/body.png", 4, 2, std::vector<uint32_t>(8, Argb(255, 255, 255, 255)));
    }

    // A screen holding one spine object with the given attributes.
    std::unique_ptr<engLayout> Screen(const std::string& attributes)
    {
        // Each call rewrites the same screen file, so every screen holds only the latest figure.
        WriteDataFile("Layouts/figure_screen.xml",
                      "<layout><obj class=\"spine\" name=\"figure\" var=\"figure\" center=\"100|80\" " + attributes +
                          "/></layout>");
        auto screen = std::make_unique<engLayout>();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a helper that returns a
        // value.
        EXPECT_TRUE(screen->Init(String("figure_screen")));
        return screen;
    }
    static engLayoutSpine* Figure(engLayout& screen)
    {
        // Null when the var is missing or when the object is not an engLayoutSpine.
        return dynamic_cast<engLayoutSpine*>(screen.FindObject("figure"));
    }
    // The kind-9 events in the queue, taken out; false values as 0, true as 1.
    static std::vector<int> TakeStateEvents(engLayout& screen)
    {
        std::vector<int> values;
        while (screen.GetEventCount() > 0) {
            engLayoutRequest r = screen.PopEvent();
            // Events of other kinds are thrown away, so the call always empties the whole queue.
            if (r.kind != 9)
                continue;
            bool value = false;
            // Each kind-9 event must carry a bool and name the figure.
            EXPECT_TRUE(r.value.ToBool(value));
            EXPECT_TRUE(r.IsName("figure"));
            values.push_back(value ? 1 : 0);
        }
        return values;
    }
    static float RootRotation(engLayoutSpine* figure)
    {
        return spSkeleton_findBone(figure->GetInstance()->GetSkeleton(), "root")->rotation;
    }
    static float TrackTime(engLayoutSpine* figure)
    {
        spAnimationState* state = figure->GetInstance()->GetAnimationState();
        // Gives -1 when there is no state or no track 0.
        return state && state->tracks && state->tracks[0] ? state->tracks[0]->time : -1.0f;
    }
};

TEST_F(SpineObjectTest, KindIsRegisteredAndStartsQuiet)
{
    engLayoutFactoryRegistry* registry = engLayoutFactoryRegistry::Instance();
    // The registry finds the kind regardless of case.
    for (const char* word : {"spine", "Spine", "SPINE"}) {
        const int32_t index = registry->IndexOf(word);
        ASSERT_GE(index, 0) << word;
        std::unique_ptr<engLayoutObject> made(registry->GetFactory(index)->Create("x"));
        EXPECT_NE(dynamic_cast<engLayoutSpine*>(made.get()), nullptr) << word;
        EXPECT_STREQ(made->GetKindName(), "spine");
    }

    // A figure made without a screen starts at 50x50 with no instance, not playing, yet set to
    // loop and to stop at the end.
    engLayoutSpine figure;
    EXPECT_EQ(figure.GetSize(), vec2<float>(50.0f, 50.0f));
    EXPECT_TRUE(figure.IsSkippedInFocusSearch());
    EXPECT_FALSE(figure.GetFlag(engLayoutObject::kFlagPointerHandling));
    EXPECT_FALSE(figure.GetFlag(engLayoutObject::kFlagFreeSize));
    EXPECT_FALSE(figure.GetFlag(engLayoutObject::kFlagConsumesClick));
    EXPECT_TRUE(figure.GetFlag(engLayoutObject::kFlagDrawSelf));
    EXPECT_FALSE(figure.IsPlaying());
    EXPECT_TRUE(figure.IsLooping());
    EXPECT_TRUE(figure.GetStopAtEnd());
    EXPECT_EQ(figure.GetInstance(), nullptr);
}

TEST_F(SpineObjectTest, OneShotRunRaisesEventNineFalseOnce)
{
    auto screen = Screen(R"(spine="figure/figure.json" anim="turn" play="1" loop="0")");
    engLayoutSpine* figure = Figure(*screen);
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->IsPlaying());
    EXPECT_FALSE(figure->IsLooping());

    std::vector<int> events;
    bool sawTurn = false;
    for (int i = 0; i < 16; ++i) {  // four seconds in quarter steps
        screen->Update(0.25f);
        ASSERT_NE(figure->GetInstance(), nullptr) << "precached on its first update";
        sawTurn = sawTurn || RootRotation(figure) > 1.0f;
        for (int v : TakeStateEvents(*screen))
            events.push_back(v);
    }
    EXPECT_TRUE(sawTurn);
    // turn lasts one second, so four seconds of a run without looping yield exactly one kind-9
    // false.
    EXPECT_EQ(events, std::vector<int>{0});
    // When the run ends, the state is cleared and the root bone is back at rotation 0.
    EXPECT_EQ(figure->GetInstance()->GetAnimationState(), nullptr) << "cleared";
    EXPECT_FLOAT_EQ(RootRotation(figure), 0.0f) << "back in the setup pose";
    EXPECT_TRUE(figure->IsPlaying()) << "the play flag stays set";

    // Playing again (off, then on) gives one more report.
    figure->SetPlay(false);
    figure->SetPlay(true);
    for (int i = 0; i < 8; ++i)
        screen->Update(0.25f);
    EXPECT_EQ(TakeStateEvents(*screen), std::vector<int>{0});
}

TEST_F(SpineObjectTest, RunsThatAreNotReported)
{
    struct Case {
        const char* attributes;
        bool stateKept;  // the finished (or running) state is still there
    };
    const Case cases[] = {
        {R"(spine="figure/figure.json" anim="turn" play="1" loop="0" stop="0")", true},  // not stopped
        {R"(spine="figure/figure.json" anim="turn" play="1" loop="1")", true},           // never ends
        {R"(spine="figure/figure.json" anim="turn" loop="0")", false},                   // not playing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto screen = Screen(c.attributes);
        engLayoutSpine* figure = Figure(*screen);
        ASSERT_NE(figure, nullptr);
        for (int i = 0; i < 12; ++i)
            screen->Update(0.25f);
        ASSERT_NE(figure->GetInstance(), nullptr);
        EXPECT_TRUE(TakeStateEvents(*screen).empty());
        // After twelve updates only the run that never played has no state.
        EXPECT_EQ(figure->GetInstance()->GetAnimationState() != nullptr, c.stateKept);
    }
}

TEST_F(SpineObjectTest, LoopNameAndRequests)
{
    auto screen = Screen(R"(spine="figure/figure.json" anim="turn" play="1")");
    engLayoutSpine* figure = Figure(*screen);
    ASSERT_NE(figure, nullptr);
    screen->Update(0.25f);
    screen->Update(0.25f);
    // Two quarter-second updates put track 0 at 0.5 seconds.
    EXPECT_NEAR(TrackTime(figure), 0.5f, 1e-5f);

    // The same name again: no restart.
    figure->SetAnimationName("turn");
    EXPECT_NEAR(TrackTime(figure), 0.5f, 1e-5f);
    // A new loop flag restarts from the beginning.
    figure->SetLoop(false);
    EXPECT_NEAR(TrackTime(figure), 0.0f, 1e-6f);
    // The restarted track takes the new loop flag.
    EXPECT_FALSE(figure->GetInstance()->GetAnimationState()->tracks[0]->loop);
    screen->Update(0.25f);

    // Kind 10 switches the animation; kind 9 "false" stops it.
    figure->ApplyRequest(10, engVariant("nod"));
    EXPECT_STREQ(figure->GetAnimationName(), "nod");
    EXPECT_STREQ(figure->GetInstance()->GetAnimationState()->tracks[0]->animation->name, "nod");
    // The text "false" is read as a bool; stopping clears the state.
    figure->ApplyRequest(9, engVariant("false"));
    EXPECT_FALSE(figure->IsPlaying());
    EXPECT_EQ(figure->GetInstance()->GetAnimationState(), nullptr);
    // true starts it again with a new state.
    figure->ApplyRequest(9, engVariant(true));
    EXPECT_TRUE(figure->IsPlaying());
    EXPECT_NE(figure->GetInstance()->GetAnimationState(), nullptr);

    // A value that is no bool: the object reports its play flag.
    screen->ClearEvents();
    figure->ApplyRequest(9, engVariant(vec2<float>(1.0f, 2.0f)));
    EXPECT_EQ(TakeStateEvents(*screen), std::vector<int>{1});

    // An unknown name leaves the setup pose and no animation.
    figure->SetAnimationName("dance");
    EXPECT_EQ(figure->GetInstance()->GetAnimationState(), nullptr);
    EXPECT_FLOAT_EQ(RootRotation(figure), 0.0f);
}

TEST_F(SpineObjectTest, TransformColourSkinAndFlipReachTheSkeleton)
{
    // Scale 2|3, a quarter turn, flip only in x, the tall skin, and a colour given with three
    // values, so alpha is 255.
    auto screen = Screen(R"(spine="figure/figure.json" scale="2|3" angle="90" flip="1|0" skin="tall" color="255|0|255")");
    engLayoutSpine* figure = Figure(*screen);
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->GetFlipX());
    EXPECT_FALSE(figure->GetFlipY());
    screen->Update(0.0f);
    engSpineInstance* inst = figure->GetInstance();
    ASSERT_NE(inst, nullptr);

    EXPECT_FLOAT_EQ(inst->GetScale(), 2.0f) << "the smaller of the two scales";
    EXPECT_FLOAT_EQ(inst->GetAngle(), 90.0f);
    EXPECT_EQ(inst->GetPosition(), figure->GetWorldCenter());
    EXPECT_TRUE(inst->GetSkeleton()->flipX);
    EXPECT_FALSE(inst->GetSkeleton()->flipY);
    EXPECT_EQ(inst->GetSkinName(), "tall");
    EXPECT_EQ(inst->GetColor(), TBaseColor<int>(255, 0, 255, 255));

    // The tall skin's region is 40 high; at scale 2 the drawn upper and
    // bottom corners lie 80 apart (the quarter turn moves height onto x).
    const auto& drawn = inst->GetDrawnTriangles();
    ASSERT_EQ(drawn.size(), 2u);
    float lo = 1e9f, hi = -1e9f;
    for (const auto& t : drawn) {
        for (const auto& v : t.triangle.v) {
            lo = std::min(lo, v.x);
            hi = std::max(hi, v.x);
        }
    }
    EXPECT_NEAR(hi - lo, 80.0f, 1e-3f);

    // Moving the object moves the skeleton; alpha multiplies the colour.
    figure->SetCenter(150.0f, 80.0f);
    screen->Update(0.0f);
    EXPECT_EQ(inst->GetPosition(), figure->GetWorldCenter());
    figure->SetAlpha(0.5f);
    // Alpha 0.5 scales every channel of 255|0|255|255: 255 x 0.5 = 127.5, which comes out as 127.
    EXPECT_EQ(inst->GetColor(), TBaseColor<int>(127, 0, 127, 127));
    figure->SetColor(TBaseColor<int>(255, 255, 255, 255));
    // The new colour keeps the 0.5 alpha, so white becomes 127 in every channel.
    EXPECT_EQ(inst->GetColor(), TBaseColor<int>(127, 127, 127, 127));

    // Drawing hands the drawn triangles to the engine.
    engine->ClearDrawList();
    screen->Draw();
    // The region's two triangles reach the engine as textured triangles.
    EXPECT_EQ(DrawsOf("DrawTriangleTextured").size(), 2u);
}

TEST_F(SpineObjectTest, NewPathWhilePrecachedLoadsAtOnce)
{
    // A second copy of the skeleton under another path, with its own red texture.
    WriteDataFile("other/other.json", kFigureJson);
    WriteDataPng("other/body.png", 2, 2, std::vector<uint32_t>(4, Argb(255, 0, 0, 255)));
    auto screen = Screen(R"(spine="figure/figure.json" anim="nod" play="1")");
    engLayoutSpine* figure = Figure(*screen);
    ASSERT_NE(figure, nullptr);
    screen->Update(0.1f);
    ASSERT_NE(figure->GetInstance(), nullptr);

    // While precached, SetSpine loads the new file at once and keeps the named animation running.
    figure->SetSpine("other/other.json");
    EXPECT_STREQ(figure->GetSpine(), "other/other.json");
    ASSERT_NE(figure->GetInstance(), nullptr);
    EXPECT_NE(figure->GetInstance()->GetAnimationState(), nullptr) << "prepared: the animation runs";

    // A path that does not load: nothing to draw, nothing breaks.
    figure->SetSpine("missing/none.json");
    // A file that fails to load leaves no instance behind.
    EXPECT_EQ(figure->GetInstance(), nullptr);
    screen->Update(0.1f);
    engine->ClearDrawList();
    screen->Draw();
    EXPECT_TRUE(DrawsOf("DrawTriangleTextured").empty());

    figure->Unprecache();
    EXPECT_FALSE(figure->IsPrecached());
    EXPECT_FALSE(figure->Precache()) << "a skeleton that cannot load leaves the object unprecached";
}

TEST_F(SpineObjectTest, WritesItsAttributes)
{
    struct Case {
        const char* read;
        std::vector<std::pair<const char*, const char*>> written;  // value null: absent
    };
    // With no attributes, only loop is written, as "1"; the other attributes are left out.
    const Case cases[] = {
        {R"(spine="figure/figure.json" anim="turn" skin="tall" play="1" loop="0" stop="0" flip="0|1")",
         {{"spine", "figure/figure.json"}, {"anim", "turn"}, {"skin", "tall"}, {"play", "1"}, {"loop", "0"},
          {"stop", "0"}, {"flip", "0|1"}}},
        {"", {{"spine", nullptr}, {"anim", nullptr}, {"skin", nullptr}, {"play", nullptr}, {"loop", "1"},
              {"stop", nullptr}, {"flip", nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        auto screen = Screen(c.read);
        engLayoutSpine* figure = Figure(*screen);
        ASSERT_NE(figure, nullptr);
        engXml xml;
        engXmlNode root = xml.CreateRoot("obj");
        figure->WriteXml(root);
        for (const auto& [name, value] : c.written) {
            String text;
            // GetAttribute reports whether the attribute exists, which must match whether a value
            // is expected.
            EXPECT_EQ(root.GetAttribute(name, text), value != nullptr) << name;
            if (value) {
                EXPECT_EQ(text, value) << name;
            }
        }
    }
}

}  // namespace

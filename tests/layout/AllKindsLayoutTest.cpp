// The sample settings panel of tests/data/Layouts/all_kinds.xml, which holds
// an object of every layout kind: it loads, answers the pointer and the
// keys with the expected events, shows a hint, and saves and loads again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "eng/engAnimation.h"
#include "eng/engFont.h"
#include "eng/engLocal.h"
#include "eng/engParticles.h"
#include "eng/layout/engLayoutArrange.h"
#include "eng/layout/engLayoutBar.h"
#include "eng/layout/engLayoutButton.h"
#include "eng/layout/engLayoutEffect.h"
#include "eng/layout/engLayoutFactory.h"
#include "eng/layout/engLayoutGroup.h"
#include "eng/layout/engLayoutHint.h"
#include "eng/layout/engLayoutImage.h"
#include "eng/layout/engLayoutInput.h"
#include "eng/layout/engLayoutSlider.h"
#include "eng/layout/engLayoutSound.h"
#include "eng/layout/engLayoutSpine.h"
#include "eng/layout/engLayoutTarget.h"
#include "eng/layout/engLayoutText.h"
#include "tests/layout/KindsFixture.h"

namespace {

using testsupport::Argb;

// Builds a font description in which only code 65 carries a glyph box and an advance of 10. The
// loop then adds a bare entry for each printable code from 33 to 126, 65 included.
std::string PanelFont()
{
    std::string s = "<font Description=\"system\" fontHeight=\"20\" spaceWidth=\"10\" charDx=\"0\">\n";
    s += "<char code=\"65\" x=\"0\" y=\"0\" w=\"10\" h=\"20\" dx=\"0\" dy=\"0\" advx=\"10\"/>\n";
    for (int c = 33; c < 127; ++c)
        s += "<char code=\"" + std::to_string(c) + "\"/>\n";
    return s + "</font>";
}

bool Has(const std::vector<std::string>& events, const std::string& e)
{
    return std::find(events.begin(), events.end(), e) != events.end();
}

class AllKindsTest : public KindsTest {
protected:
    void SetUp() override
    {
        KindsTest::SetUp();
        // The font list names one font, which Load reads from font_1.fnt and font_1.png after the
        // manager has been cleared.
        WriteDataFile("fonts/_fonts.txt", "1\n");
        WriteDataFile("fonts/font_1.fnt", PanelFont());
        Picture("fonts/font_1.png", 32, 32);
        engFontManager::Instance()->Clear();
        engFontManager::Instance()->Load();
        // The first line names the language and the lines after it are the strings; "Turn the
        // music on or off" is the one the hint test later expects.
        WriteDataFile("lang/kinds.csv",
                      "english\nSettings\n%1\nYour name\nTurn the music on or off\n");
        engStringTable::Instance()->Load(u"lang/kinds.csv");
        engStringTable::Instance()->SelectLanguage("english");
        engParticleManager::Instance()->Clear();

        Picture("gfx/kinds/frame.png", 90, 90);
        Picture("gfx/kinds/track.png", 120, 10);
        Picture("gfx/kinds/thumb.png", 20, 20);
        for (const char* bar : {"bar_bg", "bar_fill", "bar_second"})
            Picture(std::string("gfx/kinds/") + bar + ".png", 60, 30);
        Picture("gfx/kinds/spark.png", 40, 10);
        WriteDataFile("gfx/kinds/spark.png.txt", "10 10 4 0.1");
        for (const char* btn : {"btn", "btn_over", "btn_down"})
            Picture(std::string("gfx/kinds/") + btn + ".png", 40, 30);
        Picture("gfx/kinds/opt.png", 30, 30);
        Picture("gfx/kinds/opt_on.png", 30, 30);
        Picture("gfx/kinds/box.png", 24, 24);
        Picture("gfx/kinds/mark.png", 24, 24);
        Picture("gfx/kinds/banner.png", 100, 20);
        Picture("spine/crawler.png", 64, 64);
#ifdef DELVORA_GENERATED_DATA
        // Extra data is added only when this macro is defined, and the sound check in
        // MovingPartsAndRequests is built only under the same condition.
        engine->AddDataRoot(std::string(DELVORA_GENERATED_DATA) + "/");
#endif
        layout = std::make_unique<engLayout>();
        ASSERT_TRUE(layout->Init(String("all_kinds")));
        // Precaching and a zero-length update bring pictures and world positions up to date before
        // any test reads them.
        layout->PrecacheAll();
        layout->Update(0.0f);
    }
    void TearDown() override
    {
        layout.reset();
        // The string table, fonts and particles are shared singletons, so they are put back or
        // cleared here to keep this panel's data out of later tests.
        engStringTable::Instance()->Load(u"lang/strings.csv");
        engFontManager::Instance()->Clear();
        engParticleManager::Instance()->Clear();
        KindsTest::TearDown();
    }
    // The move comes first so the object under the point is hovered before the left button is
    // pressed and released on it.
    void Click(int x, int y)
    {
        Pointer(*layout, engInput::kMove, x, y);
        Pointer(*layout, engInput::kPress1, x, y);
        Pointer(*layout, engInput::kRelease1, x, y);
    }
    std::unique_ptr<engLayout> layout;
};

TEST_F(AllKindsTest, EveryKindIsInThePanel)
{
    engLayoutFactoryRegistry* registry = engLayoutFactoryRegistry::Instance();
    // Exactly 15 kinds are registered, and each word in the list below must sit at its own index
    // in that order.
    EXPECT_EQ(registry->GetCount(), 15);
    const char* words[] = {"object", "text", "input", "image", "button", "bar", "effect", "group",
                           "checkbox", "slider", "target", "arrange", "scroll", "sound", "spine"};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(registry->IndexOf(words[i]), i) << words[i];

    std::vector<std::string> kinds;
    // The callback returns true for every object and pushes each kind name into the vector passed
    // through the context pointer.
    layout->ForEachObject(
        [](engLayoutObject* o, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(o->GetKindName());
            return true;
        },
        &kinds);
    for (const char* word : words)
        EXPECT_TRUE(Has(kinds, word)) << word;

    EXPECT_NE(Find<engLayoutImage>(*layout, "frame"), nullptr);
    EXPECT_NE(Find<engLayoutText>(*layout, "title"), nullptr);
    EXPECT_NE(Find<engLayoutInput>(*layout, "name"), nullptr);
    EXPECT_NE(Find<engLayoutSlider>(*layout, "volume"), nullptr);
    EXPECT_NE(Find<engLayoutBar>(*layout, "progress"), nullptr);
    EXPECT_NE(Find<engLayoutArrange>(*layout, "buttons"), nullptr);
    EXPECT_NE(Find<engLayoutGroup>(*layout, "difficulty"), nullptr);
    EXPECT_NE(Find<engLayoutCheckbox>(*layout, "music"), nullptr);
    EXPECT_NE(Find<engLayoutImageScroll>(*layout, "banner"), nullptr);
    EXPECT_NE(Find<engLayoutEffect>(*layout, "fire"), nullptr);
    EXPECT_NE(Find<engLayoutSound>(*layout, "click"), nullptr);
    EXPECT_NE(Find<engLayoutTarget>(*layout, "corner"), nullptr);
    EXPECT_NE(Find<engLayoutSpine>(*layout, "figure"), nullptr);
}

TEST_F(AllKindsTest, InitialisationEvents)
{
    const auto events = Take(*layout);
    // The frame must report its init exactly once, not merely at least once.
    EXPECT_EQ(std::count(events.begin(), events.end(), "1 frame init"), 1);
    EXPECT_TRUE(Has(events, "9 volume 0.5"));
    EXPECT_TRUE(Has(events, "9 music false"));
    // The checked choice reports to its group, which names the choice.
    EXPECT_TRUE(Has(events, "9 difficulty normal"));
    // Events read as a code, the object's var and a value; code 9 carries values, here the size
    // the arranged row reports.
    EXPECT_TRUE(Has(events, "9 buttons 100|40"));
    EXPECT_TRUE(Find<engLayoutButton>(*layout, "normal")->IsChecked());
}

TEST_F(AllKindsTest, PointerThroughThePanel)
{
    Take(*layout);
    // The arranged buttons: 40 wide, 10 apart, centred on the row at y 270.
    EXPECT_EQ(layout->FindObject("ok")->GetWorldCenter(), vec2<float>(375.0f, 270.0f));
    Click(375, 270);
    EXPECT_EQ(TakeOf(*layout, "ok"), (std::vector<std::string>{"1 ok click", "1 ok unclick"}));
    // Only the left button clicks, so a right press over cancel records nothing for it.
    Pointer(*layout, engInput::kPress2, 425, 270);  // the right button over "cancel"
    EXPECT_TRUE(TakeOf(*layout, "cancel").empty());

    // The difficulty choices sit on the group's grid.
    Click(475, 330);
    EXPECT_TRUE(Find<engLayoutButton>(*layout, "hard")->IsChecked());
    EXPECT_FALSE(Find<engLayoutButton>(*layout, "normal")->IsChecked());
    // The click on hard produces a single event, reported by the group and naming the new choice;
    // normal is unchecked without an event of its own.
    EXPECT_EQ(TakeOf(*layout, "difficulty"), (std::vector<std::string>{"9 difficulty hard"}));

    Click(300, 390);
    EXPECT_EQ(TakeOf(*layout, "music"), (std::vector<std::string>{"9 music true"}));

    // The volume thumb pulled to the right end.
    Pointer(*layout, engInput::kMove, 400, 180);
    // The press at x 400 lands on the volume thumb before it is dragged to x 470, the track's
    // right end.
    Pointer(*layout, engInput::kPress1, 400, 180);
    Pointer(*layout, engInput::kDrag, 470, 180);
    Pointer(*layout, engInput::kRelease1, 470, 180);
    layout->Update(0.016f);
    // The slider's pointer events are spelt Click and Unclick, unlike the button's lower-case
    // words, and the drag to the end sets the value to 1.
    EXPECT_EQ(TakeOf(*layout, "volume"), (std::vector<std::string>{"1 volume Click", "9 volume 1", "1 volume Unclick"}));
}

TEST_F(AllKindsTest, KeysIntoTheNameField)
{
    Pointer(*layout, engInput::kMove, 400, 130);
    // The press must be handled, and it gives the name field the focus.
    EXPECT_TRUE(Pointer(*layout, engInput::kPress1, 400, 130));
    auto* name = Find<engLayoutInput>(*layout, "name");
    EXPECT_EQ(layout->GetFocusObject(), name);
    Take(*layout);
    // The letters and the 7 each add an edit event, while '!' produces none. Key 8 then removes
    // the 7, giving the final "Ann".
    for (char16_t c : std::u16string(u"Ann7!"))
        layout->OnChar(c);
    layout->OnKey(8, true);
    std::vector<std::string> edits;
    for (const std::string& e : TakeOf(*layout, "name"))
        if (e.rfind("9 ", 0) == 0)
            edits.push_back(e);
    EXPECT_EQ(edits, (std::vector<std::string>{"9 name A", "9 name An", "9 name Ann", "9 name Ann7", "9 name Ann"}));
    // Key 13 drops the focus and keeps the typed text, as the next two checks show.
    layout->OnKey(13, true);
    EXPECT_EQ(layout->GetFocusObject(), nullptr);
    EXPECT_EQ(name->GetEditText(), WString(u"Ann"));
}

TEST_F(AllKindsTest, MovingPartsAndRequests)
{
    auto* banner = Find<engLayoutImageScroll>(*layout, "banner");
    auto* fire = Find<engLayoutEffect>(*layout, "fire");
    auto* figure = Find<engLayoutSpine>(*layout, "figure");
    auto* bar = Find<engLayoutBar>(*layout, "progress");
    ASSERT_NE(fire->GetEffectObject(), nullptr);
    // Five steps of 0.1 advance the panel by half a second, enough for the scroll, the effect and
    // the figure to start.
    for (int i = 0; i < 5; ++i)
        layout->Update(0.1f);
    EXPECT_NE(banner->GetOffset(), 0.0f);
    EXPECT_EQ(fire->GetEffectObject()->state, engParticleEmitterRef::kPlaying);
    EXPECT_NE(figure->GetInstance(), nullptr);

    // A code 9 request to the bar sets its value and also starts the animated sprite attached to
    // it.
    layout->ThrowRequest(9, "progress", engVariant(0.4f));
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.4f);
    auto* spark = dynamic_cast<engAnimation*>(bar->GetAnimSprite());
    ASSERT_NE(spark, nullptr);
    EXPECT_TRUE(spark->IsPlaying());

    // The corner marker keeps its distance to the panel's right edge.
    layout->FindObject("panel")->SetSize(700.0f, 500.0f);
    // The panel's half width is now 350, so x 330 leaves the corner 20 in from the right edge.
    EXPECT_FLOAT_EQ(layout->FindObject("corner")->GetCenter().x, 330.0f);

#ifdef DELVORA_GENERATED_DATA
    layout->ThrowRequest(9, "click", engVariant(true));
    EXPECT_TRUE(Find<engLayoutSound>(*layout, "click")->IsPlaying());
#endif
    // The draw list is cleared first so Draws holds only the calls from this one Draw.
    engine->ClearDrawList();
    layout->Draw();
    EXPECT_FALSE(Draws().empty());
}

TEST_F(AllKindsTest, HintOverTheCheckBox)
{
    // The hint waits 0.2 seconds of pointer rest before it appears.
    engLayoutHint hint(layout.get(), "tip", 0.2f, engLayoutHint::kShowAfterDelay);
    hint.Attach();
    engLayoutObject* music = layout->FindObject("music");
    EXPECT_TRUE(hint.IsRegistered(music));
    SetPointer(300, 390);
    hint.OnPointer(10, 300, 390);
    // 0.1 seconds is still short of the delay; the next 0.15 brings the total to 0.25 and shows
    // it.
    hint.Update(0.1f);
    EXPECT_FALSE(hint.IsShown());
    hint.Update(0.15f);
    ASSERT_TRUE(hint.IsShown());
    auto* text = Find<engLayoutText>(*layout, "tipHintText");
    // The hint text receives the music box's string as its first argument and lays out one run
    // with that same text.
    EXPECT_EQ(text->GetArg(1), WString(u"Turn the music on or off"));
    ASSERT_FALSE(text->GetRuns().empty());
    EXPECT_EQ(text->GetRuns()[0].text, WString(u"Turn the music on or off"));
    const vec2<float> at = layout->FindObject("tipHint")->GetCenter();
    // The hint is centred on the pointer position given above.
    EXPECT_EQ(at, vec2<float>(300.0f, 390.0f));
}

TEST_F(AllKindsTest, SavedPanelLoadsAgain)
{
    // Writing any file here creates the Layouts folder, which SaveAs needs.
    WriteDataFile("Layouts/readme.txt", "saved panels\n");  // the folder must exist
    layout->SaveAs("all_kinds_copy", false);
    ASSERT_TRUE(DataFileExists("Layouts/all_kinds_copy.xml"));
    engLayout copy;
    ASSERT_TRUE(copy.Init(String("all_kinds_copy")));
    copy.PrecacheAll();
    const char* vars[] = {"frame", "title", "name", "volume", "progress", "buttons", "ok", "difficulty", "hard",
                          "music", "banner", "fire", "click", "corner", "figure", "tipHint"};
    // Each listed var must exist in the reloaded copy and keep the kind it had in the original.
    for (const char* var : vars) {
        engLayoutObject* a = layout->FindObject(var);
        engLayoutObject* b = copy.FindObject(var);
        ASSERT_NE(b, nullptr) << var;
        EXPECT_STREQ(a->GetKindName(), b->GetKindName()) << var;
    }
    EXPECT_EQ(Find<engLayoutSlider>(copy, "volume")->GetValue(), 0.5f);
    EXPECT_TRUE(Find<engLayoutButton>(copy, "normal")->IsChecked());
    EXPECT_EQ(Find<engLayoutImage>(copy, "frame")->GetBorder(4), false);
    EXPECT_EQ(Find<engLayoutSound>(copy, "click")->GetSoundName(), String("sounds/ui/click.ogg"));
    EXPECT_EQ(Find<engLayoutGroup>(copy, "difficulty")->GetCols(), 3);
    // The reloaded copy needs its own update before world centres are valid; the ok button must
    // then land where it does in the original.
    copy.Update(0.0f);
    EXPECT_EQ(copy.FindObject("ok")->GetWorldCenter(), vec2<float>(375.0f, 270.0f));
}

}  // namespace

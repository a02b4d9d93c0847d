// Groups (radio, tab, relay and grid), input fields, targets and sound
// objects.
#include <gtest/gtest.h>

#include <string>

#include "eng/layout/engLayoutButton.h"
#include "eng/engFont.h"
#include "eng/layout/engLayoutGroup.h"
#include "eng/layout/engLayoutInput.h"
#include "eng/layout/engLayoutSound.h"
#include "eng/layout/engLayoutTarget.h"
#include "tests/layout/KindsFixture.h"

namespace {

// Fixture for group tests: it provides the opt.png picture that every option button loads, plus
// helpers that build a three-option group and click on it.
class GroupTest : public KindsTest {
protected:
    void SetUp() override
    {
        KindsTest::SetUp();
        // Each Option button names this file as image0, so it has to exist before any Load call in
        // these tests.
        Picture("gfx/opt.png", 40, 40);
    }
    // Builds the XML of a checkable button with the given var and value, centred at x|100, with
    // inner XML nested inside it; for example, Option("o1", "easy", 100) gives a button centred at
    // 100|100.
    static std::string Option(const char* var, const char* value, int x, const std::string& inner = "")
    {
        return std::string(R"(<obj class="button" checkable="1" image0="gfx/opt.png" var=")") + var + R"(" value=")" + value +
               R"(" center=")" + std::to_string(x) + R"(|100">)" + inner + "</obj>";
    }
    std::unique_ptr<engLayout> Radio(int role = 1)
    {
        // The group's var is "mode" and role comes from the argument. Its three options sit at x =
        // 100, 200 and 300, and each holds a child group p1, p2 or p3, which the tab test treats
        // as that option's page.
        return Load("radio", R"(<obj class="group" var="mode" role=")" + std::to_string(role) + R"(">)" +
                                 Option("o1", "easy", 100, R"(<obj class="group" var="p1"/>)") +
                                 Option("o2", "normal", 200, R"(<obj class="group" var="p2"/>)") +
                                 Option("o3", "hard", 300, R"(<obj class="group" var="p3"/>)") + "</obj>");
    }
    // Reads the checked state of the button found under the given var.
    static bool Checked(engLayout& l, const char* var) { return Find<engLayoutButton>(l, var)->IsChecked(); }
    // The move comes first so the pointer is already over the button when it is pressed. All three
    // events use y = 100, the row that Option centres the buttons on.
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
    // Drains the events raised by loading, so the checks below see only what the click produced.
    Take(*layout);
    Click(*layout, 200);
    EXPECT_FALSE(Checked(*layout, "o1"));
    EXPECT_TRUE(Checked(*layout, "o2"));
    EXPECT_FALSE(Checked(*layout, "o3"));
    // TakeOf keeps only the events for "mode"; the group reports once, with the value text of the
    // chosen button.
    EXPECT_EQ(TakeOf(*layout, "mode"), (std::vector<std::string>{"9 mode normal"}));

    Click(*layout, 300);
    EXPECT_FALSE(Checked(*layout, "o2"));
    EXPECT_TRUE(Checked(*layout, "o3"));
    // Drains the second click's events, so the search below finds only those raised by clicking o3
    // again.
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
    // A kind-9 request carrying a value text checks the button whose value matches it.
    layout->ThrowRequest(9, "mode", engVariant("easy"));
    EXPECT_TRUE(Checked(*layout, "o1"));
    // The group's selection is the very object the layout finds as o1, not only a button in the
    // same state.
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
    // Passes kRoleTabs as the role, so the nested p1 to p3 groups act as pages.
    auto layout = Radio(engLayoutGroup::kRoleTabs);
    // Only the page inside the chosen option stays visible, and choosing another option swaps
    // which page shows.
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
    // A 300x200 grid with two columns and four children gives two rows; align="1" is part of the
    // setup every grid test here uses.
    auto layout = Load("grid", R"(<obj class="group" var="g" align="1" cols="2" size="300|200">)"
                               R"(<obj class="object" var="a"/><obj class="object" var="b"/>)"
                               R"(<obj class="object" var="c"/><obj class="object" var="d"/></obj>)");
    // Each axis is cut into one more equal part than it has cells, and children sit on the inner
    // cut lines, measured from the group's centre. For x: 300 / 3 = 100, so the lines are at -150
    // + 100 = -50 and 50. For y: 200 / 3 = 66.667, so the lines are at -33.333 and 33.333.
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
    // Both "0" and "-3" behave like one column. Across 100 in width, the single inner line of two
    // parts is at x = 0. The two children then fill two rows over 300 in height: 300 / 3 = 100, so
    // the lines are at -50 and 50, and b takes the second one.
    for (const char* cols : {"0", "-3"}) {
        auto layout = Load("grid0", std::string(R"(<obj class="group" var="g" align="1" cols=")") + cols +
                                        R"(" size="100|300"><obj class="object" var="a"/><obj class="object" var="b"/></obj>)");
        EXPECT_FLOAT_EQ(layout->FindObject("a")->GetCenter().x, 0.0f) << cols;
        EXPECT_FLOAT_EQ(layout->FindObject("b")->GetCenter().y, 50.0f) << cols;
    }
}

TEST_F(GroupTest, RelayNamesInitReportsAfterTheGroup)
{
    // With role 2, the group reports each child's var under its own var "slots", which is why the
    // events are filtered by the group's name.
    auto layout = Load("relay", R"(<obj class="group" var="slots" role="2">)"
                                R"(<obj class="object" var="s1"/><obj class="target" var="t1"/></obj>)");
    const auto events = TakeOf(*layout, "slots");
    // The plain child at its initialisation, the target when it is placed.
    EXPECT_NE(std::find(events.begin(), events.end(), "9 slots s1"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "9 slots t1"), events.end());
}

// ---- Input fields -------------------------------------------------------------------

// A monospaced font of our own: every character 10 wide, "A" before "V"
// kerned by -4.
std::string InputFont()
{
    // The font header sets the line height to 20 and the space width to 10; the input tests
    // measure caret positions against these sizes.
    std::string s = "<font Description=\"system\" fontHeight=\"20\" spaceWidth=\"10\" charDx=\"0\">\n";
    // Only code 65 carries explicit metrics: 10 wide, 20 high and an advance of 10.
    s += "<char code=\"65\" x=\"0\" y=\"0\" w=\"10\" h=\"20\" dx=\"0\" dy=\"0\" advx=\"10\"/>\n";
    // Adds an entry for every printable code from 33 to 126, so any character the tests type has a
    // glyph in this font.
    for (int c = 33; c < 127; ++c)
        s += "<char code=\"" + std::to_string(c) + "\"/>\n";
    s += "<kerning c1=\"65\" c2=\"86\" offset=\"-4\"/>\n";
    return s + "</font>";
}

// Fixture for input fields: it writes the test font into the data files and reloads the font
// manager, so the fields measure text with InputFont.
class InputTest : public KindsTest {
protected:
    void SetUp() override
    {
        KindsTest::SetUp();
        // The list file, font_1.fnt and font_1.png must all be in place before the manager's Load
        // below reads them.
        WriteDataFile("fonts/_fonts.txt", "1\n");
        WriteDataFile("fonts/font_1.fnt", InputFont());
        Picture("fonts/font_1.png", 32, 32);
        // Clear comes before Load so that fonts left by an earlier test are dropped. TearDown
        // clears the manager again so this font does not leak into later tests.
        engFontManager::Instance()->Clear();
        engFontManager::Instance()->Load();
    }
    void TearDown() override
    {
        engFontManager::Instance()->Clear();
        KindsTest::TearDown();
    }
    std::unique_ptr<engLayout> LoadInput(const std::string& attributes)
    {
        // The extra attributes are spliced into a field named "name", centred at 200|100 and sized
        // 200|30. The load events are drained so each test starts with an empty queue.
        auto layout = Load("input", R"(<obj class="input" var="name" center="200|100" size="200|30" )" + attributes + "/>");
        Take(*layout);
        return layout;
    }
    // The events without the label's content-size events (kind 10).
    static std::vector<std::string> Edits(engLayout& layout)
    {
        // rfind with start position 0 tests only for the "10 " prefix, so just the label events
        // are dropped and the order of the rest is kept.
        std::vector<std::string> out;
        for (const std::string& e : Take(layout))
            if (e.rfind("10 ", 0) != 0)
                out.push_back(e);
        return out;
    }
    // Sends each UTF-16 unit to the layout through OnChar, one call per character, the way typing
    // would.
    static void Type(engLayout& layout, const std::u16string& text)
    {
        for (char16_t c : text)
            layout.OnChar(c);
    }
};

TEST_F(InputTest, TypesFilterCharacters)
{
    // Each case gives the field type, the typed text and the text the field should keep. Type 1
    // keeps only digits. Type 3 drops digits. Type 2 drops '-'. Type 0 keeps everything. Type 9
    // keeps nothing.
    struct Case {
        int type;
        std::u16string typed;
        std::u16string kept;
    } cases[] = {
        {1, u"7a 8", u"78"},
        {3, u"a7 b", u"a b"},
        {2, u"a7 -", u"a7 "},
        {0, u"a7 -", u"a7 -"},
        {9, u"a7", u""},
    };
    for (const Case& c : cases) {
        auto layout = LoadInput("type=\"" + std::to_string(c.type) + "\"");
        // Characters reach the field through the layout, so the field is focused first.
        layout->SetFocusObject("name");
        Type(*layout, c.typed);
        EXPECT_EQ(Find<engLayoutInput>(*layout, "name")->GetEditText(), WString(c.kept)) << c.type;
    }
}

TEST_F(InputTest, NumberFieldTakesSevenAndRejectsA)
{
    // A number field that holds at most three characters.
    auto layout = LoadInput(R"(type="1" maxlen="3")");
    auto* field = Find<engLayoutInput>(*layout, "name");
    ASSERT_NE(field, nullptr);
    // A press focuses the field.
    Pointer(*layout, engInput::kMove, 200, 100);
    // Pointer returns true when the layout handles the press.
    EXPECT_TRUE(Pointer(*layout, engInput::kPress1, 200, 100));
    EXPECT_EQ(layout->GetFocusObject(), field);
    EXPECT_TRUE(field->IsFocused());
    // Drains the focus events, so Edits below sees only the typing.
    Take(*layout);
    Type(*layout, u"7a");
    // The rejected "a" raises no event; each accepted character reports the field's full text.
    EXPECT_EQ(Edits(*layout), (std::vector<std::string>{"9 name 7"}));
    Type(*layout, u"123");  // the fourth character is dropped
    EXPECT_EQ(field->GetEditText(), WString(u"712"));
    // After three accepted characters the caret sits at the end, at index 3.
    EXPECT_EQ(field->GetCaret(), 3);
    // Enter ends the editing.
    layout->OnKey(13, true);
    EXPECT_EQ(layout->GetFocusObject(), nullptr);
    EXPECT_FALSE(field->IsFocused());
}

TEST_F(InputTest, KeysMoveTheCaretAndEdit)
{
    auto layout = LoadInput("");
    auto* field = Find<engLayoutInput>(*layout, "name");
    layout->SetFocusObject("name");
    Type(*layout, u"abc");
    // Drains the typing events, so the later Edits calls see only what the keys change.
    Take(*layout);
    layout->OnKey(36, true);  // home
    EXPECT_EQ(field->GetCaret(), 0);
    layout->OnKey(8, true);  // backspace at 0: nothing
    // Key 37 leaves the caret at 0 and key 39 moves it to 1; neither changes the text.
    layout->OnKey(37, true);
    EXPECT_EQ(field->GetCaret(), 0);
    layout->OnKey(39, true);
    EXPECT_EQ(field->GetCaret(), 1);
    layout->OnKey(35, true);  // end
    EXPECT_EQ(field->GetCaret(), 3);
    layout->OnKey(46, true);  // delete at the end: nothing
    // Caret moves, and edits that remove nothing, raise no events.
    EXPECT_TRUE(Edits(*layout).empty());
    layout->OnKey(36, true);
    layout->OnKey(46, true);
    EXPECT_EQ(field->GetEditText(), WString(u"bc"));
    EXPECT_EQ(field->GetCaret(), 0);
    layout->OnKey(35, true);
    layout->OnKey(8, true);
    EXPECT_EQ(field->GetEditText(), WString(u"b"));
    // Each real edit reports the full text that results: "bc" after the delete and "b" after the
    // backspace.
    EXPECT_EQ(Edits(*layout), (std::vector<std::string>{"9 name bc", "9 name b"}));
}

TEST_F(InputTest, CaretBetweenKernedCharactersAndBlinking)
{
    auto layout = LoadInput("");
    auto* field = Find<engLayoutInput>(*layout, "name");
    layout->SetFocusObject("name");
    Type(*layout, u"AV");
    // A lone "A" is 10 wide, so "AV" is 10 - 4 + 10 = 16.
    EXPECT_FLOAT_EQ(field->GetCaretPos().x, 16.0f);  // the whole text: 10 - 4 + 10
    field->SetCaret(1);
    // 10 less half of what the kerning takes off: 10 - (10 + 10 - 16) / 2
    EXPECT_FLOAT_EQ(field->GetCaretPos().x, 8.0f);

    // The caret shows while the total time is 0.3 s, hides at 0.6 s, shows again at 1.1 s and
    // hides at 1.6 s. This fits a caret that toggles every 0.5 seconds from the moment it appears.
    EXPECT_TRUE(field->IsCaretVisible());
    layout->Update(0.3f);
    EXPECT_TRUE(field->IsCaretVisible());
    layout->Update(0.3f);
    EXPECT_FALSE(field->IsCaretVisible());
    layout->Update(0.5f);
    EXPECT_TRUE(field->IsCaretVisible());
    layout->Update(0.5f);
    EXPECT_FALSE(field->IsCaretVisible());
    layout->OnKey(36, true);  // a caret move shows it again
    EXPECT_TRUE(field->IsCaretVisible());
}

TEST_F(InputTest, RequestsSetTheTextQuietly)
{
    auto layout = LoadInput("");
    auto* field = Find<engLayoutInput>(*layout, "name");
    // A request replaces the text without raising an edit event.
    layout->ThrowRequest(9, "name", engVariant("Hello"));
    EXPECT_EQ(field->GetEditText(), WString(u"Hello"));
    EXPECT_TRUE(Edits(*layout).empty());
    // A request without a value makes the field answer with its current text.
    layout->ThrowRequest(9, "name", engVariant());
    EXPECT_EQ(Edits(*layout), (std::vector<std::string>{"9 name Hello"}));
    ASSERT_FALSE(field->GetRuns().empty());
    // The first display run holds the text as shown.
    EXPECT_EQ(field->GetRuns()[0].text, WString(u"Hello"));
    // Tags are shown as typed.
    layout->ThrowRequest(9, "name", engVariant("<b>x"));
    EXPECT_EQ(field->GetRuns()[0].text, WString(u"<b>x"));
}

// ---- Targets -------------------------------------------------------------------------

TEST_F(GroupTest, AnchoredTargetsKeepTheirDistanceToAnEdge)
{
    // Runs once without and once with invX, so both edges are checked.
    for (bool inv : {false, true}) {
        auto layout = Load("anchor", std::string(R"(<obj class="object" var="panel" size="100|50">)"
                                                 R"(<obj class="target" var="t" anchor="1" center="40|0" invX=")") +
                                         (inv ? "1" : "0") + R"("/></obj>)");
        // The panel starts 100 wide, so t at x = 40 is 50 - 40 = 10 from the right edge and 40 +
        // 50 = 90 from the left one. At 160 wide, keeping 10 from the right gives 80 - 10 = 70.
        // With invX set, keeping 90 from the left gives -80 + 90 = 10.
        layout->FindObject("panel")->SetSize(160.0f, 50.0f);
        EXPECT_FLOAT_EQ(layout->FindObject("t")->GetCenter().x, inv ? 10.0f : 70.0f) << inv;
    }
}

TEST_F(GroupTest, TargetsReportOnceOrAlways)
{
    // A parent that counts only the child events whose value is "init".
    struct Recorder : engLayoutObject {
        int reports = 0;
        void OnChildEvent(const engLayoutRequest& r) override { reports += r.IsValue("init") ? 1 : 0; }
    };
    for (bool once : {true, false}) {
        Recorder parent;
        auto* t = new engLayoutTarget();
        t->SetVar("t");
        parent.AddChild(t, false, false);
        // SetOnce is called after AddChild; each pass of the loop below moves the target and then
        // updates the parent.
        t->SetOnce(once);
        for (int i = 0; i < 3; ++i) {
            t->SetCenter(float(i + 1), 0.0f);
            parent.Update(0.0f);
        }
        // With once set, only the first move reports; without it, each of the three moves reports.
        EXPECT_EQ(parent.reports, once ? 1 : 3) << once;
    }
}

// ---- Sounds ----------------------------------------------------------------------------

// The click sample comes from the sounds that tools/ generates into the build.
#ifdef DELVORA_GENERATED_DATA
TEST_F(GroupTest, SoundObjectsPlayTheirNamedSample)
{
    // Adds the build's generated data directory, with a trailing slash, so that the sample path
    // below can be found.
    engine->AddDataRoot(std::string(DELVORA_GENERATED_DATA) + "/");
    auto layout = Load("snd", R"(<obj class="sound" var="s" sound="sounds/ui/click.ogg"/>)"
                              R"(<obj class="sound" var="quiet"/>)");
    auto* s = Find<engLayoutSound>(*layout, "s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSoundName(), String("sounds/ui/click.ogg"));
    // A true request starts the sample and a false one stops it.
    layout->ThrowRequest(9, "s", engVariant(true));
    EXPECT_TRUE(s->IsPlaying());
    // A non-negative channel means the engine gave the sound a channel, and the engine confirms
    // that channel is playing.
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
    // The written XML keeps the sound name; loop is left out because this object does not loop.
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
    // Moves the engine clock far enough that the first channel has finished playing.
    engine->AdvanceTime(5.0);
    EXPECT_FALSE(engine->ChannelIsPlaying(first));
    // The object's next Update sees that its channel has ended and starts the sample again,
    // because loop is set.
    layout->Update(0.016f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_TRUE(engine->ChannelIsPlaying(s->GetChannel()));
}
#endif

}  // namespace

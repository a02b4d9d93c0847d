// The "text" kind: parameters, tags from data/colors.xml, line breaking,
// alignment, the expand modes, effects, requests and drawing. The font is a
// small monospaced one written per test: every letter is 10 x 20 with an
// advance of 10, so a text of n letters is 10 n wide.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Language.h"
#include "eng/engFont.h"
#include "eng/engLocal.h"
#include "eng/layout/engLayout.h"
#include "eng/layout/engLayoutFactory.h"
#include "eng/layout/engLayoutText.h"
#include "tests/layout/LayoutFixture.h"

namespace {

using testsupport::W;

std::string MonospacedFont()
{
    std::string s = "<font Description=\"system\" fontHeight=\"20\" spaceWidth=\"10\" charDx=\"0\">\n";
    s += "<char code=\"65\" x=\"0\" y=\"0\" w=\"10\" h=\"20\" dx=\"0\" dy=\"0\" advx=\"10\"/>\n";
    for (int c = 33; c < 127; ++c)
        s += "<char code=\"" + std::to_string(c) + "\"/>\n";
    for (int c = 0x430; c < 0x450; ++c)  // a few more letters for the spaceless case
        s += "<char code=\"" + std::to_string(c) + "\"/>\n";
    return s + "</font>";
}

class TextObjectTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        WriteDataFile("fonts/_fonts.txt", "1\n");
        WriteDataFile("fonts/font_1.fnt", MonospacedFont());
        WriteDataPng("fonts/font_1.png", 32, 32, std::vector<uint32_t>(32 * 32, 0xffffffffu));
        WriteDataFile("data/colors.xml",
                      "<colors><red color='255|0|0'/><big scale='2'/><glow effect='50'/></colors>");
        engFontManager::Instance()->Clear();
        engFontManager::Instance()->Load();
        g_spacelessLanguage = false;
    }
    void TearDown() override
    {
        g_spacelessLanguage = false;
        engFontManager::Instance()->Clear();
        LayoutTest::TearDown();
    }

    // A text object of the kind registry, ready to draw, with a text set by code.
    std::unique_ptr<engLayoutText> Make(const std::u16string& text, float w = 200, float h = 100)
    {
        engLayoutFactoryRegistry* registry = engLayoutFactoryRegistry::Instance();
        const int index = registry->IndexOf("text");
        EXPECT_GE(index, 0);
        std::unique_ptr<engLayoutText> t(dynamic_cast<engLayoutText*>(registry->GetFactory(index)->Create("label")));
        EXPECT_NE(t, nullptr);
        t->Init();
        t->SetSize(w, h);
        EXPECT_TRUE(t->Precache());
        t->SetText(WString(text));
        return t;
    }
    static std::vector<std::string> RunTexts(const engLayoutText& t)
    {
        std::vector<std::string> out;
        for (const TextRun& r : t.GetRuns())
            out.push_back(testsupport::U8(r.text) + (r.lineEnd ? "|" : ""));
        return out;
    }
    using Runs = std::vector<std::string>;
};

TEST_F(TextObjectTest, NewObjectDefaults)
{
    engLayoutText t;
    EXPECT_EQ(t.GetSize(), vec2<float>(30, 30));
    EXPECT_FALSE(t.GetFlag(engLayoutObject::kFlagUpdateSelf));
    EXPECT_FALSE(t.GetFlag(engLayoutObject::kFlagPointerHandling));
    EXPECT_FALSE(t.GetFlag(engLayoutObject::kFlagConsumesClick));
    EXPECT_TRUE(t.GetFlag(engLayoutObject::kFlagFreeSize));
    EXPECT_EQ(t.GetFont(), String("system"));
    EXPECT_TRUE(t.IsLocalised());
    EXPECT_EQ(t.GetStringId(), -1);
}

TEST_F(TextObjectTest, TagsMakeRunsAndBreaks)
{
    struct Case {
        const char16_t* text;
        Runs runs;
    } cases[] = {
        {u"a<red>b</red>c", {"a", "b", "c"}},
        {u"one<br><br>two", {"one|", "two"}},  // two breaks in a row: one line break
        {u"<", {""}},                            // a lone "<" leaves one empty run
        {u"a<b", {"ab"}},                        // "<" without ">" is dropped
        {u"x<unknown>y</unknown>z", {"x", "y", "z"}},
        {u"<RED>r</red>", {"r", ""}},
    };
    for (const Case& c : cases) {
        auto t = Make(c.text);
        EXPECT_EQ(RunTexts(*t), c.runs) << testsupport::U8(c.text);
    }
    auto t = Make(u"a<red>b</red>c");
    const auto& runs = t->GetRuns();
    EXPECT_FALSE(runs[0].tag.HasColor());
    EXPECT_TRUE(runs[1].tag.HasColor());
    EXPECT_EQ(runs[1].tag.color, TBaseColor3<int>(255, 0, 0));
    EXPECT_FALSE(runs[2].tag.HasColor());

    // Tags left as they are when tags are not parsed.
    t->SetParseTags(false);
    t->Rebuild();
    EXPECT_EQ(RunTexts(*t), Runs{"a<red>b</red>c"});
}

TEST_F(TextObjectTest, ParametersAreFilledWithoutEatingLongerNumbers)
{
    auto t = Make(u"%1 and %10, %1%1");
    t->SetArg(1, u"one");
    t->SetArg(10, u"ten");
    EXPECT_EQ(RunTexts(*t), Runs{"one and ten, oneone"});
    EXPECT_EQ(t->GetArg(10), WString(u"ten"));
    EXPECT_TRUE(t->GetArg(3).empty());
    // A value holding its own placeholder is not filled again.
    t->SetText(u"%2");
    t->SetArg(2, u"%2!");
    EXPECT_EQ(RunTexts(*t), Runs{"%2!"});
}

TEST_F(TextObjectTest, LinesBreakAtSpacesInsideTheWrapWidth)
{
    struct Case {
        int wrap;
        const char16_t* text;
        Runs runs;
    } cases[] = {
        {0, u"aaa bbb ccc", {"aaa bbb ccc"}},
        {75, u"aaa bbb ccc", {"aaa bbb|", "ccc"}},
        {35, u"aaa bbb ccc", {"aaa|", "bbb|", "ccc"}},
        // A word wider than the width starts its own line and keeps the
        // rest of its piece with it.
        {50, u"ab verylongword cd", {"ab|", "verylongword cd"}},
        {50, u"verylongword cd", {"verylongword cd"}},
        // Pieces of one line in two styles share the line's width.
        {60, u"abc <red>de fgh</red>", {"abc ", "de|", "fgh", ""}},
    };
    for (const Case& c : cases) {
        auto t = Make(c.text);
        t->SetWidth(c.wrap);
        EXPECT_EQ(RunTexts(*t), c.runs) << c.wrap << " " << testsupport::U8(c.text);
    }
}

TEST_F(TextObjectTest, SpacelessLanguagesBreakBetweenAnyCharacters)
{
    g_spacelessLanguage = true;
    auto t = Make(u"abcdefgh");
    t->SetWidth(35);
    EXPECT_EQ(RunTexts(*t), (Runs{"abcd|", "efgh"}));
    t->SetWidth(-5);  // nothing fits: one character a line, and it ends
    EXPECT_EQ(t->GetRuns().size(), 8u);
}

TEST_F(TextObjectTest, LayoutAlignsLinesAndBlock)
{
    // Box 200 x 100 centred on the origin; lines of 30 and 70.
    auto t = Make(u"aaa<br>bbbbbbb");
    EXPECT_EQ(t->GetContentSize(), vec2<float>(70, 40));
    auto& runs = t->GetRuns();
    EXPECT_FLOAT_EQ(runs[0].x, -100);
    EXPECT_FLOAT_EQ(runs[0].y, -50);
    EXPECT_FLOAT_EQ(runs[1].y, -30);

    t->SetAlign(1 | (1 << 15));  // centre both ways
    EXPECT_EQ(t->GetHorizontalAlign(), 1);
    EXPECT_EQ(t->GetVerticalAlign(), 1);
    // Block: (200 - 70) / 2 from the left, (100 - 40) / 2 from the top;
    // the short line is centred in the widest.
    EXPECT_FLOAT_EQ(t->GetRuns()[0].x, -100 + 65 + 20);
    EXPECT_FLOAT_EQ(t->GetRuns()[1].x, -100 + 65);
    EXPECT_FLOAT_EQ(t->GetRuns()[0].y, -50 + 30);

    t->SetHorizontalAlign(2);
    EXPECT_EQ(t->GetVerticalAlign(), 1);
    EXPECT_FLOAT_EQ(t->GetRuns()[0].x, 100 - 30);
    t->SetVerticalAlign(2);
    EXPECT_EQ(t->GetHorizontalAlign(), 2);
    EXPECT_FLOAT_EQ(t->GetRuns()[1].y, 50 - 20);

    // Spacing between lines.
    t->SetSpacing(5);
    EXPECT_EQ(t->GetContentSize(), vec2<float>(70, 45));
}

TEST_F(TextObjectTest, RunsFollowTheWorldTransform)
{
    auto t = Make(u"ab");
    t->SetScale(2.0f);
    t->SetAngle(90.0f);
    t->Update(0.0f);
    const TextRun& r = t->GetRuns()[0];
    // (-100, -50) scaled by 2 and turned a quarter with the x axis to the top.
    EXPECT_NEAR(r.x, -100.0f, 1e-3);
    EXPECT_NEAR(r.y, 200.0f, 1e-3);
    EXPECT_FLOAT_EQ(r.w, 40.0f);
}

TEST_F(TextObjectTest, TextHeightAndTagScale)
{
    auto t = Make(u"a<big>b</big>");
    t->SetHeight(40);
    EXPECT_EQ(t->GetTextScale(), vec2<float>(2, 2));
    const auto& runs = t->GetRuns();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_FLOAT_EQ(runs[0].w, 20.0f);
    EXPECT_FLOAT_EQ(runs[1].w, 40.0f);
    EXPECT_FLOAT_EQ(runs[1].h, 80.0f);
}

TEST_F(TextObjectTest, ExpandModes)
{
    auto t = Make(u"abcd<br>ab", 200, 100);
    t->SetExpand(engLayoutText::kExpandBoth);
    EXPECT_EQ(t->GetSize(), vec2<float>(40, 40));
    EXPECT_FALSE(t->GetFlag(engLayoutObject::kFlagFreeSize));
    t->SetText(u"abcdef");
    EXPECT_EQ(t->GetSize(), vec2<float>(60, 20));
    t->SetExpand(engLayoutText::kExpandWidth);
    EXPECT_EQ(t->GetSize(), vec2<float>(60, 30));
    t->SetExpand(engLayoutText::kExpandHeight);
    EXPECT_EQ(t->GetSize(), vec2<float>(30, 20));
    t->SetExpand(engLayoutText::kExpandFixed);
    EXPECT_EQ(t->GetSize(), vec2<float>(30, 30));
    EXPECT_TRUE(t->GetFlag(engLayoutObject::kFlagFreeSize));
}

TEST_F(TextObjectTest, ShrinkingFitsTheBoxAndAlwaysEnds)
{
    auto fits = Make(u"abc", 100, 40);
    fits->SetExpand(engLayoutText::kExpandShrink);
    EXPECT_EQ(fits->GetTextScale(), vec2<float>(1, 1));

    auto wide = Make(u"abcdefghij", 50, 40);  // 100 wide in a box of 50
    wide->SetExpand(engLayoutText::kExpandShrink);
    EXPECT_NEAR(wide->GetTextScale().x, 0.5f, 1e-4);
    EXPECT_LE(wide->GetContentSize().x, 50.0f + 1e-3);

    // The spacing alone is taller than the box: shrinking cannot help, and
    // still the layout ends.
    auto tall = Make(u"a<br>b<br>c", 50, 40);
    tall->SetSpacing(100);
    tall->SetExpand(engLayoutText::kExpandShrink);
    EXPECT_GT(tall->GetContentSize().y, 40.0f);
    EXPECT_LT(tall->GetTextScale().x, 1.0f);
}

TEST_F(TextObjectTest, EffectValueIsHeldInRangeAndEffectsDraw)
{
    auto t = Make(u"ab");
    t->SetEffectValue(300);
    EXPECT_EQ(t->GetEffectValue(), 255);
    t->SetEffectValue(-5);
    EXPECT_EQ(t->GetEffectValue(), 0);

    t->SetEffectValue(100);
    t->SetEffectType(engLayoutText::kEffectShadow);
    t->LayoutLines();
    EXPECT_EQ(t->GetQuadCount(), 4);
    engine->ClearDrawList();
    t->Draw();
    auto draws = DrawsOf("DrawImageRegionTransformed");
    ASSERT_EQ(draws.size(), 4u);  // the shadow's two letters, then the text's
    EXPECT_EQ(draws[0]->color[3], 100);
    EXPECT_EQ(draws[0]->color[0], 0);
    EXPECT_NEAR(draws[0]->vertices[0].x - draws[2]->vertices[0].x, 2.0f, 1e-3);
    EXPECT_EQ(draws[2]->color[0], 255);

    t->SetEffectType(engLayoutText::kEffectOutline);
    engine->ClearDrawList();
    t->Draw();
    EXPECT_EQ(DrawsOf("DrawImageRegionTransformed").size(), 10u);
    t->SetEffectType(3);  // no such effect: the text alone
    engine->ClearDrawList();
    t->Draw();
    EXPECT_EQ(DrawsOf("DrawImageRegionTransformed").size(), 2u);
}

TEST_F(TextObjectTest, TagColoursAndTheObjectColourDraw)
{
    auto t = Make(u"a<red>b</red><glow>c</glow>");
    t->SetColor(0, 255, 0, 255);
    t->SetEffectType(engLayoutText::kEffectShadow);
    t->SetEffectValue(10);
    engine->ClearDrawList();
    engine->Clear(0, 0, 0);
    t->SetCenter(100, 50);
    t->Update(0.0f);
    t->Draw();
    const auto draws = DrawsOf("DrawImageRegionTransformed");
    ASSERT_EQ(draws.size(), 6u);
    EXPECT_EQ(draws[1]->color[1], 255);  // "a" in the object's colour
    EXPECT_EQ(draws[3]->color[0], 255);  // "b" in the tag's red
    EXPECT_EQ(draws[3]->color[1], 0);
    EXPECT_EQ(draws[4]->color[3], 60);   // the glow tag adds to the shadow's alpha
    // Pixels: green, red and green letters from the left edge of the box.
    EXPECT_EQ(PixelAt(5, 10) & 0xffffff, 0x00ff00u);
    EXPECT_EQ(PixelAt(15, 10) & 0xffffff, 0xff0000u);
    SaveFrame("text_object_tags");

    // The base style follows the object's colour.
    t->SetColor(1, 2, 3, 255);
    EXPECT_EQ(t->GetRuns()[0].tag.color, TBaseColor3<int>(1, 2, 3));
    EXPECT_EQ(t->GetRuns()[1].tag.color, TBaseColor3<int>(255, 0, 0));
}

TEST_F(TextObjectTest, KindNineRequestsSetTheFirstParameterOrReportIt)
{
    auto screen = std::make_unique<engLayout>();
    WriteDataFile("Layouts/text_screen.xml",
                  "<layout><obj class='text' name='t' var='label' size='200|40' font='system'/></layout>");
    ASSERT_TRUE(screen->Init(String("text_screen")));
    screen->PrecacheAll();
    auto* t = dynamic_cast<engLayoutText*>(screen->FindObject("label"));
    ASSERT_NE(t, nullptr);
    t->SetText(u"v=%1");
    screen->ClearEvents();
    t->ApplyRequest(9, engVariant(u"7"));
    EXPECT_EQ(RunTexts(*t), Runs{"v=7"});
    EXPECT_EQ(t->GetArg(1), WString(u"7"));
    // A content-size event for the fixed box.
    EXPECT_EQ(screen->GetEventCount(), 1);
    EXPECT_EQ(screen->GetEvent(0).kind, engLayoutText::kEventContentSize);

    screen->ClearEvents();
    t->ApplyRequest(9, engVariant(vec2<float>(1, 2)));  // a pair has no text form
    ASSERT_EQ(screen->GetEventCount(), 1);
    EXPECT_EQ(screen->GetEvent(0).kind, engLayoutText::kEventValue);
    EXPECT_EQ(screen->GetEvent(0).value.GetText(), WString(u"7"));
}

TEST_F(TextObjectTest, LayoutAttributesReadAndWrite)
{
    WriteDataFile("Layouts/text_attrs.xml",
                  "<layout><obj class='text' name='a' var='a' align='32769' width='120' height='40' shadow='0' "
                  "effectType='4' effectValue='9' expand='2' spacing='3'/>"
                  "<obj class='text' name='b' var='b' shadow='70' effectType='4'/></layout>");
    auto screen = std::make_unique<engLayout>();
    ASSERT_TRUE(screen->Init(String("text_attrs")));
    auto* a = dynamic_cast<engLayoutText*>(screen->FindObject("a"));
    auto* b = dynamic_cast<engLayoutText*>(screen->FindObject("b"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetAlign(), 32769);
    EXPECT_EQ(a->GetWidth(), 120);
    EXPECT_EQ(a->GetHeight(), 40);
    EXPECT_EQ(a->GetEffectType(), 0);  // "shadow" present: the newer attributes are not read
    EXPECT_EQ(a->GetExpand(), 2);
    EXPECT_FALSE(a->GetFlag(engLayoutObject::kFlagFreeSize));
    EXPECT_EQ(a->GetSpacing(), 3);
    EXPECT_EQ(b->GetEffectType(), engLayoutText::kEffectShadow);
    EXPECT_EQ(b->GetEffectValue(), 70);

    engXml xml;
    engXmlNode& root = xml.CreateRoot("obj");
    a->WriteXml(root);
    String v;
    EXPECT_TRUE(root.GetAttribute("font", v));
    EXPECT_EQ(v, String("system"));
    int n = 0;
    EXPECT_TRUE(root.GetInt("width", n));
    EXPECT_EQ(n, 120);
    EXPECT_TRUE(root.GetInt("expand", n));
    EXPECT_FALSE(root.HasAttribute("string"));
    EXPECT_FALSE(root.HasAttribute("effectType"));
    EXPECT_FALSE(root.HasAttribute("shadow"));
}

TEST_F(TextObjectTest, LocalisedObjectsFollowTheStringTable)
{
    engStringTable* table = engStringTable::Instance();
    ASSERT_GT(table->GetRowCount(), 1) << "the game's lang/strings.csv";
    auto t = Make(u"code");
    // Id -1 on a localised object: the table's (empty) text at precache.
    t->Unprecache();
    t->Precache();
    EXPECT_TRUE(t->GetText().empty());

    t->SetStringId(1);
    EXPECT_EQ(t->GetText(), table->GetText(1));
    t->SetStringId(-1);
    EXPECT_FALSE(t->IsLocalised());
    EXPECT_TRUE(t->GetText().empty());
    t->SetText(u"kept");
    t->Unprecache();
    t->Precache();
    EXPECT_EQ(t->GetText(), WString(u"kept"));
}

}  // namespace

namespace {

// A screen of the game's own content: a generated font and the style tags
// of data/colors.xml, with a placeholder, a colour tag, a line break,
// wrapping and centring.
class TextObjectContentTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        engine->AddDataRoot(std::string(DELVORA_GENERATED_DATA) + "/");
        engFontManager::Instance()->Clear();
        engFontManager::Instance()->Load();
    }
    void TearDown() override
    {
        engFontManager::Instance()->Clear();
        LayoutTest::TearDown();
    }
};

TEST_F(TextObjectContentTest, RendersTagsBreaksWrappingAlignmentAndPlaceholders)
{
    ASSERT_NE(engFontManager::Instance()->FindTag("red"), nullptr) << "data/colors.xml";
    WriteDataFile("Layouts/text_content.xml",
                  "<layout><obj class='text' name='t' var='t' center='320|120' size='400|200' font='chat' "
                  "align='32769' width='300' effectType='1' effectValue='160'/></layout>");
    engLayout screen;
    ASSERT_TRUE(screen.Init(String("text_content")));
    screen.PrecacheAll();
    auto* t = dynamic_cast<engLayoutText*>(screen.FindObject("t"));
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->GetFontObject(), nullptr);
    t->SetText(u"Found <red>%1</red> gold coins<br>and a lot of other things that do not fit on one line");
    t->SetArg(1, u"12");
    screen.Update(0.0f);

    std::vector<std::string> texts;
    for (const TextRun& r : t->GetRuns())
        texts.push_back(testsupport::U8(r.text));
    EXPECT_EQ(texts[1], "12");
    EXPECT_EQ(t->GetRuns()[1].tag.color, TBaseColor3<int>(230, 60, 50));
    int lines = 1;
    for (const TextRun& r : t->GetRuns())
        lines += r.lineEnd;
    EXPECT_GE(lines, 3);  // the break, and at least one wrap
    EXPECT_LE(t->GetContentSize().x, 300.0f + 1.0f);

    engine->Clear(0, 0, 0);
    screen.Draw();
    int red = 0, white = 0;
    for (int y = 20; y < 220; ++y) {
        for (int x = 120; x < 520; ++x) {
            const uint32_t p = PixelAt(x, y);
            const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            red += (r > 150 && r > 2 * g && r > 2 * b) ? 1 : 0;
            white += (r > 200 && g > 200 && b > 200) ? 1 : 0;
        }
    }
    EXPECT_GT(red, 10);
    EXPECT_GT(white, 100);
    // Centred: as much text left of the middle as right of it, roughly.
    int left = 0, right = 0;
    for (int y = 20; y < 220; ++y)
        for (int x = 120; x < 520; ++x)
            ((x < 320) ? left : right) += (PixelAt(x, y) & 0xff) > 200 ? 1 : 0;
    EXPECT_GT(left, right / 2);
    EXPECT_GT(right, left / 2);
    SaveFrame("text_object_content");
}

}  // namespace

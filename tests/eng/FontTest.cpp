// Bitmap fonts, font references and the style tags: a small hand-written
// font for the exact rules, and the fonts that tools/fontgen generates.
#include <memory>
#include <string>
#include <vector>

#include "eng/engFont.h"
#include "eng/engFontRef.h"
#include "eng/engImage.h"
#include "game/session/TextTrim.h"
#include "tests/eng/ServicesFixture.h"

namespace {

using testsupport::W;

// Writes each code unit as its low byte, then its high byte, with no byte-order mark.
std::string Utf16Le(const std::u16string& text)
{
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

TEST(WideStringTrim, RemovesSpacesAtBothEndsOnly)
{
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"  ab c  ", u"ab c"}, {u"abc", u"abc"}, {u"   ", u""}, {u"", u""}, {u"\tx ", u"\tx"}, {u" \u00e0=a", u"\u00e0=a"},
    };
    // Only spaces are trimmed: "\tx " becomes "\tx", keeping the tab.
    for (const Case& c : cases) {
        WString s = c.in;
        WideStringTrim(s);
        EXPECT_EQ(s, WString(c.out)) << testsupport::U8(c.in);
    }
}

// A tiny font: 'A' and 'B' with kerning, a glyph for the byte 0x80, an
// unused duplicate code, and substitutes.
const char* const kTinyFont = R"(<font FontName="Tiny Face" Description="tiny" CharFlag0="5" CharFlag2="9"
    CharFlag4="300" fontHeight="22" charDx="1" spaceWidth="6" lineDy="3" imgWidth="64" imgHeight="64">
  <char code="65" x="0" y="0" w="10" h="20" dx="1" dy="2" advx="9" />
  <char code="66" x="10" w="8" dx="0" advx="8" />
  <char code="67" x="20" />
  <char code="65408" x="30" w="5" dx="2" advx="4" />
  <char code="90" x="40" y="20" w="6" h="6" dx="0" dy="0" advx="7" />
  <char code="90" x="50" w="7" advx="12" />
  <kerning c1="32" c2="66" offset="3" />
  <kerning c1="65" c2="66" offset="-2" />
  <kerning c1="66" offset="4" />
</font>)";

// The font manager is a singleton, so it is cleared before and after each test to keep fonts and
// tags from carrying over.
class FontTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        engFontManager::Instance()->Clear();
    }
    void TearDown() override
    {
        engFontManager::Instance()->Clear();
        ServicesTest::TearDown();
    }

    void WriteTinyFont(int number)
    {
        const std::string base = "fonts/font_" + std::to_string(number);
        WriteDataFile(base + ".fnt", kTinyFont);
        WriteDataPng(base + ".png", 64, 64, std::vector<uint32_t>(64 * 64, 0xffffffffu));
        // Substitute lines in UTF-16LE. In "àá â=A" the characters before '=' become aliases of A,
        // with spaces skipped. In "xyC" the last character is the target, so x and y stand for C.
        // The blank line adds nothing.
        WriteDataFile(base + ".txt", Utf16Le(u"  \u00e0\u00e1 \u00e2=A  \nxyC\n\n"));
    }
    std::unique_ptr<engFont> LoadTiny()
    {
        WriteTinyFont(1);
        auto font = std::make_unique<engFont>();
        font->Load("fonts/font_1.fnt");
        EXPECT_TRUE(font->IsInited());
        // Precaching is required because an unprecached font measures everything as 0.
        EXPECT_TRUE(font->Precache());
        return font;
    }
    void UseGeneratedFonts()
    {
        // Adds the build's generated-data root, so the manager finds the fonts made by
        // tools/fontgen.
        engine->AddDataRoot(std::string(DELVORA_GENERATED_DATA) + "/");
        engFontManager::Instance()->Load();
    }

    LogRecorder log;
};

TEST_F(FontTest, ReadsTheDescription)
{
    auto font = LoadTiny();
    EXPECT_EQ(font->GetName(), String("tiny"));
    EXPECT_EQ(font->GetFaceName(), String("Tiny Face"));
    EXPECT_EQ(font->GetCode(), 512);
    // Each CharFlagN sets its index and every later one until the next given flag: 0–1 are 5, 2–3
    // are 9, and 4–15 are 300 & 0xFF = 44.
    const int flags[16] = {5, 5, 9, 9, 300 & 0xFF, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(font->GetCharFlag(i), flags[i]) << i;
    EXPECT_EQ(font->GetLineDy(), 3);

    // Missing attributes keep the previous element's values.
    const engGlyph* b = font->GetGlyph('B');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->y, 0);
    EXPECT_EQ(b->h, 20);
    EXPECT_EQ(b->dy, 2);
    const engGlyph* c = font->GetGlyph('C');
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->w, 8);
    EXPECT_EQ(c->advx, 8);
    // A later glyph with a used code takes the code over.
    EXPECT_EQ(font->GetGlyph('Z')->x, 50);
    // The third kerning entry gives no c2 and keeps 66 from the previous pair.
    EXPECT_EQ(font->GetKerning()[2].c2, 66);  // kept from the previous pair

    // Substitutes: trimmed lines, spaces skipped, up to '=' or the target.
    EXPECT_EQ(font->GetGlyph(0x00e0), font->GetGlyph('A'));
    EXPECT_EQ(font->GetGlyph(0x00e2), font->GetGlyph('A'));
    EXPECT_EQ(font->GetGlyph('x'), font->GetGlyph('C'));
    EXPECT_EQ(font->GetAliases().count(' '), 0u);
    EXPECT_EQ(font->GetAliases().count('='), 0u);
    // q has neither a glyph nor an alias. á counts as present through its alias.
    EXPECT_FALSE(font->HasChar('q'));
    EXPECT_TRUE(font->HasChar(0x00e1));
}

TEST_F(FontTest, SubstituteFileWithAnOddByteAtTheEndIsReadUpToIt)
{
    WriteTinyFont(2);
    // The lone trailing byte cannot form a code unit and is dropped, leaving only the alias x → C.
    WriteDataFile("fonts/font_2.txt", Utf16Le(u"xC\n") + "z");
    engFont font;
    font.Load("fonts/font_2.fnt");
    ASSERT_TRUE(font.IsInited());
    EXPECT_EQ(font.GetGlyph('x'), font.GetGlyph('C'));
    EXPECT_EQ(font.GetAliases().size(), 1u);
}

TEST_F(FontTest, MeasuresWithKerningAndTheSpecialCharacters)
{
    auto font = LoadTiny();
    EXPECT_EQ(font->LineHeight(), 20);  // the first glyph's height
    struct Case {
        std::u16string text;
        int width;
    } cases[] = {
        {u"A", 10 - 1},                       // w - dx
        {u"AB", -2 + 9 + 1 + (8 - 0)},        // kerning + advx + charDx, then w - dx
        {u" B", 6 + 3 + 8},                   // a space before B adds its kerning
        {u"B ", 8 + 1 + 6},                   // a trailing space adds spaceWidth
        {u"A\u0013A", 9 + 1 + 3 + 9},         // 19: half a space
        {u"A\nA", 9 + 1 + 0 + 9},
        {u"\u3000", 30},
        {u"\ufeffq", 0},                      // no glyph, no alias: nothing
        {u"\u00e0", 10 - 1},                  // drawn as A
    };
    for (const Case& c : cases)
        EXPECT_EQ(font->TextWidth(WString(c.text)), c.width) << testsupport::U8(c.text);
    // Bytes are sign-extended: 0x80 is the code 65408.
    EXPECT_EQ(font->TextWidth(String("\x80")), 5 - 2);
    // −2 + 9 + 1 + 8 = 16, the same as the wide overload.
    EXPECT_EQ(font->TextWidth(String("AB")), 16);
    EXPECT_EQ(font->TextSize(WString(u"AB")), vec2<int>(16, 20));

    // Not precached: nothing is measured.
    font->Unprecache();
    EXPECT_EQ(font->TextWidth(WString(u"AB")), 0);
    EXPECT_EQ(font->LineHeight(), 0);
}

TEST_F(FontTest, BuildsQuadsAndAlignsThemInARect)
{
    auto font = LoadTiny();
    std::vector<engQuad> quads;
    font->BuildQuads(vec2<int>(100, 50), WString(u"A B\nq"), quads);
    // The space, the newline and q (no glyph) produce no quad, so "A B\nq" gives two.
    ASSERT_EQ(quads.size(), 2u);
    const engQuad& a = quads[0];
    // A is drawn at pen − dx = 100 − 1 = 99 and pen + dy = 50 + 2 = 52. The quad then spans w 10
    // and h 20, and its UVs are the pixel position divided by the 64-pixel texture.
    EXPECT_FLOAT_EQ(a.v[0].x, 99.0f);  // pen - dx
    EXPECT_FLOAT_EQ(a.v[0].y, 52.0f);  // pen + dy
    EXPECT_FLOAT_EQ(a.v[2].x, 109.0f);
    EXPECT_FLOAT_EQ(a.v[2].y, 72.0f);
    EXPECT_FLOAT_EQ(a.v[1].u, 10.0f / 64.0f);
    EXPECT_FLOAT_EQ(a.v[2].v, 20.0f / 64.0f);
    EXPECT_EQ(a.handle, font->GetTexture()->GetHandle());
    // A: 9 + 1, space: 6 + 3.
    EXPECT_FLOAT_EQ(quads[1].v[0].x, 100.0f + 10 + 9 - 0);

    // Centred both ways in a 100 x 60 rect at (10, 20): "AB" is 16 x 20.
    quads.clear();
    // The low bits align horizontally and the bits from 15 up align vertically; 1 centres and 2
    // pushes to the right or bottom. Centring gives (100 − 16) / 2 = 42 and (60 − 20) / 2 = 20, to
    // which −dx and +dy are added.
    font->BuildQuadsInRect({10, 20, 100, 60}, 1 | (1 << 15), WString(u"AB"), quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 10 + 42 - 1);
    EXPECT_FLOAT_EQ(quads[0].v[0].y, 20 + 20 + 2);
    quads.clear();
    font->BuildQuadsInRect({10, 20, 100, 60}, 2 | (2 << 15), WString(u"AB"), quads);
    // Right and bottom give 100 − 16 = 84 and 60 − 20 = 40.
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 10 + 84 - 1);
    EXPECT_FLOAT_EQ(quads[0].v[0].y, 20 + 40 + 2);
}

TEST_F(FontTest, DrawTextPlacesGlyphsWhereTheQuadsAre)
{
    auto font = LoadTiny();
    std::vector<engQuad> quads;
    // DrawText should emit one DrawImageRegionTransformed per glyph, with the same corners
    // BuildQuads makes for the same origin at scale 1.
    font->BuildQuads(vec2<int>(40, 30), WString(u"AZB"), quads);
    engine->ClearDrawList();
    font->DrawText(vec2<float>(40, 30), WString(u"AZB"), 0.0f, vec2<float>(1, 1));
    const auto draws = DrawsOf("DrawImageRegionTransformed");
    ASSERT_EQ(draws.size(), quads.size());
    for (size_t i = 0; i < draws.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(draws[i]->vertices[k].x, quads[i].v[k].x, 1e-3) << i << "/" << k;
            EXPECT_NEAR(draws[i]->vertices[k].y, quads[i].v[k].y, 1e-3) << i << "/" << k;
        }
    }
    // Scaled: the pen steps with the horizontal scale.
    engine->ClearDrawList();
    font->DrawText(vec2<float>(0, 0), WString(u"AA"), 0.0f, vec2<float>(2, 3));
    const auto scaled = DrawsOf("DrawImageRegionTransformed");
    ASSERT_EQ(scaled.size(), 2u);
    // At scale (2, 3) the offsets grow too: −dx · 2 = −2 and dy · 3 = 6. The pen steps (9 + 1) · 2
    // = 20, and the glyph height becomes 20 · 3 = 60.
    EXPECT_NEAR(scaled[0]->vertices[0].x, -2.0f, 1e-3);
    EXPECT_NEAR(scaled[0]->vertices[0].y, 6.0f, 1e-3);
    EXPECT_NEAR(scaled[1]->vertices[0].x - scaled[0]->vertices[0].x, 2.0f * 10, 1e-3);
    EXPECT_NEAR(scaled[0]->vertices[2].y - scaled[0]->vertices[0].y, 60.0f, 1e-3);
}

TEST_F(FontTest, DescriptionWrittenAndReadBackIsTheSame)
{
    auto font = LoadTiny();
    // The description is written to the user folder, copied into the data folder next to a fresh
    // texture, and loaded again. The copy must keep the name, the glyph codes and dy values, and
    // all three kerning pairs.
    font->WriteDescription(W(userDir + "copy.fnt"));
    WriteDataFile("fonts/copy.fnt", ReadUserFile("copy.fnt"));
    WriteDataPng("fonts/copy.png", 64, 64, std::vector<uint32_t>(64 * 64, 0xffffffffu));
    engFont copy;
    copy.Load("fonts/copy.fnt");
    ASSERT_TRUE(copy.IsInited());
    EXPECT_EQ(copy.GetName(), font->GetName());
    ASSERT_EQ(copy.GetGlyphs().size(), font->GetGlyphs().size());
    for (size_t i = 0; i < copy.GetGlyphs().size(); ++i) {
        EXPECT_EQ(copy.GetGlyphs()[i].code, font->GetGlyphs()[i].code);
        EXPECT_EQ(copy.GetGlyphs()[i].dy, font->GetGlyphs()[i].dy);
    }
    ASSERT_EQ(copy.GetKerning().size(), 3u);
    EXPECT_EQ(copy.Kerning('A', 'B'), -2);
    EXPECT_NE(ReadUserFile("copy.fnt").find("<char c=\"65\" code=\"65\""), std::string::npos);
    EXPECT_EQ(ReadUserFile("copy.fnt").find("c=\"65408\""), std::string::npos);
}

TEST_F(FontTest, ListStopsAtTheFirstEmptyLine)
{
    WriteTinyFont(3);
    // The list is read only up to the first empty line, so font 9 is never loaded even though its
    // files exist.
    WriteDataFile("fonts/_fonts.txt", "3\r\n7\r\n\r\n9\r\n");
    WriteTinyFont(9);
    engFontManager* m = engFontManager::Instance();
    m->Load();
    ASSERT_EQ(m->fonts.size(), 2u);
    EXPECT_EQ(m->fonts[0]->GetPath(), W("fonts/font_3.fnt"));
    EXPECT_EQ(m->fonts[1]->GetPath(), W("fonts/font_7.fnt"));
    // Font 7 has no files: it stays in the list uninited and gets no name entry, so the index
    // holds only "tiny".
    EXPECT_FALSE(m->fonts[1]->IsInited());  // listed, never found by name
    EXPECT_EQ(m->fontIndex.size(), 1u);
    // Without a font named "system", the first font is the default. An empty name also returns it,
    // and names are matched ignoring case.
    EXPECT_EQ(m->GetDefaultFont(), m->fonts[0]);  // no "system": the first
    EXPECT_EQ(m->GetFont("TINY"), m->fonts[0]);
    EXPECT_EQ(m->GetFont(""), m->fonts[0]);
    EXPECT_EQ(log.Count("loaded 2 fonts", kLogDebug), 1);
    EXPECT_EQ(log.Count("loaded 0 tags", kLogDebug), 1);
}

TEST_F(FontTest, NoFontsAtAll)
{
    engFontManager* m = engFontManager::Instance();
    m->Load();
    // With no fonts at all, even "system" gives nullptr.
    EXPECT_EQ(m->GetFont("system"), nullptr);
    EXPECT_EQ(log.Count("loaded 0 fonts", kLogDebug), 1);
}

TEST_F(FontTest, StyleTags)
{
    // Each element becomes a tag named after the element. scale takes one number, while color and
    // offset take values separated by '|'. A color with two values or an offset with three sets no
    // flag, so "bad" keeps flags 0.
    WriteDataFile("data/colors.xml",
                  "<colors><big scale='1.5'/><red color='255|0|0' effect='40'/><bad color='1|2' offset='1|2|3'/>"
                  "<shift offset='3|-4'/><Red color='0|0|200'/></colors>");
    engFontManager* m = engFontManager::Instance();
    m->Load();
    // Four tags: "Red" replaced "red" instead of adding a fifth.
    ASSERT_EQ(m->tags.size(), 4u);
    const engTextTag* big = m->FindTag("big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->flags, engTextTag::kScale);
    EXPECT_FLOAT_EQ(big->scale, 1.5f);
    EXPECT_FALSE(big->HasColor());
    EXPECT_EQ(m->FindTag("bad")->flags, 0);
    const engTextTag* shift = m->FindTag("shift");
    EXPECT_EQ(shift->flags, engTextTag::kOffset);
    EXPECT_EQ(shift->offset[1], -4);
    // Names ignore case: the later "Red" replaced "red", effect and all.
    const engTextTag* red = m->FindTag("RED");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->color, TBaseColor3<int>(0, 0, 200));
    EXPECT_EQ(red->flags, engTextTag::kColor);
    EXPECT_EQ(log.Count("duplicated tag name 'Red' in data/colors.xml", kLogWarning), 1);
    EXPECT_EQ(m->FindTag("none"), nullptr);
}

TEST_F(FontTest, ReloadReadsEveryFontAgainInPlace)
{
    WriteTinyFont(1);
    WriteDataFile("fonts/_fonts.txt", "1\n");
    engFontManager* m = engFontManager::Instance();
    m->Load();
    engFont* font = m->GetFont("tiny");
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->IsPrecached());
    // Reloading twice must keep the same object and its precache, and must replace the glyphs and
    // kerning rather than add to them.
    m->ReloadAll();
    m->ReloadAll();
    EXPECT_EQ(m->GetFont("tiny"), font);
    EXPECT_TRUE(font->IsPrecached());
    EXPECT_EQ(font->GetGlyphs().size(), 6u);
    EXPECT_EQ(font->GetKerning().size(), 3u);  // not read twice over
    EXPECT_EQ(font->TextWidth(WString(u"AB")), 16);
}

TEST_F(FontTest, ReferencesScaleColourShadowAndRelease)
{
    auto font = LoadTiny();
    font->Unprecache();
    // Creating a reference precaches the font again.
    std::unique_ptr<engFontRef> ref(font->CreateRef());
    EXPECT_TRUE(font->IsPrecached());
    EXPECT_TRUE(ref->IsValid());
    // The size is line height × scale, 20 × 1 to start.
    EXPECT_FLOAT_EQ(ref->GetSize(), 20.0f);

    ref->SetSize(30.0f);
    // 30 / 20 = 1.5, so widths scale to 16 × 1.5 = 24 and the height to 30.
    EXPECT_FLOAT_EQ(ref->GetScale(), 1.5f);
    EXPECT_FLOAT_EQ(ref->TextWidth(WString(u"AB")), 16 * 1.5f);
    EXPECT_EQ(ref->TextSize(String("AB")), vec2<float>(24.0f, 30.0f));
    ref->SetScale(2.0f);
    EXPECT_FLOAT_EQ(ref->GetSize(), 40.0f);
    ref->SetSize(40.0f);  // unchanged: nothing
    EXPECT_FLOAT_EQ(ref->GetScale(), 2.0f);
    ref->SetScale(1.0f);

    ref->SetColor(10, 20, 30, 200);
    engine->ClearDrawList();
    EXPECT_EQ(ref->Draw(5, 5, WString(u"A"), 2), 1);  // only 1 draws a shadow
    ASSERT_EQ(DrawsOf("DrawImageRegionTransformed").size(), 1u);
    engine->ClearDrawList();
    // Mode 1 first draws a shadow in colour 0 with alpha 255, 2 pixels right and down. It then
    // draws the text in the reference's colour.
    ref->Draw(vec2<int>(5, 5), String("A"), 1);
    const auto draws = DrawsOf("DrawImageRegionTransformed");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->color[0], 0);
    EXPECT_EQ(draws[0]->color[3], 255);
    EXPECT_NEAR(draws[0]->vertices[0].x - draws[1]->vertices[0].x, 2.0f, 1e-3);
    EXPECT_NEAR(draws[0]->vertices[0].y - draws[1]->vertices[0].y, 2.0f, 1e-3);
    EXPECT_EQ(draws[1]->color[0], 10);
    EXPECT_EQ(draws[1]->color[3], 200);
    uint8_t rgba[4];
    engine->GetDrawColor(rgba);
    EXPECT_EQ(rgba[2], 30);  // the colour stays set

    // The font stays precached while any reference lives; the last one to go unprecaches both the
    // font and its texture.
    std::unique_ptr<engFontRef> second(font->CreateRef());
    ref.reset();
    EXPECT_TRUE(font->IsPrecached());
    second.reset();  // the last reference unprecaches the texture
    EXPECT_FALSE(font->IsPrecached());
    EXPECT_FALSE(font->GetTexture()->IsPrecached());
}

TEST_F(FontTest, ReferenceWithoutAUsableFontIsSilent)
{
    // A reference to no font is invalid, draws nothing, measures 0 and ignores SetSize.
    engFontRef none(nullptr);
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.Draw(0.0f, 0.0f, WString(u"A"), 1), 0);
    EXPECT_EQ(none.TextWidth(String("A")), 0.0f);
    none.SetSize(12.0f);
    EXPECT_FLOAT_EQ(none.GetScale(), 1.0f);

    // A font whose line height is 0: the scale stays instead of becoming infinite.
    WriteDataFile("fonts/empty.fnt", "<font Description='empty'/>");
    WriteDataPng("fonts/empty.png", 4, 4, std::vector<uint32_t>(16, 0xffffffffu));
    engFont empty;
    empty.Load("fonts/empty.fnt");
    std::unique_ptr<engFontRef> ref(empty.CreateRef());
    ref->SetSize(10.0f);
    EXPECT_FLOAT_EQ(ref->GetScale(), 1.0f);
}

TEST_F(FontTest, GeneratedFontsLoadMeasureAndDraw)
{
    UseGeneratedFonts();
    engFontManager* m = engFontManager::Instance();
    ASSERT_GE(m->fonts.size(), 2u);
    engFont* system = m->GetFont("system");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(m->GetDefaultFont(), system);
    EXPECT_TRUE(system->IsPrecached());
    // Unknown names fall back to "system", which is also the default font.
    EXPECT_EQ(m->GetFont("no such font"), system);
    EXPECT_NE(m->GetFont("mainText"), system);

    // Latin and Cyrillic letters, and a letter drawn through a substitute.
    for (char16_t c : std::u16string(u"AVaz\u0416\u044f"))
        EXPECT_TRUE(system->HasChar(c)) << int(c);
    const engGlyph* a = system->GetGlyph('A');
    const engGlyph* v = system->GetGlyph('V');
    ASSERT_TRUE(a && v);
    const int kern = system->Kerning('A', 'V');
    EXPECT_NE(kern, 0);
    EXPECT_EQ(system->TextWidth(WString(u"A")), a->w - a->dx);
    // The same width rule as for the tiny font, built from the generated glyphs' own values.
    EXPECT_EQ(system->TextWidth(WString(u"AV")), kern + a->advx + system->GetCharDx() + v->w - v->dx);
    EXPECT_EQ(system->LineHeight(), system->GetGlyphs().front().h);

    engine->Clear(0, 0, 0);
    engine->SetDrawColor(255, 255, 255, 255);
    // White glyphs on black: the text area must light up more than 40 pixels whose low 8 bits
    // exceed 128.
    system->DrawTextQuads(vec2<int>(20, 20), WString(u"Hello \u041c\u0438\u0440"));
    int lit = 0;
    for (int y = 20; y < 20 + system->LineHeight(); ++y)
        for (int x = 20; x < 20 + system->TextWidth(WString(u"Hello \u041c\u0438\u0440")); ++x)
            lit += (PixelAt(x, y) & 0xff) > 128 ? 1 : 0;
    EXPECT_GT(lit, 40);
    // Nothing beyond the text's width.
    int outside = 0;
    // Columns 120..199 of the top 60 rows must stay black, which assumes the text ends before x
    // 120.
    for (int y = 0; y < 60; ++y)
        for (int x = 120; x < 200; ++x)
            outside += (PixelAt(x, y) & 0xff) != 0 ? 1 : 0;
    EXPECT_EQ(outside, 0);
    // The frame is saved under this name so it can be inspected.
    SaveFrame("font_generated");
}

}  // namespace

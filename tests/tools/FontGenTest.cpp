// The bitmap fonts that delvora_fontgen writes into the generated data folder:
// the list, the descriptions, the glyph pages and the substitute files must be
// readable the way the game reads them, with sane metrics.
#include "ToolRunner.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Folder of the fonts built into the generated data, which every test here reads as the reference.
const fs::path kFonts = fs::path(DELVORA_GENERATED_DATA) / "fonts";

// One glyph as its "char" element lists it: the code point, the rectangle on the page (x, y, w,
// h), the offsets dx and dy, and advx.
struct GlyphRec {
    int code = 0, x = 0, y = 0, w = 0, h = 0, dx = 0, dy = 0, advx = 0;
};

// The c1, c2 and offset values of one "kerning" element.
struct KernRec {
    int c1 = 0, c2 = 0, offset = 0;
};

struct FontFile {
    std::string name;
    int fontHeight = 0, imgWidth = 0, imgHeight = 0, spaceWidth = 0, charDx = 0;
    std::vector<GlyphRec> glyphs;
    std::vector<KernRec> kerning;
    // A repeated code points at its latest glyph, while glyphs keeps both entries.
    std::map<int, size_t> index;  // code -> glyph

    const GlyphRec* Find(int code) const
    {
        auto it = index.find(code);
        return it == index.end() ? nullptr : &glyphs[it->second];
    }
    // Binary search ordered by c1 and then by c2. It gives the right answer only when kerning is
    // sorted that way, which KerningIsSortedAndUsable checks. A pair that is not found gives 0.
    int Kerning(int c1, int c2) const
    {
        auto it = std::lower_bound(kerning.begin(), kerning.end(), KernRec{c1, c2, 0},
                                   [](const KernRec& a, const KernRec& b) {
                                       return a.c1 != b.c1 ? a.c1 < b.c1 : a.c2 < b.c2;
                                   });
        return (it != kerning.end() && it->c1 == c1 && it->c2 == c2) ? it->offset : 0;
    }
};

// Reads a description the way the game does: a missing attribute of a
// "char" or "kerning" element keeps the previous element's value.
bool LoadFont(const fs::path& path, FontFile& out, std::string& why)
{
    TiXmlDocument doc;
    if (!doc.LoadFile(path.string())) {
        // TinyXML's own error text explains why the parse failed.
        why = "XML does not parse: " + std::string(doc.ErrorDesc());
        return false;
    }
    const TiXmlElement* root = doc.RootElement();
    if (!root || std::string(root->Value()) != "font") {
        why = "root is not <font>";
        return false;
    }
    if (const char* d = root->Attribute("Description"))
        out.name = d;
    // A missing header attribute leaves its field at 0.
    root->QueryIntAttribute("fontHeight", &out.fontHeight);
    root->QueryIntAttribute("imgWidth", &out.imgWidth);
    root->QueryIntAttribute("imgHeight", &out.imgHeight);
    root->QueryIntAttribute("spaceWidth", &out.spaceWidth);
    root->QueryIntAttribute("charDx", &out.charDx);
    // g and k are declared outside their loops because QueryIntAttribute leaves the value
    // unchanged when an attribute is missing. Each element therefore inherits the previous
    // element's values: a char with only code and x keeps y, w, h, dx, dy and advx from the char
    // before it.
    GlyphRec g;
    for (const TiXmlElement* e = root->FirstChildElement("char"); e;
         e = e->NextSiblingElement("char")) {
        e->QueryIntAttribute("code", &g.code);
        e->QueryIntAttribute("x", &g.x);
        e->QueryIntAttribute("y", &g.y);
        e->QueryIntAttribute("w", &g.w);
        e->QueryIntAttribute("h", &g.h);
        e->QueryIntAttribute("dx", &g.dx);
        e->QueryIntAttribute("dy", &g.dy);
        e->QueryIntAttribute("advx", &g.advx);
        out.index[g.code] = out.glyphs.size();
        out.glyphs.push_back(g);
    }
    KernRec k;
    for (const TiXmlElement* e = root->FirstChildElement("kerning"); e;
         e = e->NextSiblingElement("kerning")) {
        e->QueryIntAttribute("c1", &k.c1);
        e->QueryIntAttribute("c2", &k.c2);
        e->QueryIntAttribute("offset", &k.offset);
        out.kerning.push_back(k);
    }
    return true;
}

// Font numbers of "_fonts.txt", read up to the first empty line.
std::vector<int> ReadFontList(const fs::path& path)
{
    // Stops at the first empty line, so nothing after a blank line counts. A trailing CR is
    // stripped first, so CRLF lists read the same. atoi turns a line that is not a number into 0.
    std::vector<int> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            break;
        out.push_back(std::atoi(line.c_str()));
    }
    return out;
}

// The substitute file as the game reads it: UTF-16LE lines, trimmed of
// spaces; every character before the first '=' (or before the first copy of
// the line's last character), spaces excepted, maps to that last character.
std::map<char16_t, char16_t> ReadSubstitutes(const fs::path& path, bool& evenSize)
{
    // Each pair of bytes is read low byte first, so 0x41 0x00 gives 'A'. An odd trailing byte is
    // dropped and reported through evenSize.
    const std::string bytes = tooltest::ReadFileBytes(path);
    evenSize = bytes.size() % 2 == 0;
    std::vector<std::u16string> lines(1);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t c =
            char16_t(uint8_t(bytes[i]) | (uint16_t(uint8_t(bytes[i + 1])) << 8));
        // CR is skipped and LF starts a new line, so CRLF and LF files split the same way.
        if (c == 13)
            continue;
        if (c == 10)
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    std::map<char16_t, char16_t> out;
    // line is taken by value so trimming does not change lines.
    for (std::u16string line : lines) {
        while (!line.empty() && line.front() == u' ')
            line.erase(line.begin());
        while (!line.empty() && line.back() == u' ')
            line.pop_back();
        if (line.empty())
            continue;
        // For "ạá=a" the last character is 'a', so ạ and á map to 'a' and the '=' stops the scan.
        // "ạáa" gives the same map because the scan stops at the first 'a'. A one-character line
        // maps nothing.
        const char16_t last = line.back();
        for (char16_t c : line) {
            if (c == u'=' || c == last)
                break;
            if (c != u' ')
                out[c] = last;
        }
    }
    return out;
}

// A decoded page, with four bytes per pixel in R, G, B, A order.
struct Page {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

bool LoadPage(const fs::path& path, Page& out)
{
    int n = 0;
    // Asking for 4 channels makes stb convert any PNG colour type to RGBA; n receives the file's
    // own channel count and is not used.
    stbi_uc* data = stbi_load(path.string().c_str(), &out.w, &out.h, &n, 4);
    if (!data)
        return false;
    // The pixels are copied so stb's buffer can be freed at once.
    out.rgba.assign(data, data + size_t(out.w) * out.h * 4);
    stbi_image_free(data);
    return true;
}

// The highest alpha inside the glyph's rectangle, or 0 for an empty rectangle. Alpha is byte 3 of
// each pixel, at (y * width + x) * 4 + 3.
int MaxAlpha(const Page& page, const GlyphRec& g)
{
    int best = 0;
    for (int y = g.y; y < g.y + g.h; ++y)
        for (int x = g.x; x < g.x + g.w; ++x)
            best = std::max<int>(best, page.rgba[(size_t(y) * page.w + x) * 4 + 3]);
    return best;
}

// Every font of the generated list, loaded once for all tests.
class GeneratedFonts : public ::testing::Test {
protected:
    struct Entry {
        int number = 0;
        FontFile font;
        Page page;
    };

    // Runs once before the suite. entries_ is static and allocated on the heap, so every test
    // shares the loaded fonts and pages. A font whose description or page fails to load still gets
    // an entry, with the failure recorded, so later tests report against it too.
    static void SetUpTestSuite()
    {
        entries_ = new std::vector<Entry>();
        for (int n : ReadFontList(kFonts / "_fonts.txt")) {
            Entry e;
            e.number = n;
            const fs::path base = kFonts / ("font_" + std::to_string(n));
            std::string why;
            if (!LoadFont(base.string() + ".fnt", e.font, why))
                ADD_FAILURE() << base << ".fnt: " << why;
            if (!LoadPage(base.string() + ".png", e.page))
                ADD_FAILURE() << base << ".png does not load";
            entries_->push_back(std::move(e));
        }
    }
    static void TearDownTestSuite()
    {
        delete entries_;
        entries_ = nullptr;
    }
    // Linear search by the Description name; null when no font has it.
    static const Entry* ByName(const std::string& name)
    {
        for (const Entry& e : *entries_)
            if (e.font.name == name)
                return &e;
        return nullptr;
    }

    static std::vector<Entry>* entries_;
};

std::vector<GeneratedFonts::Entry>* GeneratedFonts::entries_ = nullptr;

TEST_F(GeneratedFonts, ListNamesTheFontsTheGameAsksFor)
{
    // Asserting a non-empty list keeps the loops below from passing with nothing checked.
    ASSERT_FALSE(entries_->empty());
    // The first font serves the diagnostic texts; "system" is the default.
    EXPECT_EQ(entries_->front().font.name, "system");
    std::set<std::string> names;
    for (const Entry& e : *entries_) {
        EXPECT_FALSE(e.font.name.empty()) << "font " << e.number;
        EXPECT_TRUE(names.insert(e.font.name).second) << "duplicate " << e.font.name;
    }
    for (const char* wanted : {"system", "mainText", "chat", "FatNumbers"})
        EXPECT_TRUE(names.count(wanted)) << wanted;
}

TEST_F(GeneratedFonts, PageMatchesDescriptionAndHoldsEveryGlyph)
{
    for (const Entry& e : *entries_) {
        SCOPED_TRACE(e.font.name);
        ASSERT_GT(e.page.w, 0);
        EXPECT_EQ(e.page.w, e.font.imgWidth);
        EXPECT_EQ(e.page.h, e.font.imgHeight);
        // Starting at -1 lets a first code of 0 count as ascending.
        int prevCode = -1;
        for (const GlyphRec& g : e.font.glyphs) {
            SCOPED_TRACE(g.code);
            EXPECT_GT(g.code, prevCode) << "codes ascend without repeats";
            prevCode = g.code;
            // Widths stored in 8 bits, corners in 16 bits, all inside the page.
            EXPECT_TRUE(g.w >= 0 && g.w <= 255 && g.h >= 0 && g.h <= 255);
            EXPECT_TRUE(g.advx >= 0 && g.advx <= 255);
            EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.w <= e.page.w && g.y + g.h <= e.page.h);
        }
        // No two drawn rectangles share a pixel.
        std::vector<const GlyphRec*> drawn;
        // Space and empty rectangles are left out of the overlap check.
        for (const GlyphRec& g : e.font.glyphs)
            if (g.w > 0 && g.h > 0 && g.code != 32)
                drawn.push_back(&g);
        // Each pair is compared once, with j > i. Two rectangles are apart when one lies wholly to
        // the left of, right of, above or below the other; the far edges are exclusive, so
        // rectangles that only touch still count as apart.
        for (size_t i = 0; i < drawn.size(); ++i)
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                const GlyphRec& a = *drawn[i];
                const GlyphRec& b = *drawn[j];
                const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y ||
                                   b.y + b.h <= a.y;
                EXPECT_TRUE(apart) << a.code << " overlaps " << b.code;
            }
    }
}

TEST_F(GeneratedFonts, LineHeightComesFromTheFirstGlyph)
{
    for (const Entry& e : *entries_) {
        SCOPED_TRACE(e.font.name);
        ASSERT_FALSE(e.font.glyphs.empty());
        // The game's line height is the h of the first glyph.
        const GlyphRec& first = e.font.glyphs.front();
        EXPECT_EQ(first.code, 32);
        EXPECT_EQ(first.h, e.font.fontHeight);
        EXPECT_GE(first.h, 8);
        // The space must have some width and be narrower than the line height.
        EXPECT_GT(e.font.spaceWidth, 0);
        EXPECT_LT(e.font.spaceWidth, first.h);
    }
}

// Characters every font with the full set must hold.
const int kLatinAndCyrillic[] = {
    'A', 'Z', 'a', 'z', '0', '9', '!', '~',
    0xC0, 0xE9, 0xDF, 0xFF,          // À é ß ÿ
    0x104, 0x141, 0x15A, 0x17E,      // Ą Ł Ś ž
    0x218, 0x21B,                    // Ș ț
    0x410, 0x42F, 0x430, 0x44F,      // А Я а я
    0x401, 0x451, 0x404, 0x456, 0x491,  // Ё ё Є і ґ
    0x2014, 0x2026, 0x20AC, 0x2116,  // — … € №
};

TEST_F(GeneratedFonts, TextFontsCoverLatinAndCyrillic)
{
    for (const char* name : {"system", "mainText", "chat"}) {
        const Entry* e = ByName(name);
        ASSERT_NE(e, nullptr) << name;
        for (int code : kLatinAndCyrillic)
            EXPECT_NE(e->font.Find(code), nullptr) << name << " lacks " << code;
    }
    const Entry* numbers = ByName("FatNumbers");
    ASSERT_NE(numbers, nullptr);
    // FatNumbers only has to hold the digits and the signs written next to numbers.
    for (int code : {'0', '5', '9', '+', '-', '%', 'x', '/', ':'})
        EXPECT_NE(numbers->font.Find(code), nullptr) << "FatNumbers lacks " << char(code);
}

TEST_F(GeneratedFonts, LetterMetricsAreSane)
{
    for (const Entry& e : *entries_) {
        SCOPED_TRACE(e.font.name);
        const int line = e.font.fontHeight;
        const GlyphRec* cap = e.font.Find('H');
        const GlyphRec* low = e.font.Find('x');
        const GlyphRec* desc = e.font.Find('g');
        ASSERT_TRUE(cap && low && desc);
        for (const GlyphRec* g : {cap, low, desc}) {
            SCOPED_TRACE(g->code);
            EXPECT_GT(g->w, 2);
            EXPECT_GT(g->h, 2);
            EXPECT_GT(g->advx, 1);
            // The advance must be at least 2 and less than twice the line height.
            EXPECT_LT(g->advx, line * 2);
            // Drawn inside the line, within a pixel or two of spill.
            EXPECT_GE(g->dy, -2);
            EXPECT_LE(g->dy + g->h, line + 2);
            EXPECT_GT(MaxAlpha(e.page, *g), 128) << "the rectangle holds the letter";
        }
        // dy grows downward. So an x starts lower than an H, a g ends lower than an x, and H and x
        // end on the same row (dy + h) within one pixel.
        EXPECT_GT(low->dy, cap->dy) << "x-height below cap height";
        EXPECT_GT(desc->dy + desc->h, low->dy + low->h) << "g descends below x";
        EXPECT_NEAR(cap->dy + cap->h, low->dy + low->h, 1) << "shared baseline";
        if (const GlyphRec* ya = e.font.Find(0x44F)) {  // я sits on the baseline too
            EXPECT_NEAR(ya->dy + ya->h, low->dy + low->h, 1);
        }
    }
}

TEST_F(GeneratedFonts, KerningIsSortedAndUsable)
{
    for (const Entry& e : *entries_) {
        SCOPED_TRACE(e.font.name);
        ASSERT_FALSE(e.font.kerning.empty());
        for (size_t i = 0; i < e.font.kerning.size(); ++i) {
            const KernRec& k = e.font.kerning[i];
            // A stored pair must change the spacing, by less than the line height, and both of its
            // characters must exist in the font.
            EXPECT_NE(k.offset, 0);
            EXPECT_LT(std::abs(k.offset), e.font.fontHeight);
            EXPECT_TRUE(e.font.Find(k.c1) && e.font.Find(k.c2)) << k.c1 << "," << k.c2;
            if (i > 0) {
                const KernRec& p = e.font.kerning[i - 1];
                // Strict ascent also rules out a pair being listed twice.
                EXPECT_TRUE(p.c1 < k.c1 || (p.c1 == k.c1 && p.c2 < k.c2))
                    << "pairs must ascend for the binary search";
            }
        }
        // A pair every proportional face tightens.
        EXPECT_LT(e.font.Kerning('A', 'V'), 0);
    }
}

TEST_F(GeneratedFonts, SubstituteFilesPointAtPresentGlyphs)
{
    // Substitutions that must be present in the named font, with the expected target.
    struct Case {
        const char* font;
        char16_t from, to;
    } cases[] = {
        {"system", 0x1EA1, u'a'},      // ạ
        {"system", 0x2010, 0x2014},    // hyphen to em dash
        {"FatNumbers", 0xE9, u'e'},    // é on a font with ASCII only
        {"FatNumbers", 0x201C, u'"'},  // curly to straight quote
    };
    for (const Entry& e : *entries_) {
        SCOPED_TRACE(e.font.name);
        bool even = false;
        const auto subs = ReadSubstitutes(
            kFonts / ("font_" + std::to_string(e.number) + ".txt"), even);
        EXPECT_TRUE(even) << "UTF-16 text has an even size";
        for (const auto& [from, to] : subs) {
            // A character that has its own glyph must not appear in the map, and every target must
            // be a glyph the font holds.
            EXPECT_EQ(e.font.Find(from), nullptr) << "a present glyph is never substituted";
            EXPECT_NE(e.font.Find(to), nullptr) << "target " << int(to) << " is present";
        }
        for (const Case& c : cases) {
            // Only the cases for this font apply.
            if (e.font.name != c.font)
                continue;
            auto it = subs.find(c.from);
            ASSERT_NE(it, subs.end()) << int(c.from);
            EXPECT_EQ(it->second, c.to);
        }
    }
}

TEST(FontGenTool, SameInputGivesSameFiles)
{
    // Builds the fonts again into a scratch folder from the same list and faces as the build, then
    // compares each file produced with the generated copy byte for byte.
    tooltest::ScratchFolder out("fontgen_again");
    ASSERT_EQ(tooltest::RunProgram(DELVORA_FONTGEN, {"--list", DELVORA_FONT_LIST, "--faces",
                                                     DELVORA_FONT_FACES, "--out",
                                                     out.Path().string()}),
              0);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(out.Path() / "fonts")) {
        ++files;
        const fs::path built = kFonts / entry.path().filename();
        ASSERT_TRUE(fs::exists(built)) << built;
        EXPECT_EQ(tooltest::ReadFileBytes(entry.path()), tooltest::ReadFileBytes(built))
            << entry.path().filename();
    }
    // Expecting more than four files keeps an empty output folder from passing the loop with
    // nothing checked.
    EXPECT_GT(files, 4u);
}

TEST(FontGenTool, RejectsBadFontLists)
{
    // Each list is broken in exactly one way, as its note says, and the tool must exit with a
    // non-zero status for every one.
    const char* const lists[] = {
        "1 system DejaVuSans.ttf 16 full\n",              // a field missing
        "1 system DejaVuSans.ttf 2 full 0\n",             // size too small
        "1 system DejaVuSans.ttf 16 klingon 0\n",         // unknown set
        "1 system ../DejaVuSans.ttf 16 full 0\n",         // path outside the face folder
        "1 system DejaVuSans.ttf 16 full 0\n1 again DejaVuSans.ttf 16 full 0\n",  // number twice
        "1 system NoSuchFace.ttf 16 full 0\n",            // missing face
        "# nothing but a comment\n",                      // empty list
    };
    for (const char* text : lists) {
        SCOPED_TRACE(text);
        tooltest::ScratchFolder out("fontgen_bad");
        const fs::path list = out.Path() / "list.cfg";
        // The temporary ofstream is flushed and closed at the end of this statement, before the
        // tool runs.
        std::ofstream(list) << text;
        EXPECT_NE(tooltest::RunProgram(DELVORA_FONTGEN, {"--list", list.string(), "--faces",
                                                         DELVORA_FONT_FACES, "--out",
                                                         out.Path().string()}),
                  0);
        // The failed run must also not leave a _fonts.txt in the output folder.
        EXPECT_FALSE(fs::exists(out.Path() / "fonts" / "_fonts.txt"))
            << "a failed run leaves no font list";
    }
}

}  // namespace

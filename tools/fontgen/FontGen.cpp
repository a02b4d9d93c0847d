/*
 * Turns a text list of fonts into bitmap fonts. ParseFontList checks each line into a FontEntry.
 * BuildFont renders the wanted characters with FreeType at the entry's pixel size, grows each
 * letter into an outline when asked, and lets PackGlyphs and then ComposePage shelf-pack the
 * rectangles onto one RGBA page. WriteFont only reads the finished BuiltFont and writes an XML
 * description, the PNG page and a UTF-16 table of substitute characters. WriteFontList records the
 * numbers of all fonts in one file.
 */
#include "FontGen.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <tinyxml.h>

#include "PngWrite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <sstream>

namespace fontgen {

namespace {

// Counted in every glyph's w, h, dx and dy, and written as all four charBorder attributes.
constexpr int kBorder = 1;        // transparent pixels kept inside each glyph rectangle
constexpr int kSpacing = 1;       // empty pixels between rectangles
constexpr int kMaxPage = 4096;
// Line height and each glyph's w, h and advx are checked against this before anything is written.
constexpr int kMaxByteField = 255;  // w, h and advx are stored in 8 bits

// Releases the library on every early return from BuildFont.
struct FtLibrary {
    FT_Library lib = nullptr;
    ~FtLibrary()
    {
        if (lib)
            FT_Done_FreeType(lib);
    }
};

// BuildFont declares this after its FtLibrary, so the face is destroyed first, while its library
// still exists.
struct FtFace {
    FT_Face face = nullptr;
    ~FtFace()
    {
        if (face)
            FT_Done_Face(face);
    }
};

// A string made only of blanks gives an empty string, which ParseFontList then skips.
std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Accepts an optional leading '-' and digits only: no '+', no blanks. The limit of nine characters
// keeps the long from overflowing. For example, "-0" gives 0, and "12a" or "-" fails.
bool ParseInt(const std::string& text, int lo, int hi, int& out)
{
    if (text.empty() || text.size() > 9)
        return false;
    size_t i = 0;
    bool neg = false;
    if (text[0] == '-') {
        neg = true;
        i = 1;
    }
    if (i == text.size())
        return false;
    long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    if (neg)
        v = -v;
    if (v < lo || v > hi)
        return false;
    out = static_cast<int>(v);
    return true;
}

// Grows the letter's coverage by a disc of radius r for the outline layer.
std::vector<uint8_t> Dilate(const std::vector<uint8_t>& src, int w, int h, int r)
{
    std::vector<uint8_t> out(src.size(), 0);
    struct Tap {
        int ox, oy, weight;  // weight in 1/256
    };
    std::vector<Tap> taps;
    // The taps cover a square reaching r+1 around the pixel. The weight is full inside radius r
    // and fades to nothing at r+0.5. With r=1: (0,0) gets 256, (1,0) at distance 1 gets
    // 0.5·256=128, (1,1) at about 1.414 gets 22, and (2,0) is dropped.
    for (int oy = -r - 1; oy <= r + 1; ++oy) {
        for (int ox = -r - 1; ox <= r + 1; ++ox) {
            double d = std::sqrt(double(ox * ox + oy * oy));
            double wgt = std::clamp(r + 0.5 - d, 0.0, 1.0);
            if (wgt > 0)
                taps.push_back({ox, oy, int(std::lround(wgt * 256))});
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int best = 0;
            for (const Tap& t : taps) {
                int sx = x + t.ox, sy = y + t.oy;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                    continue;
                // Each output pixel keeps the largest weighted neighbour rather than a sum, so it
                // never passes 255. A fully covered pixel beside it through a 128 tap gives
                // (255·128)>>8=127.
                int v = (src[size_t(sy) * w + sx] * t.weight) >> 8;
                best = std::max(best, v);
            }
            out[size_t(y) * w + x] = static_cast<uint8_t>(best);
        }
    }
    return out;
}

// Places glyphs left to right in `order`. When the next one would pass the right edge, it starts a
// new shelf below the tallest glyph of the current one. Fails as soon as a glyph is wider than the
// page or would pass the bottom; positions already written are overwritten by the next attempt.
bool ShelfPack(std::vector<Glyph>& glyphs, const std::vector<size_t>& order, int pw, int ph)
{
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        Glyph& g = glyphs[i];
        if (g.w > pw)
            return false;
        if (x + g.w > pw) {
            y += shelf + kSpacing;
            x = 0;
            shelf = 0;
        }
        if (y + g.h > ph)
            return false;
        g.x = x;
        g.y = y;
        x += g.w + kSpacing;
        shelf = std::max(shelf, g.h);
    }
    return true;
}

// Only glyphs with a bitmap take page space, so the space glyph keeps its default x and y. The
// sort puts the tallest first, then the widest, so each shelf holds similar heights; the stable
// sort keeps code order among ties.
bool PackGlyphs(BuiltFont& font, std::string& error)
{
    std::vector<size_t> order;
    long area = 0;
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        const Glyph& g = font.glyphs[i];
        if (g.w > 0 && g.h > 0 && !g.fill.empty()) {
            order.push_back(i);
            // Area including spacing is a lower bound, used to skip page sizes too small to hold
            // every glyph.
            area += long(g.w + kSpacing) * (g.h + kSpacing);
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Glyph& ga = font.glyphs[a];
        const Glyph& gb = font.glyphs[b];
        if (ga.h != gb.h)
            return ga.h > gb.h;
        return ga.w > gb.w;
    });
    // Doubles width, then height, in turn: 64×64, 128×64, 128×128, 256×128 and so on. 4096×4096 is
    // the largest size tried.
    int pw = 64, ph = 64;
    while (pw <= kMaxPage && ph <= kMaxPage) {
        if (long(pw) * ph >= area && ShelfPack(font.glyphs, order, pw, ph)) {
            font.pageWidth = pw;
            font.pageHeight = ph;
            return true;
        }
        if (pw <= ph)
            pw *= 2;
        else
            ph *= 2;
    }
    error = "glyphs do not fit a " + std::to_string(kMaxPage) + " pixel page";
    return false;
}

// Needs the page size and glyph positions from PackGlyphs.
void ComposePage(BuiltFont& font)
{
    const bool outlined = font.entry.outline > 0;
    const size_t pixels = size_t(font.pageWidth) * font.pageHeight;
    font.page.assign(pixels * 4, 0);
    // Fully transparent pixels carry the colour that filtering at the glyph's
    // edge blends towards: white for plain glyphs, black for outlined ones.
    const uint8_t clear = outlined ? 0 : 255;
    for (size_t p = 0; p < pixels; ++p) {
        font.page[p * 4 + 0] = clear;
        font.page[p * 4 + 1] = clear;
        font.page[p * 4 + 2] = clear;
    }
    for (const Glyph& g : font.glyphs) {
        if (g.fill.empty())
            continue;
        for (int y = 0; y < g.h; ++y) {
            for (int x = 0; x < g.w; ++x) {
                const size_t s = size_t(y) * g.w + x;
                const int f = g.fill[s];
                const int o = g.outline.empty() ? 0 : g.outline[s];
                // A white letter over a black outline.
                const int a = f + (o * (255 - f) + 127) / 255;
                uint8_t* d = &font.page[(size_t(g.y + y) * font.pageWidth + (g.x + x)) * 4];
                if (a > 0) {
                    // The colour is stored without premultiplying, as f/a. In the first example
                    // above it is (255·128+127)/255=128, grey. Where only the outline shows it is
                    // 0, black, and under full letter coverage it is 255.
                    const uint8_t c = static_cast<uint8_t>((255 * f + a / 2) / a);
                    d[0] = d[1] = d[2] = c;
                }
                // Where a is 0 only the alpha is written, so the clear colour set above stays.
                d[3] = static_cast<uint8_t>(a);
            }
        }
    }
}

bool WriteBytes(const std::string& path, const std::string& bytes, std::string& error)
{
    // The unique_ptr closes the file on every return.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

// After cutting '#' comments and trimming, each non-blank line needs exactly six
// whitespace-separated fields: number, name, face file, pixel size, character set and outline. The
// name therefore cannot contain blanks. The first bad line stops parsing, with its 1-based number
// in the error. A list with no entries also fails.
bool ParseFontList(const std::string& text, std::vector<FontEntry>& out, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        line = Trim(line);
        if (line.empty())
            continue;
        std::istringstream fields(line);
        std::string number, name, face, size, charset, outline, extra;
        fields >> number >> name >> face >> size >> charset >> outline;
        FontEntry entry;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        // An empty last field means fewer than six fields; a successful read into `extra` means
        // more than six.
        if (outline.empty() || (fields >> extra)) {
            error = where + "expected six fields";
            return false;
        }
        if (!ParseInt(number, 0, 99999, entry.number)) {
            error = where + "bad font number '" + number + "'";
            return false;
        }
        if (!ParseInt(size, 4, 160, entry.pixelSize)) {
            error = where + "pixel size must be 4 to 160";
            return false;
        }
        if (!ParseCharset(charset, entry.charset)) {
            error = where + "unknown character set '" + charset + "'";
            return false;
        }
        if (!ParseInt(outline, 0, 8, entry.outline)) {
            error = where + "outline must be 0 to 8";
            return false;
        }
        // BuildFont joins this name to the face folder, so it must not lead out of that folder.
        if (face.find('/') != std::string::npos || face.find('\\') != std::string::npos ||
            face == "." || face == "..") {
            error = where + "face file must be a plain file name";
            return false;
        }
        // Compares against every earlier entry, so duplicate numbers are caught in any order.
        for (const FontEntry& other : out) {
            if (other.number == entry.number) {
                error = where + "font number " + number + " used twice";
                return false;
            }
        }
        entry.description = name;
        entry.faceFile = face;
        out.push_back(entry);
    }
    if (out.empty()) {
        error = "the font list is empty";
        return false;
    }
    return true;
}

bool BuildFont(const FontEntry& entry, const std::string& faceFolder, BuiltFont& out,
               std::string& error)
{
    out = BuiltFont{};
    out.entry = entry;
    out.border = kBorder;
    // The outline radius widens every glyph rectangle and adds r to ascent, advance and both ends
    // of the line.
    const int r = entry.outline;

    FtLibrary lib;
    if (FT_Init_FreeType(&lib.lib)) {
        error = "cannot start FreeType";
        return false;
    }
    FtFace face;
    const std::string path = faceFolder + "/" + entry.faceFile;
    if (FT_New_Face(lib.lib, path.c_str(), 0, &face.face)) {
        error = "cannot open face " + path;
        return false;
    }
    if (FT_Set_Pixel_Sizes(face.face, 0, FT_UInt(entry.pixelSize))) {
        error = "cannot size face " + path;
        return false;
    }
    FT_Face f = face.face;
    out.faceName = f->family_name ? f->family_name : entry.faceFile;
    if (f->style_name && std::string(f->style_name) != "Book" &&
        std::string(f->style_name) != "Regular")
        out.faceName += std::string(" ") + f->style_name;
    out.weight = (f->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;

    const FT_Size_Metrics& m = f->size->metrics;
    // Metrics are 26.6 fixed point. Adding 63 before the shift rounds up to whole pixels: 700
    // (10.94 px) becomes (700+63)>>6=11.
    const int ascent = int((m.ascender + 63) >> 6);
    const int descent = int((-m.descender + 63) >> 6);
    out.ascent = ascent + r;
    out.lineHeight = ascent + descent + 2 * r;
    // The face's rounded line spacing beyond ascent plus descent, never below 0.
    out.lineGap = std::max(0, int((m.height + 32) >> 6) - (ascent + descent));
    if (out.lineHeight <= 0 || out.lineHeight > kMaxByteField) {
        error = "line height out of range";
        return false;
    }

    std::vector<FT_UInt> indices;
    for (uint16_t code : WantedCodes(entry.charset)) {
        FT_UInt index = FT_Get_Char_Index(f, code);
        // Index 0 means the face has no glyph for the code. Such codes are left out, except the
        // space.
        if (index == 0 && code != 32)
            continue;  // the face has no such letter
        if (FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) {
            error = "cannot render character " + std::to_string(code);
            return false;
        }
        const FT_GlyphSlot slot = f->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        // Only 8-bit grey bitmaps are copied; an empty bitmap passes whatever its mode.
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.rows > 0 && bm.width > 0) {
            error = "unexpected bitmap format for character " + std::to_string(code);
            return false;
        }
        Glyph g;
        g.code = code;
        // The advance is rounded to the nearest pixel.
        const int advance = int((slot->advance.x + 32) >> 6);
        g.advx = advance + r;
        if (code == 32) {
            // The space is the first glyph of every font; its height is the
            // font's line height.
            out.spaceWidth = g.advx;
            g.h = out.lineHeight;
        } else if (bm.rows > 0 && bm.width > 0) {
            const int bw = int(bm.width), bh = int(bm.rows);
            // With a 10×12 bitmap and r=2, pad is 3, so the rectangle is 16×18.
            const int pad = r + kBorder;
            g.w = bw + 2 * pad;
            g.h = bh + 2 * pad;
            // dy measures from the top of the line. With bitmap_top 9, ascent 11 and r 2
            // (out.ascent 13) and pad 3, dy = 13 − (9 + 3) = 1.
            g.dx = pad - slot->bitmap_left;
            g.dy = out.ascent - (slot->bitmap_top + pad);
            g.fill.assign(size_t(g.w) * g.h, 0);
            for (int y = 0; y < bh; ++y) {
                // Rows are copied one at a time because the bitmap's pitch can differ from its
                // width.
                const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
                std::copy(row, row + bw, &g.fill[size_t(y + pad) * g.w + pad]);
            }
            if (r > 0)
                g.outline = Dilate(g.fill, g.w, g.h, r);
        }
        if (g.w > kMaxByteField || g.h > kMaxByteField || g.advx > kMaxByteField) {
            error = "character " + std::to_string(code) + " is too large for the description";
            return false;
        }
        out.glyphs.push_back(std::move(g));
        // Runs parallel to out.glyphs, so the kerning loop can look up the FreeType indices by
        // glyph position.
        indices.push_back(index);
    }
    if (out.glyphs.empty() || out.glyphs.front().code != 32) {
        error = "the face has no space";
        return false;
    }

    // Kerning from the face's pair table, scaled without grid fitting and
    // rounded to whole pixels, so that small sizes keep their larger pairs.
    if (FT_HAS_KERNING(f)) {
        // Asks for every ordered pair, n² lookups. A failed lookup or a kerning that rounds to 0
        // adds no pair.
        for (size_t i = 0; i < out.glyphs.size(); ++i) {
            for (size_t j = 0; j < out.glyphs.size(); ++j) {
                FT_Vector k{};
                if (FT_Get_Kerning(f, indices[i], indices[j], FT_KERNING_UNFITTED, &k))
                    continue;
                const int offset = int((k.x + 32) >> 6);
                if (offset != 0)
                    out.kerning.push_back({out.glyphs[i].code, out.glyphs[j].code, offset});
            }
        }
    }

    // Packing must come first because ComposePage reads the page size and glyph positions it sets.
    if (!PackGlyphs(out, error))
        return false;
    ComposePage(out);
    return true;
}

// Writes font_<number> as .fnt, .png and .txt in that order and stops at the first failure,
// leaving the files already written.
bool WriteFont(const BuiltFont& font, const std::string& folder, std::string& error)
{
    const std::string base = folder + "/font_" + std::to_string(font.entry.number);

    TiXmlDocument doc;
    // LinkEndChild hands ownership of each new node to the TinyXML document, which frees it.
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    auto* root = new TiXmlElement("font");
    doc.LinkEndChild(root);
    root->SetAttribute("FontName", font.faceName.c_str());
    root->SetAttribute("Description", font.entry.description.c_str());
    for (int i = 0; i < 16; ++i)
        root->SetAttribute(("CharFlag" + std::to_string(i)).c_str(), 0);
    root->SetAttribute("charBorderLeft", font.border);
    root->SetAttribute("charBorderRight", font.border);
    root->SetAttribute("charBorderUp", font.border);
    root->SetAttribute("charBorderDown", font.border);
    root->SetAttribute("fontHeight", font.lineHeight);
    root->SetAttribute("fontWidth", 0);
    root->SetAttribute("fontWeight", font.weight);
    root->SetAttribute("charDx", 0);
    root->SetAttribute("lineDy", font.lineGap);
    root->SetAttribute("imgWidth", font.pageWidth);
    root->SetAttribute("imgHeight", font.pageHeight);
    root->SetAttribute("spaceWidth", font.spaceWidth);
    for (const Glyph& g : font.glyphs) {
        auto* e = new TiXmlElement("char");
        // The readable "c" attribute is written only for codes 32 to 122; "code" is written for
        // every glyph.
        if (g.code >= 32 && g.code <= 122)
            e->SetAttribute("c", g.code);
        e->SetAttribute("code", g.code);
        e->SetAttribute("x", g.x);
        e->SetAttribute("y", g.y);
        e->SetAttribute("w", g.w);
        e->SetAttribute("h", g.h);
        e->SetAttribute("dx", g.dx);
        e->SetAttribute("dy", g.dy);
        e->SetAttribute("advx", g.advx);
        root->LinkEndChild(e);
    }
    for (const KerningPair& k : font.kerning) {
        auto* e = new TiXmlElement("kerning");
        e->SetAttribute("c1", k.c1);
        e->SetAttribute("c2", k.c2);
        e->SetAttribute("offset", k.offset);
        root->LinkEndChild(e);
    }
    if (!doc.SaveFile(base + ".fnt")) {
        error = "cannot write " + base + ".fnt";
        return false;
    }

    if (!WriteRgbaPng(base + ".png", font.pageWidth, font.pageHeight, font.page)) {
        error = "cannot write " + base + ".png";
        return false;
    }

    // Substitute characters: UTF-16 little-endian lines "<characters>=<target>".
    std::vector<uint16_t> present;
    // The glyphs follow WantedCodes' ascending order, so `present` is already sorted, as the
    // binary search in SubstitutesFor requires.
    for (const Glyph& g : font.glyphs)
        present.push_back(g.code);
    std::string bytes;
    // Little-endian, low byte first: '=' (0x3D) becomes 3D 00. No byte-order mark is written.
    auto put = [&bytes](char16_t c) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    };
    for (const SubstituteRule& rule : SubstitutesFor(present)) {
        for (char16_t c : rule.from)
            put(c);
        put(u'=');
        put(rule.to);
        put(u'\n');
    }
    return WriteBytes(base + ".txt", bytes, error);
}

// Writes one number per line, in list order, to _fonts.txt.
bool WriteFontList(const std::vector<FontEntry>& fonts, const std::string& folder,
                   std::string& error)
{
    std::string text;
    for (const FontEntry& f : fonts)
        text += std::to_string(f.number) + "\n";
    return WriteBytes(folder + "/_fonts.txt", text, error);
}

}  // namespace fontgen

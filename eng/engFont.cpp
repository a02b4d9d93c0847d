/*
 * Loads a bitmap font from three parts that share one base path: an XML description, a substitutes
 * text file and a texture. It then measures text and draws it, either as axis-aligned quads or
 * glyph by glyph with rotation and scale. Init reads the description. Precache prepares the
 * texture and must succeed before measuring or drawing returns anything. References from CreateRef
 * keep the font precached until the last one is released. Every step along a line of text goes
 * through Advance, which handles spacing codes, finds glyphs directly or through one alias, and
 * adds kerning.
 */
#include "eng/engFont.h"

#include <algorithm>
#include <cmath>

#include "eng/engFile.h"
#include "eng/engFontRef.h"
#include "eng/engGraphics.h"
#include "eng/engImage.h"
#include "eng/engXml.h"
#include "game/session/TextTrim.h"
#include "platform/engine/IEngine.h"

namespace {

constexpr uint16_t kHalfSpace = 19;
constexpr uint16_t kSpace = 32;
constexpr uint16_t kLineFeed = 10;
constexpr uint16_t kReturn = 13;
constexpr uint16_t kByteOrderMark = 65279;
constexpr uint16_t kIdeographicSpace = 12288;
constexpr int kIdeographicAdvance = 30;

// Character codes of both text forms; bytes are sign-extended.
uint16_t CodeAt(const WString& text, size_t i)
{
    return static_cast<uint16_t>(text[i]);
}
// Bytes are widened through signed char, so byte 0xE9 (-23) becomes code 65513, while ASCII bytes
// keep their values.
uint16_t CodeAt(const String& text, size_t i)
{
    return static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(text[i])));
}

// The path without its final ".fnt" (any case).
WString WithoutFnt(const WString& path)
{
    // The match runs on a lowercased copy but the cut is made on the original, so "Fonts/Big.FNT"
    // gives "Fonts/Big". A path without ".fnt" comes back unchanged.
    WString lower = path;
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    const size_t at = lower.rfind(u".fnt");
    return at == WString::npos ? path : WString(path.substr(0, at));
}

}  // namespace

engFont::engFont()
{
    m_code = kResourceCode;
}

engFont::~engFont()
{
    // References that outlive the font lose it and stay silent.
    for (engFontRef* ref : m_refs)
        ref->ForgetFont();
    m_refs.clear();
    // Called by its qualified name from the destructor. It frees the texture only for a loaded
    // font; the delete below frees a texture left behind by a failed load.
    engFont::Release();
    delete m_texture;
}

void engFont::Init()
{
    // A loaded font ignores further calls until Release clears m_state.
    if (m_state)
        return;
    m_lineDy = 0;
    m_charDx = 0;
    // m_state becomes 1 only when the description was parsed and the texture loaded.
    m_state = ReadDescription(m_path);
}

void engFont::ClearTables()
{
    m_glyphs.clear();
    m_glyphIndex.clear();
    m_aliases.clear();
    m_kerning.clear();
}

void engFont::Release()
{
    if (!m_state)
        return;
    // Unprecaching runs while the texture still exists.
    Unprecache();
    m_state = 0;
    ClearTables();
    if (m_texture) {
        m_texture->Release();
        delete m_texture;
        m_texture = nullptr;
    }
}

bool engFont::Precache()
{
    if (!m_state)
        return false;
    if (m_precached)
        return true;
    // The font counts as precached when the texture reports inited after its own Precache. Without
    // a texture, the font stays unprecached.
    if (m_texture) {
        m_texture->Precache();
        m_precached = m_texture->IsInited() ? 1 : 0;
    }
    // References are resized whether or not precaching succeeded.
    for (engFontRef* ref : m_refs)
        ref->UpdateSizeFromScale();
    return m_precached != 0;
}

void engFont::Unprecache()
{
    if (!m_precached)
        return;
    if (m_texture)
        m_texture->Unprecache();
    m_precached = 0;
}

engFontRef* engFont::CreateRef()
{
    // Every new reference precaches the font first; once the font is precached, this returns at
    // once.
    Precache();
    auto* ref = new engFontRef(this);
    m_refs.insert(ref);
    return ref;
}

void engFont::ReleaseRef(engFontRef* ref)
{
    // Losing the last reference unprecaches the font but keeps its tables and texture loaded.
    m_refs.erase(ref);
    if (m_refs.empty())
        Unprecache();
}

// ---- Reading and writing ------------------------------------------------------------

int engFont::ReadDescription(const WString& path)
{
    // A reload reads into empty tables.
    ClearTables();
    // Every field is reset first, so a reload never keeps values from the previous load.
    m_name.clear();
    m_faceName.clear();
    std::fill(std::begin(m_charFlags), std::end(m_charFlags), 0);
    m_fontHeight = m_fontWidth = m_fontWeight = 0;
    m_charBorderLeft = m_charBorderRight = m_charBorderUp = m_charBorderDown = 0;
    m_imgWidth = m_imgHeight = 0;
    m_lineDy = m_charDx = m_spaceWidth = 0;

    engXml xml;
    // A missing or unreadable description leaves the font unloaded with all tables empty.
    if (!xml.Load(path.c_str()))
        return 0;
    const engXmlNode& root = xml.Root();
    root.GetAttribute("FontName", m_faceName);
    root.GetAttribute("Description", m_name);
    int previousFlag = 0;
    for (int i = 0; i < 16; ++i) {
        // Each flag starts from the previous flag's value and is cut to its low 8 bits, so 0x1FF
        // is stored as 0xFF.
        int v = previousFlag;
        root.GetInt(("CharFlag" + IntToString(i)).c_str(), v);
        m_charFlags[i] = v & 0xFF;
        previousFlag = m_charFlags[i];
    }
    root.GetInt("charBorderLeft", m_charBorderLeft);
    root.GetInt("charBorderRight", m_charBorderRight);
    root.GetInt("charBorderUp", m_charBorderUp);
    root.GetInt("charBorderDown", m_charBorderDown);
    root.GetInt("fontHeight", m_fontHeight);
    root.GetInt("fontWidth", m_fontWidth);
    root.GetInt("fontWeight", m_fontWeight);
    root.GetInt("charDx", m_charDx);
    root.GetInt("lineDy", m_lineDy);
    root.GetInt("imgWidth", m_imgWidth);
    root.GetInt("imgHeight", m_imgHeight);
    root.GetInt("spaceWidth", m_spaceWidth);

    int v[8] = {};  // code, x, y, w, h, dx, dy, advx: kept from the previous element
    static const char* const kCharFields[8] = {"code", "x", "y", "w", "h", "dx", "dy", "advx"};
    for (engXmlNode e = root.FirstChildElement("char"); e; e = e.NextSiblingElement("char")) {
        for (int i = 0; i < 8; ++i)
            e.GetInt(kCharFields[i], v[i]);
        engGlyph g;
        // Code, x and y keep 16 bits, while w, h and advx keep 8, so a width of 300 is stored as
        // 44.
        g.code = static_cast<uint16_t>(v[0]);
        g.x = static_cast<uint16_t>(v[1]);
        g.y = static_cast<uint16_t>(v[2]);
        g.w = static_cast<uint8_t>(v[3]);
        g.h = static_cast<uint8_t>(v[4]);
        g.dx = v[5];
        g.dy = v[6];
        g.advx = static_cast<uint8_t>(v[7]);
        // A repeated code points the index at the later glyph. The earlier glyph stays in the
        // vector but can no longer be found.
        m_glyphIndex[g.code] = static_cast<int32_t>(m_glyphs.size());
        m_glyphs.push_back(g);
    }

    int k[3] = {};
    for (engXmlNode e = root.FirstChildElement("kerning"); e; e = e.NextSiblingElement("kerning")) {
        e.GetInt("c1", k[0]);
        e.GetInt("c2", k[1]);
        e.GetInt("offset", k[2]);
        // Pairs keep file order. Kerning's binary search finds them only when the file lists them
        // ordered by c1, then c2.
        m_kerning.push_back({static_cast<uint16_t>(k[0]), static_cast<uint16_t>(k[1]), k[2]});
    }

    // Big.fnt gives Big.txt for the substitutes and Big for the image loader.
    const WString base = WithoutFnt(path);
    ReadSubstitutes(base + u".txt");

    delete m_texture;
    m_texture = new engImage();
    m_texture->Load(base);
    // A failed texture load leaves m_texture allocated until the next load or the destructor.
    if (!m_texture->IsInited()) {
        m_name.clear();  // a font that cannot draw is never found by name
        return 0;
    }
    return 1;
}

void engFont::ReadSubstitutes(const WString& path)
{
    // The file is read whole into memory as lines of UTF-16 units, low byte first; a missing file
    // means no aliases.
    engTextFile file(path.c_str(), engFile::kMemory);
    if (!file.IsOpen())
        return;
    WString line;
    while (!file.IsEof()) {
        const int before = file.Tell();
        file.ReadLineWide(line);
        if (file.Tell() == before)
            break;  // a last odd byte is not a character
        WideStringTrim(line);
        if (line.empty())
            continue;
        // The last character of each trimmed line is the target. Every character before the first
        // '=' or the first earlier copy of that target, spaces aside, becomes its alias, so "äàâ =
        // a" maps ä, à and â to a. A later line overrides an earlier alias for the same character.
        const char16_t last = line.back();
        for (char16_t c : line) {
            if (c == u'=' || c == last)
                break;
            if (c != u' ')
                m_aliases[static_cast<uint16_t>(c)] = static_cast<uint16_t>(last);
        }
    }
}

void engFont::WriteDescription(const WString& path)
{
    engXml xml;
    engXmlNode& root = xml.CreateRoot("font");
    root.SetAttribute("FontName", m_faceName.c_str());
    root.SetAttribute("Description", m_name.c_str());
    for (int i = 0; i < 16; ++i)
        root.SetInt(("CharFlag" + IntToString(i)).c_str(), m_charFlags[i]);
    root.SetInt("charBorderLeft", m_charBorderLeft);
    root.SetInt("charBorderRight", m_charBorderRight);
    root.SetInt("charBorderUp", m_charBorderUp);
    root.SetInt("charBorderDown", m_charBorderDown);
    root.SetInt("fontHeight", m_fontHeight);
    root.SetInt("fontWidth", m_fontWidth);
    root.SetInt("fontWeight", m_fontWeight);
    root.SetInt("charDx", m_charDx);
    root.SetInt("lineDy", m_lineDy);
    root.SetInt("imgWidth", m_imgWidth);
    root.SetInt("imgHeight", m_imgHeight);
    root.SetInt("spaceWidth", m_spaceWidth);
    for (const engGlyph& g : m_glyphs) {
        engXmlNode e = root.AddChildElement("char");
        // The extra "c" attribute is written only for codes 32 to 122, and ReadDescription does
        // not read it back.
        if (g.code >= 32 && g.code <= 122)
            e.SetInt("c", g.code);
        e.SetInt("code", g.code);
        e.SetInt("x", g.x);
        e.SetInt("y", g.y);
        e.SetInt("w", g.w);
        e.SetInt("h", g.h);
        e.SetInt("dx", g.dx);
        e.SetInt("dy", g.dy);
        e.SetInt("advx", g.advx);
    }
    for (const engKerningPair& k : m_kerning) {
        engXmlNode e = root.AddChildElement("kerning");
        e.SetInt("c1", k.c1);
        e.SetInt("c2", k.c2);
        e.SetInt("offset", k.offset);
    }
    xml.Save(path.c_str());
}

// ---- Glyphs and measuring ------------------------------------------------------------

const engGlyph* engFont::GetGlyph(uint16_t code) const
{
    // Only one alias step is taken, so an alias whose target has no glyph of its own finds
    // nothing. The pointer refers into m_glyphs and holds until the tables are reloaded or
    // cleared.
    auto it = m_glyphIndex.find(code);
    if (it == m_glyphIndex.end()) {
        auto alias = m_aliases.find(code);
        if (alias == m_aliases.end())
            return nullptr;
        it = m_glyphIndex.find(alias->second);
        if (it == m_glyphIndex.end())
            return nullptr;
    }
    return &m_glyphs[static_cast<size_t>(it->second)];
}

int engFont::Kerning(uint16_t c1, uint16_t c2) const
{
    // Ordered by c1, then c2, the order the table must already have.
    auto less = [](const engKerningPair& a, const engKerningPair& b) {
        return a.c1 != b.c1 ? a.c1 < b.c1 : a.c2 < b.c2;
    };
    const engKerningPair key{c1, c2, 0};
    auto it = std::lower_bound(m_kerning.begin(), m_kerning.end(), key, less);
    if (it != m_kerning.end() && it->c1 == c1 && it->c2 == c2)
        return it->offset;
    return 0;
}

int engFont::Advance(uint16_t c, uint16_t next, const engGlyph** glyph) const
{
    *glyph = nullptr;
    // Spacing codes are handled before any glyph lookup and never yield a glyph. The half space
    // takes half the space width rounded down, so 9 gives 4. The space adds its kerning with the
    // next character. Line breaks and the byte-order mark take no room, and the ideographic space
    // takes a fixed 30.
    switch (c) {
    case kHalfSpace:
        return m_spaceWidth >> 1;
    case kSpace:
        return m_spaceWidth + (next != 0 ? Kerning(kSpace, next) : 0);
    case kLineFeed:
    case kReturn:
    case kByteOrderMark:
        return 0;
    case kIdeographicSpace:
        return kIdeographicAdvance;
    default:
        break;
    }
    const engGlyph* g = GetGlyph(c);
    if (!g)
        return 0;
    *glyph = g;
    // Between characters, the step is kerning plus advx plus charDx; for the last character it is
    // w minus dx. With w 10, dx 1, advx 11, charDx 1 and no kerning, a middle glyph adds 12 and a
    // final one adds 9. A code without a glyph adds 0.
    if (next != 0)
        return Kerning(c, next) + g->advx + m_charDx;
    return g->w - g->dx;
}

template <class Text>
int engFont::MeasureText(const Text& text)
{
    // Returns 0 until the font is precached, even when the tables are loaded.
    if (!m_precached)
        return 0;
    int width = 0;
    const engGlyph* g = nullptr;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint16_t next = i + 1 < text.size() ? CodeAt(text, i + 1) : 0;
        width += Advance(CodeAt(text, i), next, &g);
    }
    return width;
}

int engFont::TextWidth(const WString& text)
{
    return MeasureText(text);
}

int engFont::TextWidth(const String& text)
{
    return MeasureText(text);
}

int engFont::LineHeight()
{
    if (!m_precached)
        return 0;
    // The first glyph in file order sets the height; fontHeight is used only for a font with no
    // glyphs.
    return m_glyphs.empty() ? m_fontHeight : m_glyphs.front().h;
}

vec2<int> engFont::TextSize(const WString& text)
{
    return vec2<int>(TextWidth(text), LineHeight());
}

vec2<int> engFont::TextSize(const String& text)
{
    return vec2<int>(TextWidth(text), LineHeight());
}

// ---- Quads and drawing -----------------------------------------------------------------

template <class Text>
void engFont::BuildQuadsOf(const vec2<int>& position, const Text& text, std::vector<engQuad>& out)
{
    if (!m_precached || !m_texture)
        return;
    // A zero texture size is replaced by 1, so the divisions below stay finite.
    const vec2<int> size = m_texture->GetSize();
    const float texW = size.x > 0 ? static_cast<float>(size.x) : 1.0f;
    const float texH = size.y > 0 ? static_cast<float>(size.y) : 1.0f;
    const int handle = m_texture->GetHandle();
    int penX = position.x;
    const int penY = position.y;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint16_t next = i + 1 < text.size() ? CodeAt(text, i + 1) : 0;
        const engGlyph* g = nullptr;
        const int advance = Advance(CodeAt(text, i), next, &g);
        if (g) {
            // A quad runs clockwise from the glyph's top-left corner at the pen minus dx, plus dy.
            // Texture coordinates are normalised: x 64 and w 16 on a 256-wide texture give u from
            // 0.25 to 0.3125. The pen advances even for codes with no glyph, such as spaces.
            const float x0 = static_cast<float>(penX - g->dx);
            const float y0 = static_cast<float>(penY + g->dy);
            const float x1 = x0 + g->w, y1 = y0 + g->h;
            const float u0 = g->x / texW, u1 = (g->x + g->w) / texW;
            const float v0 = g->y / texH, v1 = (g->y + g->h) / texH;
            engQuad q;
            q.v[0] = {x0, y0, u0, v0};
            q.v[1] = {x1, y0, u1, v0};
            q.v[2] = {x1, y1, u1, v1};
            q.v[3] = {x0, y1, u0, v1};
            q.handle = handle;
            out.push_back(q);
        }
        penX += advance;
    }
}

void engFont::BuildQuads(const vec2<int>& position, const WString& text, std::vector<engQuad>& out)
{
    BuildQuadsOf(position, text, out);
}

void engFont::BuildQuads(const vec2<int>& position, const String& text, std::vector<engQuad>& out)
{
    BuildQuadsOf(position, text, out);
}

void engFont::DrawTextQuads(const vec2<int>& position, const WString& text)
{
    // The static list is reused from call to call and keeps its capacity; it is cleared before
    // each build.
    static std::vector<engQuad> s_quads;
    s_quads.clear();
    BuildQuads(position, text, s_quads);
    engGraphics::Instance()->DrawQuads(s_quads);
}

void engFont::DrawTextQuads(const vec2<int>& position, const String& text)
{
    static std::vector<engQuad> s_quads;
    s_quads.clear();
    BuildQuads(position, text, s_quads);
    engGraphics::Instance()->DrawQuads(s_quads);
}

template <class Text>
void engFont::DrawTextOf(const vec2<float>& position, const Text& text, float angle, const vec2<float>& scale)
{
    if (!m_precached || !m_texture)
        return;
    // The angle is turned into 360 minus it, and that same theta goes to the texture, so glyph
    // turns and pen direction agree. For example, angle 90 gives theta 270, cos 0 and sin -1, so
    // the pen moves toward smaller y.
    const float theta = 360.0f - angle;
    const float rad = theta * 0.017453292f;
    const float c = std::cos(rad), s = std::sin(rad);
    // The length is 1 up to rounding, and dividing by it keeps the step direction at unit length.
    const float len = std::sqrt(c * c + s * s);
    const vec2<float> d(c / len, s / len);
    vec2<float> pen = position;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint16_t code = CodeAt(text, i);
        const uint16_t next = i + 1 < text.size() ? CodeAt(text, i + 1) : 0;
        const engGlyph* g = nullptr;
        const int advance = Advance(code, next, &g);
        if (g) {
            // The glyph's top-left corner, turned with the text.
            const float qx = pen.x + (-g->dx * c - g->dy * s) * scale.x;
            const float qy = pen.y + (g->dy * c - g->dx * s) * scale.y;
            // The Engine library puts the given centre of the region at the
            // position: hand it the turned centre of the glyph, so that
            // the corner lands on (qx, qy) as the quads place it.
            const float hx = g->w * 0.5f * scale.x, hy = g->h * 0.5f * scale.y;
            const vec2<float> centre(qx + hx * c - hy * s, qy + hx * s + hy * c);
            engRect rect;
            rect.x = g->x;
            rect.y = g->y;
            rect.w = g->w;
            rect.h = g->h;
            m_texture->DrawPart(centre, theta, scale, vec2<float>(g->w * 0.5f, g->h * 0.5f), rect, 0);
        }
        // Both components of the step follow the horizontal scale.
        pen += d * (scale.x * static_cast<float>(advance));
    }
}

void engFont::DrawText(const vec2<float>& position, const WString& text, float angle, const vec2<float>& scale)
{
    DrawTextOf(position, text, angle, scale);
}

void engFont::DrawText(const vec2<float>& position, const String& text, float angle, const vec2<float>& scale)
{
    DrawTextOf(position, text, angle, scale);
}

template <class Text>
vec2<float> engFont::AlignIn(const engFontRect& rect, int align, const Text& text)
{
    const float w = static_cast<float>(TextWidth(text));
    const float h = static_cast<float>(LineHeight());
    // Mode 0 aligns to the start, 1 centres and 2 aligns to the end. Any other mode places the
    // text at 0 rather than at the rect's edge. Text 40 wide, centred in x 10, w 100, starts at
    // 40.
    auto place = [](int mode, float start, float extent, float size) {
        switch (mode) {
        case 0:
            return start;
        case 1:
            return (extent - size) * 0.5f + start;
        case 2:
            return start + extent - size;
        default:
            return 0.0f;
        }
    };
    return vec2<float>(place(HorizontalAlign(align), rect.x, rect.w, w),
                       place(VerticalAlign(align), rect.y, rect.h, h));
}

void engFont::DrawTextInRect(const engFontRect& rect, int align, const WString& text)
{
    // The text is drawn unrotated, at unit scale, from the aligned float position.
    DrawText(AlignIn(rect, align, text), text, 0.0f, vec2<float>(1.0f, 1.0f));
}

void engFont::DrawTextInRect(const engFontRect& rect, int align, const String& text)
{
    DrawText(AlignIn(rect, align, text), text, 0.0f, vec2<float>(1.0f, 1.0f));
}

void engFont::BuildQuadsInRect(const engFontRect& rect, int align, const WString& text, std::vector<engQuad>& out)
{
    const vec2<float> p = AlignIn(rect, align, text);
    // floor(p + 0.5) rounds halves up: 12.5 becomes 13 and -2.5 becomes -2.
    BuildQuads(vec2<int>(static_cast<int>(std::floor(p.x + 0.5f)), static_cast<int>(std::floor(p.y + 0.5f))), text,
               out);
}

void engFont::BuildQuadsInRect(const engFontRect& rect, int align, const String& text, std::vector<engQuad>& out)
{
    const vec2<float> p = AlignIn(rect, align, text);
    BuildQuads(vec2<int>(static_cast<int>(std::floor(p.x + 0.5f)), static_cast<int>(std::floor(p.y + 0.5f))), text,
               out);
}

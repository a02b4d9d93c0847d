// Bitmap fonts: an XML description of glyph rectangles inside one texture,
// with kerning pairs and a table of substitute characters, and the font
// manager that loads the game's fonts and the text style tags.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "core/BaseString.h"
#include "core/Color.h"
#include "core/Geometry.h"
#include "core/HashString.h"
#include "eng/engQuad.h"
#include "eng/engResource.h"

class engImage;
class engFontRef;

struct engGlyph {
    uint16_t code = 0;
    uint16_t x = 0, y = 0;  // top-left corner in the texture
    uint8_t w = 0, h = 0;
    uint8_t advx = 0;
    int32_t dx = 0;  // subtracted from the pen's x
    int32_t dy = 0;  // added to the pen's y
};

struct engKerningPair {
    uint16_t c1 = 0, c2 = 0;
    int32_t offset = 0;
};

// A rectangle of floats.
struct engFontRect {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

class engFont : public engFileResource {
public:
    static constexpr int kResourceCode = 512;
    // Alignment bits: horizontal in bits 0..3, vertical in bits 15..18;
    // each 0 start, 1 centre, 2 end.
    static int HorizontalAlign(int align) { return align & 0xF; }
    static int VerticalAlign(int align) { return (align >> 15) & 0xF; }

    engFont();
    ~engFont() override;

    void Init() override;
    void Release() override;
    bool Precache() override;
    void Unprecache() override;

    virtual void DrawText(const vec2<float>& position, const WString& text, float angle, const vec2<float>& scale);
    virtual void DrawText(const vec2<float>& position, const String& text, float angle, const vec2<float>& scale);
    virtual void DrawTextInRect(const engFontRect& rect, int align, const WString& text);
    virtual void DrawTextInRect(const engFontRect& rect, int align, const String& text);
    virtual void DrawTextQuads(const vec2<int>& position, const WString& text);
    virtual void DrawTextQuads(const vec2<int>& position, const String& text);
    virtual void BuildQuadsInRect(const engFontRect& rect, int align, const WString& text, std::vector<engQuad>& out);
    virtual void BuildQuadsInRect(const engFontRect& rect, int align, const String& text, std::vector<engQuad>& out);
    virtual void BuildQuads(const vec2<int>& position, const WString& text, std::vector<engQuad>& out);
    virtual void BuildQuads(const vec2<int>& position, const String& text, std::vector<engQuad>& out);
    virtual int TextWidth(const WString& text);
    virtual int TextWidth(const String& text);
    virtual vec2<int> TextSize(const WString& text);
    virtual vec2<int> TextSize(const String& text);
    virtual int LineHeight();
    virtual int GetLineDy() { return m_lineDy; }
    virtual const String& GetName() const { return m_name; }
    virtual bool HasChar(uint16_t code) const { return GetGlyph(code) != nullptr; }
    // Reads the description, the substitute characters and the texture;
    // 1 when the font can be used, 0 otherwise.
    virtual int ReadDescription(const WString& path);
    virtual void WriteDescription(const WString& path);

    // A new reference that keeps the font precached; the caller owns it.
    engFontRef* CreateRef();
    // Called by a reference's destructor; the last one unprecaches the font.
    void ReleaseRef(engFontRef* ref);

    // The glyph of a code, or of its substitute; null when neither has one.
    const engGlyph* GetGlyph(uint16_t code) const;
    int Kerning(uint16_t c1, uint16_t c2) const;

    const std::vector<engGlyph>& GetGlyphs() const { return m_glyphs; }
    const std::vector<engKerningPair>& GetKerning() const { return m_kerning; }
    const std::map<uint16_t, uint16_t>& GetAliases() const { return m_aliases; }
    engImage* GetTexture() const { return m_texture; }
    int GetSpaceWidth() const { return m_spaceWidth; }
    int GetCharDx() const { return m_charDx; }
    int GetCharFlag(int index) const { return index >= 0 && index < 16 ? m_charFlags[index] : 0; }
    int GetFontHeight() const { return m_fontHeight; }
    const String& GetFaceName() const { return m_faceName; }
    size_t GetRefCount() const { return m_refs.size(); }

private:
    // The advance of one character followed by next (0 for the last one).
    int Advance(uint16_t c, uint16_t next, const engGlyph** glyph) const;
    template <class Text>
    int MeasureText(const Text& text);
    template <class Text>
    void BuildQuadsOf(const vec2<int>& position, const Text& text, std::vector<engQuad>& out);
    template <class Text>
    void DrawTextOf(const vec2<float>& position, const Text& text, float angle, const vec2<float>& scale);
    template <class Text>
    vec2<float> AlignIn(const engFontRect& rect, int align, const Text& text);
    void ReadSubstitutes(const WString& path);
    void ClearTables();

    String m_name;
    engImage* m_texture = nullptr;
    std::map<uint16_t, uint16_t> m_aliases;
    String m_faceName;
    int32_t m_charFlags[16] = {};
    int32_t m_fontHeight = 0, m_fontWidth = 0, m_fontWeight = 0;
    int32_t m_charBorderLeft = 0, m_charBorderRight = 0, m_charBorderUp = 0, m_charBorderDown = 0;
    std::vector<engGlyph> m_glyphs;
    std::map<uint16_t, int32_t> m_glyphIndex;
    std::vector<engKerningPair> m_kerning;
    int32_t m_imgWidth = 0, m_imgHeight = 0;
    int32_t m_lineDy = 0;
    int32_t m_charDx = 0;
    int32_t m_spaceWidth = 0;
    std::set<engFontRef*> m_refs;
};

// A text style of "data/colors.xml".
struct engTextTag {
    enum Flags : int32_t { kColor = 1, kEffect = 2, kScale = 4, kOffset = 8 };

    HashStringBase<32> name;
    int32_t flags = 0;
    TBaseColor3<int> color;
    int32_t effect = 0;
    float scale = 1.0f;
    int32_t offset[2] = {0, 0};

    bool HasColor() const { return (flags & kColor) != 0; }
    bool HasEffect() const { return (flags & kEffect) != 0; }
    bool HasScale() const { return (flags & kScale) != 0; }
};

class engFontManager {
public:
    // Created on first use, never destroyed.
    static engFontManager* Instance();

    // Reads "fonts/_fonts.txt", every font it lists and the style tags.
    void Load();
    // The font of a name, precached; the default font (not precached) for
    // an unknown name; null when there are no fonts.
    engFont* GetFont(const String& name);
    // Reads every font again in place; pointers to them stay valid.
    void ReloadAll();

    engFont* GetDefaultFont() const { return defaultFont; }
    // The tag of a name, or null.
    const engTextTag* FindTag(const HashStringBase<32>& name) const;

    // Deletes the fonts and tags. Only between tests and at the end of a
    // run, when nothing refers to a font any more.
    void Clear();

    engFont* defaultFont = nullptr;
    std::vector<engFont*> fonts;
    std::map<HashStringBase<32>, int32_t> fontIndex;
    std::map<HashStringBase<32>, int32_t> tagIndex;
    std::vector<engTextTag> tags;

private:
    engFontManager() = default;
    void LoadTags();
};

// The "text" kind of layout objects: a label that shows a wide text with
// one bitmap font. The source text (from the string table or set by code)
// gets its numbered parameters filled in and its inline tags applied, is
// broken into runs and lines inside the wrap width, aligned in the box and
// drawn run by run with an optional shadow or outline.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/BaseString.h"
#include "core/Geometry.h"
#include "eng/engFont.h"
#include "eng/layout/engLayoutObject.h"

// One piece of text on one line, in one style.
struct TextRun {
    WString text;
    // After layout: relative to the object's world position, already turned
    // and scaled by its world transform.
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    engTextTag tag;
    int32_t lineEnd = 0;  // 1: a new line starts after this run
};

class engLayoutText : public engLayoutObject {
public:
    enum EffectType : int32_t { kEffectNone = 0, kEffectShadow = 1, kEffectOutline = 4 };
    enum ExpandMode : int32_t {
        kExpandFixed = 0,     // the content size is raised as event 10
        kExpandWidth = 1,     // width follows the text, height 30
        kExpandHeight = 2,    // height follows the text, width 30
        kExpandBoth = 3,      // the box is the text's size
        kExpandShrink = 4,    // the text shrinks until it fits the box
        kExpandFixedQuiet = 5,
    };
    // The content-size event and the kind's own value event.
    static constexpr int32_t kEventContentSize = 10;
    static constexpr int32_t kEventValue = 9;
    // Shrinking passes of expand mode 4 end after this many.
    static constexpr int kMaxShrinkPasses = 16;

    engLayoutText();
    ~engLayoutText() override;

    virtual void SetFont(const String& fontName);
    virtual const String& GetFont() const { return m_fontName; }
    virtual void SetHorizontalAlign(int32_t h);
    virtual int32_t GetHorizontalAlign() const { return m_align & 0xF; }
    virtual void SetVerticalAlign(int32_t v);
    virtual int32_t GetVerticalAlign() const { return (m_align >> 15) & 0xF; }
    virtual void SetAlign(int32_t align);
    virtual int32_t GetAlign() const { return m_align; }
    virtual void SetWidth(int32_t width);
    virtual int32_t GetWidth() const { return m_wrapWidth; }
    virtual void SetHeight(int32_t height);
    virtual int32_t GetHeight() const { return m_textHeight; }
    virtual void SetText(const WString& text);
    virtual const WString& GetText() const { return m_text; }
    virtual void SetStringId(int32_t id);
    virtual int32_t GetStringId() const { return m_stringId; }
    virtual void SetEffectType(int32_t type) { m_effectType = type; }
    virtual int32_t GetEffectType() const { return m_effectType; }
    virtual void SetEffectValue(int32_t value);
    virtual int32_t GetEffectValue() const { return m_effectValue; }
    virtual void SetArg(int32_t n, const WString& text);
    virtual WString GetArg(int32_t n) const;
    virtual void SetExpand(int32_t mode);
    virtual int32_t GetExpand() const { return m_expand; }
    virtual void SetSpacing(int32_t spacing);
    virtual int32_t GetSpacing() const { return m_spacing; }
    virtual void Rebuild();
    virtual void LayoutLines();
    virtual void UpdateTextScale();
    virtual void AddRun(const WString& text, const engTextTag& tag);
    virtual void BreakLine();
    virtual void ApplyContentSize();
    virtual void OnRunsRecoloured() {}
    virtual void OnRunsRecolouredDone() {}
    virtual void OnLinesLaidOut(int32_t runCount) { (void)runCount; }

    int32_t GetQuadCount() const override { return m_glyphCount; }
    void ReadXml(const engXmlNode& element) override;
    void WriteXml(engXmlNode& element) override;
    int32_t OnInit() override { return 1; }
    void OnTransformUpdated() override;
    void OnDraw() override;
    void OnArrange() override;
    int32_t OnPrecache() override;
    void OnLanguageChanged() override;
    void OnRequest(const engLayoutRequest& request) override;
    void OnColorChanged() override;

    engFont* GetFontObject() const { return m_font; }
    const std::vector<TextRun>& GetRuns() const { return m_runs; }
    vec2<float> GetTextScale() const { return m_textScale; }
    vec2<float> GetContentSize() const { return m_contentSize; }
    bool IsLocalised() const { return m_localised; }
    void SetParseTags(bool parse) { m_parseTags = parse; }
    bool GetParseTags() const { return m_parseTags; }

protected:
    // The string table's text of the string id; empty outside the table.
    WString TableText() const;
    // The world transform without its translation applied to a local vector.
    vec2<float> TurnAndScale(const vec2<float>& v);
    float RunWidth(const WString& text) const;

    String m_fontName = "system";
    engFont* m_font = nullptr;
    WString m_text;
    int32_t m_effectType = kEffectNone;
    int32_t m_effectValue = 0;
    std::vector<TextRun> m_runs;
    int32_t m_align = 0;
    int32_t m_wrapWidth = 0;
    int32_t m_textHeight = 0;
    bool m_localised = true;
    int32_t m_stringId = -1;
    vec2<float> m_textScale{1.0f, 1.0f};
    vec2<float> m_contentSize{0.0f, 0.0f};
    int32_t m_expand = kExpandFixed;
    int32_t m_spacing = 0;
    bool m_parseTags = true;
    float m_lineWidth = 0.0f;
    engTextTag m_baseTag;
    std::map<int32_t, WString> m_params;
    std::vector<engTextTag> m_tagStack;
    int32_t m_glyphCount = 0;
};

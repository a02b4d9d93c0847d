/*
 * Builds and draws a wide-text label with one font. Rebuild fills "%n" parameters, strips inline
 * tags into a stack of styles, and hands each piece to AddRun, which splits it at the wrap width
 * into runs flagged with line ends. LayoutLines then measures the runs, shrinks them in expand
 * mode 4, aligns the lines in the box and stores each run's position already turned and scaled,
 * which OnDraw adds to the world position. Setters call Rebuild when content or wrapping changes,
 * and only LayoutLines when placement alone changes.
 */
#include "eng/layout/engLayoutText.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "app/Language.h"
#include "eng/engFile.h"
#include "eng/engGraphics.h"
#include "eng/engLocal.h"
#include "game/session/TextTrim.h"
#include "platform/engine/IEngine.h"
#include "platform/engine/Platform.h"

namespace {

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Replaces every "%<n>" that no further digit follows, resuming the search
// after the inserted text.
void FillParameter(WString& text, int n, const WString& value)
{
    // For n = 1 in "%1 and %10", the first token is followed by a space and is replaced, while the
    // one in "%10" is followed by "0" and is skipped.
    const WString token = u"%" + IntToWideString(n);
    size_t pos = text.find(token);
    while (pos != WString::npos) {
        const size_t after = pos + token.size();
        if (after < text.size() && IsDigit(text[after])) {
            pos = text.find(token, after);
            continue;
        }
        text.replace(pos, token.size(), value);
        // Searching on after the inserted value keeps a value that contains the token from being
        // replaced again.
        pos = text.find(token, pos + value.size());
    }
}

void TrimSpaces(WString& text)
{
    WideStringTrim(text);
}

void TrimLeadingSpaces(WString& text)
{
    // Only plain spaces are removed, and only at the start.
    size_t start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    text.erase(0, start);
}

WString Lowered(const WString& text)
{
    WString out = text;
    for (char16_t& c : out)
        c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

}  // namespace

engLayoutText::engLayoutText()
{
    // A text object is sized 30 by 30 until its expand mode sets the box; it needs no per-frame
    // update and takes no pointer input or clicks.
    SetSize(30.0f, 30.0f);
    SetFlag(kFlagUpdateSelf, false);
    SetFlag(kFlagPointerHandling, false);
    SetFlag(kFlagConsumesClick, false);
    SetFlag(kFlagFreeSize, true);
}

engLayoutText::~engLayoutText() = default;

// ---- Settings -------------------------------------------------------------------------

void engLayoutText::SetFont(const String& fontName)
{
    if (fontName == m_fontName)
        return;
    m_fontName = fontName;
    m_font = engFontManager::Instance()->GetFont(m_fontName);
    UpdateTextScale();
    Rebuild();
}

void engLayoutText::SetHorizontalAlign(int32_t h)
{
    // The vertical part in bits 15 to 18 is kept and the horizontal value is added to it, so h
    // must be 0 to 15 to stay in the low four bits.
    SetAlign(h + (m_align & (0xF << 15)));
}

void engLayoutText::SetVerticalAlign(int32_t v)
{
    // Example: v = 1 with horizontal 2 gives (1 << 15) | 2 = 32770.
    SetAlign((v << 15) | (m_align & 0xF));
}

void engLayoutText::SetAlign(int32_t align)
{
    if (align == m_align)
        return;
    m_align = align;
    // Alignment only moves lines, so the runs are kept and only re-laid out.
    LayoutLines();
}

void engLayoutText::SetWidth(int32_t width)
{
    if (width == m_wrapWidth)
        return;
    m_wrapWidth = width;
    // A new wrap width changes where runs split, so the runs are rebuilt.
    Rebuild();
}

void engLayoutText::SetHeight(int32_t height)
{
    if (height == m_textHeight)
        return;
    m_textHeight = height;
    // The height sets the text scale, which AddRun's wrapping uses, so both are redone.
    UpdateTextScale();
    Rebuild();
}

void engLayoutText::SetText(const WString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Rebuild();
    // Text set by code on a localised label is written back into the string table under the
    // current id.
    if (m_localised)
        engStringTable::Instance()->SetText(m_stringId, m_text);
}

WString engLayoutText::TableText() const
{
    return engStringTable::Instance()->GetText(m_stringId);
}

void engLayoutText::SetStringId(int32_t id)
{
    // Localised: the same id does nothing and a negative id leaves the table and empties the text.
    // Not localised: a negative id is ignored and any other id switches to the table.
    if (m_localised) {
        if (id == m_stringId)
            return;
        m_stringId = id;
        if (id < 0) {
            m_localised = false;
            m_text.clear();
        } else {
            m_text = TableText();
        }
    } else {
        if (id < 0)
            return;
        m_stringId = id;
        m_localised = true;
        m_text = TableText();
    }
    Rebuild();
}

void engLayoutText::SetEffectValue(int32_t value)
{
    // The value is used as the alpha of the shadow or outline, hence 0 to 255.
    m_effectValue = std::clamp(value, 0, 255);
}

void engLayoutText::SetArg(int32_t n, const WString& text)
{
    // Any number is accepted; Rebuild fills parameters in ascending order of n.
    m_params[n] = text;
    Rebuild();
}

WString engLayoutText::GetArg(int32_t n) const
{
    auto it = m_params.find(n);
    return it == m_params.end() ? WString() : it->second;
}

void engLayoutText::SetExpand(int32_t mode)
{
    if (mode == m_expand)
        return;
    m_expand = mode;
    // Fixed mode returns to a free 30 by 30 box; modes 1 to 3 size the box from the last measured
    // content and drop free sizing; values outside 0 to 5 only drop free sizing.
    switch (mode) {
    case kExpandFixed:
        SetSize(30.0f, 30.0f);
        SetFlag(kFlagFreeSize, true);
        break;
    case kExpandShrink:
    case kExpandFixedQuiet:
        SetFlag(kFlagFreeSize, true);
        LayoutLines();
        break;
    case kExpandWidth:
        SetSize(m_contentSize.x, 30.0f);
        SetFlag(kFlagFreeSize, false);
        break;
    case kExpandHeight:
        SetSize(30.0f, m_contentSize.y);
        SetFlag(kFlagFreeSize, false);
        break;
    case kExpandBoth:
        SetSize(m_contentSize);
        SetFlag(kFlagFreeSize, false);
        break;
    default:
        SetFlag(kFlagFreeSize, false);
        break;
    }
    // In fixed mode this raises the content-size event for the new mode.
    ApplyContentSize();
}

void engLayoutText::SetSpacing(int32_t spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    LayoutLines();
    ApplyContentSize();
}

void engLayoutText::UpdateTextScale()
{
    float s = 1.0f;
    // The scale maps the font's line height onto the wanted height: a height of 24 with a line
    // height of 32 gives 0.75. Without a font, a height or a positive line height it stays 1.
    if (m_font && m_textHeight > 0) {
        const int lineHeight = m_font->LineHeight();
        if (lineHeight > 0)
            s = static_cast<float>(m_textHeight) / static_cast<float>(lineHeight);
    }
    m_textScale = vec2<float>(s, s);
}

void engLayoutText::ApplyContentSize()
{
    switch (m_expand) {
    case kExpandFixed:
        // Fixed mode keeps its box and reports the measured content size as event 10; modes 4 and
        // 5 do neither.
        FireEvent(kEventContentSize, engVariant(m_contentSize), nullptr);
        break;
    case kExpandWidth:
        SetSize(m_contentSize.x, 30.0f);
        break;
    case kExpandHeight:
        SetSize(30.0f, m_contentSize.y);
        break;
    case kExpandBoth:
        SetSize(m_contentSize);
        break;
    default:
        break;
    }
}

// ---- Runs -------------------------------------------------------------------------------

float engLayoutText::RunWidth(const WString& text) const
{
    // Unscaled font width, 0 without a font; callers apply m_textScale.
    return m_font ? static_cast<float>(m_font->TextWidth(text)) : 0.0f;
}

void engLayoutText::Rebuild()
{
    // Every rebuild starts from an empty run list on a fresh line.
    m_lineWidth = 0.0f;
    m_runs.clear();
    WString work = m_text;

    // "%1" before "%10"; a token is only taken where no digit follows it,
    // so "%1" never eats the start of "%10".
    for (const auto& [n, value] : m_params)
        FillParameter(work, n, value);

    engTextTag style = m_baseTag;
    if (m_parseTags) {
        // The stack starts with the base style; text in front of each tag takes the style on top
        // of the stack at that point.
        m_tagStack.assign(1, m_baseTag);
        for (;;) {
            const size_t open = work.find(u'<');
            if (open == WString::npos)
                break;
            const size_t close = work.find(u'>', open + 1);
            if (close == WString::npos) {
                // An unclosed "<" is dropped alone and the rest stays as text.
                work.erase(open, 1);
                continue;
            }
            // Tag names compare in lower case, so "<BR>" breaks a line as "<br>" does.
            const WString name = Lowered(work.substr(open + 1, close - open - 1));
            // The tag is cut out before the text in front of it becomes a run, so no run contains
            // it and work then starts with the text after the tag.
            work.erase(open, close - open + 1);
            if (open > 0) {
                AddRun(work.substr(0, open), m_tagStack.back());
                work.erase(0, open);
            }
            if (name.empty())
                continue;
            if (name[0] != u'/') {
                if (name == u"br") {
                    BreakLine();
                } else {
                    const String utf8 = engStringConverter::Instance()->ToUtf8(name.c_str());
                    // Unknown opening tags are removed without changing the style.
                    if (const engTextTag* tag = engFontManager::Instance()->FindTag(HashStringBase<32>(utf8)))
                        m_tagStack.push_back(*tag);
                }
            } else if (name.size() > 1) {
                const String utf8 = engStringConverter::Instance()->ToUtf8(name.c_str() + 1);
                const HashStringBase<32> closing(utf8);
                // The search starts at the bottom of the stack, so the oldest matching style goes;
                // a match needs both the hash and a case-insensitive name comparison.
                for (size_t i = 0; i < m_tagStack.size(); ++i) {
                    const engTextTag& t = m_tagStack[i];
                    if (t.name == closing && Platform::string_compare(t.name.c_str(), utf8.c_str(), false) == 0) {
                        m_tagStack.erase(m_tagStack.begin() + static_cast<std::ptrdiff_t>(i));
                        break;
                    }
                }
            }
        }
        // A closing tag may have removed the base tag itself.
        style = m_tagStack.empty() ? m_baseTag : m_tagStack.back();
    }
    // What remains after the last tag becomes the final run.
    AddRun(work, style);
    LayoutLines();
    ApplyContentSize();
}

void engLayoutText::AddRun(const WString& source, const engTextTag& tag)
{
    WString text = source;
    // Without a font or a wrap width the text is one run and the open line's width is not
    // advanced.
    if (!m_font || m_wrapWidth == 0) {
        m_runs.push_back({text, 0, 0, 0, 0, tag, 0});
        return;
    }
    const float wrap = static_cast<float>(m_wrapWidth);
    const float sx = m_textScale.x;
    for (;;) {
        // m_lineWidth holds unscaled widths, scaled with the text for the test: with a wrap of
        // 100, a scale of 0.5, an empty line and text 180 wide, 90 fits and the loop ends.
        if (!((RunWidth(text) + m_lineWidth) * sx > wrap))
            break;
        size_t breakAt = 0;  // 0: no break point
        if (g_spacelessLanguage) {
            // Without spaces the break is at the first length whose width passes the wrap by more
            // than one pixel; a one-letter text is never split.
            for (size_t len = 1; len < text.size(); ++len) {
                if ((m_lineWidth + RunWidth(text.substr(0, len))) * sx > wrap + 1.0f) {
                    breakAt = len;
                    break;
                }
            }
        } else {
            // With spaces, the last space whose preceding text still fits, with one pixel of
            // slack, is chosen; a space at index 0 is no break point.
            for (size_t h = text.find(u' '); h != WString::npos; h = text.find(u' ', h + 1)) {
                if (h == 0)
                    continue;
                if ((m_lineWidth + RunWidth(text.substr(0, h))) * sx > wrap + 1.0f)
                    break;
                breakAt = h;
            }
        }
        if (breakAt > 0) {
            WString piece = text.substr(0, breakAt);
            if (g_spacelessLanguage) {
                // In spaceless text the break point is no space, so both sides are only trimmed.
                TrimSpaces(piece);
                text.erase(0, breakAt);
                TrimSpaces(text);
            } else {
                text.erase(0, breakAt + 1);  // the space goes with the break
            }
            // Each split-off piece ends its line, and the remainder is tested again on a new line.
            m_runs.push_back({piece, 0, 0, 0, 0, tag, 1});
            m_lineWidth = 0.0f;
            continue;
        }
        // No place to break: the text starts a new line and stays whole,
        // even when it is wider than the wrap width.
        if (!m_runs.empty()) {
            // Without an earlier run the text stays on the current line.
            m_runs.back().lineEnd = 1;
            m_lineWidth = 0.0f;
            TrimLeadingSpaces(text);
        }
        break;
    }
    // The run stays open, so the next run continues this line from its width.
    m_lineWidth += RunWidth(text);
    m_runs.push_back({text, 0, 0, 0, 0, tag, 0});
}

void engLayoutText::BreakLine()
{
    // With no runs yet there is nothing to end, and the next run starts the first line.
    if (!m_runs.empty())
        m_runs.back().lineEnd = 1;
    m_lineWidth = 0.0f;
}

vec2<float> engLayoutText::TurnAndScale(const vec2<float>& v)
{
    const engTransform& world = GetWorldTransform();
    // Rotation by the world angle follows the scaling: at 90 degrees (1, 0) becomes (0, -1).
    const float x = v.x * world.GetScale().x;
    const float y = v.y * world.GetScale().y;
    const float rad = world.GetAngle() * engTransform::kDegToRad;
    const float c = std::cos(rad), s = std::sin(rad);
    return vec2<float>(x * c + y * s, -x * s + y * c);
}

void engLayoutText::LayoutLines()
{
    // Without a font the runs keep their old positions and the quad count is 0.
    m_glyphCount = 0;
    if (!m_font)
        return;
    // The scale restarts from the height setting, so shrinking from an earlier layout does not add
    // up.
    UpdateTextScale();
    const vec2<float> box = GetSize();
    float x0 = -box.x / 2.0f;
    // Lines are placed from the box's top-left corner in local coordinates centred on the object.
    float y0 = -box.y / 2.0f;

    std::vector<float> lineWidths;
    float widest = 0.0f;
    float cursorY = 0.0f;
    for (int pass = 0;; ++pass) {
        float cursorX = 0.0f;
        cursorY = 0.0f;
        widest = 0.0f;
        lineWidths.clear();
        for (size_t i = 0; i < m_runs.size(); ++i) {
            TextRun& run = m_runs[i];
            const vec2<int> size = m_font->TextSize(run.text);
            float rw = static_cast<float>(size.x) * m_textScale.x;
            float rh = static_cast<float>(size.y) * m_textScale.y;
            float raise = 0.0f;
            if (run.tag.HasScale()) {
                const float s = run.tag.scale;
                // A tag scale grows the run and shifts it by half the added height times the text
                // scale: a 20-high run at tag scale 1.5 and text scale 1 moves by -5.
                raise = (rh * s - rh) * -m_textScale.y * 0.5f;
                rh *= s;
                rw *= s;
            }
            run.x = cursorX;
            run.y = cursorY + raise;
            run.w = rw;
            run.h = rh;
            cursorX += rw;
            if (run.lineEnd) {
                lineWidths.push_back(cursorX);
                widest = std::max(widest, cursorX);
                cursorX = 0.0f;
                // Spacing goes after each explicit line end only, not below the last line.
                cursorY += static_cast<float>(m_spacing) + rh;
            } else if (i + 1 == m_runs.size()) {
                lineWidths.push_back(cursorX);
                cursorY += rh;
                widest = std::max(widest, cursorX);
            } else if (!run.text.empty() && run.text.back() != u' ') {
                // The next run on the line goes on where the text would go
                // on: the last letter's full advance and its kerning with
                // the next letter replace the letter's own extent.
                const WString& next = m_runs[i + 1].text;
                if (!next.empty()) {
                    const WString follower(1, next[0]);
                    // The width of the run plus the next run's first letter, less that letter
                    // alone, gives the run's advance including kerning; the difference to its own
                    // width moves the cursor.
                    const int joined = m_font->TextWidth(run.text + follower) - m_font->TextWidth(follower);
                    float s = m_textScale.x;
                    if (run.tag.HasScale())
                        s *= run.tag.scale;
                    cursorX += static_cast<float>(joined - size.x) * s;
                }
            }
        }
        // Only expand mode 4 repeats, with at most kMaxShrinkPasses rescales, so at most 17
        // layouts.
        if (m_expand != kExpandShrink || pass >= kMaxShrinkPasses)
            break;
        // Boxes under 30 count as 30 in the fit test.
        const float w = std::max(box.x, 30.0f);
        const float h = std::max(box.y, 30.0f);
        if (!(widest > w || cursorY > h))
            break;
        // The tighter axis decides: a 100 by 30 box with text 200 wide and 20 high gives ratios 2
        // and about 0.67, so the factor is 0.5. Runs are not split again; only their sizes shrink.
        const float factor = 1.0f / std::max(cursorY / h, widest / w);
        // A factor that is not positive and finite ends the passes.
        if (!(factor > 0.0f) || !std::isfinite(factor))
            break;
        m_textScale = vec2<float>(m_textScale.x * factor, m_textScale.y * factor);
    }

    // Horizontal 1 centres and 2 aligns right; vertical 1 centres and 2 aligns bottom; other
    // values keep left or top.
    const int horizontal = m_align & 0xF;
    const int vertical = (m_align >> 15) & 0xF;
    if (horizontal == 1)
        x0 += (box.x - widest) / 2.0f;
    else if (horizontal == 2)
        x0 += box.x - widest;
    if (vertical == 1)
        y0 += (box.y - cursorY) / 2.0f;
    else if (vertical == 2)
        y0 += box.y - cursorY;

    const vec2<float> worldScale = GetWorldTransform().GetScale();
    size_t line = 0;
    for (TextRun& run : m_runs) {
        // Runs past the recorded lines fall back to the widest width, which gives no offset.
        const float lineWidth = line < lineWidths.size() ? lineWidths[line] : widest;
        float offset = 0.0f;
        if (horizontal == 1)
            offset = (widest - lineWidth) / 2.0f;
        else if (horizontal == 2)
            offset = widest - lineWidth;
        // Positions become offsets from the world position, turned and scaled; widths and heights
        // are scaled but not turned.
        const vec2<float> p = TurnAndScale(vec2<float>(run.x + offset + x0, run.y + y0));
        run.x = p.x;
        run.y = p.y;
        run.w *= worldScale.x;
        run.h *= worldScale.y;
        if (run.lineEnd)
            ++line;
    }

    m_contentSize = vec2<float>(widest, cursorY);
    int glyphs = 0;
    for (const TextRun& run : m_runs)
        glyphs += run.text.Length();
    // With a shadow each glyph is drawn twice, so two quads count per glyph.
    m_glyphCount = m_effectType == kEffectShadow ? glyphs * 2 : glyphs;
    OnLinesLaidOut(static_cast<int32_t>(m_runs.size()));
}

// ---- Base operations --------------------------------------------------------------------

void engLayoutText::OnTransformUpdated()
{
    // Positions depend on the world transform, so each transform change re-lays out the runs.
    LayoutLines();
}

void engLayoutText::OnDraw()
{
    if (!m_font)
        return;
    const engTransform& world = GetWorldTransform();
    const vec2<float> worldPos = world.GetPosition();
    for (const TextRun& run : m_runs) {
        // The draw scale combines world scale, text scale and the run's tag scale, matching the
        // sizes LayoutLines measured.
        vec2<float> scale(world.GetScale().x * m_textScale.x, world.GetScale().y * m_textScale.y);
        if (run.tag.HasScale())
            scale = scale * run.tag.scale;
        const vec2<float> at(worldPos.x + run.x, worldPos.y + run.y);
        if (m_effectType != kEffectNone) {
            // The effect is black, with the object's effect value plus the tag's effect as alpha,
            // clamped to 0 to 255.
            int alpha = m_effectValue + (run.tag.HasEffect() ? run.tag.effect : 0);
            alpha = std::clamp(alpha, 0, 255);
            ApplyDrawColor(TBaseColor<int>(0, 0, 0, alpha));
            if (m_effectType == kEffectShadow) {
                // The shadow's 2 by 2 offset is turned and scaled with the object.
                m_font->DrawText(at + TurnAndScale(vec2<float>(2, 2)), run.text, world.GetAngle(), scale);
            } else if (m_effectType == kEffectOutline) {
                static const vec2<float> kOffsets[4] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
                for (const vec2<float>& o : kOffsets)
                    m_font->DrawText(at + TurnAndScale(o), run.text, world.GetAngle(), scale);
            }
        }
        // A tag colour is drawn opaque; other runs use ApplyDrawColor without arguments.
        if (run.tag.HasColor())
            ApplyDrawColor(TBaseColor<int>(run.tag.color.r, run.tag.color.g, run.tag.color.b, 255));
        else
            ApplyDrawColor();
        m_font->DrawText(at, run.text, world.GetAngle(), scale);
    }
}

void engLayoutText::OnArrange()
{
    // The frame is drawn only with a wrap width: wrap-width wide, box-high, placed by the
    // horizontal alignment.
    if (m_wrapWidth < 1)
        return;
    const vec2<float> box = GetSize();
    const float w = static_cast<float>(m_wrapWidth);
    float left = -box.x / 2.0f;
    const int horizontal = m_align & 0xF;
    if (horizontal == 1)
        left = -w / 2.0f;
    else if (horizontal == 2)
        left = box.x / 2.0f - w;
    const float top = -box.y / 2.0f;
    const vec2<float> corners[4] = {LocalToWorld(vec2<float>(left, top)), LocalToWorld(vec2<float>(left + w, top)),
                                    LocalToWorld(vec2<float>(left + w, top + box.y)),
                                    LocalToWorld(vec2<float>(left, top + box.y))};
    if (g_engine)
        g_engine->SetDrawColor(200, 0, 200, 255);
    engGraphics* graphics = engGraphics::Instance();
    for (int i = 0; i < 4; ++i)
        graphics->DrawLine(corners[i], corners[(i + 1) % 4]);
}

int32_t engLayoutText::OnPrecache()
{
    // Returns 0 when the named font cannot be obtained; otherwise the localised text is refreshed
    // and the runs are built.
    if (!m_font) {
        m_font = engFontManager::Instance()->GetFont(m_fontName);
        if (!m_font)
            return 0;
        UpdateTextScale();
    }
    if (m_localised)
        m_text = TableText();
    Rebuild();
    return 1;
}

void engLayoutText::OnLanguageChanged()
{
    // Only localised labels with a loaded font take the new table text.
    if (!m_font || !m_localised)
        return;
    m_text = TableText();
    UpdateTextScale();
    Rebuild();
}

void engLayoutText::OnRequest(const engLayoutRequest& request)
{
    // Kinds below kRequestKindParam are not handled here.
    if (request.kind < kRequestKindParam)
        return;
    // The parameter number is the kind minus 8: an accepted kind 10 addresses "%2". A value
    // convertible to text sets it; any other value raises event 9 with the current one, empty if
    // unset.
    const int32_t n = request.kind - 8;
    WString text;
    if (request.value.ToWString(text))
        SetArg(n, text);
    else
        FireEvent(kEventValue, engVariant(GetArg(n)), nullptr);
}

void engLayoutText::OnColorChanged()
{
    // The base tag keeps the new colour for later rebuilds; runs whose tag has its own colour keep
    // it.
    m_baseTag.color = TBaseColor3<int>(m_color.r, m_color.g, m_color.b);
    bool changed = false;
    for (TextRun& run : m_runs) {
        if (run.tag.HasColor())
            continue;
        if (run.tag.color != m_baseTag.color) {
            run.tag.color = m_baseTag.color;
            changed = true;
        }
    }
    // The hooks run, in this order, only when at least one run's colour changed.
    if (changed) {
        OnRunsRecoloured();
        OnRunsRecolouredDone();
    }
}

// ---- Layout files ---------------------------------------------------------------------------

void engLayoutText::ReadXml(const engXmlNode& element)
{
    engLayoutObject::ReadXml(element);
    String font;
    // The font is set last so the Rebuild in SetFont sees every other attribute; a name equal to
    // the current one does not rebuild.
    const bool hasFont = element.GetAttribute("font", font);
    element.GetInt("align", m_align);
    element.GetInt("width", m_wrapWidth);
    element.GetInt("height", m_textHeight);
    element.GetInt("string", m_stringId);
    // A "shadow" attribute replaces effectType and effectValue: a positive value selects a shadow
    // with that alpha, others leave the effect as it was.
    if (element.HasAttribute("shadow")) {
        int shadow = 0;
        element.GetInt("shadow", shadow);
        if (shadow > 0) {
            m_effectType = kEffectShadow;
            m_effectValue = shadow;
        }
    } else {
        element.GetInt("effectType", m_effectType);
        element.GetInt("effectValue", m_effectValue);
    }
    element.GetInt("expand", m_expand);
    element.GetInt("spacing", m_spacing);

    // Expand is stored without SetExpand, so only free sizing is adjusted here; the box follows at
    // the next ApplyContentSize.
    if (m_expand != kExpandFixed && m_expand != kExpandShrink && m_expand != kExpandFixedQuiet)
        SetFlag(kFlagFreeSize, false);
    // Text comes from the table only for a localised label with an id.
    if (m_localised && m_stringId >= 0)
        m_text = TableText();
    if (hasFont)
        SetFont(font);
}

void engLayoutText::WriteXml(engXmlNode& element)
{
    engLayoutObject::WriteXml(element);
    // Font and align are always written; the rest only when they differ from their defaults, and
    // effectValue only together with an effect.
    element.SetAttribute("font", m_fontName.c_str());
    element.SetInt("align", m_align);
    if (m_wrapWidth > 0)
        element.SetInt("width", m_wrapWidth);
    if (m_textHeight > 0)
        element.SetInt("height", m_textHeight);
    if (m_stringId >= 0)
        element.SetInt("string", m_stringId);
    if (m_effectType != 0)
        element.SetInt("effectType", m_effectType);
    if (m_effectValue > 0 && m_effectType != 0)
        element.SetInt("effectValue", m_effectValue);
    if (m_expand > 0)
        element.SetInt("expand", m_expand);
    if (m_spacing != 0)
        element.SetInt("spacing", m_spacing);
}

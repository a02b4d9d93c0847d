/*
 * Implements a text input on top of the layout text object. m_editText holds what the user types,
 * and RefreshDisplay swaps it into m_text only while rebuilding the runs; m_text itself is what
 * shows when the field is unfocused and empty. Characters arrive through OnCharInput and keys
 * through OnKeyInput. Each edit moves the caret with SetCaret, fires a param-kind event with the
 * whole text, then refreshes the display. Focus puts the caret at the end and, where
 * OnScreenKeyboardPlatform holds, shows or hides the on-screen keyboard; closing that keyboard
 * drops focus in OnUpdate.
 */
#include "eng/layout/engLayoutInput.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "eng/engFont.h"
#include "eng/engGraphics.h"
#include "eng/layout/engLayout.h"
#include "platform/engine/IEngine.h"

namespace {

enum Key : int32_t { kBackspace = 8, kEnter = 13, kEnd = 35, kHome = 36, kLeft = 37, kRight = 39, kDelete = 46 };

}  // namespace

engLayoutInput::engLayoutInput()
{
    SetParseTags(false);
    m_flags |= (1u << kFlagUpdateSelf) | (1u << kFlagPointerHandling) | (1u << kFlagConsumesClick);
}

engLayoutInput::~engLayoutInput()
{
    m_caretImage.Release();
}

bool engLayoutInput::OnScreenKeyboardPlatform()
{
    // Needs an engine that lacks capability 0 and has capability 1; the result gates the keyboard
    // calls in OnFocus and OnUpdate.
    return g_engine && !g_engine->HasCapability(0) && g_engine->HasCapability(1);
}

int engLayoutInput::TextWidth(const WString& text) const
{
    // Without a font every width is 0, which the caret and wrap checks then use.
    return m_font ? m_font->TextWidth(text) : 0;
}

// ---- Settings ----------------------------------------------------------------------

void engLayoutInput::SetCaretImage(const char* name)
{
    const String text = name ? name : "";
    // An unchanged name does nothing. Otherwise the picture loads, is precached only if the object
    // already is, and is refitted.
    if (text == m_caretImageName)
        return;
    m_caretImageName = text;
    m_caretImage.Load(m_caretImageName.c_str());
    if (IsPrecached())
        m_caretImage.Precache();
    FitCaretImage();
}

void engLayoutInput::SetType(int32_t type)
{
    // Clears the typed text and caret instead of checking the old text against the new rule;
    // SetMaxLen does the same.
    m_type = type;
    m_editText.clear();
    m_caret = 0;
    RefreshDisplay();
}

void engLayoutInput::SetMaxLen(int32_t maxLen)
{
    m_maxLen = maxLen;
    m_editText.clear();
    m_caret = 0;
    RefreshDisplay();
}

void engLayoutInput::SetCaretOffset(const vec2<float>& offset)
{
    if (offset == m_caretOffset)
        return;
    m_caretOffset = offset;
    SetCaret(m_caret);
}

void engLayoutInput::SetCaret(int32_t index)
{
    const int n = Length();
    // Clamped to 0..length. Every caret move restarts the blink with the caret shown, and x is
    // measured in text pixels, then times world and text scale.
    const int i = std::clamp(index, 0, n);
    m_caret = i;
    m_blinkTimer = kBlinkTime;
    m_caretVisible = true;
    if (i > 0 && m_font) {
        int x;
        if (i < n) {
            const WString before(m_editText.substr(0, static_cast<size_t>(i)));
            // After a space the caret sits at the plain width of the text before it.
            if (m_editText[static_cast<size_t>(i - 1)] == u' ') {
                x = TextWidth(before);
            } else {
                // Half of what kerning takes off between the two parts.
                const int a = TextWidth(before);
                const int b = TextWidth(WString(m_editText.substr(static_cast<size_t>(i))));
                const int t = TextWidth(m_editText);
                // Widths before 30, after 20 and whole 46 overlap by 4, putting the caret at 28.
                // Integer division drops odd halves, so an overlap of 3 moves it back by 1.
                x = a - (a + b - t) / 2;
            }
        } else {
            x = TextWidth(m_editText);
        }
        m_caretPos = vec2<float>(static_cast<float>(x) * GetWorldTransform().GetScale().x * m_textScale.x, 0.0f);
    } else {
        m_caretPos = vec2<float>(0.0f, 0.0f);
    }
}

void engLayoutInput::NotifyTextChanged()
{
    // OnRequest also sends this event when asked with a value that is not text.
    FireEvent(kRequestKindParam, engVariant(m_editText), nullptr);
}

void engLayoutInput::RefreshDisplay()
{
    // An unfocused empty field keeps showing the object's own text, so there is nothing to
    // rebuild.
    if (!m_focused && m_editText.empty())
        return;
    const WString saved = m_text;
    m_text = m_editText;
    Rebuild();
    m_text = saved;
}

void engLayoutInput::FitCaretImage()
{
    // Returns when the picture is not loaded or cannot be precached.
    if (!m_caretImage.IsInited() || !m_caretImage.Precache())
        return;
    const vec2<int> picture = m_caretImage.GetSize();
    const int larger = std::max(picture.x, picture.y);
    if (larger <= 0)
        return;
    const vec2<float> ws = GetWorldTransform().GetScale();
    // Scales the picture uniformly so its longer side equals the smaller of the object's scaled
    // width and height: a 40 by 10 object at scale 1 with a 16-pixel picture gives 0.625.
    const float s = std::min(m_size.x * m_textScale.x * ws.x, m_size.y * m_textScale.y * ws.y) /
                    static_cast<float>(larger);
    m_caretScale = vec2<float>(s, s);
}

// ---- Input -----------------------------------------------------------------------------

bool engLayoutInput::Accepts(char16_t c) const
{
    const wint_t w = static_cast<wint_t>(c);
    // Unknown types accept nothing. iswdigit and iswalpha follow the current C locale.
    switch (m_type) {
    case kAny: return true;
    case kDigits: return std::iswdigit(w) != 0;
    case kDigitsLettersSpace: return std::iswdigit(w) != 0 || std::iswalpha(w) != 0 || c == u' ';
    case kLettersSpace: return std::iswalpha(w) != 0 || c == u' ';
    default: return false;
    }
}

void engLayoutInput::OnCharInput(int32_t character)
{
    // Only the low 16 bits of the character are used.
    const char16_t c = static_cast<char16_t>(character & 0xFFFF);
    // A space passes even when the font lacks it; any other character must exist in the font.
    if (c != u' ' && (!m_font || !m_font->HasChar(c)))
        return;
    // maxLen 0 or less means no limit.
    if (m_maxLen > 0 && Length() >= m_maxLen)
        return;
    if (!Accepts(c))
        return;
    // Clamped because OnRequest can replace the text without moving an unfocused caret.
    const int at = std::clamp(m_caret, 0, Length());
    WString candidate = m_editText;
    candidate.insert(candidate.begin() + at, c);
    // With a wrap width set, the scaled candidate must stay strictly narrower: wrap 100 at text
    // scale 1 accepts width 99 and refuses 100.
    if (m_wrapWidth != 0 && !(static_cast<float>(m_wrapWidth) > m_textScale.x * static_cast<float>(TextWidth(candidate))))
        return;
    m_editText = candidate;
    SetCaret(at + 1);
    NotifyTextChanged();
    RefreshDisplay();
}

void engLayoutInput::OnKeyInput(int32_t key, bool pressed)
{
    if (!pressed)
        return;
    const int n = Length();
    // Only presses act. Backspace removes the character before the caret and moves back; Delete
    // removes the one at the caret and leaves it in place.
    switch (key) {
    case kBackspace:
        if (m_caret > 0) {
            m_editText.erase(static_cast<size_t>(m_caret - 1), 1);
            SetCaret(m_caret - 1);
            NotifyTextChanged();
            RefreshDisplay();
        }
        break;
    case kEnter:
        // Enter ends editing by clearing the layout's focus object.
        if (m_layout)
            m_layout->SetFocusObject(static_cast<engLayoutObject*>(nullptr));
        break;
    case kEnd: SetCaret(n); break;
    case kHome: SetCaret(0); break;
    case kLeft:
        if (m_caret > 0)
            SetCaret(m_caret - 1);
        break;
    case kRight:
        if (m_caret < n)
            SetCaret(m_caret + 1);
        break;
    case kDelete:
        if (m_caret < n) {
            m_editText.erase(static_cast<size_t>(m_caret), 1);
            NotifyTextChanged();
            RefreshDisplay();
        }
        break;
    default: break;
    }
}

void engLayoutInput::OnFocus(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    // Gaining focus puts the caret at the end and refreshes now as well as once more on the next
    // OnUpdate.
    if (focused) {
        SetCaret(Length());
        m_refreshPending = true;
    }
    // Losing focus with no text rebuilds from m_text so the object's own text returns, since
    // RefreshDisplay does nothing then.
    if (!focused && m_editText.empty())
        Rebuild();
    RefreshDisplay();
    LayoutLines();
    if (OnScreenKeyboardPlatform()) {
        g_engine->ShowOnScreenKeyboard(focused ? 1 : 0);
        s_keyboardShown = focused;
    }
}

void engLayoutInput::OnClick(int32_t button, bool pressed)
{
    // Only a press of button 0 counts: it moves the caret to the end and raises a "click" event.
    if (button != 0 || !pressed)
        return;
    SetCaret(Length());
    FireEvent(kRequestEvent, engVariant("click"), nullptr);
}

void engLayoutInput::OnUpdate(float dt)
{
    if (m_refreshPending) {
        m_refreshPending = false;
        RefreshDisplay();
    }
    if (m_blinkTimer > 0.0f) {
        m_blinkTimer -= dt;
        // A phase that ends exactly on 0 toggles too, or the blinking would stop.
        if (m_blinkTimer <= 0.0f) {
            m_blinkTimer = kBlinkTime;
            m_caretVisible = !m_caretVisible;
        }
    }
    // Closing the on-screen keyboard ends the editing.
    if (OnScreenKeyboardPlatform() && !s_keyboardShown && m_layout)
        m_layout->SetFocusObject(static_cast<engLayoutObject*>(nullptr));
}

// ---- Drawing ----------------------------------------------------------------------------

void engLayoutInput::OnLinesLaidOut(int32_t runCount)
{
    (void)runCount;
    // Recomputes the caret position and caret picture scale after every layout, since widths and
    // size may have changed.
    SetCaret(m_caret);
    FitCaretImage();
}

void engLayoutInput::OnDraw()
{
    // An unfocused empty field draws the object's own text through the base.
    if (!m_focused && m_editText.empty()) {
        engLayoutText::OnDraw();
        return;
    }
    if (m_runs.empty() || !m_font)
        return;
    const engTransform& world = GetWorldTransform();
    const float angle = world.GetAngle();
    // The text starts at the world position plus the first run's position, rounded to whole
    // pixels.
    const vec2<float> P(std::floor(world.GetPosition().x + m_runs[0].x + 0.5f),
                        std::floor(world.GetPosition().y + m_runs[0].y + 0.5f));
    const vec2<float> S(world.GetScale().x * m_textScale.x, world.GetScale().y * m_textScale.y);
    // The shadow is the typed text in black with m_effectValue as alpha. It is offset by 2
    // text-scaled units, rotated by 360 minus the angle in radians, and drawn first so it lies
    // under the text.
    if (m_effectType == kEffectShadow) {
        ApplyDrawColor(TBaseColor<int>(0, 0, 0, m_effectValue));
        const float u = 2.0f * m_textScale.x;
        const float v = 2.0f * m_textScale.y;
        const float r = (360.0f - angle) * 0.017453292f;
        const vec2<float> offset(u * std::cos(r) - v * std::sin(r), v * std::cos(r) + u * std::sin(r));
        m_font->DrawText(P + offset, m_editText, angle, S);
    }
    ApplyDrawColor();
    m_font->DrawText(P, m_editText, angle, S);
    // The caret is drawn only while focused and in the visible blink phase.
    if (!m_focused || !m_caretVisible || !g_engine)
        return;
    vec2<float> C = P + vec2<float>(std::floor(m_caretPos.x + 0.5f), std::floor(m_caretPos.y + 0.5f));
    const int alpha = static_cast<int>(m_alpha * 255.0f);
    // A caret picture is tinted white, placed at the caret offset scaled like the text and lowered
    // by half a line. Without one, a black line of line height times the y axis's y part is drawn.
    if (m_caretImage.IsInited()) {
        C += vec2<float>(m_caretOffset.x * S.x,
                         m_caretOffset.y * S.y + static_cast<float>(m_font->LineHeight()) * S.y * 0.5f);
        g_engine->SetDrawColor(255, 255, 255, alpha);
        m_caretImage.Draw(C, 0.0f, m_caretScale, 0);
    } else {
        g_engine->SetDrawColor(0, 0, 0, alpha);
        const float dy = GetOBB().GetAxisY().y * static_cast<float>(m_font->LineHeight());
        engGraphics::Instance()->DrawLine(C, C + vec2<float>(0.0f, dy));
    }
}

// ---- Life cycle, requests, XML ------------------------------------------------------------

int32_t engLayoutInput::OnPrecache()
{
    // FitCaretImage also precaches the caret picture before the text's own precache.
    FitCaretImage();
    return engLayoutText::OnPrecache();
}

int32_t engLayoutInput::OnUnprecache()
{
    m_caretImage.Unprecache();
    return 1;
}

void engLayoutInput::OnRequest(const engLayoutRequest& request)
{
    // Only param-kind requests act. A text value replaces the typed text and redoes the layout;
    // the caret jumps to the end only when focused.
    if (request.kind != kRequestKindParam)
        return;
    WString text;
    if (!request.value.ToWString(text)) {
        NotifyTextChanged();
        return;
    }
    m_editText = text;
    Rebuild();
    RefreshDisplay();
    LayoutLines();
    if (m_focused)
        SetCaret(Length());
}

void engLayoutInput::ReadXml(const engXmlNode& element)
{
    engLayoutText::ReadXml(element);
    element.GetInt("type", m_type);
    element.GetInt("maxlen", m_maxLen);
    String caret;
    if (element.GetAttribute("caret", caret))
        m_caretImageName = caret;
    // The caret picture is loaded here and precached later through FitCaretImage.
    if (!m_caretImageName.empty())
        m_caretImage.Load(m_caretImageName.c_str());
    float x = 0.0f, y = 0.0f;
    if (element.GetVec2f("offset", x, y))
        m_caretOffset = vec2<float>(x, y);
}

void engLayoutInput::WriteXml(engXmlNode& element)
{
    engLayoutText::WriteXml(element);
    // Defaults (type 0, no limit, no caret picture, zero offset) are left out.
    if (m_type != 0)
        element.SetInt("type", m_type);
    if (m_maxLen > 0)
        element.SetInt("maxlen", m_maxLen);
    if (!m_caretImageName.empty())
        element.SetAttribute("caret", m_caretImageName.c_str());
    if (m_caretOffset.x != 0.0f || m_caretOffset.y != 0.0f)
        element.SetVec2f("offset", m_caretOffset.x, m_caretOffset.y);
}

void engLayoutInput::CollectResources(std::vector<String>& names)
{
    engLayoutText::CollectResources(names);
    if (!m_caretImageName.empty())
        names.push_back(m_caretImageName);
}

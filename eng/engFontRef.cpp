/*
 * Implements the text handle. It draws through its font with its own colour, angle and scale, and
 * keeps size and scale tied together through the font's line height, where size = scale.y × line
 * height. Size and scale are recomputed from each other only while the reference is valid.
 */
#include "eng/engFontRef.h"

#include "eng/engFont.h"
#include "platform/engine/IEngine.h"

engFontRef::engFontRef(engFont* font) : m_font(font)
{
    if (m_font) {
        m_font->Precache();
        // The scale starts at 1, so a font with line height 24 gives size 24.
        m_size = static_cast<float>(m_font->LineHeight()) * m_scale.y;
    }
}

engFontRef::~engFontRef()
{
    // This is skipped when ForgetFont has already cleared the font.
    if (m_font)
        m_font->ReleaseRef(this);
    m_font = nullptr;
}

bool engFontRef::IsValid() const
{
    return m_font != nullptr && m_font->IsInited();
}

template <class Text>
int engFontRef::DrawOf(float x, float y, const Text& text, int shadow)
{
    // Without the engine, nothing is drawn and 0 is returned, just as for an invalid reference.
    if (!IsValid() || !g_engine)
        return 0;
    if (shadow == 1) {
        g_engine->SetDrawColor(0, 0, 0, 255);
        m_font->DrawText(vec2<float>(x + 2.0f, y + 2.0f), text, m_angle, m_scale);
    }
    g_engine->SetDrawColor(m_color.r, m_color.g, m_color.b, m_color.a);
    // The shadow is drawn first so that the coloured text lies over it.
    m_font->DrawText(vec2<float>(x, y), text, m_angle, m_scale);
    return 1;
}

int engFontRef::Draw(float x, float y, const WString& text, int shadow)
{
    return DrawOf(x, y, text, shadow);
}

int engFontRef::Draw(float x, float y, const String& text, int shadow)
{
    return DrawOf(x, y, text, shadow);
}

int engFontRef::Draw(const vec2<float>& position, const WString& text, int shadow)
{
    return Draw(position.x, position.y, text, shadow);
}

int engFontRef::Draw(const vec2<float>& position, const String& text, int shadow)
{
    return Draw(position.x, position.y, text, shadow);
}

int engFontRef::Draw(const vec2<int>& position, const WString& text, int shadow)
{
    return Draw(static_cast<float>(position.x), static_cast<float>(position.y), text, shadow);
}

int engFontRef::Draw(const vec2<int>& position, const String& text, int shadow)
{
    return Draw(static_cast<float>(position.x), static_cast<float>(position.y), text, shadow);
}

int engFontRef::Draw(int x, int y, const WString& text, int shadow)
{
    return Draw(static_cast<float>(x), static_cast<float>(y), text, shadow);
}

int engFontRef::Draw(int x, int y, const String& text, int shadow)
{
    return Draw(static_cast<float>(x), static_cast<float>(y), text, shadow);
}

float engFontRef::TextWidth(const WString& text)
{
    // The width is scaled by the x scale only, so 100 pixels at scale 1.5 give 150.
    return IsValid() ? static_cast<float>(m_font->TextWidth(text)) * m_scale.x : 0.0f;
}

float engFontRef::TextWidth(const String& text)
{
    return IsValid() ? static_cast<float>(m_font->TextWidth(text)) * m_scale.x : 0.0f;
}

vec2<float> engFontRef::TextSize(const WString& text)
{
    // The height is the stored size, not a measurement of the text.
    return vec2<float>(TextWidth(text), GetSize());
}

vec2<float> engFontRef::TextSize(const String& text)
{
    return vec2<float>(TextWidth(text), GetSize());
}

void engFontRef::SetSize(float size)
{
    if (size == m_size)
        return;
    m_size = size;
    // On an invalid reference the size is stored, but the scale keeps its old value.
    if (IsValid())
        UpdateScaleFromSize();
}

void engFontRef::SetScale(float scale)
{
    if (scale == m_scale.x)
        return;
    // Only the x scale is compared, and both axes are set to the one value.
    m_scale = vec2<float>(scale, scale);
    if (IsValid())
        UpdateSizeFromScale();
}

void engFontRef::UpdateScaleFromSize()
{
    if (!m_font)
        return;
    const int height = m_font->LineHeight();
    if (height <= 0)
        return;  // no height to scale from: the scale stays
    // A size of 36 over a line height of 24 gives scale 1.5 on both axes.
    const float s = m_size / static_cast<float>(height);
    m_scale = vec2<float>(s, s);
}

void engFontRef::UpdateSizeFromScale()
{
    if (m_font)
        m_size = m_scale.y * static_cast<float>(m_font->LineHeight());
}

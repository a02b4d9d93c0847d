// A handle for drawing text with one font at a chosen size, scale, angle
// and colour, optionally with a drop shadow. While a reference exists its
// font stays precached.
#pragma once

#include "core/BaseString.h"
#include "core/Geometry.h"
#include "eng/engColoredItem.h"
#include "eng/engObject.h"

class engFont;

class engFontRef : public engObject, public engColoredItem {
public:
    // Made by engFont::CreateRef, which lists it with the font.
    explicit engFontRef(engFont* font);
    ~engFontRef() override;
    engFontRef(const engFontRef&) = delete;
    engFontRef& operator=(const engFontRef&) = delete;

    void Init() override {}
    void Release() override {}
    // The font is set and initialised.
    virtual bool IsValid() const;
    // shadow 1 draws a black copy 2 pixels right and down first. The draw
    // colour stays at the reference's colour. 0 when not valid, else 1.
    virtual int Draw(const vec2<float>& position, const WString& text, int shadow);
    virtual int Draw(const vec2<float>& position, const String& text, int shadow);
    virtual int Draw(const vec2<int>& position, const WString& text, int shadow);
    virtual int Draw(const vec2<int>& position, const String& text, int shadow);
    virtual int Draw(float x, float y, const WString& text, int shadow);
    virtual int Draw(float x, float y, const String& text, int shadow);
    virtual int Draw(int x, int y, const WString& text, int shadow);
    virtual int Draw(int x, int y, const String& text, int shadow);
    virtual float TextWidth(const WString& text);
    virtual float TextWidth(const String& text);
    virtual vec2<float> TextSize(const WString& text);
    virtual vec2<float> TextSize(const String& text);
    virtual engFont* GetFont() const { return m_font; }
    virtual void SetSize(float size);
    virtual float GetSize() const { return m_size; }
    virtual void SetScale(float scale);
    virtual float GetScale() const { return m_scale.x; }
    virtual void SetAngle(float angle) { m_angle = angle; }
    virtual float GetAngle() const { return m_angle; }
    // scale := size / line height (kept when the font has no height).
    virtual void UpdateScaleFromSize();
    // size := scale.y x line height.
    virtual void UpdateSizeFromScale();

    vec2<float> GetScaleXY() const { return m_scale; }

private:
    friend class engFont;
    // The font is going away.
    void ForgetFont() { m_font = nullptr; }

    template <class Text>
    int DrawOf(float x, float y, const Text& text, int shadow);

    engFont* m_font = nullptr;
    float m_size = 0.0f;
    vec2<float> m_scale{1.0f, 1.0f};
    float m_angle = 0.0f;
};

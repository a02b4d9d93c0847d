// An image that draws only one rectangle of its texture: a frame of an
// image pack or of a sprite sheet. Its width and height are the
// rectangle's whenever it is precached or drawn.
#pragma once

#include "eng/engImage.h"

class engImagePart : public engImage {
public:
    // The width and height start as the rectangle's.
    explicit engImagePart(const engRect& rect);
    ~engImagePart() override = default;

    bool Precache() override;
    // Keeps the rectangle's size, which a part has before it is loaded.
    void Release() override;

    using engImage::Draw;
    int Draw(float x, float y, int flags) override;
    int Draw(int x, int y, int flags) override;
    int Draw(float x, float y, float angle, int flags) override;
    int Draw(float x, float y, float angle, const vec2<float>& scale, const vec2<float>& centre, int flags) override;
    int Draw(float x, float y, float angle, const vec2<float>& scale, int flags) override;
    int Draw(const engTransform& transform, int flags) override;
    // The rectangle's quad around centre through the matrix, with texture
    // coordinates over the rectangle; the quad is left untouched when the
    // texture size is unknown.
    void BuildQuad(const Matrix3& matrix, const vec2<float>& centre, engQuad& out, int flags) override;

    const engRect& GetRect() const { return m_rect; }

private:
    engRect m_rect;
};

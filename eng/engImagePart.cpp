/*
 * An engImagePart keeps a rectangle of a texture and reports the rectangle's width and height.
 * Precache and Release restore that size after the base class acts. Every Draw overload precaches
 * and then draws only that rectangle through the base class's DrawPart calls. BuildQuad maps the
 * rectangle to texture coordinates for quads built by the caller.
 */
#include "eng/engImagePart.h"

#include "eng/layout/engTransform.h"
#include "platform/engine/IEngine.h"

engImagePart::engImagePart(const engRect& rect) : m_rect(rect)
{
    m_width = rect.w;
    m_height = rect.h;
}

bool engImagePart::Precache()
{
    if (!engImage::Precache())
        return false;
    // Set back after the base precache, so callers see the part's size and not whatever the base
    // set.
    m_width = m_rect.w;
    m_height = m_rect.h;
    return true;
}

void engImagePart::Release()
{
    engImage::Release();
    m_width = m_rect.w;
    m_height = m_rect.h;
}

int engImagePart::Draw(float x, float y, int flags)
{
    // A failed precache draws nothing and returns 0.
    if (!Precache())
        return 0;
    return DrawPart(x, y, m_rect, flags);
}

int engImagePart::Draw(int x, int y, int flags)
{
    return Draw(static_cast<float>(x), static_cast<float>(y), flags);
}

int engImagePart::Draw(float x, float y, float angle, int flags)
{
    if (!Precache())
        return 0;
    return DrawPart(x, y, angle, vec2<float>(1.0f, 1.0f), m_rect, flags);
}

int engImagePart::Draw(float x, float y, float angle, const vec2<float>& scale, const vec2<float>& centre, int flags)
{
    if (!Precache())
        return 0;
    return DrawPart(x, y, angle, scale, centre, m_rect, flags);
}

int engImagePart::Draw(float x, float y, float angle, const vec2<float>& scale, int flags)
{
    if (!Precache())
        return 0;
    return DrawPart(x, y, angle, scale, m_rect, flags);
}

int engImagePart::Draw(const engTransform& transform, int flags)
{
    // The transform's scale is used without a centre.
    return Draw(transform.GetPosition().x, transform.GetPosition().y, transform.GetAngle(), transform.GetScale(),
                flags);
}

void engImagePart::BuildQuad(const Matrix3& matrix, const vec2<float>& centre, engQuad& out, int flags)
{
    if (!g_engine || m_handle < 0)
        return;
    int texW = 0, texH = 0;
    if (!g_engine->TextureGetSize(m_handle, texW, texH) || texW <= 0 || texH <= 0)
        return;
    // Coordinates are fractions of the texture: x 64 and w 32 on a 256-wide texture give uLeft
    // 0.25 and uRight 0.375.
    const float uLeft = static_cast<float>(m_rect.x) / static_cast<float>(texW);
    const float uRight = static_cast<float>(m_rect.x + m_rect.w) / static_cast<float>(texW);
    const float vTop = static_cast<float>(m_rect.y) / static_cast<float>(texH);
    const float vBottom = static_cast<float>(m_rect.y + m_rect.h) / static_cast<float>(texH);
    BuildQuadOfBox(matrix, centre, static_cast<float>(m_rect.w), static_cast<float>(m_rect.h), uLeft, uRight, vTop,
                   vBottom, out, flags);
}

/*
 * Implements the sprite's resource lifecycle and drawing. SetResource swaps in a resource,
 * deleting the old one, and precaches the new one; Load builds an engImage and hands it to
 * SetResource; Release and Unprecache undo this. m_state records whether a resource is held and
 * m_precached whether it is ready. Draw, FillQuad and GetSize all need a precached engImage and
 * give zero results otherwise; FillQuad places the quad through GetPlacementMatrix.
 */
#include "eng/engSprite.h"

#include <cmath>

#include "eng/engFile.h"
#include "eng/engImage.h"
#include "platform/engine/IEngine.h"

engSprite::~engSprite()
{
    // Qualified so the destructor runs this class's Release; derived parts are already destroyed
    // by this point.
    engSprite::Release();
}

void engSprite::Release()
{
    if (m_state == 0)
        return;
    // State is cleared first, so a second Release (for example the destructor after an explicit
    // Release) returns at once.
    m_state = 0;
    Unprecache();
    if (m_resource) {
        m_resource->Release();
        delete m_resource;
        m_resource = nullptr;
    }
}

bool engSprite::Precache()
{
    if (m_state == 0 || m_precached)
        return m_precached != 0;
    if (!m_resource) {
        m_precached = 1;
        return true;
    }
    m_precached = m_resource->Precache() ? 1 : 0;
    return m_precached != 0;
}

void engSprite::Unprecache()
{
    if (!m_precached)
        return;
    if (m_resource)
        m_resource->Unprecache();
    m_precached = 0;
}

void engSprite::SetResource(engAbstractResource* resource)
{
    // Passing the pointer already held keeps it instead of deleting it; it is then precached again
    // below.
    if (m_resource && m_resource != resource) {
        m_resource->Release();
        delete m_resource;
    }
    m_resource = resource;
    if (resource) {
        m_state = 1;
        m_precached = resource->Precache() ? 1 : 0;
    } else {
        m_state = 0;
        m_precached = 0;
    }
}

bool engSprite::Load(const WString& name)
{
    if (name.empty())
        return false;
    engImage* image = new engImage();
    image->Load(name);
    // A failed load deletes only the new image, so the previous resource and state stay as they
    // were.
    if (!image->IsInited()) {
        delete image;
        return false;
    }
    SetResource(image);
    return true;
}

bool engSprite::Load(const char* utf8Name)
{
    return Load(engStringConverter::Instance()->FromUtf8(utf8Name ? utf8Name : ""));
}

void engSprite::Clear()
{
    SetResource(nullptr);
}

int engSprite::Draw()
{
    if (!IsPrecached() || !g_engine)
        return 0;
    // Only an engImage can be drawn; any other resource type makes Draw return 0 without touching
    // the draw colour.
    engImage* image = dynamic_cast<engImage*>(m_resource);
    if (!image)
        return 0;
    g_engine->SetDrawColor(m_color.r, m_color.g, m_color.b, m_color.a);
    return image->Draw(position, angle, scale, centre, flags);
}

Matrix3 engSprite::GetPlacementMatrix() const
{
    // Degrees to radians (pi/180). For example, 90 degrees gives c = 0 and s = 1, so the matrix is
    // [0, sy, x; -sx, 0, y].
    const float phi = angle * 0.017453292f;
    const float c = std::cos(phi);
    const float s = std::sin(phi);
    Matrix3 m;
    m.m[0] = scale.x * c;
    m.m[1] = scale.y * s;
    m.m[2] = position.x;
    m.m[3] = -scale.x * s;
    m.m[4] = scale.y * c;
    m.m[5] = position.y;
    return m;
}

int engSprite::FillQuad(engQuad& out)
{
    if (!IsPrecached())
        return 0;
    engImage* image = dynamic_cast<engImage*>(m_resource);
    if (!image)
        return 0;
    out.handle = image->GetHandle();
    image->BuildQuad(GetPlacementMatrix(), centre, out, flags);
    return 1;
}

vec2<int> engSprite::GetSize() const
{
    if (!IsPrecached())
        return vec2<int>(0, 0);
    const engImage* image = dynamic_cast<const engImage*>(m_resource);
    return image ? image->GetSize() : vec2<int>(0, 0);
}

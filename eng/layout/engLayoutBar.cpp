/*
 * Draws a progress bar as quads of the background picture, switching the part left of a fill edge
 * to the fill picture as the value grows. Each setter stores its input, rebuilds the quads and
 * then transforms them. RebuildQuads sets every quad back to the background, splits the quads at
 * one or two edges through ApplyFill, and places the edge sprite. The sprite belongs to the bar:
 * SetAnim loads it, OnUpdate advances it each frame, and OnDraw draws it over the quads only while
 * the value is strictly between 0 and 1.
 */
#include "eng/layout/engLayoutBar.h"

#include "editor/QuadMath.h"
#include "eng/engAnimation.h"
#include "eng/engFile.h"
#include "eng/engGraphics.h"
#include "eng/engParticles.h"
#include "eng/engSprite.h"
#include "platform/engine/Platform.h"

namespace {

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace

engLayoutBar::engLayoutBar() : engLayoutImageHolder(3, 0)
{
    m_resize = true;
    SetFlag(kFlagFreeSize, true);
    m_resizeLocked = true;
}

engLayoutBar::~engLayoutBar()
{
    // The edge sprite belongs to the bar and is freed with it.
    delete m_anim;
    m_anim = nullptr;
}

void engLayoutBar::SetValue(float value)
{
    const float v = Clamp01(value);
    if (v == m_value)
        return;
    m_value = v;
    RebuildQuads();
    TransformQuads();
}

void engLayoutBar::SetSecondValue(float value)
{
    const float v = Clamp01(value);
    if (v == m_secondValue)
        return;
    m_secondValue = v;
    RebuildQuads();
    TransformQuads();
}

void engLayoutBar::SetDeadZone(int32_t deadZone)
{
    if (deadZone == m_deadZone)
        return;
    m_deadZone = deadZone;
    RebuildQuads();
    TransformQuads();
}

void engLayoutBar::SetAnim(const char* name)
{
    // A null name counts as empty, and setting the same name again does nothing.
    const char* text = name ? name : "";
    if (Platform::string_compare(text, m_animName.c_str(), false) == 0)
        return;
    m_animName = text;
    delete m_anim;
    m_anim = LoadAnimation(engStringConverter::Instance()->FromUtf8(text));
    if (!m_anim) {
        // If loading fails the name is cleared, so WriteXml leaves out the attribute.
        m_animName.clear();
    } else {
        m_anim->Precache();
        if (auto* animation = dynamic_cast<engAnimation*>(m_anim)) {
            const std::vector<int32_t> none;
            animation->SetMode(engAnimation::kForward, engAnimation::kEndOnFirst, &none);
            animation->Play(0.0f);
        }
    }
    RebuildQuads();
    TransformQuads();
}

float engLayoutBar::FillEdge(float f, float spriteWidth) const
{
    const float W = m_size.x;
    const float dz = static_cast<float>(m_deadZone);
    // The edge runs from -W/2 + dz + sw/2 at f 0 to W/2 - dz - sw/2 at f 1. Example: width 200,
    // dead zone 10, sprite 20 and f 0.5 give 160 * 0.5 + 10 - 100 + 10 = 0.
    return (W - 2.0f * dz - spriteWidth) * f + dz - W / 2.0f + spriteWidth / 2.0f;
}

void engLayoutBar::ApplyFill(float f, int32_t handle)
{
    // The sprite width narrows the range only while the bar is not full, so a full fill reaches
    // W/2 minus the dead zone.
    const float sw = (m_anim && f < 1.0f) ? static_cast<float>(m_anim->GetSize().x) : 0.0f;
    const float e = FillEdge(f, sw);
    for (size_t i = 0; i < m_localQuads.size(); ++i) {
        engQuad& q = m_localQuads[i];
        const float x0 = q.v[0].x;
        const float x1 = q.v[1].x;
        // A quad that crosses the edge is split there, with u interpolated: for x 0..100, u 0..1
        // and an edge at 25, both halves meet at u 0.25. The left half takes the handle and the
        // right half is inserted after it; quads wholly left of the edge take the handle too.
        if (e > x0 && e < x1) {
            const float u = q.v[0].u + (e - x0) / (x1 - x0) * (q.v[1].u - q.v[0].u);
            engQuad rest = q;
            q.v[1].x = e;
            q.v[2].x = e;
            q.v[1].u = u;
            q.v[2].u = u;
            q.handle = handle;
            rest.v[0].x = e;
            rest.v[3].x = e;
            rest.v[0].u = u;
            rest.v[3].u = u;
            m_localQuads.insert(m_localQuads.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
            ++i;  // the rest keeps its picture
        } else if (e >= x1) {
            q.handle = handle;
        }
    }
}

void engLayoutBar::RebuildQuads()
{
    engLayoutImageHolder::RebuildQuads();
    // Without a frame (not precached yet) there is nothing to fill.
    if (!m_localQuads.empty()) {
        const int32_t background = GetSlot(0).image.GetHandle();
        for (engQuad& q : m_localQuads)
            q.handle = background;
        engImage& second = GetSlot(2).image;
        // With two values, the larger is applied first with the second fill, and the smaller then
        // covers its left part with the fill, so the second fill shows only the difference. A
        // second value of 0 or equal to the value, or an uninitialised third picture, gives a
        // single fill.
        if (m_secondValue > 0.0f && m_secondValue != m_value && second.IsInited()) {
            const int32_t fill = GetSlot(1).image.GetHandle();
            const int32_t secondFill = second.GetHandle();
            if (m_value > m_secondValue) {
                ApplyFill(m_value, secondFill);
                ApplyFill(m_secondValue, fill);
            } else {
                ApplyFill(m_secondValue, secondFill);
                ApplyFill(m_value, fill);
            }
        } else if (m_value > 0.0f) {
            ApplyFill(m_value, GetSlot(1).image.GetHandle());
        }
    }

    if (m_anim) {
        const bool precached = m_anim->IsPrecached();
        const vec2<int> size = m_anim->GetSize();
        const float sw = (m_value < 1.0f && precached) ? static_cast<float>(size.x) : 0.0f;
        const float sh = precached ? static_cast<float>(size.y) : 0.0f;
        // The sprite sits on the centre line at the fill edge and is stretched vertically to the
        // bar's height; before precaching, its width counts as 0 and its scale is 1.
        m_anim->position = vec2<float>(FillEdge(m_value, sw), 0.0f);
        m_anim->scale = vec2<float>(1.0f, sh > 0.0f ? m_size.y / sh : 1.0f);
    }
}

void engLayoutBar::OnUpdate(float dt)
{
    if (m_effect)
        m_effect->Update(dt);
    if (m_anim)
        m_anim->Update(dt);
}

void engLayoutBar::OnDraw()
{
    ApplyDrawColor();
    engGraphics* graphics = engGraphics::Instance();
    graphics->DrawQuads(m_worldQuads);
    if (m_anim && m_value > 0.0f && m_value < 1.0f) {
        engQuad q;
        if (m_anim->FillQuad(q)) {
            // The sprite's quad is in local space and is mapped through the world matrix before
            // drawing.
            MapQuadAffine(q, GetWorldMatrix().m, q);
            graphics->DrawQuad(q);
        }
    }
}

void engLayoutBar::OnRequest(const engLayoutRequest& request)
{
    float v = 0.0f;
    // A request carrying a float sets the value, and one without a float gets the current value
    // back; the next kind does the same for the second value.
    if (request.kind == kRequestKindParam) {
        if (request.value.ToFloat(v))
            SetValue(v);
        else
            FireEvent(kRequestKindParam, engVariant(m_value), nullptr);
    } else if (request.kind == kRequestKindParam + 1) {
        if (request.value.ToFloat(v))
            SetSecondValue(v);
        else
            FireEvent(kRequestKindParam + 1, engVariant(m_secondValue), nullptr);
    }
}

void engLayoutBar::ReadXml(const engXmlNode& element)
{
    engLayoutImageHolder::ReadXml(element);
    // The dead zone is stored without a rebuild, while the sprite is loaded through SetAnim.
    element.GetInt("deadzone", m_deadZone);
    String anim;
    if (element.GetAttribute("anim", anim))
        SetAnim(anim.c_str());
}

void engLayoutBar::WriteXml(engXmlNode& element)
{
    engLayoutImageHolder::WriteXml(element);
    if (m_deadZone > 0)
        element.SetInt("deadzone", m_deadZone);
    if (!m_animName.empty())
        element.SetAttribute("anim", m_animName.c_str());
}

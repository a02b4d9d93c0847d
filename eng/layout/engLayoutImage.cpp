/*
 * Draws pictures in layout objects. engLayoutImage draws slot 0 with an optional effect drawn
 * under or over it, starts the effect on hover and swaps its picture through param requests.
 * engLayoutImageScroll builds the picture's quads itself and tiles it across the box. The tiling
 * is offset by m_offset, which OnUpdate advances by speed times time while playing and SetPos sets
 * directly. RebuildQuads turns that offset into the quads drawn.
 */
#include "eng/layout/engLayoutImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "eng/engGraphics.h"
#include "eng/engParticles.h"
#include "platform/engine/IEngine.h"

// ---- Image -------------------------------------------------------------------------

engLayoutImage::engLayoutImage() : engLayoutImageHolder(1, 0)
{
    SetSize(50.0f, 50.0f);
}

void engLayoutImage::OnDraw()
{
    // m_effectBefore decides whether the effect is drawn under the image or over it.
    if (m_effect && m_effectBefore)
        m_effect->Draw();
    ApplyDrawColor();
    // With noalpha the blend mode is switched for this one draw and mode 1 is restored afterwards.
    if (m_noAlpha && g_engine) {
        g_engine->SetBlendMode(0);
        DrawImage(0, vec2<float>(0.0f, 0.0f));
        g_engine->SetBlendMode(1);
    } else {
        DrawImage(0, vec2<float>(0.0f, 0.0f));
    }
    if (m_effect && !m_effectBefore)
        m_effect->Draw();
}

void engLayoutImage::OnHover(bool inside)
{
    if (!m_effect)
        return;
    // Entering starts the effect at the world centre; leaving only stops emission.
    if (inside)
        m_effect->Start(GetWorldCenter());
    else
        m_effect->StopEmitting(0);
}

void engLayoutImage::OnRequest(const engLayoutRequest& request)
{
    if (request.kind != kRequestKindParam)
        return;
    String name;
    // A string value names a new picture for slot 0; any other value makes the object report its
    // current slot 0 name.
    if (request.value.ToString(name))
        SetImage(name.c_str(), 0);
    else
        FireEvent(kRequestKindParam, engVariant(GetSlot(0).name), nullptr);
}

void engLayoutImage::ReadXml(const engXmlNode& element)
{
    engLayoutImageHolder::ReadXml(element);
    element.GetBool("noalpha", m_noAlpha);
}

void engLayoutImage::WriteXml(engXmlNode& element)
{
    engLayoutImageHolder::WriteXml(element);
    if (m_noAlpha)
        element.SetAttribute("noalpha", "1");
}

// ---- Scroll ------------------------------------------------------------------------

engLayoutImageScroll::engLayoutImageScroll()
{
    // The scroll sizes itself: free size is on and the resize lock is set.
    m_resize = true;
    SetFlag(kFlagFreeSize, true);
    m_resizeLocked = true;
}

void engLayoutImageScroll::SetSpeed(float speed)
{
    if (speed == m_speed)
        return;
    m_speed = speed;
    // A speed of zero also stops playing.
    if (speed == 0.0f)
        m_play = false;
}

void engLayoutImageScroll::SetPos(float x)
{
    const float width = m_size.x;
    if (!(width > 0.0f) || !std::isfinite(x))
        return;
    // The position wraps by the box width while keeping its sign, e.g. width 200 maps 450 to 50
    // and -50 stays -50.
    const float a = std::fmod(x, width);
    if (a == m_offset)
        return;
    m_pos = a;
    m_offset = a;
    RebuildQuads();
}

void engLayoutImageScroll::SetPlay(bool play)
{
    if (play == m_play)
        return;
    // Play cannot start while speed is zero.
    if (play && m_speed == 0.0f)
        return;
    m_play = play;
}

void engLayoutImageScroll::OnDraw()
{
    ApplyDrawColor();
    DrawImage(0, vec2<float>(0.0f, 0.0f));
}

void engLayoutImageScroll::OnUpdate(float dt)
{
    if (!m_play)
        return;
    m_offset += m_speed * dt;
    RebuildQuads();
}

void engLayoutImageScroll::OnResized()
{
    const int h = GetSlot(0).image.GetSize().y;
    // A picture that is not loaded yet has no height to take.
    if (h > 0 && m_size.y != static_cast<float>(h))
        SetSize(m_size.x, static_cast<float>(h));
}

void engLayoutImageScroll::OnRequest(const engLayoutRequest& request)
{
    if (request.kind != kRequestKindParam)
        return;
    bool play = false;
    if (request.value.ToBool(play))
        SetPlay(play);
    else
        FireEvent(kRequestKindParam, engVariant(m_play), nullptr);
}

void engLayoutImageScroll::RebuildQuads()
{
    m_localQuads.clear();
    engImage& image = GetSlot(0).image;
    const vec2<int> pictureSize = image.GetSize();
    const float w = static_cast<float>(pictureSize.x);
    const float W = m_size.x;
    const float H = m_size.y;
    // With no picture the quad list stays empty, and the transform step still runs.
    if (pictureSize.x <= 0 || pictureSize.y <= 0) {
        TransformQuads();
        return;
    }
    if (!std::isfinite(m_offset))
        m_offset = 0.0f;
    // Wraps the offset by the picture width and shifts negative values up, so f is in [0, w), e.g.
    // w 100 maps -30 to 70.
    m_offset = std::fmod(m_offset, w);
    const float f = m_offset < 0.0f ? m_offset + w : m_offset;
    const int handle = image.GetHandle();

    auto addTile = [&](float x0, float x1, float u0, float u1) {
        engQuad q;
        // Vertices are centred on the object's origin and span the full height with v from 0 to 1.
        q.v[0] = engVertex{x0 - W * 0.5f, -H * 0.5f, u0, 0.0f};
        q.v[1] = engVertex{x1 - W * 0.5f, -H * 0.5f, u1, 0.0f};
        q.v[2] = engVertex{x1 - W * 0.5f, H * 0.5f, u1, 1.0f};
        q.v[3] = engVertex{x0 - W * 0.5f, H * 0.5f, u0, 1.0f};
        q.handle = handle;
        m_localQuads.push_back(q);
    };

    float l = 0.0f;
    // The first tile shows the last f pixels of the picture. If f exceeds the box width it is cut
    // on the right, e.g. w 100, W 50 and f 80 give u from 0.2 to 0.7.
    if (f != 0.0f) {
        const float len = std::min(f, W);
        const float u1 = f > W ? 1.0f - (f - W) / w : 1.0f;
        addTile(0.0f, len, (w - f) / w, u1);
        l = len;
    }
    // Whole tiles follow, the last one cut to fit. Example: w 100, W 250 and f 30 give tiles 0..30
    // (u 0.7..1), 30..130, 130..230 and 230..250 (u 0..0.2). kMaxTiles caps the count.
    while (l < W && static_cast<int>(m_localQuads.size()) < kMaxTiles) {
        const float len = std::min(w, W - l);
        addTile(l, l + len, 0.0f, std::min(1.0f, (W - l) / w));
        l += w;
    }
    TransformQuads();
}

void engLayoutImageScroll::ReadXml(const engXmlNode& element)
{
    engLayoutImage::ReadXml(element);
    element.GetBool("play", m_play);
    element.GetFloat("speed", m_speed);
    element.GetFloat("pos", m_pos);
}

void engLayoutImageScroll::WriteXml(engXmlNode& element)
{
    engLayoutImage::WriteXml(element);
    if (m_play)
        element.SetAttribute("play", "1");
    if (m_speed != 0.0f)
        element.SetFloat("speed", m_speed);
    // pos is written only when the running offset is non-zero.
    if (m_offset != 0.0f)
        element.SetFloat("pos", m_pos);
}

/*
 * Wraps one particle emitter in a layout object so it can be placed, played and saved like any
 * other element. SetEffect builds the emitter from the particle manager and copies the object's
 * size, scale and alpha into it. Starting is deferred: SetPlay, precaching or a rebuilt emitter
 * only set m_startPending, and the next OnUpdate starts the emitter at the object's world centre.
 * OnUpdate then advances it and reports when it stops. Transform, colour and alpha callbacks push
 * the object's current state into the live emitter.
 */
#include "eng/layout/engLayoutEffect.h"

#include "eng/engParticles.h"

namespace {

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace

// Clears the pointer-handling, click-consuming and free-size flags, keeps the object out of focus
// search and gives it a default 50 by 50 box.
engLayoutEffect::engLayoutEffect()
{
    m_flags &= ~((1u << kFlagPointerHandling) | (1u << kFlagConsumesClick) | (1u << kFlagFreeSize));
    m_skipInFocusSearch = true;
    SetSize(50.0f, 50.0f);
}

engLayoutEffect::~engLayoutEffect()
{
    DeleteEffect();
}

// The emitter is owned here: it is released, then deleted, and the pointer is cleared so later
// calls see no effect.
void engLayoutEffect::DeleteEffect()
{
    if (m_effect) {
        m_effect->Release();
        delete m_effect;
        m_effect = nullptr;
    }
}

// Multiplies the colour's alpha channel by the object's own alpha and clamps the product into
// 0..1.
float engLayoutEffect::EffectAlpha() const
{
    return Clamp01(static_cast<float>(m_color.a) * 0.003921569f * m_alpha);
}

// Setting the same name again is a no-op, so an existing emitter is not rebuilt. An empty or null
// name leaves the object with no effect.
void engLayoutEffect::SetEffect(const char* name)
{
    const String text = name ? name : "";
    if (text == m_effectName)
        return;
    // Read before the old emitter is deleted: if the object was already precached, the new emitter
    // is precached too and queued to start when playing.
    const bool wasPrecached = IsPrecached();
    DeleteEffect();
    m_effectName = text;
    if (m_effectName.empty())
        return;
    m_effect = engParticleManager::Instance()->CreateEmitter(m_effectName);
    if (!m_effect)
        return;
    const vec2<float> boxScale = GetOBB().GetScale();
    // A resizeable effect turns shape channels off (0); otherwise they are on (1).
    m_effect->useShapeChannels = m_resizeable ? 0 : 1;
    // The emission shape is the local size times the box scale, e.g. a 50 by 50 box at scale 2 by
    // 1 gives a 100 by 50 shape.
    m_effect->shapeWidth = m_size.x * boxScale.x;
    m_effect->shapeHeight = m_size.y * boxScale.y;
    if (m_scaleable)
        m_effect->SetScale(boxScale.x, boxScale.y);
    m_effect->SetAlpha(Clamp01(m_alpha));
    if (wasPrecached) {
        m_effect->Precache();
        m_startPending = m_play;
    }
}

// Acts only on a change of state. Starting is left to the next OnUpdate; stopping calls
// StopEmitting at once.
void engLayoutEffect::SetPlay(bool play)
{
    if (!m_effect)
        return;
    if (play && !m_play) {
        m_play = true;
        m_startPending = true;
    } else if (!play && m_play) {
        m_play = false;
        m_effect->StopEmitting(0);
    }
}

void engLayoutEffect::SetResizeable(bool resizeable)
{
    if (resizeable == m_resizeable)
        return;
    m_resizeable = resizeable;
    SetFlag(kFlagFreeSize, resizeable);
    if (m_effect)
        m_effect->useShapeChannels = resizeable ? 0 : 1;
    // Turning resizing off also snaps the box back to the default 50 by 50.
    if (!resizeable)
        SetSize(50.0f, 50.0f);
}

void engLayoutEffect::SetScaleable(bool scaleable)
{
    if (scaleable == m_scaleable)
        return;
    m_scaleable = scaleable;
    if (!m_effect)
        return;
    // Switching scaling off resets the emitter to unit scale rather than keeping the last box
    // scale.
    if (scaleable) {
        const vec2<float> s = GetOBB().GetScale();
        m_effect->SetScale(s.x, s.y);
    } else {
        m_effect->SetScale(1.0f, 1.0f);
    }
}

void engLayoutEffect::OnUpdate(float dt)
{
    // The pending start is consumed even when there is no emitter, so it cannot fire later for an
    // emitter made afterwards.
    if (m_startPending) {
        if (m_effect)
            m_effect->Start(GetWorldCenter());
        m_startPending = false;
    }
    // An emitter that is already stopped is not updated again, so the finish report below fires
    // once per run.
    if (!m_effect || m_effect->state == engParticleEmitterRef::kStopped)
        return;
    m_effect->Update(dt);
    // The emitter stopped during this update: play is cleared and the object reports false under
    // the param kind.
    if (m_effect->state == engParticleEmitterRef::kStopped) {
        m_play = false;
        FireEvent(kRequestKindParam, engVariant(false), nullptr);
    }
}

void engLayoutEffect::OnTransformUpdated()
{
    if (!m_effect)
        return;
    const engTransform& world = GetWorldTransform();
    // With transpose on, the emitter is moved by the offset from its current position; otherwise
    // both its position and previous position are set to the world position.
    if (m_transpose) {
        m_effect->Move(world.GetPosition() - m_effect->position);
    } else {
        m_effect->position = world.GetPosition();
        m_effect->previousPosition = world.GetPosition();
    }
    m_effect->shapeWidth = m_size.x;
    m_effect->shapeHeight = m_size.y;
    m_effect->SetAngle(world.GetAngle());
    if (m_scaleable)
        m_effect->SetScale(world.GetScale().x, world.GetScale().y);
}

void engLayoutEffect::OnDraw()
{
    if (m_effect)
        m_effect->Draw();
}

// Applies tint and alpha before precaching and returns 1 only when the emitter reports itself
// precached. In that case a playing effect is queued to start.
int32_t engLayoutEffect::OnPrecache()
{
    if (!m_effect)
        return 0;
    m_effect->SetTint(TBaseColor3<int>(m_color.r, m_color.g, m_color.b));
    m_effect->SetAlpha(Clamp01(static_cast<float>(m_color.a) * 0.003921569f));
    m_effect->Precache();
    if (!m_effect->IsPrecached())
        return 0;
    m_startPending = m_play;
    return 1;
}

int32_t engLayoutEffect::OnUnprecache()
{
    // With no emitter there is nothing to unload, which counts as success (1).
    if (!m_effect)
        return 1;
    m_effect->Stop();
    m_effect->Unprecache();
    return m_effect->IsPrecached() ? 0 : 1;
}

void engLayoutEffect::OnColorChanged()
{
    if (!m_effect)
        return;
    m_effect->SetTint(TBaseColor3<int>(m_color.r, m_color.g, m_color.b));
    m_effect->SetAlpha(EffectAlpha());
}

void engLayoutEffect::OnAlphaChanged()
{
    if (m_effect)
        m_effect->SetAlpha(EffectAlpha());
}

// A value that reads as a bool sets play. Any other value is answered by reporting the current
// play state.
void engLayoutEffect::OnRequest(const engLayoutRequest& request)
{
    if (request.kind != kRequestKindParam)
        return;
    bool play = false;
    if (request.value.ToBool(play))
        SetPlay(play);
    else
        FireEvent(kRequestKindParam, engVariant(m_play), nullptr);
}

void engLayoutEffect::ReadXml(const engXmlNode& element)
{
    engLayoutObject::ReadXml(element);
    element.GetBool("play", m_play);
    String mask;
    if (element.GetAttribute("mask", mask))
        m_mask = mask;
    element.GetBool("resizeable", m_resizeable);
    element.GetBool("scaleable", m_scaleable);
    element.GetBool("transpose", m_transpose);
    String effect;
    // The effect is read last, so SetEffect already sees the resizeable and scaleable values read
    // above.
    if (element.GetAttribute("effect", effect)) {
        SetFlag(kFlagFreeSize, m_resizeable);
        SetEffect(effect.c_str());
    }
}

void engLayoutEffect::WriteXml(engXmlNode& element)
{
    engLayoutObject::WriteXml(element);
    if (!m_effectName.empty())
        element.SetAttribute("effect", m_effectName.c_str());
    element.SetBool("play", m_play);
    if (!m_mask.empty())
        element.SetAttribute("mask", m_mask.c_str());
    if (m_resizeable)
        element.SetAttribute("resizeable", "1");
    if (m_scaleable)
        element.SetAttribute("scaleable", "1");
    if (m_transpose)
        element.SetAttribute("transpose", "1");
}

// The effect is listed under "gfx/particles/" plus its name; the mask path is listed as stored.
void engLayoutEffect::CollectResources(std::vector<String>& names)
{
    if (!m_effectName.empty())
        names.push_back("gfx/particles/" + m_effectName);
    if (!m_mask.empty())
        names.push_back(m_mask);
}

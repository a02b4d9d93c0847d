/*
 * A Spine skeleton element. m_data holds the skeleton data loaded from the path, and m_instance is
 * an animated instance made from it at precache and deleted at unprecache. The skin, colour, flip
 * and animation settings live in members. They are pushed to the instance by PrepareInstance when
 * it is made, or by each setter while it exists. OnUpdate advances the instance and OnDraw draws
 * its triangles. Transform, alpha and colour changes are passed on to it. Requests of
 * kRequestKindParam switch playback, and requests of the next kind name the animation.
 */
#include "eng/layout/engLayoutSpine.h"

#include <algorithm>

#include "eng/engGraphics.h"
#include "eng/engSpine.h"
#include "eng/layout/engTransform.h"
#include "platform/engine/Platform.h"

namespace {

bool SameText(const String& a, const char* b)
{
    // A null text is compared as an empty string.
    return Platform::string_compare(a.c_str(), b ? b : "", false) == 0;
}

}  // namespace

engLayoutSpine::engLayoutSpine()
{
    m_skipInFocusSearch = true;
    m_flags &= ~((1u << kFlagPointerHandling) | (1u << kFlagFreeSize) | (1u << kFlagConsumesClick));
}

engLayoutSpine::~engLayoutSpine()
{
    // The instance first: its skeleton refers to the data.
    delete m_instance;
    m_instance = nullptr;
    delete m_data;
    m_data = nullptr;
}

// ---- Preparing the instance ----------------------------------------------------

void engLayoutSpine::ApplyTransform(const engTransform& world)
{
    if (!m_instance)
        return;
    const vec2<float>& position = world.GetPosition();
    const vec2<float>& scale = world.GetScale();
    m_instance->SetPosition(position.x, position.y);
    // The instance takes a single scale, so the smaller axis is used: a scale of (2, 0.5) gives
    // 0.5.
    m_instance->SetScale(std::min(scale.x, scale.y));
    m_instance->SetAngle(world.GetAngle());
}

void engLayoutSpine::PrepareInstance()
{
    if (!m_instance)
        return;
    ApplyTransform(GetWorldTransform());
    m_instance->SetSkin(m_skinName);
    m_instance->SetColor(m_color);
    m_instance->SetFlip(m_flipX, m_flipY);
    // An animation is started only when play is on and a name is set, so an instance can exist
    // with no animation running.
    if (m_play && !m_animationName.empty())
        m_instance->SetAnimation(m_animationName, m_loop);
}

// ---- Added operations ---------------------------------------------------------------

void engLayoutSpine::SetSpine(const char* path)
{
    if (SameText(m_spineName, path))
        return;
    // Read before the instance is deleted. A new instance is made only when the object was
    // precached, and otherwise the next Precache makes it.
    const bool wasPrecached = IsPrecached();
    delete m_instance;
    m_instance = nullptr;
    delete m_data;
    m_data = nullptr;
    m_spineName = path ? path : "";
    m_data = new engSpineSkeletonData();
    // The data is loaded at once, even when not precached, so that OnPrecache has something to
    // build from.
    m_data->Load(m_spineName.c_str());
    if (wasPrecached) {
        m_data->Precache();
        m_instance = m_data->CreateInstance();
        PrepareInstance();
    }
}

void engLayoutSpine::SetAnimationName(const char* name)
{
    if (SameText(m_animationName, name))
        return;
    m_animationName = name ? name : "";
    if (!m_instance)
        return;
    // The old animation is always cleared. An empty new name, or play being off, leaves the
    // instance with none.
    m_instance->ClearAnimation();
    if (m_play && !m_animationName.empty())
        m_instance->SetAnimation(m_animationName, m_loop);
}

void engLayoutSpine::SetSkinName(const char* name)
{
    if (SameText(m_skinName, name))
        return;
    m_skinName = name ? name : "";
    if (m_instance)
        m_instance->SetSkin(m_skinName);
}

void engLayoutSpine::SetPlay(bool play)
{
    if (m_play == play)
        return;
    m_play = play;
    // When there is no instance only the flag is kept, and PrepareInstance applies it later.
    if (!IsPrecached() || !m_instance || m_animationName.empty())
        return;
    if (play)
        m_instance->SetAnimation(m_animationName, m_loop);
    else
        m_instance->ClearAnimation();
}

void engLayoutSpine::SetLoop(bool loop)
{
    if (m_loop == loop)
        return;
    m_loop = loop;
    // The loop setting is passed only when an animation starts, so a playing animation is
    // restarted to take it up.
    if (m_play) {
        SetPlay(false);
        SetPlay(true);
    }
}

void engLayoutSpine::SetFlip(bool flipX, bool flipY)
{
    m_flipX = flipX;
    m_flipY = flipY;
    if (m_instance)
        m_instance->SetFlip(flipX, flipY);
}

// ---- Replaced operations ----------------------------------------------------------

int32_t engLayoutSpine::OnPrecache()
{
    if (!m_data || !m_data->Precache())
        return 0;
    // An instance left from an earlier precache is replaced, not kept.
    delete m_instance;
    m_instance = m_data->CreateInstance();
    if (!m_instance)
        return 0;
    PrepareInstance();
    return 1;
}

int32_t engLayoutSpine::OnUnprecache()
{
    delete m_instance;
    m_instance = nullptr;
    if (m_data)
        m_data->Unprecache();
    return 1;
}

void engLayoutSpine::OnUpdate(float dt)
{
    if (!m_instance)
        return;
    m_instance->Update(dt);
    // A non-looping run that has ended is cleared and reported with false. m_play stays true, so
    // setting play to true again does nothing until it is set to false first.
    if (m_stopAtEnd && m_play && m_instance->GetAnimationState() && !m_instance->IsAnimating()) {
        // A run that has ended: reported once, the play flag stays.
        m_instance->ClearAnimation();
        FireEvent(kRequestKindParam, engVariant(false), nullptr);
    }
}

void engLayoutSpine::OnTransformUpdated()
{
    // Called while the world transform is rebuilt: read it as it stands.
    ApplyTransform(m_world);
}

void engLayoutSpine::OnDraw()
{
    if (m_instance)
        engGraphics::Instance()->DrawColoredTriangles(m_instance->GetDrawnTriangles());
}

void engLayoutSpine::OnAlphaChanged()
{
    // The colour given to the instance comes from GetDrawColor, so it is set again whenever alpha
    // or colour changes.
    if (m_instance)
        m_instance->SetColor(GetDrawColor());
}

void engLayoutSpine::OnColorChanged()
{
    if (m_instance)
        m_instance->SetColor(GetDrawColor());
}

void engLayoutSpine::OnRequest(const engLayoutRequest& request)
{
    if (request.kind == kRequestKindParam) {
        bool play = false;
        if (request.value.ToBool(play))
            SetPlay(play);
        else
            FireEvent(kRequestKindParam, engVariant(m_play), nullptr);
    } else if (request.kind == kRequestKindParam + 1) {
        String name;
        if (request.value.ToString(name))
            SetAnimationName(name.c_str());
    }
}

// ---- XML -------------------------------------------------------------------------------

void engLayoutSpine::ReadXml(const engXmlNode& element)
{
    engLayoutObject::ReadXml(element);
    String text;
    if (element.GetAttribute("spine", text))
        SetSpine(text.c_str());
    // Read after "spine", so that an instance made by SetSpine receives the name.
    if (element.GetAttribute("anim", text))
        SetAnimationName(text.c_str());
    if (element.GetAttribute("skin", text))
        SetSkinName(text.c_str());
    int value = 0;
    if (element.GetInt("play", value))
        m_play = value != 0;
    if (element.GetInt("loop", value))
        m_loop = value != 0;
    if (element.GetInt("stop", value))
        m_stopAtEnd = value != 0;
    int fx = 0, fy = 0;
    if (element.GetVec2i("flip", fx, fy)) {
        // Only positive numbers turn a flip on.
        m_flipX = fx > 0;
        m_flipY = fy > 0;
    }
}

void engLayoutSpine::WriteXml(engXmlNode& element)
{
    engLayoutObject::WriteXml(element);
    if (!m_spineName.empty())
        element.SetAttribute("spine", m_spineName.c_str());
    if (!m_animationName.empty())
        element.SetAttribute("anim", m_animationName.c_str());
    if (!m_skinName.empty())
        element.SetAttribute("skin", m_skinName.c_str());
    if (m_play)
        element.SetInt("play", 1);
    // loop is always written, and stop only when it is off, so a file without "stop" keeps the
    // member's default.
    element.SetInt("loop", m_loop ? 1 : 0);
    if (!m_stopAtEnd)
        element.SetInt("stop", 0);
    if (m_flipX || m_flipY)
        element.SetVec2i("flip", m_flipX ? 1 : 0, m_flipY ? 1 : 0);
}

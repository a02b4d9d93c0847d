/*
 * A slider element: a track picture in slot 0 and a thumb picture in slot 1, with a value from 0
 * to 1 that sets where the thumb sits along the track. UpdateThumb turns the value into a cached
 * world position for the thumb. It runs again whenever the value, the dead zone, the transform or
 * the picture sizes change, and OnDraw only reads that cache. A press of button 0 starts a drag.
 * Pointer moves during the drag feed DragToPointer, and a release, or the button found up in
 * OnUpdate, ends it. Value changes made by the user are raised as kRequestKindParam events.
 */
#include "eng/layout/engLayoutSlider.h"

#include <algorithm>
#include <cmath>

#include "eng/engInput.h"

engLayoutSlider::engLayoutSlider() : engLayoutImageHolder(2, 0)
{
    m_resize = false;
    m_resizeLocked = true;
}

void engLayoutSlider::SetDeadZone(int32_t deadZone)
{
    const int32_t half = static_cast<int32_t>(m_size.x / 2.0f);
    // The upper bound is half the width, truncated: a width of 51 gives 25. A negative argument
    // becomes 0.
    const int32_t d = std::clamp(deadZone, 0, std::max(0, half));
    if (d == m_deadZone)
        return;
    m_deadZone = d;
    UpdateThumb();
}

bool engLayoutSlider::SetValue(float value)
{
    if (value == m_value)
        return false;
    m_value = std::clamp(value, 0.0f, 1.0f);
    UpdateThumb();
    return true;
}

void engLayoutSlider::SetValueAndNotify(float value)
{
    if (!SetValue(value))
        return;
    FireEvent(kRequestKindParam, engVariant(m_value), nullptr);
}

void engLayoutSlider::UpdateThumb()
{
    const float W = m_size.x;
    // Centre of the thumb in local x. Example: width and track 200, thumb 20, dead zone 10. Value
    // 0 gives -90 + 10 = -80, value 0.5 gives 0, and value 1 gives 160 - 80 = 80.
    const float x = static_cast<float>(m_trackWidth - 2 * m_deadZone - m_thumbWidth) * m_value +
                    (static_cast<float>(m_thumbWidth) - W) / 2.0f + static_cast<float>(m_deadZone);
    // Stored in world space, so OnDraw needs no transform of its own.
    m_thumbPos = GetWorldMatrix().Transform(vec2<float>(x, 0.0f));
}

void engLayoutSlider::DragToPointer()
{
    const vec2<float> local = WorldToLocal(vec2<float>(static_cast<float>(m_pointer.x), static_cast<float>(m_pointer.y)));
    const int a = static_cast<int>(m_size.x) - 2 * m_deadZone - m_thumbWidth;
    // Shifts the local x from the centre to the left end of the usable span. Example: a = 160 and
    // local x 40 give c = 120, so the value is 0.75.
    const int c = a / 2 + static_cast<int>(std::floor(local.x + 0.5f));
    float value;
    if (c < 0)
        value = 0.0f;
    else if (c > a || a <= 0)
        value = c > 0 ? 1.0f : 0.0f;
    else
        value = static_cast<float>(c) / static_cast<float>(a);
    SetValueAndNotify(value);
}

int32_t engLayoutSlider::OnInit()
{
    // Raises the starting value so that listeners see it before the first user change.
    FireEvent(kRequestKindParam, engVariant(m_value), nullptr);
    return 1;
}

void engLayoutSlider::OnDraw()
{
    ApplyDrawColor();
    DrawImage(0, vec2<float>(0.0f, 0.0f));
    engImage& thumb = GetSlot(1).image;
    thumb.Draw(m_thumbPos, 360.0f - GetAngle(), GetScale(), 0);
}

void engLayoutSlider::OnUpdate(float dt)
{
    (void)dt;
    // Ends the drag whenever button 0 is found up, so a release that never reaches OnClick still
    // ends it and raises Unclick.
    if (m_dragging && !engInput::Instance()->IsButtonDown(0)) {
        m_dragging = 0;
        FireEvent(kRequestEvent, engVariant("Unclick"), nullptr);
    }
}

void engLayoutSlider::OnPointerEvent(int32_t kind, int32_t x, int32_t y)
{
    // Only move and drag kinds carry a position worth keeping. The value follows it only while a
    // drag is in progress.
    if (kind != engInput::kMove && kind != engInput::kDrag)
        return;
    m_pointer = vec2<int>(x, y);
    if (m_dragging)
        DragToPointer();
}

void engLayoutSlider::OnClick(int32_t button, bool pressed)
{
    if (button != 0)
        return;
    if (pressed) {
        m_dragging = 1;
        DragToPointer();
        FireEvent(kRequestEvent, engVariant("Click"), nullptr);
    } else {
        m_dragging = 0;
        FireEvent(kRequestEvent, engVariant("Unclick"), nullptr);
    }
}

void engLayoutSlider::OnTransformUpdated()
{
    engLayoutImageHolder::OnTransformUpdated();
    UpdateThumb();
}

int32_t engLayoutSlider::OnPrecache()
{
    if (!engLayoutImageHolder::OnPrecache())
        return 0;
    const vec2<int> track = GetSlot(0).image.GetSize();
    const vec2<int> thumb = GetSlot(1).image.GetSize();
    m_trackWidth = track.x;
    m_trackHeight = track.y;
    m_thumbWidth = thumb.x;
    m_thumbHeight = thumb.y;
    // A thumb taller than the track makes the object as tall as the thumb. The offset centres the
    // track: a track 10 high and a thumb 20 high give an offset of 5.
    if (m_trackHeight >= m_thumbHeight) {
        m_offset = 0;
    } else {
        SetSize(static_cast<float>(m_trackWidth), static_cast<float>(m_thumbHeight));
        m_offset = (m_thumbHeight - m_trackHeight) / 2;
    }
    UpdateThumb();
    return 1;
}

void engLayoutSlider::OnRequest(const engLayoutRequest& request)
{
    if (request.kind != kRequestKindParam)
        return;
    float v = 0.0f;
    // A value that is not a float gets the current value raised back, as a reply.
    if (request.value.ToFloat(v))
        SetValue(v);
    else
        FireEvent(kRequestKindParam, engVariant(m_value), nullptr);
}

void engLayoutSlider::ReadXml(const engXmlNode& element)
{
    engLayoutImageHolder::ReadXml(element);
    element.GetFloat("value", m_value);
    element.GetInt("offset", m_offset);
    element.GetInt("deadzone", m_deadZone);
}

void engLayoutSlider::WriteXml(engXmlNode& element)
{
    engLayoutImageHolder::WriteXml(element);
    // Zero values are left out, so a default slider writes none of its three attributes.
    if (m_value > 0.0f)
        element.SetFloat("value", m_value);
    if (m_offset > 0)
        element.SetInt("offset", m_offset);
    if (m_deadZone > 0)
        element.SetInt("deadzone", m_deadZone);
}

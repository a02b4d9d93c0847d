// The "slider" kind: a track picture (slot 0) with a thumb picture (slot 1)
// that the user drags along the track. It holds a value from 0 to 1,
// raises event 9 with it when the user changes it, and "Click" and
// "Unclick" for the press and the release.
#pragma once

#include <cstdint>

#include "eng/layout/engLayoutImageHolder.h"

class engLayoutSlider : public engLayoutImageHolder {
public:
    engLayoutSlider();
    ~engLayoutSlider() override = default;

    virtual void SetTrackImage(const char* name) { SetImage(name, 0); }
    virtual const char* GetTrackImage() const { return GetSlot(0).name.c_str(); }
    virtual void SetThumbImage(const char* name) { SetImage(name, 1); }
    virtual const char* GetThumbImage() const { return GetSlot(1).name.c_str(); }
    // Held to 0 .. half the object's width.
    virtual void SetDeadZone(int32_t deadZone);
    virtual int32_t GetDeadZone() const { return m_deadZone; }
    // SetValue, and event 9 when it took a new value.
    virtual void SetValueAndNotify(float value);
    // Clamped to 0..1; false when the value was already that.
    virtual bool SetValue(float value);
    virtual float GetValue() const { return m_value; }
    virtual void UpdateThumb();
    // The value under the last pointer position.
    virtual void DragToPointer();

    int32_t OnInit() override;
    void OnDraw() override;
    void OnUpdate(float dt) override;
    void OnPointerEvent(int32_t kind, int32_t x, int32_t y) override;
    void OnClick(int32_t button, bool pressed) override;
    void OnTransformUpdated() override;
    int32_t OnPrecache() override;
    void OnRequest(const engLayoutRequest& request) override;
    void ReadXml(const engXmlNode& element) override;
    void WriteXml(engXmlNode& element) override;

    vec2<float> GetThumbPos() const { return m_thumbPos; }
    bool IsDragging() const { return m_dragging != 0; }
    int32_t GetOffset() const { return m_offset; }

private:
    int32_t m_trackWidth = 0;
    int32_t m_trackHeight = 0;
    int32_t m_thumbWidth = 0;
    int32_t m_thumbHeight = 0;
    int32_t m_offset = 0;
    int32_t m_deadZone = 0;
    vec2<float> m_thumbPos;
    vec2<int> m_pointer;
    float m_value = 0.0f;
    int32_t m_dragging = 0;
};

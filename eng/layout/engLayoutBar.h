// The "bar" kind: a progress bar of three pictures with the same frame
// layout: the background (slot 0), the fill (slot 1) and the second fill
// (slot 2). The value (0 to 1) swaps the background's pieces to the fill
// picture up to the fill edge; a second value shows the difference between
// two amounts in the second fill; an optional sprite rides on the edge.
#pragma once

#include <cstdint>

#include "core/BaseString.h"
#include "eng/layout/engLayoutImageHolder.h"

class engSprite;

class engLayoutBar : public engLayoutImageHolder {
public:
    engLayoutBar();
    ~engLayoutBar() override;

    // Clamped to 0..1.
    virtual void SetValue(float value);
    virtual float GetValue() const { return m_value; }
    virtual void SetSecondValue(float value);
    virtual float GetSecondValue() const { return m_secondValue; }
    virtual void SetDeadZone(int32_t deadZone);
    virtual int32_t GetDeadZone() const { return m_deadZone; }

    // The sprite on the fill edge: an animation when the picture has a
    // sprite-sheet description, else a plain sprite.
    void SetAnim(const char* name);
    const String& GetAnim() const { return m_animName; }
    engSprite* GetAnimSprite() const { return m_anim; }
    // Gives the quads left of the fill edge of fraction f the texture.
    void ApplyFill(float f, int32_t handle);
    // The fill edge of fraction f in local x.
    float FillEdge(float f, float spriteWidth) const;

    void OnUpdate(float dt) override;
    void OnDraw() override;
    void OnRequest(const engLayoutRequest& request) override;
    void RebuildQuads() override;
    void ReadXml(const engXmlNode& element) override;
    void WriteXml(engXmlNode& element) override;

private:
    float m_value = 0.0f;
    float m_secondValue = 0.0f;
    int32_t m_deadZone = 0;
    String m_animName;
    engSprite* m_anim = nullptr;
};

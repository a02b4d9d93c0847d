// The "effect" kind: a particle effect placed in a screen. It plays once or
// until stopped, follows its object's position, angle and (optionally)
// scale, can take the object's size as its emission shape, and reports with
// event 9 (false) when it has finished.
#pragma once

#include <cstdint>

#include "core/BaseString.h"
#include "eng/layout/engLayoutObject.h"

class engParticleEmitterRef;

class engLayoutEffect : public engLayoutObject {
public:
    engLayoutEffect();
    ~engLayoutEffect() override;

    virtual void SetEffect(const char* name);
    virtual const char* GetEffect() const { return m_effectName.c_str(); }
    virtual void SetMask(const char* mask) { m_mask = mask ? mask : ""; }
    virtual const char* GetMask() const { return m_mask.c_str(); }
    // Without an effect nothing changes.
    virtual void SetPlay(bool play);
    virtual bool IsPlaying() const { return m_play; }
    virtual void SetResizeable(bool resizeable);
    virtual bool IsResizeable() const { return m_resizeable; }
    virtual void SetScaleable(bool scaleable);
    virtual bool IsScaleable() const { return m_scaleable; }
    virtual void SetTranspose(bool transpose) { m_transpose = transpose; }
    virtual bool IsTranspose() const { return m_transpose; }

    void OnUpdate(float dt) override;
    void OnTransformUpdated() override;
    void OnDraw() override;
    int32_t OnPrecache() override;
    int32_t OnUnprecache() override;
    void OnAlphaChanged() override;
    void OnColorChanged() override;
    void OnRequest(const engLayoutRequest& request) override;
    void ReadXml(const engXmlNode& element) override;
    void WriteXml(engXmlNode& element) override;
    void CollectResources(std::vector<String>& names) override;

    engParticleEmitterRef* GetEffectObject() const { return m_effect; }
    bool IsStartPending() const { return m_startPending; }

private:
    void DeleteEffect();
    float EffectAlpha() const;

    bool m_play = true;
    bool m_startPending = false;
    bool m_resizeable = false;
    bool m_scaleable = false;
    bool m_transpose = false;
    String m_effectName;
    String m_mask;
    engParticleEmitterRef* m_effect = nullptr;
};

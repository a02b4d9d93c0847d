// The layout kind "spine": one Spine skeleton inside a screen, with a skin,
// an animation played once or looping, mirroring, and the object's colour,
// position, scale and angle. The skeleton is loaded when the object is
// precached and advanced every update.
//
//     <obj class="spine" name="hero" var="hero" spine="spine/hero.json"
//          anim="wave" play="1" loop="0" skin="red" flip="1|0"/>
//
// When a non-looping animation has finished (and "stop" is not 0) the
// animation is cleared and the object raises event 9 with the value false,
// once per run. Requests: kind 9 with a bool starts or stops playing (any
// other value raises event 9 with the play flag); kind 10 with a text
// switches the animation.
#pragma once

#include "core/BaseString.h"
#include "eng/layout/engLayoutObject.h"

class engSpineInstance;
class engSpineSkeletonData;
class engTransform;

class engLayoutSpine : public engLayoutObject {
public:
    engLayoutSpine();
    ~engLayoutSpine() override;

    // ---- Replaced operations ------------------------------------------------------
    void ReadXml(const engXmlNode& element) override;
    void WriteXml(engXmlNode& element) override;
    void OnUpdate(float dt) override;
    void OnTransformUpdated() override;
    void OnDraw() override;
    int32_t OnPrecache() override;
    int32_t OnUnprecache() override;
    void OnAlphaChanged() override;
    void OnRequest(const engLayoutRequest& request) override;
    void OnColorChanged() override;

    // ---- Added operations -----------------------------------------------------------
    // The skeleton's JSON path; a new path replaces the data and, when the
    // object is precached, loads it at once.
    virtual void SetSpine(const char* path);
    virtual const char* GetSpine() const { return m_spineName.c_str(); }
    virtual void SetAnimationName(const char* name);
    virtual const char* GetAnimationName() const { return m_animationName.c_str(); }
    virtual void SetSkinName(const char* name);
    virtual const char* GetSkinName() const { return m_skinName.c_str(); }
    virtual void SetPlay(bool play);
    virtual bool IsPlaying() const { return m_play; }
    // Restarts a playing animation with the new flag.
    virtual void SetLoop(bool loop);
    virtual bool IsLooping() const { return m_loop; }

    void SetFlip(bool flipX, bool flipY);
    bool GetFlipX() const { return m_flipX; }
    bool GetFlipY() const { return m_flipY; }
    void SetStopAtEnd(bool stop) { m_stopAtEnd = stop; }
    bool GetStopAtEnd() const { return m_stopAtEnd; }
    // Null unless precached with a skeleton that loaded.
    engSpineInstance* GetInstance() const { return m_instance; }
    engSpineSkeletonData* GetSkeletonData() const { return m_data; }

private:
    void PrepareInstance();
    void ApplyTransform(const engTransform& world);

    engSpineInstance* m_instance = nullptr;
    engSpineSkeletonData* m_data = nullptr;
    String m_spineName;
    String m_animationName;
    bool m_play = false;
    bool m_loop = true;
    String m_skinName;
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_stopAtEnd = true;
};

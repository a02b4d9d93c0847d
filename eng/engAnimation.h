// A sprite that cycles through frames with their own durations: forwards,
// forwards and back, or in a given order; endlessly or until told to
// finish. The sprite's resource is always the frame shown, owned by the
// frame list. LoadAnimation makes either a plain sprite or, when a sprite
// sheet description lies next to the image, an animation of its frames.
#pragma once

#include <cstdint>
#include <vector>

#include "core/BaseString.h"
#include "eng/engSprite.h"

struct engAnimationFrame {
    engAbstractResource* resource = nullptr;  // owned
    float duration = 0.0f;                    // seconds
};

class engAnimation : public engSprite {
public:
    enum Mode : int32_t { kForward = 0, kForwardAndBack = 1, kCustom = 2 };
    enum EndMode : int32_t { kEndOnFirst = 0, kEndOnLast = 1 };
    // Frame duration of sprite sheets without one.
    static constexpr float kDefaultSheetFrameTime = 0.033333335f;

    engAnimation() = default;
    ~engAnimation() override;

    // When initialised: nothing is shown any more, every frame resource is
    // released and deleted and the frame list emptied (the order stays).
    void Release() override;
    bool Precache() override;
    void Unprecache() override;
    // AddFrame(resource, 1 s).
    void SetResource(engAbstractResource* resource) override;
    void Update(float dt) override;

    // Stops, then starts from the first element of the order and, for a
    // start time above 0, runs Update with it. Nothing with an empty order.
    virtual void Play(float startTime);
    // finish != 0: the current cycle plays to its end; 0: stops at once
    // and shows the first frame.
    virtual void Stop(int finish);
    virtual void SetPaused(int paused);
    // Modes 0 and 1 rebuild the order; mode 2 takes a copy of the given
    // order (indices outside the frame list are left out); then Stop(0).
    virtual void SetMode(int mode, int endMode, const std::vector<int32_t>* order);
    // Takes ownership of an initialised resource; false (the caller keeps
    // it) for null or one that is not initialised.
    virtual bool AddFrame(engAbstractResource* resource, float duration);
    // A new image of the name as a frame; false when it cannot be loaded.
    virtual bool AddFrame(const WString& name, float duration);
    virtual bool AddFrame(const char* utf8Name, float duration);

    int GetMode() const { return m_mode; }
    int GetEndMode() const { return m_endMode; }
    const std::vector<int32_t>& GetOrder() const { return m_order; }
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    const engAnimationFrame& GetFrame(int index) const { return m_frames[static_cast<size_t>(index)]; }
    int GetPosition() const { return m_position; }
    // The frame shown (order[position]).
    int GetFrameIndex() const { return m_frameIndex; }
    float GetTimeLeft() const { return m_timeLeft; }
    float GetElapsed() const { return m_elapsed; }
    int GetRepeat() const { return m_repeat; }
    bool IsPlaying() const { return m_playing != 0; }
    bool IsPaused() const { return m_paused != 0; }

private:
    void RebuildOrder();
    void Show(engAbstractResource* resource) { m_resource = resource; }
    // The position at which a cycle ends: forward-and-back orders repeat
    // their first frame as their last element, so their cycle ends on it;
    // any other order ends after its last element.
    int CycleEnd() const;
    float CycleTime() const;
    float DurationAt(int position) const;

    int32_t m_mode = kForward;
    int32_t m_endMode = kEndOnFirst;
    std::vector<int32_t> m_order;
    std::vector<engAnimationFrame> m_frames;
    int32_t m_position = 0;
    int32_t m_frameIndex = 0;
    float m_timeLeft = 0.0f;
    float m_elapsed = 0.0f;
    int32_t m_repeat = -1;
    int32_t m_playing = 0;
    int32_t m_paused = 0;
};

// A plain sprite of the image, or an animation of its frames when
// "<name>.txt" describes a sprite sheet (frame width, height, count and an
// optional duration). Null when anything fails; the caller owns the result.
engSprite* LoadAnimation(const WString& name);

// Running particle effects and their cache.
//
// engParticleManager loads effect descriptions from "gfx/particles/" once
// per name and owns the pool that every particle record comes from.
// engParticleEmitterRef is one running effect made from a description: it
// simulates at a fixed 30 steps a second (at most one step per Update),
// keeps one live list per particle system and draws each particle as one
// textured quad.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/BaseString.h"
#include "core/Color.h"
#include "core/Geometry.h"
#include "core/HashString.h"
#include "eng/engParticleEmitter.h"
#include "eng/engQuad.h"
#include "eng/engResource.h"

class engImage;

// One particle; records come only from the manager's pool and are reused
// without construction.
struct engParticle {
    int32_t life;
    float rotation;
    float x, y;
    float velocityX, velocityY;
    float direction;
    float weightAccumulator;
    float motionRandom;
    int32_t red, green, blue, alpha;
    float baseSizeX, baseSizeY;
    float sizeX, sizeY;
    float weight;
    float spin;
    float age;
    float ageStep;
    int32_t frame;
    int32_t frameTick;
    engQuad quad;
    int32_t finalAlpha;
    engParticle* next;
};

class engParticleEmitterRef : public engAbstractResource {
public:
    enum State : int32_t { kStopped = 0, kPlaying = 1, kPaused = 2, kStopping = 3 };

    // One particle system of the description while it runs.
    struct SystemState {
        struct Frame {
            int32_t x = 0, y = 0, w = 0, h = 0;
        };
        engParticleSystem* system = nullptr;
        float accumulator = 0.0f;
        engImage* image = nullptr;  // owned
        engParticle* first = nullptr;
        engParticle* last = nullptr;
        int32_t count = 0;
        int32_t peakCount = 0;
        int32_t frameCount = 0;
        int32_t frameWidth = 0;
        int32_t frameHeight = 0;
        std::vector<Frame> frames;
    };

    // Steps of 1/30 s.
    static constexpr float kStepTime = 0.033333335f;
    // Preload steps read from a description are held to this.
    static constexpr int kMaxPreloadSteps = 3000;
    // Frame counts read from frame files are held to this.
    static constexpr int kMaxFrames = 4096;

    explicit engParticleEmitterRef(engParticleEmitter* description);
    ~engParticleEmitterRef() override;
    engParticleEmitterRef(const engParticleEmitterRef&) = delete;
    engParticleEmitterRef& operator=(const engParticleEmitterRef&) = delete;

    void Release() override;
    bool Precache() override;
    void Unprecache() override;
    // The colour rules: the gradient entries at an age, with the tint and
    // the visibility channels applied, each channel within 0..255.
    virtual int GetParticleAlpha(float age, const engParticleSystem& system) const;
    virtual TBaseColor<int> GetParticleColor(float age, const engParticleSystem& system) const;

    // Starts (or restarts) at a point; false without a description.
    bool Start(const vec2<float>& point);
    void Stop();
    // Ends emission and fades out over the given number of steps.
    void StopEmitting(int frames);
    void Update(float dt);
    void Move(const vec2<float>& delta);
    void SetAngle(float degrees);
    void SetScale(float x, float y);
    void SetScale(float s) { SetScale(s, s); }
    void SetAlpha(float alpha);
    void SetTint(const TBaseColor3<int>& colour);
    void Recolor();
    void Draw();
    // Through a 2x3 affine matrix: x' = m0 x + m1 y + m2, y' = m3 x + m4 y + m5.
    void Draw(const float matrix[6]);

    // One simulation step; Update and Start run it.
    void Step();

    engParticleEmitter* GetDescription() const { return m_description; }
    const std::vector<SystemState>& GetSystemStates() const { return m_systems; }
    int GetLiveCount() const { return m_liveCount; }
    int GetPeakLiveCount() const { return m_peakLiveCount; }
    int GetFrame() const { return m_frame; }
    float GetAlpha() const { return m_alpha; }
    float GetAngle() const { return m_angle; }
    vec2<float> GetScale() const { return vec2<float>(m_scaleX, m_scaleY); }
    const TBaseColor3<int>& GetTint() const { return m_tint; }
    int GetStopLength() const { return m_stopLength; }
    int GetStopCounter() const { return m_stopCounter; }

    // Read and written directly by owners.
    int32_t state = kStopped;
    vec2<float> position;
    vec2<float> previousPosition;
    float shapeWidth = 50.0f;
    float shapeHeight = 50.0f;
    int32_t useShapeChannels = 1;

private:
    void BuildSystemStates();
    void SetUpImage(SystemState& s);
    void BuildFrames(SystemState& s);
    void ReturnParticles(SystemState& s);
    void RebuildQuads();
    void BuildQuad(const SystemState& s, engParticle& p) const;
    void DrawStates(const float* matrix);

    // The simulation.
    struct StepFactors {
        float zoom, motion, weight, velocity, size, spin, life, number;
    };
    void UpdateParticles(SystemState& s, const StepFactors& f, float fade);
    void Emit(SystemState& s, const StepFactors& f, float fade);
    void EmitParticles(SystemState& s, int count);
    void EmitShape(SystemState& s, const vec2<float>& point);
    void SpawnParticle(SystemState& s, const vec2<float>& point, float offset);

    float m_time = 0.0f;
    float m_lastStepTime = 0.0f;
    int32_t m_frame = 0;
    int32_t m_stopLength = 0;
    int32_t m_stopCounter = 0;
    float m_alpha = 1.0f;
    float m_angle = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    TBaseColor3<int> m_tint;
    uint8_t m_transformDirty = 1;
    float m_transform[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::vector<SystemState> m_systems;
    int32_t m_liveCount = 0;
    int32_t m_peakLiveCount = 0;
    engParticleEmitter* m_description = nullptr;
    uint8_t m_quadsDirty = 0;
};

class engParticleManager {
public:
    static constexpr int kBlockSize = 512;
    // The pool never holds more records than this.
    static constexpr int kMaxRecords = 256 * kBlockSize;

    static engParticleManager* Instance();

    // The index of the description of a name ("fire" and "fire.xml" are one
    // name), loading it on first request; -1 when it cannot be loaded.
    int LoadEmitter(const String& name);
    // A new running effect of the name, or null; the caller owns it.
    engParticleEmitterRef* CreateEmitter(const String& name);
    engParticleEmitter* GetDescription(int index) const;
    int GetDescriptionCount() const { return static_cast<int>(m_descriptions.size()); }

    // Adds one block of records to the free list; false when no more can be had.
    bool GrowPool();
    // A record from the free list, growing the pool when it is empty; null
    // when the pool cannot grow.
    engParticle* TakeParticle();
    void GiveParticle(engParticle* p);

    const String& GetFolder() const { return m_folder; }
    float GetDensity() const { return m_density; }
    void SetDensity(float density) { m_density = density; }
    int GetAllocated() const { return m_allocated; }
    int GetFreeCount() const { return m_freeCount; }

    // Deletes every description (running effects lose theirs). For the end
    // of a run and between tests.
    void Clear();

private:
    engParticleManager();

    String m_folder;
    float m_density = 1.0f;
    std::vector<engParticleEmitter*> m_descriptions;
    std::map<HashStringBase<32>, int32_t> m_nameIndex;
    std::vector<engParticle*> m_blocks;
    int32_t m_allocated = 0;
    int32_t m_freeCount = 0;
    engParticle* m_freeList = nullptr;
};

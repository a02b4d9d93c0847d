// Particle effect descriptions: the emitter-wide settings and channels, and
// one or more particle systems, each describing one kind of particle. Every
// time-varying quantity is a channel: a piecewise-linear curve with a
// permitted value range, optionally with a random variation curve and a
// curve over the particle's life.
//
// The x of emitter channels and of the value and variation curves is the
// running emitter's step number; the x of over-life curves is the
// particle's age, 0 at birth and below 1 at death.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "core/BaseString.h"
#include "core/Color.h"
#include "eng/engXml.h"

class engParticleEmitter;
class engParticleEmitterRef;

class engParticleCurve {
public:
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };
    struct Range {
        float min = 0.0f;
        float max = 0.0f;
    };

    // The y at x: 0 without points, the only y with one, linear between the
    // two points around x, and the last point's y outside them.
    float Evaluate(float x) const;
    // Adds a point through the insertion transform. Inside the span of a
    // curve of two or more points the curve's own value replaces y, so the
    // shape does not change.
    void InsertPoint(float x, float y);
    // Adds a point through the insertion transform, keeping its y; returns
    // its index after sorting.
    int AddPoint(float x, float y);
    // Empties the curve, then reads the "Point" children of the child
    // element `name` (y clamped into the range). False when there is no such
    // element; the curve is then empty.
    bool Load(const engXmlNode& node, const char* name, const Range& range);
    void Save(engXmlNode& node, const char* name) const;
    void Clear();

    std::vector<Point> points;
    float insertScaleX = 1.0f;
    float insertScaleY = 1.0f;
    float insertOffsetX = 0.0f;
    float insertOffsetY = 0.0f;
    int32_t selected = -1;

private:
    // Bubble sort by ascending x; `tracked` and the selection follow their
    // points. Returns the tracked index.
    int Sort(int tracked);
};

class engParticleSystem {
public:
    class Channel1 {
    public:
        explicit Channel1(engParticleCurve::Range valueRange = {}) : valueRange(valueRange) {}
        virtual ~Channel1() = default;
        virtual float Value(int frame) const;
        virtual float RandomValue(int frame) const;
        virtual void Save(engXmlNode& node, const char* name) const;
        virtual bool Load(const engXmlNode& node, const char* name);

        engParticleCurve value;
        engParticleCurve::Range valueRange;
    };

    class Channel2 : public Channel1 {
    public:
        Channel2(engParticleCurve::Range valueRange = {}, engParticleCurve::Range variationRange = {})
            : Channel1(valueRange), variationRange(variationRange)
        {
        }
        float Value(int frame) const override;
        float RandomValue(int frame) const override;
        void Save(engXmlNode& node, const char* name) const override;
        bool Load(const engXmlNode& node, const char* name) override;

        engParticleCurve variation;
        engParticleCurve::Range variationRange;
    };

    class Channel3 : public Channel2 {
    public:
        Channel3(engParticleCurve::Range valueRange = {}, engParticleCurve::Range variationRange = {},
                 engParticleCurve::Range overLifeRange = {})
            : Channel2(valueRange, variationRange), overLifeRange(overLifeRange)
        {
        }
        void Save(engXmlNode& node, const char* name) const override;
        // True only when the value, variation and over-life curves were all
        // read. A missing over-life element keeps the over-life curve.
        bool Load(const engXmlNode& node, const char* name) override;
        float OverLife(float age) const { return overLife.Evaluate(age); }

        engParticleCurve overLife;
        engParticleCurve::Range overLifeRange;
    };

    static constexpr int kGradientSize = 500;

    template <class T>
    class Gradient {
    public:
        struct Key {
            T value{};
            float time = 0.0f;
        };
        virtual ~Gradient() = default;
        virtual void Bake() = 0;

        std::vector<Key> keys;
        T baked[kGradientSize]{};
        int32_t repeat = 0;
        int32_t type = 0;
    };

    class ColorGradient : public Gradient<TBaseColor3<int>> {
    public:
        virtual TBaseColor3<int> Get(int index) const;
        void Bake() override;
    };

    class AlphaGradient : public Gradient<unsigned char> {
    public:
        AlphaGradient() { type = 1; }
        virtual unsigned char Get(int index) const;
        void Bake() override;
    };

    enum AngleType : int32_t { kAngleAlign = 0, kAngleRandom = 1, kAngleSpecify = 2 };

    engParticleSystem(engParticleEmitter* owner, const String& name);
    virtual ~engParticleSystem() = default;
    engParticleSystem(const engParticleSystem&) = delete;
    engParticleSystem& operator=(const engParticleSystem&) = delete;

    virtual void Read(const engXmlNode& element);
    virtual void ReadColors(const engXmlNode& element);

    engParticleEmitter* owner = nullptr;
    String name;
    String texture;  // lower case, without ".png"
    int32_t drawOffsetX = 0, drawOffsetY = 0;
    int32_t angleType = kAngleSpecify;
    int32_t angleRange = 0;
    int32_t angleOffset = 0;
    int32_t keepAlign = 0;
    float specifiedAngle = 0.0f;
    int32_t intense = 0;
    int32_t singleParticle = 0;
    int32_t refPointX = 0, refPointY = 0;
    int32_t animated = 0;
    int32_t randomStartFrame = 0;
    int32_t animSpeed = 0;
    int32_t maxNumber = 0;
    int32_t uniformSize = 1;

    Channel1 visibility;
    Channel2 life;
    Channel2 number;
    Channel3 sizeX;
    Channel3 sizeY;
    Channel3 velocity;
    Channel3 weight;
    Channel3 spin;
    Channel3 motionRand;

    AlphaGradient alphaGradient;
    ColorGradient colorGradient;
};

class engParticleEmitter {
public:
    enum Shape : int32_t {
        kShapePoint = 0,
        kShapeLine = 1,
        kShapeCircle = 2,
        kShapeArea = 3,
        kShapeEllipse = 4,
        kShapeImage = 5,
        kShapeAreaHollow = 6,
        kShapeCount = 7,
    };
    enum Channel : int {
        kLife,
        kNumber,
        kSize,
        kVelocity,
        kWeight,
        kSpin,
        kMotionRand,
        kZoom,
        kVisibility,
        kTintStrength,
        kEmissionAngle,
        kEmissionRange,
        kAngle,
        kX,
        kY,
        kChannelCount,
    };
    // The element names of the channels, in channel order.
    static const char* const kChannelNames[kChannelCount];
    static const char* const kShapeNames[kShapeCount];
    // Counts of emission points read from files are held to this.
    static constexpr int kMaxPoints = 1024;

    engParticleEmitter();
    virtual ~engParticleEmitter();
    engParticleEmitter(const engParticleEmitter&) = delete;
    engParticleEmitter& operator=(const engParticleEmitter&) = delete;

    // Reads the root element of an effect file. Without a "Shape" element
    // only the root's attributes and the tint are read.
    virtual void Read(const engXmlNode& root);
    // A new running effect of this description; the caller owns it.
    engParticleEmitterRef* CreateEmitter();

    String name;
    String group;
    int32_t shape = kShapePoint;
    TBaseColor3<int> tint;
    int32_t framesToPreload = 0;
    int32_t lifetime = 0;  // steps; 0 unlimited
    int32_t in = 1, out = 1, emitAtPoints = 0;
    int32_t points = 1, pointsBy = 1;
    engParticleSystem::Channel1 channels[kChannelCount];
    std::vector<engParticleSystem*> systems;
    std::set<engParticleEmitterRef*> emitters;
};

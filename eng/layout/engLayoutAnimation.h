// Layout animations: a list of animated values that move, scale, turn, fade
// or recolour one layout object over time, or raise a timed event on it.
// Named templates come from "data/animation.xml" and "data/animations/";
// a screen plays a copy of a template on one of its objects.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/BaseString.h"
#include "core/Color.h"
#include "core/Geometry.h"
#include "core/HashString.h"
#include "eng/engXml.h"

class engLayoutObject;
class engLayoutAnimation;

using engEasingFunction = float (*)(float);

class engLayoutAnimation {
public:
    // Value kinds; the names are the element names of the animation files.
    enum ValueKind : int32_t {
        kNone = 0,
        kPos = 1,
        kX = 2,
        kY = 3,
        kMove = 4,
        kMoveX = 5,
        kMoveY = 6,
        kScale = 7,
        kScaleX = 8,
        kScaleY = 9,
        kAngle = 10,
        kFade = 11,
        kColor = 12,
        kEvent = 13,
        kKindCount = 14,
    };
    static const char* KindName(int32_t kind);
    // The kind of an element name (case-sensitive); kNone when unknown.
    static int32_t KindOf(const char* name);

    class Value {
    public:
        Value() = default;
        Value(const Value&) = default;
        Value& operator=(const Value&) = default;
        virtual ~Value() = default;

        virtual void SetType(int32_t kind);
        virtual int32_t GetType() const { return m_kind; }
        // An empty or unregistered name gives "Linear".
        virtual void SetEasing(const char* name);
        // None: the value does nothing.
        virtual void SetEasing(engEasingFunction easing);
        virtual const char* GetEasingName() const { return m_easingName.c_str(); }
        virtual engEasingFunction GetEasing() const { return m_easing; }
        virtual bool HasBegin() const { return !m_beginFromObject; }
        virtual bool HasEnd() const { return !m_endFromObject; }

        virtual void SetBegin(const TBaseColor<float>& color);
        virtual void SetBegin(const vec2<float>& value);
        virtual void SetBegin(float x, float y);
        virtual void SetBegin(float value);
        virtual void SetBegin(const vec2<int>& value);
        virtual void SetBegin(int x, int y);
        virtual void SetBegin(int value);
        virtual void SetBeginFromObject();
        virtual void GetBegin(TBaseColor<float>& out) const;
        virtual void GetBegin(vec2<float>& out) const;
        virtual void GetBegin(float& out) const;
        virtual void SetEnd(const TBaseColor<float>& color);
        virtual void SetEnd(const vec2<float>& value);
        virtual void SetEnd(float x, float y);
        virtual void SetEnd(float value);
        virtual void SetEnd(const vec2<int>& value);
        virtual void SetEnd(int x, int y);
        virtual void SetEnd(int value);
        virtual void SetEndFromObject();
        virtual void GetEnd(TBaseColor<float>& out) const;
        virtual void GetEnd(vec2<float>& out) const;
        virtual void GetEnd(float& out) const;
        virtual void SetPivot(const vec2<float>& pivot);
        virtual void SetPivot(float x, float y);
        virtual vec2<float> GetPivot() const { return vec2<float>(m_pivot[0], m_pivot[1]); }
        virtual void SetTime(float seconds);
        virtual float GetTime() const { return m_time; }
        virtual void SetDelay(float seconds);
        virtual float GetDelay() const { return m_delay; }
        // Takes the from-object values of the target and the deltas.
        virtual void Bind(engLayoutObject* target);
        virtual void ApplyEnd();
        virtual void Apply(float time);
        // kind is set by the caller from the element's name.
        virtual void ReadXml(const engXmlNode& element, float defaultTime);
        virtual void WriteXml(engXmlNode& element, float defaultTime) const;

        float GetCurrentTime() const { return m_currentTime; }
        engLayoutObject* GetTarget() const { return m_target; }
        void SetOwner(engLayoutAnimation* owner) { m_owner = owner; }
        engLayoutAnimation* GetOwner() const { return m_owner; }

    private:
        friend class engLayoutAnimation;
        // Around every setter: apply the end, change, bind again, apply at
        // the time that was current.
        template <class Change>
        void Changing(Change change);
        void Store(float* where, float a, float b, float c, float d);

        int32_t m_kind = kNone;
        float m_begin[4] = {0, 0, 0, 0};
        float m_end[4] = {0, 0, 0, 0};
        float m_delta[4] = {0, 0, 0, 0};
        float m_pivot[2] = {0, 0};
        float m_currentTime = 0.0f;
        float m_delay = 0.0f;
        float m_time = 0.0f;
        bool m_beginFromObject = true;
        bool m_endFromObject = true;
        bool m_pivotFromObject = true;
        String m_easingName;
        engEasingFunction m_easing = nullptr;
        engLayoutObject* m_target = nullptr;
        engLayoutAnimation* m_owner = nullptr;
    };

    engLayoutAnimation() = default;
    // Takes every field and every value.
    engLayoutAnimation(const engLayoutAnimation& other);
    engLayoutAnimation& operator=(const engLayoutAnimation& other);
    virtual ~engLayoutAnimation() = default;

    virtual Value* AddValue(int32_t kind, const char* easingName);
    virtual Value* AddValue(int32_t kind, engEasingFunction easing);
    virtual Value* AddValue(int32_t kind);
    virtual Value* GetValue(int32_t index) const { return m_values[static_cast<size_t>(index)].get(); }
    virtual void RemoveValue(int32_t index);
    virtual int32_t GetValueCount() const { return static_cast<int32_t>(m_values.size()); }
    virtual void Play(engLayoutObject* target, bool reverse);
    // Jumps to the end state of the direction.
    virtual void Stop();
    // Advances in steps of at most a millisecond.
    virtual void Update(float seconds);
    virtual bool IsPlaying() const { return m_playing; }
    virtual bool IsPlayingReverse() const { return m_playing && m_reverse; }
    virtual void SetReverse(bool reverse) { m_reverse = reverse; }
    virtual void ReadXml(const engXmlNode& element);
    virtual void WriteXml(engXmlNode& element) const;
    virtual float GetTime() const { return m_time; }
    virtual float GetDuration() const { return m_duration; }
    virtual void UpdateDuration();

    engLayoutObject* GetTarget() const { return m_target; }
    // Stops without applying anything and forgets the target (the object
    // left its screen or is being deleted).
    void Detach();

private:
    bool m_playing = false;
    bool m_reverse = false;
    float m_time = 0.0f;
    float m_duration = 0.0f;
    std::vector<std::unique_ptr<Value>> m_values;
    engLayoutObject* m_target = nullptr;
};

// The easing functions (x in 0..1).
namespace engEasing {
float Linear(float x);
float SineIn(float x);
float SineOut(float x);
float SineInOut(float x);
float BounceIn(float x);
float BounceOut(float x);
float BounceInOut(float x);
float CubicIn(float x);
float CubicOut(float x);
float CubicInOut(float x);
float ElasticIn(float x);
float ElasticOut(float x);
float ElasticInOut(float x);
}  // namespace engEasing

class engLayoutAnimationManager {
public:
    // Made on first use: registers the easing functions and loads the
    // animation files.
    static engLayoutAnimationManager* Instance();

    // Ignored for no function or an empty name; a known name gets the new function.
    void RegisterEasing(const char* name, engEasingFunction easing);
    int32_t IndexOfEasing(engEasingFunction easing) const;
    engEasingFunction FindEasing(const char* name) const;
    const char* GetEasingName(int32_t index) const;
    int32_t GetEasingCount() const { return static_cast<int32_t>(m_easings.size()); }

    // Takes ownership. An empty name registers nothing (-1, the animation is
    // deleted); a known name replaces the old animation at its index.
    int32_t RegisterAnimation(const char* name, engLayoutAnimation* animation);
    int32_t FindAnimation(const char* name) const;
    engLayoutAnimation* GetAnimation(int32_t index) const { return m_animations[static_cast<size_t>(index)]; }
    int32_t GetAnimationCount() const { return static_cast<int32_t>(m_animations.size()); }

    // Reads "data/animation.xml" (every child of the root is an animation)
    // and the files of "data/animations/" (each root is one, named by the
    // file); later definitions replace earlier ones.
    void LoadAnimations();
    // Reads a file whose root's children are animations, or (rootIsOne)
    // whose root is one animation of that name; false when it does not load.
    bool LoadFile(const WString& path, bool rootIsOne, const String& name);

private:
    engLayoutAnimationManager();

    std::vector<engLayoutAnimation*> m_animations;
    std::map<HashStringBase<32>, int32_t> m_animationIndex;
    std::vector<engEasingFunction> m_easings;
    std::vector<String> m_easingNames;
    std::map<HashStringBase<32>, int32_t> m_easingIndex;
};

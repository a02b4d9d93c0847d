/*
 * Animates layout objects: an animation holds a list of values, and each value drives one property
 * of one object (center, scale, angle, alpha or color) from a begin to an end over its own delay
 * and time, or fires one event. Play binds every value to the target, which reads any from-object
 * begin, end and pivot and computes the deltas. Update then advances one shared clock and applies
 * every value at that clock time. Values and animations read and write XML elements whose names
 * are kind names. A singleton manager, made on first use, holds the easing functions by name and
 * the named animation templates loaded from the data files.
 */
#include "eng/layout/engLayoutAnimation.h"

#include <cmath>

#include "core/XmlReaders.h"
#include "eng/engFile.h"
#include "eng/engFileSystem.h"
#include "eng/layout/engLayoutObject.h"
#include "platform/engine/Platform.h"

namespace {

// Indexed by ValueKind, so the order must match the enum; index 0 is the name given for kNone and
// for any out-of-range kind.
const char* const kKindNames[engLayoutAnimation::kKindCount] = {
    "none", "pos", "x", "y", "move", "movex", "movey", "scale", "scalex", "scaley", "angle", "fade", "color", "event",
};

// How a kind's begin and end are stored and written: one number in slot 0, an x,y pair in slots 0
// and 1, or a four-channel color in slots 0 to 3.
enum class Form { kNumber, kPair, kColor };

// Only kPos and kScale are pairs and only kColor is a color. Every other kind, including kNone,
// kEvent and the move kinds, is a single number.
Form FormOf(int32_t kind)
{
    switch (kind) {
    case engLayoutAnimation::kPos:
    case engLayoutAnimation::kScale:
        return Form::kPair;
    case engLayoutAnimation::kColor:
        return Form::kColor;
    default:
        return Form::kNumber;
    }
}

// NaN fails both comparisons and is returned unchanged.
float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Pair text is "x,y", the form Value::WriteXml writes for the begin and end of pair kinds.
String PairText(float x, float y)
{
    return FloatToString(x) + "," + FloatToString(y);
}

}  // namespace

const char* engLayoutAnimation::KindName(int32_t kind)
{
    // Any kind below 0 or at or above kKindCount gives "none".
    return kind >= 0 && kind < kKindCount ? kKindNames[kind] : kKindNames[0];
}

int32_t engLayoutAnimation::KindOf(const char* name)
{
    // The search starts at 1, so an element named "none" is still reported as kNone. A null name
    // is compared as an empty string and matches nothing.
    for (int32_t k = 1; k < kKindCount; ++k) {
        if (Platform::string_compare(kKindNames[k], name ? name : "", false) == 0)
            return k;
    }
    return kNone;
}

// ---- Easing --------------------------------------------------------------------------

namespace engEasing {

// Each easing maps progress x in 0..1 to eased progress; Apply scales the value's delta by the
// result.
float Linear(float x)
{
    return x;
}

float SineIn(float x)
{
    return 1.0f - std::cos(x * 1.5707964f);
}

float SineOut(float x)
{
    return std::sin(x * 1.5707964f);
}

float SineInOut(float x)
{
    return -0.5f * (std::cos(x * 3.1415927f) - 1.0f);
}

float BounceOut(float x)
{
    // Four parabola pieces with the same curvature. The last piece reaches exactly 1 at x = 1:
    // 7.5625 * (1/22)^2 = 0.015625, and 0.015625 + 0.984375 = 1. At x = 0 the first piece gives 0.
    if (x < 4.0f / 11.0f)
        return 7.5625f * x * x;
    if (x < 8.0f / 11.0f) {
        const float t = x - 6.0f / 11.0f;
        return 7.5625f * t * t + 0.75f;
    }
    if (x < 10.0f / 11.0f) {
        const float t = x - 9.0f / 11.0f;
        return 7.5625f * t * t + 0.9375f;
    }
    const float t = x - 21.0f / 22.0f;
    return 7.5625f * t * t + 0.984375f;
}

float BounceIn(float x)
{
    // Mirrors BounceOut in time and value, so the bounces come at the start.
    return 1.0f - BounceOut(1.0f - x);
}

float BounceInOut(float x)
{
    // Each half runs a bounce over half the time and scales it to half the range, so x = 0.5 gives
    // exactly 0.5 from either branch.
    if (x < 0.5f)
        return (1.0f - BounceOut(1.0f - 2.0f * x)) * 0.5f;
    return (BounceOut(2.0f * x - 1.0f) + 1.0f) * 0.5f;
}

float CubicIn(float x)
{
    return x * x * x;
}

float CubicOut(float x)
{
    const float t = x - 1.0f;
    return t * t * t + 1.0f;
}

float CubicInOut(float x)
{
    // Doubles x and mirrors the second half. For x = 0.25, u = 0.5 gives 0.0625; for x = 0.75, u
    // becomes -0.5 and gives 0.5 * (-0.125 + 2) = 0.9375.
    float u = 2.0f * x;
    if (u < 1.0f)
        return 0.5f * u * u * u;
    u -= 2.0f;
    return 0.5f * (u * u * u + 2.0f);
}

float ElasticIn(float x)
{
    // ElasticIn(1) is exactly 1, but ElasticIn(0) is about -0.0005 rather than 0, because 2^-10
    // times a sine of 0.5 remains.
    return -(std::pow(2.0f, 10.0f * (x - 1.0f)) * std::sin((x - 1.0f - 0.075f) * 20.94395f));
}

float ElasticOut(float x)
{
    // ElasticOut(0) is about 0, since the sine argument is about -1.5708. ElasticOut(1) is about
    // 1.0005, so an elastic value ends slightly past its end.
    return std::pow(2.0f, -10.0f * x) * std::sin((x - 0.075f) * 20.94395f) + 1.0f;
}

float ElasticInOut(float x)
{
    // Maps x to y in -1..1, using the in-curve for the first half and the out-curve for the
    // second.
    const float y = 2.0f * x - 1.0f;
    if (y < 0.0f)
        return -0.5f * std::pow(2.0f, 10.0f * y) * std::sin((y - 0.075f) * 20.94395f);
    return 0.5f * std::pow(2.0f, -10.0f * y) * std::sin((y - 0.075f) * 20.94395f) + 1.0f;
}

}  // namespace engEasing

// ---- Value -----------------------------------------------------------------------------

template <class Change>
void engLayoutAnimation::Value::Changing(Change change)
{
    // Apply overwrites m_currentTime and Bind resets it to 0, so the time is saved first.
    const float remembered = m_currentTime;
    // Writes the end state to the target before the change. Bind then reads any from-object begin
    // or end from the object in that end state.
    ApplyEnd();
    change();
    // Recomputes from-object values and m_delta for the changed setting, then restores the object
    // to what the saved time shows under the new setting.
    Bind(m_target);
    Apply(remembered);
}

void engLayoutAnimation::Value::Store(float* where, float a, float b, float c, float d)
{
    where[0] = a;
    where[1] = b;
    where[2] = c;
    where[3] = d;
}

void engLayoutAnimation::Value::SetType(int32_t kind)
{
    // An unchanged kind returns early, so the target is not pushed to the end state and back.
    if (kind == m_kind)
        return;
    Changing([&] { m_kind = kind; });
}

void engLayoutAnimation::Value::SetEasing(const char* name)
{
    engLayoutAnimationManager* manager = engLayoutAnimationManager::Instance();
    // A name that is null, empty or unregistered falls back to the registered "Linear" function,
    // and the stored name becomes "Linear" as well.
    engEasingFunction easing = name && *name ? manager->FindEasing(name) : nullptr;
    if (!easing) {
        m_easingName = "Linear";
        m_easing = manager->FindEasing("Linear");
        return;
    }
    m_easingName = name;
    m_easing = easing;
}

void engLayoutAnimation::Value::SetEasing(engEasingFunction easing)
{
    // A null function clears both the name and the function. Apply then does nothing for this
    // value.
    if (!easing) {
        m_easingName.clear();
        m_easing = nullptr;
        return;
    }
    engLayoutAnimationManager* manager = engLayoutAnimationManager::Instance();
    m_easing = easing;
    const int32_t index = manager->IndexOfEasing(easing);
    // A function not registered with the manager gets an empty name. WriteXml then writes func=""
    // and ReadXml reads that back as Linear.
    m_easingName = index >= 0 ? manager->GetEasingName(index) : "";
}

void engLayoutAnimation::Value::SetBegin(const TBaseColor<float>& color)
{
    Changing([&] {
        Store(m_begin, color.r, color.g, color.b, color.a);
        // A fixed begin: Bind no longer overwrites it from the object.
        m_beginFromObject = false;
    });
}

void engLayoutAnimation::Value::SetBegin(const vec2<float>& value)
{
    Changing([&] {
        // Only slots 0 and 1 are set; the color channels in slots 2 and 3 keep their old values.
        m_begin[0] = value.x;
        m_begin[1] = value.y;
        m_beginFromObject = false;
    });
}

void engLayoutAnimation::Value::SetBegin(float x, float y)
{
    SetBegin(vec2<float>(x, y));
}

void engLayoutAnimation::Value::SetBegin(float value)
{
    // A single number goes into both slots, so the number form reads it from slot 0 and a pair
    // gets (v, v).
    SetBegin(vec2<float>(value, value));
}

void engLayoutAnimation::Value::SetBegin(const vec2<int>& value)
{
    SetBegin(vec2<float>(static_cast<float>(value.x), static_cast<float>(value.y)));
}

void engLayoutAnimation::Value::SetBegin(int x, int y)
{
    SetBegin(vec2<int>(x, y));
}

void engLayoutAnimation::Value::SetBegin(int value)
{
    SetBegin(vec2<int>(value, value));
}

void engLayoutAnimation::Value::SetBeginFromObject()
{
    // The begin is read from the target at the next Bind, which Changing calls at once.
    Changing([&] { m_beginFromObject = true; });
}

void engLayoutAnimation::Value::GetBegin(TBaseColor<float>& out) const
{
    // A color reads all four slots, a pair reads two, and a number reads slot 0.
    out = TBaseColor<float>(m_begin[0], m_begin[1], m_begin[2], m_begin[3]);
}

void engLayoutAnimation::Value::GetBegin(vec2<float>& out) const
{
    out = vec2<float>(m_begin[0], m_begin[1]);
}

void engLayoutAnimation::Value::GetBegin(float& out) const
{
    out = m_begin[0];
}

void engLayoutAnimation::Value::SetEnd(const TBaseColor<float>& color)
{
    Changing([&] {
        Store(m_end, color.r, color.g, color.b, color.a);
        m_endFromObject = false;
    });
}

void engLayoutAnimation::Value::SetEnd(const vec2<float>& value)
{
    Changing([&] {
        m_end[0] = value.x;
        m_end[1] = value.y;
        m_endFromObject = false;
    });
}

void engLayoutAnimation::Value::SetEnd(float x, float y)
{
    SetEnd(vec2<float>(x, y));
}

void engLayoutAnimation::Value::SetEnd(float value)
{
    SetEnd(vec2<float>(value, value));
}

void engLayoutAnimation::Value::SetEnd(const vec2<int>& value)
{
    SetEnd(vec2<float>(static_cast<float>(value.x), static_cast<float>(value.y)));
}

void engLayoutAnimation::Value::SetEnd(int x, int y)
{
    SetEnd(vec2<int>(x, y));
}

void engLayoutAnimation::Value::SetEnd(int value)
{
    SetEnd(vec2<int>(value, value));
}

void engLayoutAnimation::Value::SetEndFromObject()
{
    Changing([&] { m_endFromObject = true; });
}

void engLayoutAnimation::Value::GetEnd(TBaseColor<float>& out) const
{
    out = TBaseColor<float>(m_end[0], m_end[1], m_end[2], m_end[3]);
}

void engLayoutAnimation::Value::GetEnd(vec2<float>& out) const
{
    out = vec2<float>(m_end[0], m_end[1]);
}

void engLayoutAnimation::Value::GetEnd(float& out) const
{
    out = m_end[0];
}

void engLayoutAnimation::Value::SetPivot(const vec2<float>& pivot)
{
    // Not wrapped in Changing: the new pivot takes effect at the next Apply of a move kind, and
    // later Binds keep it rather than reading the object's position.
    m_pivot[0] = pivot.x;
    m_pivot[1] = pivot.y;
    m_pivotFromObject = false;
}

void engLayoutAnimation::Value::SetPivot(float x, float y)
{
    SetPivot(vec2<float>(x, y));
}

void engLayoutAnimation::Value::SetTime(float seconds)
{
    // Changing the time or delay does not update the owner's duration; UpdateDuration recomputes
    // it (Play does).
    Changing([&] { m_time = seconds; });
}

void engLayoutAnimation::Value::SetDelay(float seconds)
{
    Changing([&] { m_delay = seconds; });
}

void engLayoutAnimation::Value::Bind(engLayoutObject* target)
{
    m_target = target;
    // A null target only clears the binding. Apply then returns early because m_target is null.
    m_currentTime = 0.0f;
    if (!target)
        return;
    // What the object holds now, in the value's form.
    float now[4] = {0, 0, 0, 0};
    // Move kinds read nothing from the object, so a from-object begin or end becomes 0: the offset
    // from the pivot. kEvent and kNone read nothing at all.
    bool known = true;
    const vec2<float> position = target->GetCenter();
    const vec2<float> scale = target->GetScale();
    switch (m_kind) {
    case kPos: now[0] = position.x, now[1] = position.y; break;
    case kX: now[0] = position.x; break;
    case kY: now[0] = position.y; break;
    case kMove:
    case kMoveX:
    case kMoveY: break;
    case kScale: now[0] = scale.x, now[1] = scale.y; break;
    case kScaleX: now[0] = scale.x; break;
    case kScaleY: now[0] = scale.y; break;
    case kAngle: now[0] = target->GetAngle(); break;
    case kFade: now[0] = target->GetAlpha(); break;
    case kColor: {
        const TBaseColor<int>& c = target->GetColor();
        // Color channels in 0..255 become 0..1; for example, 128 gives about 0.502.
        now[0] = Clamp01(static_cast<float>(c.r) / 255.0f);
        now[1] = Clamp01(static_cast<float>(c.g) / 255.0f);
        now[2] = Clamp01(static_cast<float>(c.b) / 255.0f);
        now[3] = Clamp01(static_cast<float>(c.a) / 255.0f);
        break;
    }
    default: known = false; break;
    }
    if (known) {
        if (m_beginFromObject)
            Store(m_begin, now[0], now[1], now[2], now[3]);
        if (m_endFromObject)
            Store(m_end, now[0], now[1], now[2], now[3]);
    }
    // For every kind, the pivot defaults to the object's center at bind time. Only the move kinds
    // use it.
    if (m_pivotFromObject) {
        m_pivot[0] = position.x;
        m_pivot[1] = position.y;
    }
    // The deltas span all four slots, so a color's channels are covered; unused slots of other
    // kinds are also subtracted.
    for (int i = 0; i < 4; ++i)
        m_delta[i] = m_end[i] - m_begin[i];
}

void engLayoutAnimation::Value::ApplyEnd()
{
    // The last moment of this value's own span: its delay plus its time.
    Apply(m_delay + m_time);
}

void engLayoutAnimation::Value::Apply(float time)
{
    m_currentTime = time;
    if (!m_target || !m_easing)
        return;
    // Progress within this value's span. For example, delay 0.5 and time 2 at time 1.5 give x =
    // 0.5. With a time of 0 there is no division, so x is the raw seconds past the delay.
    float x = time - m_delay;
    if (m_time > 0.0f)
        x /= m_time;
    // Outside 0..1 the target is left as it is, so the object keeps what it was last given, for
    // instance before a value's delay. The negated test also rejects NaN.
    if (!(x >= 0.0f && x <= 1.0f))
        return;
    const float f = m_easing(x);
    const float* b = m_begin;
    const float* d = m_delta;
    engLayoutObject* t = m_target;
    switch (m_kind) {
    case kPos: t->SetCenter(vec2<float>(b[0] + f * d[0], b[1] + f * d[1])); break;
    // Single-axis kinds keep the target's other axis as it currently is.
    case kX: t->SetCenter(vec2<float>(b[0] + f * d[0], t->GetCenter().y)); break;
    case kY: t->SetCenter(vec2<float>(t->GetCenter().x, b[0] + f * d[0])); break;
    // Move kinds place the object at the pivot plus the eased offset. For example, pivot (100,50),
    // begin (0,0), end (20,0) and f = 0.5 give a center of (110,50).
    case kMove: t->SetCenter(vec2<float>(m_pivot[0] + b[0] + f * d[0], m_pivot[1] + b[1] + f * d[1])); break;
    case kMoveX: t->SetCenter(vec2<float>(m_pivot[0] + b[0] + f * d[0], m_pivot[1])); break;
    case kMoveY: t->SetCenter(vec2<float>(m_pivot[0], m_pivot[1] + b[0] + f * d[0])); break;
    case kScale: t->SetScale(vec2<float>(b[0] + f * d[0], b[1] + f * d[1])); break;
    case kScaleX: t->SetScale(vec2<float>(b[0] + f * d[0], t->GetScale().y)); break;
    case kScaleY: t->SetScale(vec2<float>(t->GetScale().x, b[0] + f * d[0])); break;
    case kAngle: t->SetAngle(b[0] + f * d[0]); break;
    case kFade: t->SetAlpha(b[0] + f * d[0]); break;
    case kColor: {
        const TBaseColor<float> c(b[0] + f * d[0], b[1] + f * d[1], b[2] + f * d[2], b[3] + f * d[3]);
        t->SetColor(TBaseColor<int>(c));
        break;
    }
    case kEvent:
        // m_begin[0] serves as a fired flag: it is set to 2 after the event is raised, so later
        // Applies do not raise it again. Bind does not restore it for kEvent, because that kind is
        // not read from the object.
        if (m_begin[0] < 1.0f) {
            m_begin[0] = 2.0f;
            t->FireEvent(kRequestEvent, engVariant("animevent"), nullptr);
        }
        break;
    default:
        break;
    }
}

void engLayoutAnimation::Value::ReadXml(const engXmlNode& element, float defaultTime)
{
    // Slots not set by the element stay zero.
    Store(m_begin, 0, 0, 0, 0);
    Store(m_end, 0, 0, 0, 0);
    const Form form = FormOf(m_kind);
    // Pairs and colours always have a fixed begin; a missing one is zero.
    m_beginFromObject = form == Form::kNumber && !element.HasAttribute("begin");
    m_endFromObject = !element.HasAttribute("end");
    float* targets[2] = {m_begin, m_end};
    const char* names[2] = {"begin", "end"};
    for (int i = 0; i < 2; ++i) {
        if (!element.HasAttribute(names[i]))
            continue;
        float* v = targets[i];
        switch (form) {
        case Form::kPair: {
            const vec2<float> p = XmlAttrVec2(element, names[i], vec2<float>(0.0f, 0.0f));
            v[0] = p.x;
            v[1] = p.y;
            break;
        }
        case Form::kColor: {
            const TBaseColor<int> c = XmlAttrColor(element, names[i], TBaseColor<int>(0, 0, 0, 0));
            const TBaseColor<float> f(c);
            Store(v, f.r, f.g, f.b, f.a);
            break;
        }
        case Form::kNumber:
            // If the attribute cannot be read as a float, slot 0 keeps the zero stored above,
            // assuming GetFloat leaves it untouched.
            element.GetFloat(names[i], v[0]);
            break;
        }
    }
    float time = 0.0f;
    element.GetFloat("time", time);
    // A missing or zero time takes the animation's default; a value cannot read back a time of 0
    // when the default is not 0.
    m_time = time != 0.0f ? time : defaultTime;
    m_delay = 0.0f;
    // m_delay is set to 0 first so that a missing delay stays 0.
    element.GetFloat("delay", m_delay);
    String easing;
    element.GetAttribute("func", easing);
    // A missing or unknown func gives Linear.
    SetEasing(easing.c_str());
}

void engLayoutAnimation::Value::WriteXml(engXmlNode& element, float defaultTime) const
{
    element.SetAttribute("func", m_easingName.c_str());
    const Form form = FormOf(m_kind);
    const float* sources[2] = {m_begin, m_end};
    const bool fixed[2] = {!m_beginFromObject, !m_endFromObject};
    const char* names[2] = {"begin", "end"};
    for (int i = 0; i < 2; ++i) {
        // A value taken from the object stays so: writing it would fix it.
        if (!fixed[i])
            continue;
        const float* v = sources[i];
        switch (form) {
        case Form::kPair:
            element.SetAttribute(names[i], PairText(v[0], v[1]).c_str());
            break;
        case Form::kColor: {
            // A color is written as four integers joined by "|".
            const TBaseColor<int> c(TBaseColor<float>(v[0], v[1], v[2], v[3]));
            element.SetAttribute(names[i], (IntToString(c.r) + "|" + IntToString(c.g) + "|" + IntToString(c.b) +
                                            "|" + IntToString(c.a))
                                               .c_str());
            break;
        }
        case Form::kNumber:
            element.SetFloat(names[i], v[0]);
            break;
        }
    }
    // Kept so that the file reads back the same.
    if (m_time != defaultTime)
        element.SetFloat("time", m_time);
    if (m_delay != 0.0f)
        element.SetFloat("delay", m_delay);
}

// ---- Animation ---------------------------------------------------------------------

engLayoutAnimation::engLayoutAnimation(const engLayoutAnimation& other)
{
    *this = other;
}

engLayoutAnimation& engLayoutAnimation::operator=(const engLayoutAnimation& other)
{
    // Self-assignment is skipped, because clearing m_values first would destroy the source's
    // values.
    if (this == &other)
        return *this;
    m_playing = other.m_playing;
    m_reverse = other.m_reverse;
    m_time = other.m_time;
    m_duration = other.m_duration;
    m_target = other.m_target;
    m_values.clear();
    for (const auto& v : other.m_values) {
        // Deep copy: each value is copied, including its target binding, and its owner is set to
        // this animation instead of the source.
        m_values.push_back(std::make_unique<Value>(*v));
        m_values.back()->SetOwner(this);
    }
    return *this;
}

engLayoutAnimation::Value* engLayoutAnimation::AddValue(int32_t kind, const char* easingName)
{
    engLayoutAnimationManager* manager = engLayoutAnimationManager::Instance();
    // Same fallback as Value::SetEasing: a null, empty or unknown name gives Linear.
    engEasingFunction easing = easingName && *easingName ? manager->FindEasing(easingName) : nullptr;
    if (!easing)
        easing = manager->FindEasing("Linear");
    return AddValue(kind, easing);
}

engLayoutAnimation::Value* engLayoutAnimation::AddValue(int32_t kind, engEasingFunction easing)
{
    // Ends any playback first, so the target is left at the end state before the list changes.
    Stop();
    auto value = std::make_unique<Value>();
    // Set directly rather than through SetType, so no Changing round trip runs on an unbound
    // value.
    value->m_kind = kind;
    value->SetOwner(this);
    value->SetEasing(easing);
    m_values.push_back(std::move(value));
    UpdateDuration();
    return m_values.back().get();
}

engLayoutAnimation::Value* engLayoutAnimation::AddValue(int32_t kind)
{
    return AddValue(kind, "Linear");
}

void engLayoutAnimation::RemoveValue(int32_t index)
{
    // Stop runs even when the index is out of range and nothing is removed.
    Stop();
    if (index < 0 || index >= GetValueCount())
        return;
    m_values.erase(m_values.begin() + index);
    UpdateDuration();
}

void engLayoutAnimation::UpdateDuration()
{
    // The duration is the latest delay plus time over all values; it is 0 for an empty list.
    m_duration = 0.0f;
    for (const auto& v : m_values) {
        const float end = v->GetDelay() + v->GetTime();
        if (end > m_duration)
            m_duration = end;
    }
}

void engLayoutAnimation::Play(engLayoutObject* target, bool reverse)
{
    // Finishes any previous playback at its end state before the new one starts. A null target
    // then leaves the animation stopped.
    Stop();
    if (!target)
        return;
    m_reverse = reverse;
    m_target = target;
    m_playing = true;
    UpdateDuration();
    // Reverse playback starts at the full duration and runs back to 0.
    m_time = reverse ? m_duration : 0.0f;
    for (size_t i = 0; i < m_values.size(); ++i) {
        m_values[i]->Bind(target);
        // Bind resets each value's current time, and Apply then sets the start state at once.
        m_values[i]->Apply(m_time);
    }
}

void engLayoutAnimation::Stop()
{
    if (!m_playing)
        return;
    m_playing = false;
    // Jumps to the finish of the current direction: 0 in reverse, the duration otherwise.
    m_time = m_reverse ? 0.0f : m_duration;
    for (size_t i = 0; i < m_values.size(); ++i)
        m_values[i]->Apply(m_time);
}

void engLayoutAnimation::Detach()
{
    // Nothing is applied, unlike Stop, so the object is left as it is.
    m_playing = false;
    m_target = nullptr;
    for (auto& v : m_values)
        v->m_target = nullptr;
}

void engLayoutAnimation::Update(float seconds)
{
    while (m_playing && seconds > 0.0f) {
        // Steps are at most a millisecond. For example, Update(0.0025) runs steps of 0.001, 0.001
        // and 0.0005, applying every value after each step.
        const float step = seconds < 0.001f ? seconds : 0.001f;
        if (m_reverse) {
            m_time -= step;
            // Passing the finish clamps the clock and ends playback. The clamped state is still
            // applied below, then the loop exits.
            if (m_time < 0.0f) {
                m_time = 0.0f;
                m_playing = false;
            }
        } else {
            m_time += step;
            if (m_time > m_duration) {
                m_time = m_duration;
                m_playing = false;
            }
        }
        for (size_t i = 0; i < m_values.size(); ++i)
            m_values[i]->Apply(m_time);
        seconds -= step;
    }
}

void engLayoutAnimation::ReadXml(const engXmlNode& element)
{
    float time = 0.0f;
    element.GetFloat("time", time);
    // Values are appended to any already present. Children whose names are not kind names,
    // including "none", are skipped.
    for (engXmlNode node = element.FirstChildElement(); node; node = node.NextSiblingElement()) {
        const int32_t kind = KindOf(node.GetName().c_str());
        if (kind == kNone)
            continue;
        auto value = std::make_unique<Value>();
        value->m_kind = kind;
        value->SetOwner(this);
        // The animation's "time" attribute is the default time for values that give none.
        value->ReadXml(node, time);
        m_values.push_back(std::move(value));
    }
    UpdateDuration();
}

void engLayoutAnimation::WriteXml(engXmlNode& element) const
{
    // The duration is written as the shared default, so values whose time equals it omit their own
    // time.
    element.SetFloat("time", m_duration);
    for (const auto& v : m_values) {
        if (v->GetType() == kNone)
            continue;
        engXmlNode node = element.AddChildElement(KindName(v->GetType()));
        v->WriteXml(node, m_duration);
    }
}

// ---- Manager ---------------------------------------------------------------------------

engLayoutAnimationManager* engLayoutAnimationManager::Instance()
{
    // Made once and never deleted.
    static engLayoutAnimationManager* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new engLayoutAnimationManager();
        // s_instance is assigned before loading because loading values calls SetEasing, which
        // calls Instance again. That nested call returns this object instead of making another.
        s_instance->LoadAnimations();
    }
    return s_instance;
}

engLayoutAnimationManager::engLayoutAnimationManager()
{
    // Lookups go through the name index, so a value's func must match one of these names as the
    // hash key compares them.
    RegisterEasing("Linear", &engEasing::Linear);
    RegisterEasing("SineIn", &engEasing::SineIn);
    RegisterEasing("SineOut", &engEasing::SineOut);
    RegisterEasing("SineInOut", &engEasing::SineInOut);
    RegisterEasing("BounceIn", &engEasing::BounceIn);
    RegisterEasing("BounceOut", &engEasing::BounceOut);
    RegisterEasing("BounceInOut", &engEasing::BounceInOut);
    RegisterEasing("CUBICIN", &engEasing::CubicIn);
    RegisterEasing("CUBICOUT", &engEasing::CubicOut);
    RegisterEasing("CUBICINOUT", &engEasing::CubicInOut);
    RegisterEasing("ELASTICIN", &engEasing::ElasticIn);
    RegisterEasing("ELASTICOUT", &engEasing::ElasticOut);
    RegisterEasing("ELASTICINOUT", &engEasing::ElasticInOut);
}

void engLayoutAnimationManager::RegisterEasing(const char* name, engEasingFunction easing)
{
    if (!easing || !name || !*name)
        return;
    HashStringBase<32> key(name);
    auto it = m_easingIndex.find(key);
    if (it != m_easingIndex.end()) {
        // A known name keeps its index and name and takes the new function.
        m_easings[static_cast<size_t>(it->second)] = easing;
        return;
    }
    m_easings.push_back(easing);
    m_easingNames.emplace_back(name);
    m_easingIndex[key] = static_cast<int32_t>(m_easings.size()) - 1;
}

int32_t engLayoutAnimationManager::IndexOfEasing(engEasingFunction easing) const
{
    // A linear search that returns the first index holding the function, or -1.
    for (size_t i = 0; i < m_easings.size(); ++i) {
        if (m_easings[i] == easing)
            return static_cast<int32_t>(i);
    }
    return -1;
}

engEasingFunction engLayoutAnimationManager::FindEasing(const char* name) const
{
    if (!name || !*name)
        return nullptr;
    auto it = m_easingIndex.find(HashStringBase<32>(name));
    // -1 or unknown names give null; callers such as SetEasing fall back to Linear.
    return it == m_easingIndex.end() ? nullptr : m_easings[static_cast<size_t>(it->second)];
}

const char* engLayoutAnimationManager::GetEasingName(int32_t index) const
{
    if (index < 0 || index >= GetEasingCount())
        return "";
    return m_easingNames[static_cast<size_t>(index)].c_str();
}

int32_t engLayoutAnimationManager::RegisterAnimation(const char* name, engLayoutAnimation* animation)
{
    if (!name || !*name || !animation) {
        // The function owns the animation even on failure, so a rejected one is deleted.
        delete animation;
        return -1;
    }
    HashStringBase<32> key(name);
    auto it = m_animationIndex.find(key);
    if (it != m_animationIndex.end()) {
        engLayoutAnimation*& slot = m_animations[static_cast<size_t>(it->second)];
        // Re-registering the same pointer under its name keeps it; any other pointer replaces and
        // deletes the old one. The index stays the same.
        if (slot != animation) {
            delete slot;
            slot = animation;
        }
        return it->second;
    }
    m_animations.push_back(animation);
    const int32_t index = static_cast<int32_t>(m_animations.size()) - 1;
    m_animationIndex[key] = index;
    return index;
}

int32_t engLayoutAnimationManager::FindAnimation(const char* name) const
{
    if (!name || !*name)
        return -1;
    auto it = m_animationIndex.find(HashStringBase<32>(name));
    return it == m_animationIndex.end() ? -1 : it->second;
}

bool engLayoutAnimationManager::LoadFile(const WString& path, bool rootIsOne, const String& name)
{
    engXml xml;
    if (!xml.Load(path.c_str()))
        return false;
    const engXmlNode& root = xml.Root();
    // The whole root becomes one animation under the given name.
    if (rootIsOne) {
        auto* animation = new engLayoutAnimation();
        animation->ReadXml(root);
        RegisterAnimation(name.c_str(), animation);
        return true;
    }
    for (engXmlNode node = root.FirstChildElement(); node; node = node.NextSiblingElement()) {
        auto* animation = new engLayoutAnimation();
        animation->ReadXml(node);
        // Each child element becomes an animation named by its element name.
        RegisterAnimation(node.GetName().c_str(), animation);
    }
    // Returns true once the file has loaded, however many children it holds.
    return true;
}

void engLayoutAnimationManager::LoadAnimations()
{
    // A missing file is no error: nothing is logged for it.
    if (FileExists("data/animation.xml"))
        LoadFile(u"data/animation.xml", false, String());
    // Files are loaded after "data/animation.xml", so a file of the same name replaces a
    // definition from it.
    for (const WString& file : FindFilesWide(u"data/animations/*.xml")) {
        String name = engStringConverter::Instance()->ToUtf8(file.c_str());
        // Removes a ".xml" suffix, so "intro.xml" registers as "intro".
        if (name.size() >= 4 && Platform::string_compare(name.c_str() + name.size() - 4, ".xml", true) == 0)
            name.resize(name.size() - 4);
        LoadFile(u"data/animations/" + file, true, name);
    }
}

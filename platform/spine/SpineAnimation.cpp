// Timelines, curves and animations.
#include "platform/spine/SpineInternal.h"

#include <cfloat>

using namespace spine_detail;

namespace {

// Each curve record holds five floats: the curve type, then cx1, cy1, cx2 and cy2. Key i's record
// starts at i * 5 and shapes the segment from key i to key i + 1.
constexpr int kCurveStride = 5;

// Gives the number of floats per key in the frames array: the time plus the key's values. Rotate
// stores time and angle; translate and scale store time, x and y; IK stores time, mix and bend
// direction; color stores time, r, g, b and a. Any other type stores only the time.
int StrideOf(spTimelineType type)
{
    switch (type) {
    case SP_TIMELINE_ROTATE:
        return 2;
    case SP_TIMELINE_TRANSLATE:
    case SP_TIMELINE_SCALE:
    case SP_TIMELINE_IKCONSTRAINT:
        return 3;
    case SP_TIMELINE_COLOR:
        return 5;
    default:
        return 1;
    }
}

void InitCurves(spCurveTimeline* self, spTimelineType type, int keysCount)
{
    self->super.type = type;
    self->keysCount = keysCount;
    // There is one curve record per segment, so one fewer than the keys. With a single key the
    // array has zero length, and every curve lookup falls back to linear through the keyIndex
    // range check.
    self->curves = NewArray<float>((keysCount - 1) * kCurveStride);
}

template <class T>
T* CreateKeyed(spTimelineType type, int keysCount)
{
    // At least one key is kept, so frames[0] always exists for the time checks in the apply
    // functions.
    if (keysCount < 1)
        keysCount = 1;
    auto* self = NewZeroed<T>();
    InitCurves(&self->super, type, keysCount);
    // Example: a translate timeline with 4 keys gets 4 * 3 = 12 frame floats and (4 - 1) * 5 = 15
    // curve floats.
    self->framesCount = keysCount * StrideOf(type);
    self->frames = NewArray<float>(self->framesCount);
    return self;
}

// x(t) and y(t) of the cubic from (0, 0) to (1, 1).
float Bezier(float t, float c1, float c2)
{
    // With the end points fixed at 0 and 1, t = 0.5 with c1 = c2 = 0.5 gives 0.1875 + 0.1875 +
    // 0.125 = 0.5, which is the linear case.
    float u = 1 - t;
    return 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t;
}

// Locates time between two keys of a keyed timeline: the index of the key
// before it and the curved percent towards the next key. False when time is
// at or past the last key (then key is the last key).
bool Locate(const spCurveTimeline* curves, const float* frames, int keysCount, int stride, float time, int& key,
            float& percent)
{
    // The result is used as the index of the next key. Below 1 means time is before the first key;
    // keysCount or more means time is at or past the last key.
    int next = FindKeyAfter(frames, keysCount, stride, time);
    if (next >= keysCount || next < 1) {
        // Past the last key (or a time that compares with nothing), or
        // before the first: hold the nearest key.
        key = next < 1 ? 0 : keysCount - 1;
        percent = 0;
        return false;
    }
    key = next - 1;
    float keyTime = frames[key * stride];
    // Example: key times 0, 1 and 3 (stride 2) with time 2 give next 2, key 1, span 2 and linear
    // 0.5, which the segment's curve then reshapes.
    float span = frames[next * stride] - keyTime;
    // Keys that share a time give a zero span; the segment then counts as finished rather than
    // dividing by zero.
    float linear = span > 0 ? (time - keyTime) / span : 1;
    linear = linear < 0 ? 0 : linear > 1 ? 1 : linear;
    percent = spCurveTimeline_getCurvePercent(curves, key, linear);
    return true;
}

void ApplyRotate(const spBaseTimeline* self, spSkeleton* skeleton, float time, float alpha)
{
    const float* frames = self->frames;
    int keys = self->super.keysCount;
    // Before the first key the bone is left untouched. A bone index outside the skeleton also
    // makes the call do nothing.
    if (time < frames[0] || self->boneIndex < 0 || self->boneIndex >= skeleton->bonesCount)
        return;
    spBone* bone = skeleton->bones[self->boneIndex];
    int key;
    float percent;
    // This is the value used when Locate reports time at or past the end: the last key's angle is
    // held.
    float angle = frames[(keys - 1) * 2 + 1];
    if (Locate(&self->super, frames, keys, 2, time, key, percent)) {
        float from = frames[key * 2 + 1];
        float to = frames[key * 2 + 3];
        // The difference between the two keys goes through WrapDegrees before it is scaled, rather
        // than using the raw subtraction.
        angle = from + WrapDegrees(to - from) * percent;
    }
    // Keyed angles are offsets from the setup rotation. Only alpha of the wrapped gap to the
    // current rotation is added, so alpha 0.25 moves a quarter of the way and alpha 1 lands on
    // setup plus key.
    float amount = WrapDegrees(bone->data->rotation + angle - bone->rotation);
    bone->rotation += amount * alpha;
}

void ValuesAt(const spBaseTimeline* self, float time, float& x, float& y)
{
    const float* frames = self->frames;
    int keys = self->super.keysCount;
    int key;
    float percent;
    // Outside a segment Locate has already set key to the first or last key, so that key's values
    // are held as they are.
    if (!Locate(&self->super, frames, keys, 3, time, key, percent)) {
        x = frames[key * 3 + 1];
        y = frames[key * 3 + 2];
        return;
    }
    x = frames[key * 3 + 1] + (frames[key * 3 + 4] - frames[key * 3 + 1]) * percent;
    y = frames[key * 3 + 2] + (frames[key * 3 + 5] - frames[key * 3 + 2]) * percent;
}

void ApplyTranslateOrScale(const spBaseTimeline* self, spSkeleton* skeleton, float time, float alpha)
{
    if (time < self->frames[0] || self->boneIndex < 0 || self->boneIndex >= skeleton->bonesCount)
        return;
    spBone* bone = skeleton->bones[self->boneIndex];
    float x, y;
    ValuesAt(self, time, x, y);
    // Translate values are offsets added to the setup position; scale values are factors of the
    // setup scale. Example: setup scaleX 2 and keyed x 1.5 give a target scaleX of 3, reached
    // fully at alpha 1.
    if (self->super.super.type == SP_TIMELINE_TRANSLATE) {
        bone->x += (bone->data->x + x - bone->x) * alpha;
        bone->y += (bone->data->y + y - bone->y) * alpha;
    } else {
        bone->scaleX += (bone->data->scaleX * x - bone->scaleX) * alpha;
        bone->scaleY += (bone->data->scaleY * y - bone->scaleY) * alpha;
    }
}

void ApplyColor(const spColorTimeline* self, spSkeleton* skeleton, float time, float alpha)
{
    const float* frames = self->frames;
    int keys = self->super.keysCount;
    if (time < frames[0] || self->slotIndex < 0 || self->slotIndex >= skeleton->slotsCount)
        return;
    int key;
    float percent;
    float c[4];
    // Each channel is interpolated by the curved percent. Outside a segment the located key's
    // color is held.
    bool between = Locate(&self->super, frames, keys, 5, time, key, percent);
    for (int i = 0; i < 4; ++i) {
        float from = frames[key * 5 + 1 + i];
        c[i] = between ? from + (frames[key * 5 + 6 + i] - from) * percent : from;
    }
    spSlot* slot = skeleton->slots[self->slotIndex];
    // A partial alpha blends from the slot's current color; a full alpha overwrites it outright.
    if (alpha < 1) {
        slot->r += (c[0] - slot->r) * alpha;
        slot->g += (c[1] - slot->g) * alpha;
        slot->b += (c[2] - slot->b) * alpha;
        slot->a += (c[3] - slot->a) * alpha;
    } else {
        slot->r = c[0];
        slot->g = c[1];
        slot->b = c[2];
        slot->a = c[3];
    }
}

// Attachments change only when the pose passes a key, so that attachments
// set by the program in between stay.
void ApplyAttachment(const spAttachmentTimeline* self, spSkeleton* skeleton, float lastTime, float time)
{
    const float* frames = self->frames;
    int keys = self->framesCount;
    if (self->slotIndex < 0 || self->slotIndex >= skeleton->slotsCount)
        return;
    // Before the first key: if the pose wrapped this step, the rest of the previous pass is run
    // first, from lastTime to the end. That way a last key passed after lastTime still sets its
    // attachment.
    if (time < frames[0]) {
        if (lastTime > time)
            ApplyAttachment(self, skeleton, lastTime, FLT_MAX);
        return;
    }
    // After a wrap, every key up to time counts as newly passed.
    if (lastTime > time)
        lastTime = -1;
    // This is the key in effect at time. With stride 1, frames holds only key times, so
    // framesCount is the key count.
    int key = FindKeyAfter(frames, keys, 1, time) - 1;
    // When the key in effect started before lastTime, no key was crossed this step, and the slot
    // keeps whatever attachment it has.
    if (frames[key] < lastTime)
        return;
    const char* name = self->attachmentNames[key];
    spSlot* slot = skeleton->slots[self->slotIndex];
    // A null name clears the slot's attachment; any other name is looked up for this slot in the
    // skeleton.
    spSlot_setAttachment(slot, name ? spSkeleton_getAttachmentForSlotIndex(skeleton, self->slotIndex, name) : nullptr);
}

// Fires the events keyed in (lastTime, time]; when the pose wrapped around
// (lastTime > time) the rest of the previous pass fires first.
void ApplyEvents(const spEventTimeline* self, float lastTime, float time, spEventBuffer* events)
{
    // Without a buffer nothing fires. spAnimationState_apply relies on this to replay a mixed-from
    // animation silently.
    if (!events)
        return;
    const float* frames = self->frames;
    int keys = self->framesCount;
    if (lastTime > time) {
        // FLT_MAX stands for the end of the pass. lastTime then becomes -FLT_MAX, so keys from the
        // very start up to time fire.
        ApplyEvents(self, lastTime, FLT_MAX, events);
        lastTime = -FLT_MAX;
    }
    // Nothing fires if lastTime is already at or past the final key, or if time has not reached
    // the first key.
    if (lastTime >= frames[keys - 1] || time < frames[0])
        return;
    // The loop starts after lastTime, so a key exactly at lastTime, which fired on the previous
    // step, is not repeated, while keys exactly at time fire now. Example: keys at 0.5, 1 and 2
    // with lastTime 0.5 and time 1 fire only the key at 1.
    for (int key = FindKeyAfter(frames, keys, 1, lastTime); key < keys && frames[key] <= time; ++key)
        spEventBuffer_add(events, self->events[key]);
}

void ApplyDrawOrder(const spDrawOrderTimeline* self, spSkeleton* skeleton, float time)
{
    const float* frames = self->frames;
    // A stored order only fits a skeleton with the slot count given at creation; any other
    // skeleton is left alone.
    if (time < frames[0] || self->slotsCount != skeleton->slotsCount)
        return;
    int key = FindKeyAfter(frames, self->framesCount, 1, time) - 1;
    const int* order = self->drawOrders[key];
    for (int i = 0; i < skeleton->slotsCount; ++i) {
        // A null order for a key restores setup order, with slot i drawn at position i. An
        // out-of-range index leaves that draw position as it was.
        int index = order ? order[i] : i;
        if (index >= 0 && index < skeleton->slotsCount)
            skeleton->drawOrder[i] = skeleton->slots[index];
    }
}

void ApplyFFD(const spFFDTimeline* self, spSkeleton* skeleton, float time, float alpha)
{
    const float* frames = self->frames;
    int keys = self->super.keysCount;
    if (self->slotIndex < 0 || self->slotIndex >= skeleton->slotsCount)
        return;
    spSlot* slot = skeleton->slots[self->slotIndex];
    // Deform keys belong to one attachment. If the slot shows another one, or time is before the
    // first key, the slot's vertices stay as they are.
    if (slot->attachment != self->attachment || time < frames[0])
        return;
    // A timeline created with a zero or negative vertex count stores 0 and never writes to the
    // slot.
    int count = self->frameVerticesCount;
    if (count <= 0)
        return;
    if (slot->attachmentVerticesCount != count)
        alpha = 1;  // nothing valid to mix from
    // The slot's buffer only grows. A smaller count reuses the existing array and only lowers
    // attachmentVerticesCount.
    if (slot->attachmentVerticesCapacity < count) {
        spMem_free(slot->attachmentVertices);
        slot->attachmentVertices = NewArray<float>(count);
        slot->attachmentVerticesCapacity = count;
    }
    slot->attachmentVerticesCount = count;
    float* out = slot->attachmentVertices;

    int key;
    float percent;
    // Stride is 1 here: frames holds only times, and each key's vertices live in their own
    // frameVertices array.
    bool between = Locate(&self->super, frames, keys, 1, time, key, percent);
    const float* from = self->frameVertices[key];
    // Outside a segment, from and to are the same array and percent is 0, so the loop copies the
    // held key.
    const float* to = between ? self->frameVertices[key + 1] : from;
    for (int i = 0; i < count; ++i) {
        float value = from[i] + (to[i] - from[i]) * percent;
        // Each vertex component is blended from what the slot buffer held before, or overwritten
        // at full alpha.
        out[i] = alpha < 1 ? out[i] + (value - out[i]) * alpha : value;
    }
}

void ApplyIk(const spIkConstraintTimeline* self, spSkeleton* skeleton, float time, float alpha)
{
    const float* frames = self->frames;
    int keys = self->super.keysCount;
    if (time < frames[0] || self->ikConstraintIndex < 0 || self->ikConstraintIndex >= skeleton->ikConstraintsCount)
        return;
    spIkConstraint* ik = skeleton->ikConstraints[self->ikConstraintIndex];
    int key;
    float percent;
    bool between = Locate(&self->super, frames, keys, 3, time, key, percent);
    // The mix is interpolated by the curved percent and then blended into the constraint by alpha.
    float mix = frames[key * 3 + 1];
    if (between)
        mix += (frames[key * 3 + 4] - mix) * percent;
    ik->mix += (mix - ik->mix) * alpha;
    // The bend direction is not interpolated and ignores alpha. It takes the sign of the located
    // key's stored value: negative gives -1, anything else gives 1.
    ik->bendDirection = frames[key * 3 + 2] < 0 ? -1 : 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Curves

void spCurveTimeline_setLinear(spCurveTimeline* self, int keyIndex)
{
    // Only keys 0 to keysCount - 2 start a segment; any other index is ignored.
    if (keyIndex < 0 || keyIndex >= self->keysCount - 1)
        return;
    self->curves[keyIndex * kCurveStride] = SP_CURVE_LINEAR;
}

void spCurveTimeline_setStepped(spCurveTimeline* self, int keyIndex)
{
    if (keyIndex < 0 || keyIndex >= self->keysCount - 1)
        return;
    self->curves[keyIndex * kCurveStride] = SP_CURVE_STEPPED;
}

void spCurveTimeline_setCurve(spCurveTimeline* self, int keyIndex, float cx1, float cy1, float cx2, float cy2)
{
    if (keyIndex < 0 || keyIndex >= self->keysCount - 1)
        return;
    float* curve = self->curves + keyIndex * kCurveStride;
    // The control x values are clamped to 0..1, which keeps x(t) monotonic for the bisection in
    // getCurvePercent. The y values are left free, so the curved percent may go outside 0..1.
    auto clamp01 = [](float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
    curve[0] = SP_CURVE_BEZIER;
    curve[1] = clamp01(cx1);
    curve[2] = cy1;
    curve[3] = clamp01(cx2);
    curve[4] = cy2;
}

float spCurveTimeline_getCurvePercent(const spCurveTimeline* self, int keyIndex, float percent)
{
    // The input is clamped first, so out-of-range percents behave like 0 or 1 even on linear
    // segments.
    percent = percent < 0 ? 0 : percent > 1 ? 1 : percent;
    // An index with no curve record, which includes every index on a single-key timeline, is
    // treated as linear.
    if (keyIndex < 0 || keyIndex >= self->keysCount - 1)
        return percent;
    const float* curve = self->curves + keyIndex * kCurveStride;
    switch (static_cast<int>(curve[0])) {
    case SP_CURVE_STEPPED:
        // A stepped segment holds the earlier key's values until the next key is reached.
        return 0;
    case SP_CURVE_BEZIER: {
        // x(t) rises monotonically (control x in 0..1): bisect for t.
        float low = 0, high = 1;
        // Forty halvings shrink the bracket to 2^-40, far below float precision. The midpoint is
        // then the t whose x matches percent, and its y is the curved percent.
        for (int i = 0; i < 40; ++i) {
            float middle = (low + high) / 2;
            if (Bezier(middle, curve[1], curve[3]) < percent)
                low = middle;
            else
                high = middle;
        }
        return Bezier((low + high) / 2, curve[2], curve[4]);
    }
    default:
        // Linear segments and any unrecognized type pass the clamped percent through unchanged.
        return percent;
    }
}

// ---------------------------------------------------------------------------
// Timelines

spRotateTimeline* spRotateTimeline_create(int keysCount)
{
    return CreateKeyed<spBaseTimeline>(SP_TIMELINE_ROTATE, keysCount);
}

void spRotateTimeline_setFrame(spRotateTimeline* self, int keyIndex, float time, float angle)
{
    if (keyIndex < 0 || keyIndex >= self->super.keysCount)
        return;
    // Keys are set by index, and the apply functions take key i + 1 as the key after key i, so
    // times should rise with the index.
    self->frames[keyIndex * 2] = time;
    self->frames[keyIndex * 2 + 1] = angle;
}

spTranslateTimeline* spTranslateTimeline_create(int keysCount)
{
    return CreateKeyed<spBaseTimeline>(SP_TIMELINE_TRANSLATE, keysCount);
}

void spTranslateTimeline_setFrame(spTranslateTimeline* self, int keyIndex, float time, float x, float y)
{
    if (keyIndex < 0 || keyIndex >= self->super.keysCount)
        return;
    self->frames[keyIndex * 3] = time;
    self->frames[keyIndex * 3 + 1] = x;
    self->frames[keyIndex * 3 + 2] = y;
}

spScaleTimeline* spScaleTimeline_create(int keysCount)
{
    return CreateKeyed<spBaseTimeline>(SP_TIMELINE_SCALE, keysCount);
}

void spScaleTimeline_setFrame(spScaleTimeline* self, int keyIndex, float time, float x, float y)
{
    // Scale keys share the translate layout of time, x and y, so the translate setter serves both.
    spTranslateTimeline_setFrame(self, keyIndex, time, x, y);
}

spColorTimeline* spColorTimeline_create(int keysCount)
{
    return CreateKeyed<spColorTimeline>(SP_TIMELINE_COLOR, keysCount);
}

void spColorTimeline_setFrame(spColorTimeline* self, int keyIndex, float time, float r, float g, float b, float a)
{
    if (keyIndex < 0 || keyIndex >= self->super.keysCount)
        return;
    float* frame = self->frames + keyIndex * 5;
    frame[0] = time;
    frame[1] = r;
    frame[2] = g;
    frame[3] = b;
    frame[4] = a;
}

spIkConstraintTimeline* spIkConstraintTimeline_create(int keysCount)
{
    return CreateKeyed<spIkConstraintTimeline>(SP_TIMELINE_IKCONSTRAINT, keysCount);
}

void spIkConstraintTimeline_setFrame(spIkConstraintTimeline* self, int keyIndex, float time, float mix,
                                     int bendDirection)
{
    if (keyIndex < 0 || keyIndex >= self->super.keysCount)
        return;
    self->frames[keyIndex * 3] = time;
    self->frames[keyIndex * 3 + 1] = mix;
    // The bend direction is stored as a float in the frames array; ApplyIk reads back only its
    // sign.
    self->frames[keyIndex * 3 + 2] = static_cast<float>(bendDirection);
}

spAttachmentTimeline* spAttachmentTimeline_create(int keysCount)
{
    if (keysCount < 1)
        keysCount = 1;
    auto* self = NewZeroed<spAttachmentTimeline>();
    self->super.type = SP_TIMELINE_ATTACHMENT;
    // Attachment timelines have no curves, so framesCount is both the key count and the number of
    // times.
    self->framesCount = keysCount;
    self->frames = NewArray<float>(keysCount);
    // There is one name per key. setFrame stores names through ReplaceText, and dispose releases
    // them with FreeText.
    self->attachmentNames = NewArray<const char*>(keysCount);
    return self;
}

void spAttachmentTimeline_setFrame(spAttachmentTimeline* self, int keyIndex, float time, const char* attachmentName)
{
    if (keyIndex < 0 || keyIndex >= self->framesCount)
        return;
    self->frames[keyIndex] = time;
    ReplaceText(self->attachmentNames[keyIndex], attachmentName);
}

spEventTimeline* spEventTimeline_create(int keysCount)
{
    if (keysCount < 1)
        keysCount = 1;
    auto* self = NewZeroed<spEventTimeline>();
    self->super.type = SP_TIMELINE_EVENT;
    self->framesCount = keysCount;
    self->frames = NewArray<float>(keysCount);
    // There is one event per key, and the timeline owns them; dispose releases each with
    // DisposeEvent.
    self->events = NewArray<spEvent*>(keysCount);
    return self;
}

namespace {

void DisposeEvent(spEvent* event)
{
    if (!event)
        return;
    FreeText(event->stringValue);
    spMem_free(event);
}

}  // namespace

void spEventTimeline_setFrame(spEventTimeline* self, int keyIndex, float time, spEvent* event)
{
    // The timeline takes ownership of event in every case. On a bad index it is disposed at once;
    // otherwise it replaces the key's previous event, which is disposed.
    if (keyIndex < 0 || keyIndex >= self->framesCount) {
        DisposeEvent(event);
        return;
    }
    self->frames[keyIndex] = time;
    DisposeEvent(self->events[keyIndex]);
    self->events[keyIndex] = event;
}

spDrawOrderTimeline* spDrawOrderTimeline_create(int keysCount, int slotsCount)
{
    if (keysCount < 1)
        keysCount = 1;
    auto* self = NewZeroed<spDrawOrderTimeline>();
    self->super.type = SP_TIMELINE_DRAWORDER;
    self->framesCount = keysCount;
    self->frames = NewArray<float>(keysCount);
    self->drawOrders = NewArray<int*>(keysCount);
    self->slotsCount = slotsCount;
    return self;
}

void spDrawOrderTimeline_setFrame(spDrawOrderTimeline* self, int keyIndex, float time, int* drawOrder)
{
    // Draw orders follow the same ownership rule as events: drawOrder is freed on a bad index, and
    // a replaced order is freed. A null drawOrder means setup order when applied.
    if (keyIndex < 0 || keyIndex >= self->framesCount) {
        spMem_free(drawOrder);
        return;
    }
    self->frames[keyIndex] = time;
    spMem_free(self->drawOrders[keyIndex]);
    self->drawOrders[keyIndex] = drawOrder;
}

spFFDTimeline* spFFDTimeline_create(int keysCount, int frameVerticesCount)
{
    if (keysCount < 1)
        keysCount = 1;
    auto* self = NewZeroed<spFFDTimeline>();
    InitCurves(&self->super, SP_TIMELINE_FFD, keysCount);
    self->framesCount = keysCount;
    self->frames = NewArray<float>(keysCount);
    // A negative vertex count is stored as 0, which makes ApplyFFD do nothing.
    self->frameVerticesCount = frameVerticesCount > 0 ? frameVerticesCount : 0;
    self->frameVertices = NewArray<float*>(keysCount);
    // Each key owns its own vertex array of frameVerticesCount floats.
    for (int i = 0; i < keysCount; ++i)
        self->frameVertices[i] = NewArray<float>(self->frameVerticesCount);
    return self;
}

void spFFDTimeline_setFrame(spFFDTimeline* self, int keyIndex, float time, const float* vertices)
{
    if (keyIndex < 0 || keyIndex >= self->framesCount)
        return;
    self->frames[keyIndex] = time;
    // The vertices are copied, so the caller keeps its array. A null array leaves the key's
    // previous vertices in place.
    if (vertices && self->frameVerticesCount > 0)
        std::memcpy(self->frameVertices[keyIndex], vertices, sizeof(float) * self->frameVerticesCount);
}

void spTimeline_apply(const spTimeline* self, spSkeleton* skeleton, float lastTime, float time, spEventBuffer* events,
                      float alpha)
{
    // Dispatches on the type tag and casts to the matching struct. Only attachment and event
    // timelines read lastTime, and only event timelines use the buffer. Attachment, event and draw
    // order timelines ignore alpha. An unknown type does nothing.
    switch (self->type) {
    case SP_TIMELINE_ROTATE:
        ApplyRotate(reinterpret_cast<const spBaseTimeline*>(self), skeleton, time, alpha);
        break;
    case SP_TIMELINE_TRANSLATE:
    case SP_TIMELINE_SCALE:
        ApplyTranslateOrScale(reinterpret_cast<const spBaseTimeline*>(self), skeleton, time, alpha);
        break;
    case SP_TIMELINE_COLOR:
        ApplyColor(reinterpret_cast<const spColorTimeline*>(self), skeleton, time, alpha);
        break;
    case SP_TIMELINE_ATTACHMENT:
        ApplyAttachment(reinterpret_cast<const spAttachmentTimeline*>(self), skeleton, lastTime, time);
        break;
    case SP_TIMELINE_EVENT:
        ApplyEvents(reinterpret_cast<const spEventTimeline*>(self), lastTime, time, events);
        break;
    case SP_TIMELINE_DRAWORDER:
        ApplyDrawOrder(reinterpret_cast<const spDrawOrderTimeline*>(self), skeleton, time);
        break;
    case SP_TIMELINE_FFD:
        ApplyFFD(reinterpret_cast<const spFFDTimeline*>(self), skeleton, time, alpha);
        break;
    case SP_TIMELINE_IKCONSTRAINT:
        ApplyIk(reinterpret_cast<const spIkConstraintTimeline*>(self), skeleton, time, alpha);
        break;
    }
}

void spTimeline_dispose(spTimeline* self)
{
    if (!self)
        return;
    // Frees what each create function allocated for that type. Any other type frees only the
    // struct itself.
    switch (self->type) {
    case SP_TIMELINE_ROTATE:
    case SP_TIMELINE_TRANSLATE:
    case SP_TIMELINE_SCALE: {
        auto* t = reinterpret_cast<spBaseTimeline*>(self);
        spMem_free(t->super.curves);
        spMem_free(t->frames);
        break;
    }
    case SP_TIMELINE_COLOR: {
        auto* t = reinterpret_cast<spColorTimeline*>(self);
        spMem_free(t->super.curves);
        spMem_free(t->frames);
        break;
    }
    case SP_TIMELINE_IKCONSTRAINT: {
        auto* t = reinterpret_cast<spIkConstraintTimeline*>(self);
        spMem_free(t->super.curves);
        spMem_free(t->frames);
        break;
    }
    case SP_TIMELINE_ATTACHMENT: {
        auto* t = reinterpret_cast<spAttachmentTimeline*>(self);
        for (int i = 0; i < t->framesCount; ++i)
            FreeText(t->attachmentNames[i]);
        spMem_free(t->attachmentNames);
        spMem_free(t->frames);
        break;
    }
    case SP_TIMELINE_EVENT: {
        auto* t = reinterpret_cast<spEventTimeline*>(self);
        for (int i = 0; i < t->framesCount; ++i)
            DisposeEvent(t->events[i]);
        spMem_free(t->events);
        spMem_free(t->frames);
        break;
    }
    case SP_TIMELINE_DRAWORDER: {
        auto* t = reinterpret_cast<spDrawOrderTimeline*>(self);
        for (int i = 0; i < t->framesCount; ++i)
            spMem_free(t->drawOrders[i]);
        spMem_free(t->drawOrders);
        spMem_free(t->frames);
        break;
    }
    case SP_TIMELINE_FFD: {
        auto* t = reinterpret_cast<spFFDTimeline*>(self);
        for (int i = 0; i < t->framesCount; ++i)
            spMem_free(t->frameVertices[i]);
        spMem_free(t->frameVertices);
        spMem_free(t->super.curves);
        spMem_free(t->frames);
        break;
    }
    }
    spMem_free(self);
}

// ---------------------------------------------------------------------------
// Animation

spAnimation* spAnimation_create(const char* name, int timelinesCount)
{
    auto* self = NewZeroed<spAnimation>();
    // A null name is replaced by an empty string before it goes through spMem_strdup.
    self->name = spMem_strdup(name ? name : "");
    // A negative count becomes 0. spAnimation_mix skips null timeline entries.
    self->timelinesCount = timelinesCount > 0 ? timelinesCount : 0;
    self->timelines = NewArray<spTimeline*>(self->timelinesCount);
    return self;
}

void spAnimation_dispose(spAnimation* self)
{
    if (!self)
        return;
    for (int i = 0; i < self->timelinesCount; ++i)
        spTimeline_dispose(self->timelines[i]);
    spMem_free(self->timelines);
    FreeText(self->name);
    spMem_free(self);
}

void spAnimation_apply(const spAnimation* self, spSkeleton* skeleton, float lastTime, float time, int loop,
                       spEventBuffer* events)
{
    spAnimation_mix(self, skeleton, lastTime, time, loop, events, 1);
}

void spAnimation_mix(const spAnimation* self, spSkeleton* skeleton, float lastTime, float time, int loop,
                     spEventBuffer* events, float alpha)
{
    if (!self || !skeleton)
        return;
    // Looping wraps both times into the duration. Example: with duration 2, lastTime 3.8 and time
    // 5.5 become 1.8 and 1.5; lastTime > time then makes the attachment and event timelines treat
    // the step as a wrap.
    if (loop && self->duration > 0) {
        time = std::fmod(time, self->duration);
        // A lastTime of 0 or below, such as the -1 of a fresh start, is kept, so the first step
        // still counts as starting before every key.
        if (lastTime > 0)
            lastTime = std::fmod(lastTime, self->duration);
    } else if (lastTime > time) {
        lastTime = -1;  // moved back: as if started afresh
    }
    for (int i = 0; i < self->timelinesCount; ++i)
        if (self->timelines[i])
            spTimeline_apply(self->timelines[i], skeleton, lastTime, time, events, alpha);
}

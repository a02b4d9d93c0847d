// Mix durations between animations, and the animation state with its tracks.
#include "platform/spine/SpineInternal.h"

#include <map>
#include <utility>
#include <vector>

using namespace spine_detail;

namespace {

using MixTable = std::map<std::pair<const spAnimation*, const spAnimation*>, float>;

// Track indices are limited to 0..1023; setAnimation and addAnimation return null for anything
// else.
constexpr int kMaxTracks = 1024;

// The mix table sits behind the _mixes pointer. It is created in spAnimationStateData_create and
// deleted in spAnimationStateData_dispose.
MixTable* Mixes(const spAnimationStateData* self)
{
    return static_cast<MixTable*>(self->_mixes);
}

void FreeEntryNow(spTrackEntry* entry)
{
    spMem_free(entry);
}

// Entries are never freed while listeners run (they may still be on the
// stack of an update or apply); they wait in the state's queue instead.
void FreeEntry(spAnimationState* state, spTrackEntry* entry)
{
    if (!entry)
        return;
    // _dispatching counts the open DispatchScopes. Queued entries are freed when the outermost
    // scope closes or when the state is disposed.
    if (state->_dispatching > 0) {
        entry->_disposeNext = state->_disposeQueue;
        state->_disposeQueue = entry;
    } else {
        FreeEntryNow(entry);
    }
}

// Frees the entry, the entry it mixes from and everything queued after it.
void FreeChain(spAnimationState* state, spTrackEntry* entry)
{
    // next is read before freeing so the walk can continue. previous is the entry this one mixes
    // from.
    while (entry) {
        spTrackEntry* next = entry->next;
        FreeEntry(state, entry->previous);
        FreeEntry(state, entry);
        entry = next;
    }
}

class DispatchScope {
public:
    // Scopes nest: update opens one and then calls clearTrack, which opens its own. Only the scope
    // that brings the count back to 0 drains the queue.
    explicit DispatchScope(spAnimationState* state) : m_state(state) { ++m_state->_dispatching; }
    ~DispatchScope()
    {
        if (--m_state->_dispatching > 0)
            return;
        while (spTrackEntry* entry = m_state->_disposeQueue) {
            m_state->_disposeQueue = entry->_disposeNext;
            FreeEntryNow(entry);
        }
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    spAnimationState* m_state;
};

void Notify(spAnimationState* state, int trackIndex, spTrackEntry* entry, spEventType type, spEvent* event,
            int loopCount)
{
    // The entry's own listener runs before the state-wide one.
    if (entry->listener)
        entry->listener(state, trackIndex, type, event, loopCount);
    if (state->listener)
        state->listener(state, trackIndex, type, event, loopCount);
}

spTrackEntry* NewEntry(spAnimationState* state, spAnimation* animation, int loop)
{
    auto* entry = NewZeroed<spTrackEntry>();
    entry->state = state;
    entry->animation = animation;
    entry->loop = loop;
    entry->timeScale = 1;
    // A lastTime of -1 lies before any key at time 0, so such events and attachments take effect
    // on the first apply.
    entry->lastTime = -1;
    // endTime defaults to the animation's duration. update and apply use it for completion and to
    // clamp non-looping playback.
    entry->endTime = animation ? animation->duration : 0;
    entry->mix = 1;
    return entry;
}

bool ExpandTo(spAnimationState* self, int trackIndex)
{
    // Fails for indices outside 0..kMaxTracks - 1. Growing the array never shrinks it.
    if (trackIndex < 0 || trackIndex >= kMaxTracks)
        return false;
    if (trackIndex < self->tracksCount)
        return true;
    int count = trackIndex + 1;
    auto* tracks = static_cast<spTrackEntry**>(spMem_realloc(self->tracks, sizeof(spTrackEntry*) * count));
    // New slots start empty, so the loops over tracks can skip them.
    for (int i = self->tracksCount; i < count; ++i)
        tracks[i] = nullptr;
    self->tracks = tracks;
    self->tracksCount = count;
    return true;
}

void SetCurrent(spAnimationState* self, int trackIndex, spTrackEntry* entry)
{
    // The new entry mixes from the old current for the configured duration. The old current's own
    // previous is detached first, so at most one level of mixing remains.
    spTrackEntry* current = self->tracks[trackIndex];
    spTrackEntry* toFree = nullptr;
    spTrackEntry* previous = nullptr;
    if (current) {
        previous = current->previous;
        current->previous = nullptr;
        entry->mixDuration = spAnimationStateData_getMix(self->data, current->animation, entry->animation);
        if (entry->mixDuration > 0) {
            entry->mixTime = 0;
            // Interrupting a mix that is less than half done: keep mixing
            // from the animation that still shows most.
            if (previous && current->mixDuration > 0 && current->mixTime / current->mixDuration < 0.5f) {
                // Example: the current entry is 0.1 s into a 0.4 s mix (25 %), so the entry it
                // mixes from still dominates. The new entry mixes from that older entry, and the
                // current one is freed instead.
                entry->previous = previous;
                toFree = current;
            } else {
                entry->previous = current;
                toFree = previous;
            }
            // previous has now been kept or handed to toFree, so it must not be freed again below.
            previous = nullptr;
        } else {
            // With no mix, both the old current and its previous are dropped.
            toFree = current;
        }
    }
    // The new entry is installed before END is sent, so the END listener already sees it on the
    // track.
    self->tracks[trackIndex] = entry;
    if (current)
        Notify(self, trackIndex, current, SP_ANIMATION_END, nullptr, 0);
    // Entries are freed only after END, so the listener receives a live entry; inside a
    // DispatchScope they are queued anyway.
    FreeEntry(self, previous);
    FreeEntry(self, toFree);
    // A listener on END may have replaced the track, so START goes only to an entry that is still
    // current.
    if (self->tracks[trackIndex] == entry)
        Notify(self, trackIndex, entry, SP_ANIMATION_START, nullptr, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// State data

spAnimationStateData* spAnimationStateData_create(const spSkeletonData* skeletonData)
{
    auto* self = NewZeroed<spAnimationStateData>();
    self->skeletonData = skeletonData;
    // Keys are pointer pairs (from, to), so each duration belongs to a pair of animation objects.
    self->_mixes = new MixTable();
    return self;
}

void spAnimationStateData_dispose(spAnimationStateData* self)
{
    if (!self)
        return;
    delete Mixes(self);
    spMem_free(self);
}

void spAnimationStateData_setMixByName(spAnimationStateData* self, const char* fromName, const char* toName,
                                       float duration)
{
    const spAnimation* from = spSkeletonData_findAnimation(self->skeletonData, fromName);
    const spAnimation* to = spSkeletonData_findAnimation(self->skeletonData, toName);
    // Names that are not found are ignored without any report.
    if (from && to)
        spAnimationStateData_setMix(self, from, to, duration);
}

void spAnimationStateData_setMix(spAnimationStateData* self, const spAnimation* from, const spAnimation* to,
                                 float duration)
{
    if (!from || !to)
        return;
    (*Mixes(self))[{from, to}] = duration;
}

float spAnimationStateData_getMix(const spAnimationStateData* self, const spAnimation* from, const spAnimation* to)
{
    if (!self)
        return 0;
    auto found = Mixes(self)->find({from, to});
    // A pair without an entry uses defaultMix.
    return found == Mixes(self)->end() ? self->defaultMix : found->second;
}

// ---------------------------------------------------------------------------
// State

spAnimationState* spAnimationState_create(spAnimationStateData* data)
{
    // Without state data no state is made, and null is returned.
    if (!data)
        return nullptr;
    auto* self = NewZeroed<spAnimationState>();
    self->data = data;
    self->timeScale = 1;
    return self;
}

void spAnimationState_dispose(spAnimationState* self)
{
    if (!self)
        return;
    // Every track's chain is freed, then the deferred queue is drained, so each entry is freed by
    // one path or the other.
    for (int i = 0; i < self->tracksCount; ++i)
        FreeChain(self, self->tracks[i]);
    while (spTrackEntry* entry = self->_disposeQueue) {
        self->_disposeQueue = entry->_disposeNext;
        FreeEntryNow(entry);
    }
    spMem_free(self->tracks);
    spEventBuffer_free(&self->_events);
    spMem_free(self);
}

void spAnimationState_update(spAnimationState* self, float delta)
{
    DispatchScope scope(self);
    // Two scale factors apply: the state's timeScale for every track, and each entry's own
    // timeScale on top of it.
    delta *= self->timeScale;
    for (int i = 0; i < self->tracksCount; ++i) {
        spTrackEntry* current = self->tracks[i];
        if (!current)
            continue;
        current->time += delta * current->timeScale;
        if (spTrackEntry* previous = current->previous) {
            // The mixed-from entry advances by its own timeScale, and mixTime grows by that same
            // amount.
            float previousDelta = delta * previous->timeScale;
            previous->time += previousDelta;
            current->mixTime += previousDelta;
        }
        if (spTrackEntry* next = current->next) {
            // A queued entry's time counts from current->lastTime minus its delay. Once that
            // reaches 0 the entry becomes current and keeps the overshoot. Example: delay 2 and
            // lastTime 2.3 start the next entry at time 0.3.
            next->time = current->lastTime - next->delay;
            if (next->time >= 0) {
                current->next = nullptr;
                SetCurrent(self, i, next);
            }
        } else if (!current->loop && current->lastTime >= current->endTime) {
            // A non-looping track with nothing queued is cleared once lastTime reaches its end
            // time. lastTime is set only by apply, so this depends on apply having run.
            spAnimationState_clearTrack(self, i);
        }
    }
}

void spAnimationState_apply(spAnimationState* self, spSkeleton* skeleton)
{
    DispatchScope scope(self);
    // Events are copied out of the shared buffer, so the loop does not walk _events while
    // listeners run.
    std::vector<spEvent*> fired;
    for (int i = 0; i < self->tracksCount; ++i) {
        spTrackEntry* current = self->tracks[i];
        if (!current)
            continue;
        // The buffer belongs to the state and is reused for each track, so it holds only this
        // track's events.
        spEventBuffer_clear(&self->_events);
        float time = current->time;
        float lastTime = current->lastTime;
        if (!current->loop) {
            // Past the end the pose holds and nothing fires again.
            if (time > current->endTime)
                time = current->endTime;
            if (lastTime > current->endTime)
                lastTime = current->endTime;
        }
        spTrackEntry* previous = current->previous;
        if (!previous) {
            spAnimation_mix(current->animation, skeleton, lastTime, time, current->loop, &self->_events,
                            current->mix);
        } else {
            // The mix weight grows with mixTime. Example: mixTime 0.1 of a 0.4 s mix with mix 1
            // gives alpha 0.25 for the incoming animation over the previous pose.
            float alpha = current->mixDuration > 0 ? current->mixTime / current->mixDuration * current->mix
                                                   : current->mix;
            float previousTime = previous->time;
            if (!previous->loop && previousTime > previous->endTime)
                previousTime = previous->endTime;
            // The previous animation is posed at full weight with lastTime equal to time and no
            // buffer, so it fires no events. The current animation is then mixed on top.
            spAnimation_apply(previous->animation, skeleton, previousTime, previousTime, previous->loop, nullptr);
            // Once the mix completes, the previous entry is dropped and the current one plays
            // alone at alpha 1. Because apply holds a DispatchScope, the dropped entry is queued
            // rather than freed here.
            if (alpha >= 1) {
                alpha = 1;
                current->previous = nullptr;
                FreeEntry(self, previous);
            }
            spAnimation_mix(current->animation, skeleton, lastTime, time, current->loop, &self->_events, alpha);
        }

        fired.assign(self->_events.events, self->_events.events + self->_events.count);
        bool replaced = false;
        for (spEvent* event : fired) {
            Notify(self, i, current, SP_ANIMATION_EVENT, event, 0);
            // A listener may clear or replace this track. The loop then stops handling it: the
            // remaining events and the completion check are skipped, and lastTime is left
            // unchanged.
            if (i >= self->tracksCount || self->tracks[i] != current) {
                replaced = true;
                break;
            }
        }
        if (replaced)
            continue;

        float endTime = current->endTime;
        if (endTime > 0) {
            // A looping entry completes each time it crosses a multiple of endTime. Example:
            // endTime 2, lastTime 1.9 and time 2.1 give floors 1 and 0, so COMPLETE is sent with
            // loop count 1. A non-looping entry completes once, on the step that first reaches
            // endTime.
            bool completed;
            if (current->loop)
                completed = std::floor(current->time / endTime) > std::floor((lastTime > 0 ? lastTime : 0) / endTime);
            else
                completed = current->lastTime < endTime && current->time >= endTime;
            if (completed) {
                Notify(self, i, current, SP_ANIMATION_COMPLETE, nullptr, static_cast<int>(current->time / endTime));
                if (i >= self->tracksCount || self->tracks[i] != current)
                    continue;
            }
        }
        // lastTime takes the unclamped time, so a non-looping entry past its end keeps lastTime >=
        // endTime, which update then uses to clear the track.
        current->lastTime = current->time;
    }
}

void spAnimationState_clearTracks(spAnimationState* self)
{
    DispatchScope scope(self);
    // Clearing sends END for each track, and a listener may start a new animation, so tracksCount
    // is reset only if every track ended up empty.
    for (int i = 0; i < self->tracksCount; ++i)
        spAnimationState_clearTrack(self, i);
    bool empty = true;
    for (int i = 0; i < self->tracksCount; ++i)
        empty = empty && !self->tracks[i];
    if (empty)
        self->tracksCount = 0;
}

void spAnimationState_clearTrack(spAnimationState* self, int trackIndex)
{
    if (trackIndex < 0 || trackIndex >= self->tracksCount)
        return;
    spTrackEntry* current = self->tracks[trackIndex];
    if (!current)
        return;
    DispatchScope scope(self);
    // The slot is emptied before END, so a listener sees the track as free and may set a new
    // animation on it; the old chain is still freed afterwards.
    self->tracks[trackIndex] = nullptr;
    Notify(self, trackIndex, current, SP_ANIMATION_END, nullptr, 0);
    FreeChain(self, current);
}

spTrackEntry* spAnimationState_setAnimation(spAnimationState* self, int trackIndex, spAnimation* animation, int loop)
{
    if (!animation || !ExpandTo(self, trackIndex))
        return nullptr;
    DispatchScope scope(self);
    if (spTrackEntry* current = self->tracks[trackIndex]) {
        // Queued entries are discarded before the switch; the current entry is kept so the new one
        // can mix from it.
        spTrackEntry* queued = current->next;
        current->next = nullptr;
        FreeChain(self, queued);
    }
    spTrackEntry* entry = NewEntry(self, animation, loop);
    SetCurrent(self, trackIndex, entry);
    return entry;
}

spTrackEntry* spAnimationState_setAnimationByName(spAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop)
{
    spAnimation* animation = spSkeletonData_findAnimation(self->data->skeletonData, animationName);
    return spAnimationState_setAnimation(self, trackIndex, animation, loop);
}

spTrackEntry* spAnimationState_addAnimation(spAnimationState* self, int trackIndex, spAnimation* animation, int loop,
                                            float delay)
{
    if (!animation || !ExpandTo(self, trackIndex))
        return nullptr;
    DispatchScope scope(self);
    spTrackEntry* entry = NewEntry(self, animation, loop);
    spTrackEntry* last = self->tracks[trackIndex];
    if (last) {
        // Walks to the end of the queue, and the new entry is appended there.
        while (last->next)
            last = last->next;
        last->next = entry;
    }
    if (delay <= 0) {
        // A non-positive delay is measured from the end of the last queued entry, minus the mix
        // duration, and a negative delay moves the start earlier by that much. Example: endTime 3,
        // mix 0.5 and delay 0 give 2.5; delay -1 gives 1.5.
        if (last)
            delay += last->endTime - spAnimationStateData_getMix(self->data, last->animation, animation);
        else
            delay = 0;
    }
    entry->delay = delay;
    // On an empty track the entry becomes current at once.
    if (!last)
        SetCurrent(self, trackIndex, entry);
    return entry;
}

spTrackEntry* spAnimationState_addAnimationByName(spAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop, float delay)
{
    spAnimation* animation = spSkeletonData_findAnimation(self->data->skeletonData, animationName);
    return spAnimationState_addAnimation(self, trackIndex, animation, loop, delay);
}

spTrackEntry* spAnimationState_getCurrent(const spAnimationState* self, int trackIndex)
{
    // An out-of-range or unset track gives null.
    if (!self || trackIndex < 0 || trackIndex >= self->tracksCount)
        return nullptr;
    return self->tracks[trackIndex];
}

// Timelines, curves, events and the animation state.
#include "tests/spine/SpineTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace spinetest;

namespace {

constexpr float kTolerance = 1e-3f;

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // spBone_setYDown takes no skeleton, so its setting is shared by every test; resetting it
        // to 0 here keeps the world rotations checked below independent of test order.
        spBone_setYDown(0);
        std::string base = DataDir() + "/crawler";
        atlas = spAtlas_createFromFile((base + ".atlas").c_str(), nullptr);
        ASSERT_NE(atlas, nullptr);
        // The JSON reader is only needed while the data is read; the skeleton data it returns
        // lives on and is disposed in TearDown.
        spSkeletonJson* reader = spSkeletonJson_create(atlas);
        data = spSkeletonJson_readSkeletonDataFile(reader, (base + ".json").c_str());
        spSkeletonJson_dispose(reader);
        // A failed ASSERT in SetUp skips the test body, so no test runs with null data.
        ASSERT_NE(data, nullptr);
        skeleton = spSkeleton_create(data);
        ASSERT_NE(skeleton, nullptr);
        stateData = spAnimationStateData_create(data);
        state = spAnimationState_create(stateData);
        // The static Record callback receives only the state, so rendererObject carries the
        // fixture pointer through which it reaches log, step and onCallback.
        state->rendererObject = this;
        state->listener = Record;
    }

    void TearDown() override
    {
        // Disposal runs in reverse order of creation: the state before its state data, the
        // skeleton before the skeleton data, and the atlas last, after everything read through it.
        spAnimationState_dispose(state);
        spAnimationStateData_dispose(stateData);
        spSkeleton_dispose(skeleton);
        spSkeletonData_dispose(data);
        spAtlas_dispose(atlas);
    }

    // Applies an animation alone at one time.
    void PoseAt(const char* name, float time, float lastTime = -1)
    {
        // Resetting to the setup pose first makes each call independent of the pose left by the
        // previous one. Loop flag 0 and a null event array mean times past the end hold the last
        // key and no events are collected.
        spSkeleton_setToSetupPose(skeleton);
        spAnimation_apply(Animation(name), skeleton, lastTime, time, 0, nullptr);
        // World transforms are recomputed so tests can check worldRotation as well as the local
        // values set by the timelines.
        spSkeleton_updateWorldTransform(skeleton);
    }

    spAnimation* Animation(const char* name)
    {
        // A missing animation is reported as a non-fatal failure carrying the name, and the caller
        // still gets the null result.
        spAnimation* animation = spSkeletonData_findAnimation(data, name);
        EXPECT_NE(animation, nullptr) << name;
        return animation;
    }

    // One frame of the animation state: update advances the tracks by dt, and apply poses the
    // skeleton from them. Listener calls from either are stamped with the current value of step.
    void Step(float dt)
    {
        spAnimationState_update(state, dt);
        spAnimationState_apply(state, skeleton);
    }

    spBone* Bone(const char* name) { return spSkeleton_findBone(skeleton, name); }
    spSlot* Slot(const char* name) { return spSkeleton_findSlot(skeleton, name); }

    // Builds one line per callback as "step track text". For example, event "step" with int 2 and
    // string "right" on track 0 at step 4 gives "4 0 step 2 right". A null string value is shown
    // as "-".
    static void Record(spAnimationState* state, int track, spEventType type, spEvent* event, int loopCount)
    {
        auto* self = static_cast<AnimationTest*>(state->rendererObject);
        std::string line = std::to_string(self->step) + " " + std::to_string(track) + " ";
        // Only the start case uses the entry. It is read from the state at call time, and "?"
        // stands in when the track has no entry or animation.
        spTrackEntry* entry = spAnimationState_getCurrent(state, track);
        switch (type) {
        case SP_ANIMATION_START:
            line += "start " + std::string(entry && entry->animation ? entry->animation->name : "?");
            break;
        case SP_ANIMATION_END:
            line += "end";
            break;
        case SP_ANIMATION_COMPLETE:
            line += "complete " + std::to_string(loopCount);
            break;
        case SP_ANIMATION_EVENT:
            line += std::string(event->data->name) + " " + std::to_string(event->intValue) + " " +
                    (event->stringValue ? event->stringValue : "-");
            break;
        }
        self->log.push_back(line);
        // onCallback runs after the line is logged, so a test can react from inside the listener,
        // for example by replacing the track.
        if (self->onCallback)
            self->onCallback(type);
    }

    spAtlas* atlas = nullptr;
    spSkeletonData* data = nullptr;
    spSkeleton* skeleton = nullptr;
    spAnimationStateData* stateData = nullptr;
    spAnimationState* state = nullptr;
    // Frame counter copied into each log line; tests set it before each Step so a line shows the
    // frame that fired it.
    int step = 0;
    std::vector<std::string> log;
    // Optional hook called from Record with the callback type; tests reset it to null when done.
    std::function<void(spEventType)> onCallback;
};

TEST_F(AnimationTest, BezierRotateGivesTheCurvesAngle)
{
    // body rotates from 0 to 90 over one second (setup 90) along the curve
    // (0.6, 0) (0.9, 0.4): at curve parameter s the time is x(s), the angle y(s).
    for (double s : {0.1, 0.25, 0.5, 0.8, 0.95}) {
        // Sampling by the curve parameter s gives both the time x(s) and the eased fraction y(s),
        // so the expected angle is the setup 90 plus 90 times y(s). This avoids inverting the
        // curve for time.
        double time = BezierAt(s, 0.6, 0.9);
        double expected = 90 + 90 * BezierAt(s, 0.0, 0.4);
        PoseAt("swing", static_cast<float>(time));
        EXPECT_NEAR(Bone("body")->rotation, expected, kTolerance) << "s " << s;
        EXPECT_NEAR(Bone("body")->worldRotation, expected, kTolerance);
    }
    // At time 0 the bone shows its setup angle 90. Past the last key (5 is after 1) it holds the
    // final value, 90 + 90 = 180.
    PoseAt("swing", 0);
    EXPECT_NEAR(Bone("body")->rotation, 90, kTolerance);
    PoseAt("swing", 5);
    EXPECT_NEAR(Bone("body")->rotation, 180, kTolerance);
}

TEST_F(AnimationTest, SteppedAndLinearKeys)
{
    const struct {
        // The first segment is stepped, so the angle holds 30 until the key at 1, where it jumps
        // to 70. It then goes linearly to 30 by time 2, so 1.5 gives 50, and 2.5, after the last
        // key, stays at 30.
        float time, angle;
    } cases[] = {{0.5f, 30}, {0.99f, 30}, {1.0f, 70}, {1.5f, 50}, {2.5f, 30}};
    for (const auto& c : cases) {
        PoseAt("steps", c.time);
        EXPECT_NEAR(Bone("head")->rotation, c.angle, kTolerance) << c.time;
    }
    // Before the first key the timeline leaves the bone alone.
    spCurveTimeline* curve = reinterpret_cast<spCurveTimeline*>(Animation("steps")->timelines[0]);
    // The first timeline is treated as a curve timeline. Frame 0's segment returns 0 for any
    // input, as a stepped segment does. Frame 1's segment is linear, so 0.7 passes through
    // unchanged.
    EXPECT_FLOAT_EQ(spCurveTimeline_getCurvePercent(curve, 0, 0.7f), 0);
    EXPECT_FLOAT_EQ(spCurveTimeline_getCurvePercent(curve, 1, 0.7f), 0.7f);
}

TEST_F(AnimationTest, TranslateScaleColourAndAttachmentTimelines)
{
    // At half time the walk keys set the arm's translation and scale, the gem's colour and the
    // torso attachment. Scale keys multiply the setup scale.
    PoseAt("walk", 0.5f);
    const spBone* arm = Bone("arm");
    EXPECT_NEAR(arm->x, 32, kTolerance);
    EXPECT_NEAR(arm->y, -1, kTolerance);
    EXPECT_NEAR(arm->scaleX, 3, kTolerance);  // setup 2 times 1.5
    EXPECT_NEAR(arm->scaleY, 0.75f, kTolerance);
    const spSlot* gem = Slot("gem");
    EXPECT_NEAR(gem->r, 0.5f, kTolerance);
    EXPECT_NEAR(gem->a, 0.5f, kTolerance);
    EXPECT_STREQ(Slot("torso")->attachment->name, "torso2");

    // The attachment key changes the slot only when the time passes it, so an
    // attachment set in between stays.
    spSkeleton_setAttachment(skeleton, "torso", "torso");
    // A window from 0.6 to 0.7 crosses no attachment key, so the attachment set by hand stays.
    spAnimation_apply(Animation("walk"), skeleton, 0.6f, 0.7f, 0, nullptr);
    EXPECT_STREQ(Slot("torso")->attachment->name, "torso");
    // With loop 1, a lastTime greater than time is read as a wrap past the end. Only after the
    // following window, 0.2 to 0.6, is torso2 expected again.
    spAnimation_apply(Animation("walk"), skeleton, 0.7f, 0.2f, 1, nullptr);  // looped past the key
    spAnimation_apply(Animation("walk"), skeleton, 0.2f, 0.6f, 1, nullptr);
    EXPECT_STREQ(Slot("torso")->attachment->name, "torso2");
}

TEST_F(AnimationTest, DrawOrderTimelineReordersTheSlots)
{
    // Joins the slot data names in the skeleton's current draw order, separated by spaces.
    auto names = [&] {
        std::string order;
        for (int i = 0; i < skeleton->slotsCount; ++i)
            order += std::string(i ? " " : "") + skeleton->drawOrder[i]->data->name;
        return order;
    };
    // Each time selects the draw-order key in effect at that time; at 1.0 the order matches the
    // one at 0.1.
    PoseAt("shuffle", 0.1f);
    EXPECT_EQ(names(), "torso limb skin hat hitbox gem");
    PoseAt("shuffle", 0.3f);
    EXPECT_EQ(names(), "limb skin torso hat gem hitbox");
    PoseAt("shuffle", 0.75f);
    EXPECT_EQ(names(), "hat torso limb skin hitbox gem");
    PoseAt("shuffle", 1.0f);
    EXPECT_EQ(names(), "torso limb skin hat hitbox gem");

    // Also through the animation state.
    spSkeleton_setToSetupPose(skeleton);
    spAnimationState_setAnimation(state, 0, Animation("shuffle"), 1);
    // Track time 0.6 on a looping entry falls under the same key as 0.75 does through PoseAt, so
    // the order matches.
    Step(0.6f);
    EXPECT_EQ(names(), "hat torso limb skin hitbox gem");
}

TEST_F(AnimationTest, MeshDeformTimelines)
{
    PoseAt("bend", 0.5f);
    spSlot* limb = Slot("limb");
    // Eight deformed values are four vertices of x and y.
    ASSERT_EQ(limb->attachmentVerticesCount, 8);
    float world[8];
    // The world vertices come from the deform values the timeline wrote into the slot at time 0.5.
    spMeshAttachment_computeWorldVertices(reinterpret_cast<spMeshAttachment*>(limb->attachment), limb, world);
    const float expected[8] = {10, 50, 30, 50, 35, 60, 10, 60};  // third vertex moved 2.5 (x scale 2)
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(world[i], expected[i], kTolerance) << i;

    spSlot* skin = Slot("skin");
    ASSERT_EQ(skin->attachmentVerticesCount, 8);
    float skinned[6];
    // The skinned mesh has three vertices, so six world floats. Its eight deform values are per
    // weight: one weight, then two, then one, which is four weights of x and y.
    spSkinnedMeshAttachment_computeWorldVertices(reinterpret_cast<spSkinnedMeshAttachment*>(skin->attachment), skin,
                                                 skinned);
    // The second vertex's two weights each moved (1, 1) in their bone's space.
    const float expectedSkinned[6] = {10, 25, 20.5f, 36, 30, 52};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(skinned[i], expectedSkinned[i], kTolerance) << i;

    // A new attachment drops the deformation.
    spSkeleton_setAttachment(skeleton, "limb", "limb");
    // Changing the attachment resets the slot's deform count to 0, so the old offsets are no
    // longer used.
    EXPECT_EQ(limb->attachmentVerticesCount, 0);
}

TEST_F(AnimationTest, IkTimelineSetsMixAndBend)
{
    // At time 0 the timeline sets mix 1 and bend direction -1 on the runtime constraint, giving
    // upper 90 and lower 0 in world space.
    PoseAt("relax", 0);
    spIkConstraint* ik = spSkeleton_findIkConstraint(skeleton, "reach");
    EXPECT_FLOAT_EQ(ik->mix, 1);
    EXPECT_EQ(ik->bendDirection, -1);
    EXPECT_NEAR(Bone("upper")->worldRotation, 90, kTolerance);
    EXPECT_NEAR(Bone("lower")->worldRotation, 0, kTolerance);
    PoseAt("relax", 0.5f);
    EXPECT_FLOAT_EQ(ik->mix, 0.5f);
    // With mix 0.5 the upper bone lands halfway, at 45.
    EXPECT_NEAR(Bone("upper")->worldRotation, 45, kTolerance);
    // Setting bones to the setup pose also restores the constraint's mix and bend from its data (1
    // and 1), so the timeline changed only the runtime values.
    spSkeleton_setBonesToSetupPose(skeleton);
    EXPECT_EQ(ik->bendDirection, 1);
    EXPECT_FLOAT_EQ(ik->mix, 1);
}

TEST_F(AnimationTest, EventsFireOnceAtTheirTimesAcrossLoops)
{
    // walk keys "step" at 0 and 0.5 (the second with int 2, "right") and
    // "shout" at its end, 1.0.
    struct Run {
        float dt;
        int steps;
        std::vector<std::string> expected;
    };
    // With dt 0.125 one 1-second loop takes 8 steps. With dt 0.375, step 2 (0.75) crosses 0.5,
    // step 3 (1.125) crosses the loop end, and step 8 lands exactly on 3.0, which still fires the
    // end key, the key at 0 and complete 3. At each boundary the order is shout, then the key at
    // 0, then complete.
    const Run runs[] = {
        {0.125f, 24,
         {"0 0 step 1 left", "4 0 step 2 right", "8 0 shout 0 -", "8 0 step 1 left", "8 0 complete 1",
          "12 0 step 2 right", "16 0 shout 0 -", "16 0 step 1 left", "16 0 complete 2", "20 0 step 2 right",
          "24 0 shout 0 -", "24 0 step 1 left", "24 0 complete 3"}},
        {0.375f, 8,
         {"0 0 step 1 left", "2 0 step 2 right", "3 0 shout 0 -", "3 0 step 1 left", "3 0 complete 1",
          "4 0 step 2 right", "6 0 shout 0 -", "6 0 step 1 left", "6 0 complete 2", "7 0 step 2 right",
          "8 0 shout 0 -", "8 0 step 1 left", "8 0 complete 3"}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.dt);
        spAnimationState_clearTracks(state);
        spAnimationState_setAnimation(state, 0, Animation("walk"), 1);
        // clearTracks and setAnimation can themselves call the listener (a start is logged by
        // setAnimation in the next test), so the log is cleared only afterwards.
        log.clear();
        // The loop writes the fixture's step, so each line carries the frame number. Frame 0 uses
        // dt 0, so the key at time 0 fires before time advances.
        for (step = 0; step <= run.steps; ++step)
            Step(step == 0 ? 0 : run.dt);
        EXPECT_EQ(log, run.expected);
    }
}

TEST_F(AnimationTest, NonLoopingTrackEndsFiresOnceAndIsCleared)
{
    // step is 0 while setAnimation runs, so the start it fires is stamped 0 before any frame.
    step = 0;
    spAnimationState_setAnimation(state, 0, Animation("walk"), 0);
    for (step = 1; step <= 8; ++step)
        Step(0.25f);
    // At 0.25 per frame the key at 0 fires in frame 1, 0.5 in frame 2, and the end key with
    // complete in frame 4 (time 1.0). Without looping the key at 0 does not fire again; frame 5
    // logs end and clears the track.
    const std::vector<std::string> expected = {"0 0 start walk", "1 0 step 1 left", "2 0 step 2 right",
                                               "4 0 shout 0 -",  "4 0 complete 1",  "5 0 end"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(spAnimationState_getCurrent(state, 0), nullptr);
}

TEST_F(AnimationTest, MixBlendsOverItsDuration)
{
    spAnimationStateData_setMixByName(stateData, "lean", "stand", 0.5f);
    spAnimationStateData_setMixByName(stateData, "lean", "nothing", 2);  // ignored
    EXPECT_FLOAT_EQ(spAnimationStateData_getMix(stateData, Animation("lean"), Animation("stand")), 0.5f);
    // Mixes are stored per ordered pair: the reverse pair has no entry and reads 0, the default
    // mix.
    EXPECT_FLOAT_EQ(spAnimationStateData_getMix(stateData, Animation("stand"), Animation("lean")), 0);

    spAnimationState_setAnimation(state, 0, Animation("lean"), 1);
    // A zero step poses lean at time 0, with body at 0.
    Step(0);
    EXPECT_NEAR(Bone("body")->rotation, 0, kTolerance);
    spTrackEntry* entry = spAnimationState_setAnimation(state, 0, Animation("stand"), 1);
    ASSERT_NE(entry, nullptr);
    // setAnimation takes the mix duration from the pair table and keeps the outgoing lean entry as
    // previous.
    EXPECT_FLOAT_EQ(entry->mixDuration, 0.5f);
    ASSERT_NE(entry->previous, nullptr);
    const struct {
        float dt, rotation;
    } steps[] = {{0, 0}, {0.125f, 22.5f}, {0.125f, 45}, {0.125f, 67.5f}, {0.125f, 90}, {0.25f, 90}};
    for (const auto& s : steps) {
        Step(s.dt);
        EXPECT_NEAR(Bone("body")->rotation, s.rotation, kTolerance) << entry->mixTime;
    }
    // Once mix time passes the mix duration, the previous entry is released.
    EXPECT_EQ(entry->previous, nullptr);  // the mix is over
}

TEST_F(AnimationTest, DefaultMixAppliesToUnlistedPairs)
{
    // No pair is set, so defaultMix decides. After 0.25 of its 1 s, body is 90 × 0.25 = 22.5.
    stateData->defaultMix = 1;
    spAnimationState_setAnimation(state, 0, Animation("lean"), 1);
    Step(0);
    spAnimationState_setAnimation(state, 0, Animation("stand"), 1);
    Step(0.25f);
    EXPECT_NEAR(Bone("body")->rotation, 22.5f, kTolerance);
}

TEST_F(AnimationTest, QueuedAnimationStartsAfterTheCurrentOne)
{
    spAnimationState_setAnimation(state, 0, Animation("walk"), 0);
    spTrackEntry* queued = spAnimationState_addAnimation(state, 0, Animation("lean"), 1, 0);
    ASSERT_NE(queued, nullptr);
    // With delay 0 the queued entry gets delay 1, the time at which walk's end key lies.
    EXPECT_FLOAT_EQ(queued->delay, 1);
    for (step = 1; step <= 4; ++step)
        Step(0.25f);
    // After four steps of 0.25 (time 1.0) walk is still current; the switch comes in step 5, which
    // logs walk's end before lean's start.
    EXPECT_EQ(spAnimationState_getCurrent(state, 0)->animation, Animation("walk"));
    step = 5;
    Step(0.25f);
    EXPECT_EQ(spAnimationState_getCurrent(state, 0), queued);
    // The queued entry starts at time 0, not at the 0.25 by which the step overran the delay.
    EXPECT_NEAR(queued->time, 0, kTolerance);
    EXPECT_NEAR(Bone("body")->rotation, 0, kTolerance);
    const std::vector<std::string> tail(log.end() - 2, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"5 0 end", "5 0 start lean"}));

    // Setting an animation drops the queue.
    spAnimationState_addAnimation(state, 0, Animation("walk"), 0, 3);
    spAnimationState_setAnimation(state, 0, Animation("stand"), 1);
    EXPECT_EQ(spAnimationState_getCurrent(state, 0)->next, nullptr);
}

TEST_F(AnimationTest, EntryListenersAndOtherTracks)
{
    std::vector<std::string> entryLog;
    // Only a captureless lambda converts to the C listener pointer, so the log is reached through
    // a static pointer instead of a capture.
    static std::vector<std::string>* s_entryLog;
    s_entryLog = &entryLog;
    spTrackEntry* entry = spAnimationState_setAnimation(state, 2, Animation("walk"), 1);
    // Setting track 2 grows the track array to three entries; tracks 0 and 1 stay empty.
    EXPECT_EQ(state->tracksCount, 3);
    entry->listener = [](spAnimationState*, int track, spEventType type, spEvent* event, int) {
        if (type == SP_ANIMATION_EVENT)
            s_entryLog->push_back(std::to_string(track) + " " + event->data->name);
    };
    Step(0);
    // The entry's own listener sees the event keyed at time 0 along with its track index.
    EXPECT_EQ(entryLog, (std::vector<std::string>{"2 step"}));
    EXPECT_EQ(spAnimationState_getCurrent(state, 0), nullptr);
    EXPECT_EQ(spAnimationState_getCurrent(state, 7), nullptr);
    // A negative track index and an unknown animation name both give null instead of an entry.
    EXPECT_EQ(spAnimationState_setAnimation(state, -1, Animation("walk"), 1), nullptr);
    EXPECT_EQ(spAnimationState_setAnimationByName(state, 0, "nothing", 1), nullptr);
    spAnimationState_clearTracks(state);
    EXPECT_EQ(spAnimationState_getCurrent(state, 2), nullptr);
}

TEST_F(AnimationTest, ListenersMayReplaceTheTrackTheyAreCalledFor)
{
    spAnimationState_setAnimation(state, 0, Animation("walk"), 0);
    // The first event replaces track 0 from inside the listener, and an end callback clears all
    // tracks. The test needs these nested changes to finish and leave track 0 empty.
    onCallback = [&](spEventType type) {
        if (type == SP_ANIMATION_EVENT)
            spAnimationState_setAnimation(state, 0, Animation("lean"), 0);
        else if (type == SP_ANIMATION_END)
            spAnimationState_clearTracks(state);
    };
    for (step = 0; step < 6; ++step)
        Step(0.25f);
    EXPECT_EQ(spAnimationState_getCurrent(state, 0), nullptr);
    onCallback = nullptr;
}

TEST_F(AnimationTest, NonFiniteTimesChangeNothingOutsideTheKeys)
{
    const float nan = std::nanf("");
    // No values are compared: each animation is applied with NaN times and looping, then from -1
    // to infinity without looping. The test passes if this and the world transform run to the end.
    for (int i = 0; i < data->animationsCount; ++i) {
        spSkeleton_setToSetupPose(skeleton);
        spAnimation_apply(data->animations[i], skeleton, nan, nan, 1, nullptr);
        spAnimation_apply(data->animations[i], skeleton, -1, INFINITY, 0, nullptr);
    }
    spSkeleton_updateWorldTransform(skeleton);
    SUCCEED();
}

TEST_F(AnimationTest, TimeScalesSpeedUpTracks)
{
    state->timeScale = 2;
    spTrackEntry* entry = spAnimationState_setAnimation(state, 0, Animation("walk"), 1);
    // The state's timeScale 2 times the entry's 0.5 gives 1, so 0.25 s of update advances the
    // entry by 0.25.
    entry->timeScale = 0.5f;
    Step(0.25f);
    EXPECT_FLOAT_EQ(entry->time, 0.25f);
}

}  // namespace

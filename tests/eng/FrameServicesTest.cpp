// The services that the application base drives: the image manager it owns,
// the per-frame order of timers, sound and input, and which event records
// reach the input state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eng/engImageManager.h"
#include "eng/engInput.h"
#include "eng/engTimer.h"
#include "tests/eng/ServicesFixture.h"

namespace {

using testsupport::Argb;

// Records what the input state holds when the application sees a record.
class RoutingApp : public engGameApp {
public:
    // The version string goes to the base class; these tests read only what OnMouse and OnKey
    // record in seen.
    RoutingApp() : engGameApp(u"1.0") {}
    // When set, PreEvent claims every mouse record, so the test can check that a claimed record
    // reaches neither OnMouse, the mouse listeners nor the pointer position.
    bool consumeMouse = false;
    std::vector<std::string> seen;

    // Returns true only for mouse records while consumeMouse is set, so key, window and touch
    // records are never claimed here.
    bool PreEvent(const EngineEvent& e) override { return consumeMouse && e.kind == kEventMouse; }
    void OnMouse(int kind, int x, int y) override
    {
        // Reads pointerX at the moment the application sees the record, so the string shows
        // whether the input state had taken the move before or after this call.
        seen.push_back("mouse " + std::to_string(kind) + " input x " + std::to_string(engInput::Instance()->pointerX));
        (void)y;
        (void)x;
    }
    void OnKey(int key, bool pressed) override
    {
        // The key's entry in the input state is read as the application sees the press, so the
        // string shows whether the state was updated first.
        seen.push_back("key " + std::to_string(key) + " input " + std::to_string(engInput::Instance()->keys[key]));
        (void)pressed;
    }
};

// Counts calls on the pointer and mouse listener lists separately, so a test can tell which list a
// record was delivered to.
class TouchProbe : public engInput::Listener {
public:
    void OnPointer(int id, int phase, int x, int y) override
    {
        (void)id, (void)phase, (void)x, (void)y;
        ++touches;
    }
    void OnMouse(int subKind, int x, int y) override
    {
        (void)subKind, (void)x, (void)y;
        ++mice;
    }
    int touches = 0;
    int mice = 0;
};

class FrameServicesTest : public ServicesTest {
protected:
    // Replaces the fixture's application with a RoutingApp; app owns and deletes it, while the raw
    // pointer routing is kept only for reading seen and setting consumeMouse.
    void MakeApp() override
    {
        routing = new RoutingApp();
        app.reset(routing);
        app->Init();
    }
    void TearDown() override
    {
        // Gives the input state one more update before the shared teardown, since the tests leave
        // records such as the wheel or a pressed key in it.
        engInput::Instance()->Update();
        ServicesTest::TearDown();
    }
    RoutingApp* routing = nullptr;
};

TEST_F(FrameServicesTest, TimersRunBeforeTheInputStateForgetsTheWheel)
{
    // A wheel record of 3 waits in the queue and is pumped only after the next frame's services
    // have run.
    PostMouse(engInput::kWheel, 0, 3);
    Frame(0.016);  // the record is pumped after this frame's services
    ASSERT_EQ(engInput::Instance()->wheelY, 3);

    int seenWheel = -1;
    // The timer is due well within the next 16 ms frame, so it runs in that frame; reading 3 there
    // shows timers run before the input update clears the wheel.
    engTimerManager::Instance()->StartTimer(
        new iqFuncTimer("wheelProbe", [&seenWheel] { seenWheel = engInput::Instance()->wheelY; }), 0.001f, 1, true);
    Frame(0.016);
    EXPECT_EQ(seenWheel, 3);  // the timer ran first
    EXPECT_EQ(engInput::Instance()->wheelY, 0);
}

TEST_F(FrameServicesTest, MouseAndKeyRecordsReachTheInputStateAfterTheApplication)
{
    // Starting from 0 makes "input x 0" proof that OnMouse ran before the move to 77 reached the
    // input state.
    engInput::Instance()->pointerX = 0;
    PostMouse(engInput::kMove, 77, 5);
    PostKey(65, true, 'a');
    Frame(0.016);
    ASSERT_EQ(routing->seen.size(), 2u);
    EXPECT_EQ(routing->seen[0], "mouse 10 input x 0");
    EXPECT_EQ(routing->seen[1], "key 65 input 0");
    EXPECT_EQ(engInput::Instance()->pointerX, 77);
    EXPECT_TRUE(engInput::Instance()->IsKeyDown(65));
    // Releases key 65 and runs a frame so the key is not left down.
    PostKey(65, false);
    Frame(0.016);
}

TEST_F(FrameServicesTest, ConsumedRecordsAndWindowRecordsStayAwayFromTheInputState)
{
    TouchProbe probe;
    // With the mouse record claimed, mice must stay at 0; the later touch record must raise
    // touches only.
    engInput::Instance()->mouseListeners.Add(&probe);
    engInput::Instance()->pointerListeners.Add(&probe);
    routing->consumeMouse = true;
    PostMouse(engInput::kMove, 55, 5);
    // A window record goes through the same frame and must not reach OnMouse, OnKey or the
    // listeners either.
    PostWindow(0);
    Frame(0.016);
    EXPECT_TRUE(routing->seen.empty());
    EXPECT_EQ(probe.mice, 0);
    // Only checks that the claimed move to 55 never landed, not any particular pointer value.
    EXPECT_NE(engInput::Instance()->pointerX, 55);

    // A touch record goes to the input state alone.
    EngineEvent touch;
    touch.kind = kEventTouch;
    touch.a = 0;
    touch.b = 1;
    touch.c = 10;
    touch.d = 10;
    // The record goes straight into the engine's queue; one frame later exactly one OnPointer call
    // is expected.
    engine->PostEvent(touch);
    Frame(0.016);
    EXPECT_EQ(probe.touches, 1);
    // Unhooked before probe leaves scope, as both lists hold its address.
    engInput::Instance()->mouseListeners.Remove(&probe);
    engInput::Instance()->pointerListeners.Remove(&probe);
}

// Counts its own deletion.
class CountedImage : public engImage {
public:
    explicit CountedImage(int* deleted) : m_deleted(deleted) {}
    // Counts into the caller's int, which must outlive the image; here the manager deletes the
    // image when the application is destroyed.
    ~CountedImage() override { ++*m_deleted; }

private:
    int* m_deleted;
};

TEST_F(FrameServicesTest, TheApplicationOwnsOneImageManagerAndClearsItWhenDestroyed)
{
    // The application creates its own manager, which starts with no images.
    engImageManager* manager = app->GetImageManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetCount(), 0);

    WriteDataPng("gfx/a.png", 4, 4, std::vector<uint32_t>(16, Argb(255, 1, 2, 3)));
    // CreateImage lists the image with the manager; Precache creates the texture whose handle is
    // checked after the application is gone.
    engImage* img = manager->CreateImage("gfx/a", nullptr, 0);
    ASSERT_TRUE(img->Precache());
    const int texture = img->GetHandle();
    int deleted = 0;
    auto* counted = new CountedImage(&deleted);
    counted->Load("gfx/a");
    // counted is loaded outside the manager and then handed over with Register, so the manager
    // deletes it.
    manager->Register(counted);

    // Destroying the application clears its manager: the precached texture is released and every
    // registered image, counted included, is deleted.
    app.reset();
    int w = 0, h = 0;
    EXPECT_FALSE(g_engine->TextureGetSize(texture, w, h));  // released
    EXPECT_EQ(deleted, 1);
}

}  // namespace

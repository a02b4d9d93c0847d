/*
 * Drives the engine's event queue with touch, key, mouse and gesture records. It checks both the
 * mouse calls the application receives and the state kept in the engInput singleton. The fixture
 * installs MouseApp, which logs every OnMouse call and can swallow key records in PreEvent, and
 * RecordingListener, which records what the input lists deliver once it is registered. Because
 * engInput outlives each test, SetUp resets its touches, tap time, pinch base, wheel and buttons,
 * and TearDown unregisters the listener. Each test posts records and then calls Pump, which
 * empties the queue and returns only the mouse calls made during that pump.
 */
#include "ServicesFixture.h"
#include "eng/engInput.h"

namespace {

// Records the mouse calls the application receives from the event pump.
class MouseApp : public engGameApp {
public:
    MouseApp() : engGameApp(u"1.0") {}
    void OnMouse(int kind, int x, int y) override { mouse.push_back({kind, x, y}); }
    // Returning true for a key record while consumeKeys is set swallows the record before engInput
    // sees it, which ConsumedRecordsNeverReachTheInputState relies on.
    bool PreEvent(const EngineEvent& e) override { return consumeKeys && e.kind == kEventKey; }
    // One OnMouse call. Equality lets EXPECT_EQ compare whole call lists, and the operator<< below
    // prints them when a check fails.
    struct Call {
        int kind, x, y;
        bool operator==(const Call& o) const { return kind == o.kind && x == o.x && y == o.y; }
    };
    std::vector<Call> mouse;
    bool consumeKeys = false;
};

class RecordingListener : public engInput::Listener {
public:
    // Presses are stored as the key code and releases as its negation, so 65 followed by -65 is a
    // press and a release of key 65.
    void OnKey(int key, bool pressed) override { keys.push_back(pressed ? key : -key); }
    void OnPointer(int id, int phase, int x, int y) override { pointers.push_back({id, phase, x, y}); }
    void OnGesture(float a, float b, float c) override { gestures.push_back({a, b, c}); }
    std::vector<int> keys;
    std::vector<std::vector<int>> pointers;
    std::vector<std::vector<float>> gestures;
};

std::ostream& operator<<(std::ostream& os, const MouseApp::Call& c)
{
    return os << "(" << c.kind << " " << c.x << "," << c.y << ")";
}

}  // namespace

class InputTest : public ServicesTest {
protected:
    void MakeApp() override
    {
        // mouseApp is a non-owning alias; app owns the object and deletes it.
        auto* m = new MouseApp();
        mouseApp = m;
        app.reset(m);
        app->Init();
    }
    void SetUp() override
    {
        ServicesTest::SetUp();
        // engInput is one object shared by every test, so an earlier test's leftovers are cleared.
        // A lastTapTime of -100 puts the last tap far before any test's clock, so a test's first
        // tap is not a double click unless the test moves it.
        engInput* in = engInput::Instance();
        in->touches.clear();
        in->lastTapTime = -100.0f;
        in->pinchBase = 0.0f;
        in->wheelX = in->wheelY = 0;
        for (int& b : in->buttons)
            b = 0;
    }
    void TearDown() override
    {
        // The listener is a fixture member destroyed with the test, so its address is taken out of
        // all three lists before the singleton could call it again.
        engInput* in = engInput::Instance();
        in->keyListeners.Remove(&listener);
        in->pointerListeners.Remove(&listener);
        in->gestureListeners.Remove(&listener);
        ServicesTest::TearDown();
    }
    // Fields a to d carry phase, touch id and position; in these tests phase 0 begins a touch, 1
    // moves it and 2 ends it.
    void Touch(int phase, int id, int x, int y)
    {
        EngineEvent e;
        e.kind = kEventTouch;
        e.a = phase;
        e.b = id;
        e.c = x;
        e.d = y;
        engine->PostEvent(e);
    }
    // Pumps the queued records (and the mouse records they turn into).
    std::vector<MouseApp::Call> Pump()
    {
        // Cleared first so the returned list holds only the calls produced by this pump.
        mouseApp->mouse.clear();
        app->PumpEvents();
        return mouseApp->mouse;
    }

    MouseApp* mouseApp = nullptr;
    RecordingListener listener;
};

using Calls = std::vector<MouseApp::Call>;

TEST_F(InputTest, TapsBecomeMouseRecordsAndQuickTapsDoubleClick)
{
    // At time 1.0 the begin yields kind 10 and kind 4 at the finger and sets button 0, with no
    // kind 7 because the reset tap time is far behind.
    engine->AdvanceTime(1.0);
    Touch(0, 7, 10, 20);
    EXPECT_EQ(Pump(), (Calls{{10, 10, 20}, {4, 10, 20}}));
    EXPECT_EQ(engInput::Instance()->buttons[0], 1);
    Touch(2, 7, 11, 21);  // the release is posted where the finger was last seen
    EXPECT_EQ(Pump(), (Calls{{1, 10, 20}}));
    EXPECT_EQ(engInput::Instance()->buttons[0], 0);

    // 0.25 after the previous tap, the new begin also yields kind 7, a double click.
    engine->AdvanceTime(0.25);
    Touch(0, 8, 12, 22);
    EXPECT_EQ(Pump(), (Calls{{10, 12, 22}, {4, 12, 22}, {7, 12, 22}}));
    Touch(3, 8, 12, 22);
    Pump();

    // 0.35 after the tap at 1.25 no kind 7 follows, so the double-click window lies between these
    // two gaps.
    engine->AdvanceTime(0.35);
    Touch(0, 9, 5, 5);
    EXPECT_EQ(Pump(), (Calls{{10, 5, 5}, {4, 5, 5}}));
    Touch(2, 9, 5, 5);
    Pump();
    EXPECT_EQ(engInput::Instance()->pointerX, 5);
}

TEST_F(InputTest, FirstTapNearTheClockOriginCountsAsDouble)
{
    // With the last tap at 0 and the clock at 0.2, the gap is short enough that the test's first
    // tap already counts as a double click.
    engInput::Instance()->lastTapTime = 0.0f;
    engine->AdvanceTime(0.2);
    Touch(0, 1, 3, 4);
    EXPECT_EQ(Pump(), (Calls{{10, 3, 4}, {4, 3, 4}, {7, 3, 4}}));
    Touch(2, 1, 3, 4);
    Pump();
}

TEST_F(InputTest, SecondFingerPinchesAndOnlyTheLastLiftReleases)
{
    engine->AdvanceTime(5.0);
    Touch(0, 1, 0, 0);
    Pump();
    Touch(0, 2, 30, 40);  // base distance 50; the first finger's press ends
    EXPECT_EQ(Pump(), (Calls{{1, 0, 0}}));
    EXPECT_FLOAT_EQ(engInput::Instance()->pinchBase, 50.0f);
    // Starting a pinch also sets lastTapTime to 0.
    EXPECT_EQ(engInput::Instance()->lastTapTime, 0.0f);

    Touch(1, 2, 45, 60);  // distance 75: step 2, base 70
    // The numbers fit one wheel step per 10 units beyond the base: (75 - 50) / 10 truncates to 2
    // and the base moves by 2 x 10 to 70, so a distance of 80 then gives (80 - 70) / 10 = 1. Each
    // step arrives as kind 11 with the step count in y and is added to wheelY.
    EXPECT_EQ(Pump(), (Calls{{11, 0, 2}}));
    EXPECT_FLOAT_EQ(engInput::Instance()->pinchBase, 70.0f);
    EXPECT_EQ(engInput::Instance()->wheelY, 2);
    Touch(1, 2, 48, 64);  // distance 80: step 1
    EXPECT_EQ(Pump(), (Calls{{11, 0, 1}}));
    EXPECT_EQ(engInput::Instance()->wheelY, 3);
    Frame(0.1);  // the frame's update clears the wheel
    EXPECT_EQ(engInput::Instance()->wheelY, 0);

    Touch(0, 3, 1, 1);  // a third finger is ignored
    Touch(2, 3, 1, 1);  // and so is the end of a touch that is not active
    EXPECT_TRUE(Pump().empty());
    // Lifting one of two fingers sends nothing, because the first finger's press already ended
    // when the pinch began.
    Touch(2, 1, 0, 0);
    EXPECT_TRUE(Pump().empty());
    Touch(2, 2, 0, 0);  // the last finger lifts: one release at its position
    EXPECT_EQ(Pump(), (Calls{{1, 48, 64}}));
    EXPECT_TRUE(engInput::Instance()->touches.empty());
}

TEST_F(InputTest, OneFingerMoveFollowsWhateverTheId)
{
    engine->AdvanceTime(5.0);
    Touch(0, 1, 0, 0);
    Pump();
    // A move whose id matches no touch still updates the single active touch. The later release
    // reports that moved position and not the end record's 0,0.
    Touch(1, 99, 7, 8);
    EXPECT_EQ(Pump(), (Calls{{12, 7, 8}}));
    EXPECT_EQ(engInput::Instance()->touches[0].x, 7);
    Touch(2, 1, 0, 0);
    EXPECT_EQ(Pump(), (Calls{{1, 7, 8}}));
}

TEST_F(InputTest, KeysModifiersAndListeners)
{
    engInput* in = engInput::Instance();
    in->keyListeners.AddUnique(&listener);
    in->pointerListeners.AddUnique(&listener);
    in->gestureListeners.AddUnique(&listener);

    // 65 falls inside the key-state table and 300 does not. Both records still reach the key
    // listeners, in posting order.
    PostKey(65, true, 'a', kKeyShift | kKeyAlt);
    PostKey(300, true);  // outside the table: only the listeners hear it
    Pump();
    EXPECT_TRUE(in->IsKeyDown(65));
    EXPECT_EQ(in->modifiers[0], 0);  // from the last record
    PostKey(66, true, 0, kKeyShift | kKeyControl);
    Pump();
    EXPECT_EQ(in->modifiers[0], 2);
    EXPECT_EQ(in->modifiers[1], 4);
    EXPECT_EQ(in->modifiers[2], 0);
    PostKey(65, false);
    Pump();
    EXPECT_FALSE(in->IsKeyDown(65));
    EXPECT_EQ(listener.keys, (std::vector<int>{65, 300, 66, -65}));

    // A gesture record carries floats as raw bits in a and b; in this test the listener gets a, b
    // and b again as its three arguments.
    EngineEvent g;
    g.kind = kEventGesture;
    g.a = EngineEvent::FloatBits(1.5f);
    g.b = EngineEvent::FloatBits(-2.0f);
    engine->PostEvent(g);
    // The touch makes the pointer listener record id 4, phase 0 at (1,2), and this pump also
    // delivers the gesture queued above.
    engine->AdvanceTime(5.0);
    Touch(0, 4, 1, 2);
    Pump();
    ASSERT_EQ(listener.gestures.size(), 1u);
    EXPECT_EQ(listener.gestures[0], (std::vector<float>{1.5f, -2.0f, -2.0f}));
    EXPECT_EQ(listener.pointers, (std::vector<std::vector<int>>{{4, 0, 1, 2}}));
    Touch(2, 4, 1, 2);
    Pump();
}

TEST_F(InputTest, MouseRecordsChangeTheState)
{
    engInput* in = engInput::Instance();
    // Each row is one mouse record followed by the input state expected after it. Rows run in
    // order, and the state carries over from row to row.
    struct Case {
        int kind, x, y;
        int button0, button2, px, py, wy;
    } cases[] = {
        {10, 5, 6, 0, 0, 5, 6, 0},   {6, 0, 0, 0, 1, 5, 6, 0},  {4, 0, 0, 1, 1, 5, 6, 0},
        {11, 0, 3, 1, 1, 5, 6, 3},   {11, 1, -1, 1, 1, 5, 6, 2}, {12, 9, 9, 1, 1, 9, 9, 2},
        {3, 0, 0, 1, 0, 9, 9, 2},    {1, 0, 0, 0, 0, 9, 9, 2},  {7, 1, 1, 1, 0, 9, 9, 2},
        {13, 50, 50, 1, 0, 9, 9, 2},
    };
    // Reading the rows: kinds 10 and 12 set the pointer and 4 leaves it alone. Kinds 4 and 7 set
    // button 0 and kind 1 clears it, while 6 sets button 2 and 3 clears it. Kind 11 adds its y to
    // wheelY, so 3 then -1 gives 2. Kind 13 changes none of the checked state.
    for (const Case& c : cases) {
        PostMouse(c.kind, c.x, c.y);
        Pump();
        // Labels the failures that follow with the record's kind.
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(in->buttons[0], c.button0);
        EXPECT_EQ(in->buttons[2], c.button2);
        EXPECT_EQ(in->pointerX, c.px);
        EXPECT_EQ(in->pointerY, c.py);
        EXPECT_EQ(in->wheelY, c.wy);
    }
}

TEST_F(InputTest, ConsumedRecordsNeverReachTheInputState)
{
    mouseApp->consumeKeys = true;
    PostKey(70, true);
    Pump();
    EXPECT_FALSE(engInput::Instance()->IsKeyDown(70));
}

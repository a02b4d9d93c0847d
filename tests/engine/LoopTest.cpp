// The headless main loop, its clock, events and settings, and the export.
#include "tests/support/TestSupport.h"

#include "platform/engine/Backends.h"

#include <string>
#include <vector>

namespace {

using testsupport::W;

// The callbacks below append to g_calls so tests can compare the exact order. g_frames counts
// frame callbacks, and the frame callback requests Quit when g_frames matches g_quitAtFrame.
std::vector<std::string> g_calls;
int g_quitAtFrame = -1;
int g_frames = 0;

int OnStart() {
    g_calls.push_back("start");
    return 0;
}
int OnFrame() {
    ++g_frames;
    // std::to_string prints six decimals and the text is cut to 5 characters: 1/60 s gives
    // "0.016667" and so "0.016", and 3/60 gives "0.050".
    g_calls.push_back("frame@" + std::to_string(g_engine->GetTime()).substr(0, 5));
    // Quit is requested from inside the frame; the tests show that this frame's draw still runs
    // before close.
    if (g_frames == g_quitAtFrame) g_engine->Quit();
    return 0;
}
int OnDraw() {
    g_calls.push_back("draw");
    // The last argument is the frame number, so a screenshot after frame 3 holds 0, 0, 3 wherever
    // the quad does not cover.
    g_engine->Clear(0, 0, static_cast<int>(g_frames));
    g_engine->SetDrawColor(255, 255, 255, 255);
    const float x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1};
    // The quad spans 0..1 on both axes, so it covers pixel 0, which the screenshot test expects to
    // be white.
    g_engine->DrawQuad(x, y);
    return 0;
}
int OnClose() {
    g_calls.push_back("close");
    // The close callback returns 1, which Invoke passes back to its caller.
    return 1;
}
int OnSave() {
    g_calls.push_back("save");
    return 0;
}

class EngineLoop : public EngineTest {
protected:
    // The globals are shared by every test, so they are reset and the callbacks installed again
    // before each one.
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
        g_quitAtFrame = -1;
        g_frames = 0;
        engine->SetCallback(kCallbackStart, OnStart);
        engine->SetCallback(kCallbackFrame, OnFrame);
        engine->SetCallback(kCallbackDraw, OnDraw);
        engine->SetCallback(kCallbackClose, OnClose);
        engine->SetCallback(kCallbackSaveState, OnSave);
    }
};

TEST(EngineExport, OneBackendForTheInterfaceVersion) {
    EXPECT_NE(g_engine, nullptr);
    EXPECT_EQ(getEngineInterface(kEngineInterfaceVersion), g_engine);
    EXPECT_EQ(getEngineInterface(kEngineInterfaceVersion), g_engine);
    // Any other interface version, including 0, gets null.
    EXPECT_EQ(getEngineInterface(6207), nullptr);
    EXPECT_EQ(getEngineInterface(0), nullptr);
    EXPECT_EQ(HeadlessEngine::Current(), g_engine);
    {
        HeadlessEngine other;  // e.g. a reference rasteriser in a test
        // Creating another engine object does not change which one Current returns.
        EXPECT_EQ(HeadlessEngine::Current(), g_engine);
    }
    EXPECT_EQ(HeadlessEngine::Current(), g_engine);
}

TEST_F(EngineLoop, CallbacksComeInOrderUntilTheFrameLimit) {
    engine->SetFrameLimit(3);
    engine->RunMainLoop();
    const std::vector<std::string> expected = {"start",      "frame@0.016", "draw", "frame@0.033", "draw",
                                               "frame@0.050", "draw",        "close"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(engine->FrameCount(), 3);
    // The clock advances a fixed 1/60 s per frame, so three frames give exactly 3/60.
    EXPECT_DOUBLE_EQ(engine->GetTime(), 3.0 / 60.0);
    EXPECT_FLOAT_EQ(engine->GetFrameTime(), 1.0f / 60.0f);
    EXPECT_EQ(engine->GetIntSetting(kIntFramesPerSecond), 60);
    // The draw list holds the last frame only; the screenshot shows it.
    EXPECT_EQ(engine->DrawList().size(), 2u);
    int shot = engine->Screenshot();
    EXPECT_EQ(ImagePixels(shot)[5], testsupport::Argb(255, 0, 0, 3));
    EXPECT_EQ(ImagePixels(shot)[0], testsupport::Argb(255, 255, 255, 255));
}

TEST_F(EngineLoop, QuitEndsTheLoopAfterTheFrame) {
    g_quitAtFrame = 2;
    // Half-second frames make the reported rate 1 / 0.5 = 2 frames per second.
    engine->SetFrameTime(0.5);
    engine->RunMainLoop();
    const std::vector<std::string> expected = {"start", "frame@0.500", "draw", "frame@1.000", "draw", "close"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_FLOAT_EQ(engine->GetFrameTime(), 0.5f);
    EXPECT_EQ(engine->GetIntSetting(kIntFramesPerSecond), 2);
    EXPECT_FALSE(engine->IsQuitRequested());  // a later loop can run again

    // Quit asked before the loop: start and close, no frame.
    g_calls.clear();
    engine->Quit();
    engine->RunMainLoop();
    // Start and close still run around the loop even though no frame does.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"start", "close"}));
}

TEST_F(EngineLoop, RunFramesAdvanceTimeAndInvoke) {
    // RunFrames calls only frame and draw, without start or close.
    engine->RunFrames(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"frame@0.016", "draw", "frame@0.033", "draw"}));
    engine->AdvanceTime(1.0);
    // AdvanceTime adds to the clock: 2/60 from the frames plus 1.0.
    EXPECT_NEAR(engine->GetTime(), 1.0 + 2.0 / 60.0, 1e-12);
    g_calls.clear();
    EXPECT_EQ(engine->Invoke(kCallbackSaveState), 0);
    EXPECT_EQ(engine->Invoke(kCallbackClose), 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"save", "close"}));
    engine->SetCallback(kCallbackSaveState, nullptr);
    // Invoking a callback that is not set returns 0.
    EXPECT_EQ(engine->Invoke(kCallbackSaveState), 0);
    engine->SetFrameTime(-1);  // refused
    EXPECT_DOUBLE_EQ(engine->FrameTime(), 1.0 / 60.0);
}

TEST_F(EngineLoop, EventsComeOutInOrderWithTheirText) {
    PostKey(65, true, 'a', kKeyShift);
    PostMouse(4, 10, 20);
    EngineEvent log;
    log.kind = kEventLog;
    log.b = 2;
    {
        std::u16string line = u"engine line \u00e9";
        log.text = line.c_str();
        engine->PostEvent(log);
    }  // the engine keeps its own copy
    EngineEvent gesture;
    gesture.kind = kEventGesture;
    // FloatBits stores a float's bits in an int field; FloatA and FloatB read them back exactly.
    gesture.a = EngineEvent::FloatBits(1.5f);
    gesture.b = EngineEvent::FloatBits(-0.25f);
    engine->PostEvent(gesture);
    // Four events were posted, and they come out in posting order.
    EXPECT_EQ(engine->PendingEventCount(), 4u);

    EngineEvent ev;
    ASSERT_TRUE(engine->PollEvent(ev));
    EXPECT_EQ(ev.kind, kEventKey);
    EXPECT_EQ(ev.a, 65);
    EXPECT_EQ(ev.b, 'a');
    // The key flags combine the pressed bit with the modifier passed to PostKey.
    EXPECT_EQ(ev.c, kKeyPressed | kKeyShift);
    EXPECT_EQ(ev.text, nullptr);
    ASSERT_TRUE(engine->PollEvent(ev));
    EXPECT_EQ(ev.kind, kEventMouse);
    EXPECT_EQ(ev.b, 10);
    EXPECT_EQ(ev.c, 20);
    ASSERT_TRUE(engine->PollEvent(ev));
    EXPECT_EQ(ev.kind, kEventLog);
    EXPECT_EQ(ev.b, 2);
    ASSERT_NE(ev.text, nullptr);
    EXPECT_EQ(std::u16string(ev.text), u"engine line \u00e9");
    std::u16string kept = ev.text;  // valid until the next poll
    ASSERT_TRUE(engine->PollEvent(ev));
    EXPECT_EQ(ev.kind, kEventGesture);
    EXPECT_EQ(ev.FloatA(), 1.5f);
    EXPECT_EQ(ev.FloatB(), -0.25f);
    EXPECT_FALSE(engine->PollEvent(ev));
    // The copy stays valid after more polls, unlike the pointer itself.
    EXPECT_EQ(kept, u"engine line \u00e9");
}

TEST_F(EngineLoop, SettingsAndVideoMode) {
    ASSERT_NE(engine->GetTextSetting(12345), nullptr);  // never null
    EXPECT_EQ(std::u16string(engine->GetTextSetting(12345)), u"");
    engine->SetTextSetting(kTextLanguage, u"german");
    EXPECT_EQ(std::u16string(engine->GetTextSetting(kTextLanguage)), u"german");
    engine->SetTextSetting(kTextDataFolder, u"C:\\game\\");
    // A value that already ends in a separator is stored unchanged.
    EXPECT_EQ(std::u16string(engine->GetTextSetting(kTextDataFolder)), u"C:\\game\\");  // has its separator
    engine->SetTextSetting(kTextDataFolder, nullptr);
    // A null value clears the setting to an empty string.
    EXPECT_EQ(std::u16string(engine->GetTextSetting(kTextDataFolder)), u"");
    EXPECT_EQ(std::u16string(engine->GetTextSetting(kTextEngineVersion)), u"6208");
    EXPECT_FALSE(std::u16string(engine->GetTextSetting(kTextCommandLine)).empty());

    EXPECT_EQ(engine->GetIntSetting(kIntDeviceKind), 0);
    EXPECT_EQ(engine->GetIntSetting(kIntVideoDriver), 1);
    engine->SetIntSetting(kIntVideoDriver, 2);
    EXPECT_EQ(engine->GetIntSetting(kIntVideoDriver), 2);
    engine->SetIntSetting(kIntFramesPerSecond, 5);  // read only
    EXPECT_EQ(engine->GetIntSetting(kIntFramesPerSecond), 60);
    EXPECT_TRUE(engine->GetFlag(kFlagVsync));
    EXPECT_FALSE(engine->GetFlag(kFlagConsole));
    engine->SetFlag(kFlagConsole, true);
    EXPECT_TRUE(engine->GetFlag(kFlagConsole));
    engine->SetResolutionQuality(3);
    EXPECT_EQ(engine->ResolutionQuality(), 3);
    engine->SetResolutionQuality(9);
    // 9 is refused and the previous value 3 is kept.
    EXPECT_EQ(engine->ResolutionQuality(), 3);

    EngineVideoMode mode;
    engine->GetVideoMode(mode);
    EXPECT_EQ(mode.width, 1280);
    EXPECT_EQ(mode.height, 720);
    mode.width = 320;
    mode.height = 200;
    ASSERT_TRUE(engine->SetVideoMode(mode));
    EXPECT_EQ(engine->FramebufferWidth(), 320);
    // The framebuffer is resized to the new mode, one entry per pixel.
    EXPECT_EQ(engine->Framebuffer().size(), 320u * 200u);
    std::vector<EngineEvent> evs = TakeEvents();
    ASSERT_EQ(evs.size(), 1u);  // a resize event
    EXPECT_EQ(evs[0].kind, kEventWindow);
    EXPECT_EQ(evs[0].a, 0);
    // Setting the same mode again succeeds but posts no event.
    ASSERT_TRUE(engine->SetVideoMode(mode));
    EXPECT_TRUE(TakeEvents().empty());  // no change, no event
    mode.width = 0;
    // A zero width is refused.
    EXPECT_FALSE(engine->SetVideoMode(mode));
    EXPECT_GT(engine->GetVideoModeCount(), 0);
    EngineVideoMode listed;
    EXPECT_TRUE(engine->GetVideoModeAt(0, listed));
    EXPECT_GT(listed.width, 0);
    // An index equal to the count is past the end and fails.
    EXPECT_FALSE(engine->GetVideoModeAt(engine->GetVideoModeCount(), listed));

    // Reset brings everything back.
    engine->Reset();
    engine->GetVideoMode(mode);
    EXPECT_EQ(mode.width, 1280);
    EXPECT_FALSE(engine->GetFlag(kFlagConsole));
    EXPECT_EQ(std::u16string(engine->GetTextSetting(kTextLanguage)), u"english");
    engine->SetTextSetting(kTextUserDataFolder, W(userDir).c_str());
    engine->SetTextSetting(kTextDataFolder, W(dataDir).c_str());
}

TEST_F(EngineLoop, DateAndTimeCanBeFixed) {
    EngineDate d;
    d.year = 2031;
    d.month = 12;
    d.day = 24;
    d.weekday = 3;
    // A fixed date and time replace the system clock until UseSystemDate.
    engine->SetDate(d);
    EngineTimeOfDay t;
    t.hour = 23;
    t.minute = 59;
    t.second = 58;
    engine->SetTimeOfDay(t);
    EngineDate gotD;
    EngineTimeOfDay gotT;
    engine->GetDate(gotD);
    engine->GetTimeOfDay(gotT);
    EXPECT_EQ(gotD.year, 2031);
    EXPECT_EQ(gotD.day, 24);
    EXPECT_EQ(gotT.hour, 23);
    EXPECT_EQ(gotT.second, 58);
    engine->UseSystemDate();
    engine->GetDate(gotD);
    // The system date is checked only against loose bounds, because it depends on when the test
    // runs.
    EXPECT_GE(gotD.year, 2024);
    EXPECT_GE(gotD.month, 1);
    EXPECT_LE(gotD.month, 12);
}

TEST_F(EngineLoop, WindowStandInsAreRecorded) {
    // With echo off, debug lines are only recorded.
    engine->SetEchoDebugOutput(false);
    engine->DebugOutput(u"hello \u00e9");
    ASSERT_EQ(engine->DebugLines().size(), 1u);
    // Lines are kept as UTF-8, so é becomes two bytes.
    EXPECT_EQ(engine->DebugLines()[0], "hello \xC3\xA9");
    EXPECT_TRUE(engine->OpenExternal(u"https://example.org/"));
    ASSERT_EQ(engine->OpenedExternals().size(), 1u);
    engine->SetCursorVisible(false);
    EXPECT_FALSE(engine->CursorVisible());
    engine->SetCursorImage(7, 1, 1);
    EXPECT_EQ(engine->CursorImage(), 7);
    EXPECT_FALSE(engine->HasCapability(1));
    // A folder can be mounted as a package; a file cannot.
    WriteDataFile("pak/inside.txt", "x");
    EXPECT_TRUE(engine->MountPackage(u"pak", 0));
    // A mounted folder's files are reached from the root, without the folder's name.
    EXPECT_TRUE(engine->FileExists(u"inside.txt"));
    WriteDataFile("file.pak", "x");
    EXPECT_FALSE(engine->MountPackage(u"file.pak", 0));
    EngineEvent ev;
    bool logged = false;
    while (engine->PollEvent(ev)) logged |= ev.kind == kEventLog && ev.text;
    EXPECT_TRUE(logged);  // the refusal is reported as an engine log line
}

}  // namespace

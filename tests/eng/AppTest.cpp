/*
 * Drives the game application base class through a recording subclass on the framework's engine:
 * callbacks append tags or bump counters, and tests compare what was recorded. The fixture
 * releases the framework's own app and builds a fresh RecordingApp for every test. Command-line
 * tests write the line into a text setting and call Init to parse it. Frame tests give the engine
 * a fixed frame time and read the fixed-step count and the accumulator. Log tests read the log
 * file back as text.
 */
#include "FrameworkFixture.h"

#include <string>
#include <vector>

namespace {

// PreEvent returns consume; when it is true, events stop before the other handlers and the event
// service.
class RecordingApp : public engGameApp {
public:
    RecordingApp() : engGameApp(u"2.0") {}
    std::vector<std::string> calls;
    std::vector<float> updates;
    int fixed = 0;
    bool consume = false;
    std::u16string optName, optValue;

    void OnStart() override { calls.push_back("start"); }
    int OnClose() override
    {
        calls.push_back("close");
        return 7;
    }
    void Update(float dt) override { updates.push_back(dt); }
    void FixedUpdate() override { ++fixed; }
    void Draw() override { calls.push_back("draw"); }
    void OnSaveState() override { calls.push_back("save"); }
    bool PreEvent(const EngineEvent&) override { return consume; }
    void OnMouse(int k, int x, int y) override { calls.push_back("mouse " + std::to_string(k) + " " + std::to_string(x) + " " + std::to_string(y)); }
    void OnKey(int key, bool pressed) override { calls.push_back("key " + std::to_string(key) + (pressed ? " down" : " up")); }
    void OnChar(int c) override { calls.push_back("char " + std::to_string(c)); }
    void OnResize() override { calls.push_back("resize"); }
    void OnFocusLost(bool lost) override { calls.push_back(lost ? "focus lost" : "focus back"); }
    void OnLowMemory() override { calls.push_back("low memory"); }
    void OnWindowNotify() override { calls.push_back("notify"); }
    void OnCommandLine(const WString& name, const WString& value) override
    {
        optName = name;
        optValue = value;
    }
};

EngineEvent Event(int kind, int a, int b = 0, int c = 0, int d = 0)
{
    EngineEvent e;
    e.kind = kind;
    e.a = a;
    e.b = b;
    e.c = c;
    e.d = d;
    return e;
}

}  // namespace

class AppTest : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        // The framework's app is released before rec is built, and rec then becomes Current.
        app.reset();
        rec = std::make_unique<RecordingApp>();
    }
    void TearDown() override
    {
        rec.reset();
        FrameworkTest::TearDown();
    }
    // Init reads the line from kTextCommandLine, so the setting has to be written first.
    void CommandLine(const char16_t* line)
    {
        g_engine->SetTextSetting(kTextCommandLine, line);
        rec->Init();
    }
    std::unique_ptr<RecordingApp> rec;
};

TEST_F(AppTest, LongFrameIsClampedAndTakesAtMostFiveSteps)
{
    CommandLine(u"x");
    engine->SetFrameTime(0.5);
    engine->RunFrames(1);
    // The 0.5 s frame reaches Update as 0.2 s. At 1/60 s per step that would be 12 fixed steps,
    // but only 5 run and the rest of the time is dropped, leaving the accumulator near zero.
    ASSERT_EQ(rec->updates.size(), 1u);
    EXPECT_FLOAT_EQ(rec->updates[0], 0.2f);
    EXPECT_EQ(rec->fixed, 5);
    EXPECT_NEAR(rec->GetAccumulator(), 0.0f, 1e-5f);
}

TEST_F(AppTest, ShortFramesAccumulateToOneStep)
{
    CommandLine(u"x");
    // At 0.01 s per frame one frame is below a 1/60 s step; two frames make 0.02 s, run one step
    // and keep about 0.0033 s.
    engine->SetFrameTime(0.01);
    engine->RunFrames(1);
    EXPECT_EQ(rec->fixed, 0);
    engine->RunFrames(1);
    EXPECT_EQ(rec->fixed, 1);
    EXPECT_NEAR(rec->GetAccumulator(), 0.02f - 1.0f / 60.0f, 1e-5f);
}

TEST_F(AppTest, CommandLineOptions)
{
    // Runs of spaces between options are allowed. -lang:german sets the language and -res:low
    // gives quality 3, while -foo reaches OnCommandLine split at the colon with its dash kept.
    CommandLine(u"/usr/bin/Delvorun  -lang:german -res:low -foo:1");
    EXPECT_EQ(std::u16string(g_engine->GetTextSetting(kTextLanguage)), u"german");
    EXPECT_EQ(engine->ResolutionQuality(), 3);
    EXPECT_EQ(rec->optName, u"-foo");
    EXPECT_EQ(rec->optValue, u"1");
    EXPECT_FALSE(rec->IsDebug());
    EXPECT_EQ(engLog::Instance()->GetLevelMask(), 60u);
}

TEST_F(AppTest, CommandLineTable)
{
    struct Case {
        const char16_t* line;
        int device, platform;
        int driver;
        bool console, vsync;
    };
    const Case cases[] = {
        {u"x -mobile", 2, 2, -1, false, true},
        {u"x -mobile:phone", 1, 2, -1, false, true},
        {u"x -mobile:tablet -video:ogl", 2, 2, 1, false, true},
        {u"x -video:dx -console -novsync", 0, 0, 0, true, false},
        {u"x -video:ogles1", 0, 0, 2, false, true},
    };
    for (const Case& c : cases) {
        // The engine is reset and the driver set to -1 before each case, so an expected -1 means
        // no -video option changed it.
        engine->Reset();
        g_engine->SetIntSetting(kIntVideoDriver, -1);
        rec = std::make_unique<RecordingApp>();
        CommandLine(c.line);
        EXPECT_EQ(rec->GetDeviceKind(), c.device) << std::string(c.line, c.line + 5);
        EXPECT_EQ(rec->GetPlatformKind(), c.platform);
        EXPECT_EQ(g_engine->GetIntSetting(kIntVideoDriver), c.driver);
        EXPECT_EQ(g_engine->GetFlag(kFlagConsole), c.console);
        EXPECT_EQ(g_engine->GetFlag(kFlagVsync), c.vsync);
    }
}

TEST_F(AppTest, CommandLineWarningsAndDebug)
{
    g_engine->SetTextSetting(kTextLanguage, u"english");
    // -lang without a value leaves the language as it was, and each bad option writes a warning
    // line to the log file.
    CommandLine(u"x -lang -video:foo -debug");
    EXPECT_EQ(std::u16string(g_engine->GetTextSetting(kTextLanguage)), u"english");
    EXPECT_TRUE(rec->IsDebug());
    EXPECT_EQ(engLog::Instance()->GetLevelMask(), 0xffffu);
    std::string log = ReadAll(User("Delvora.log"));
    EXPECT_NE(log.find("w Invalid use of console command '-lang' need param"), std::string::npos) << log;
    EXPECT_NE(log.find("w video driver unknown param 'foo'"), std::string::npos);
}

TEST_F(AppTest, DebugFileTurnsOnTheFullLog)
{
    // The file only has to exist: an empty one turns debug on.
    WriteData("_save/debug.txt", "");
    CommandLine(u"x");
    EXPECT_TRUE(rec->IsDebug());
}

TEST_F(AppTest, NormalRunDropsDebugAndInfoLines)
{
    CommandLine(u"x");
    LogWrite(kLogDebug, "dbg");
    LogWrite(kLogInfo, "inf");
    // Without debug, only warnings reach the log, each line starting with the level letter.
    LogWrite(kLogWarning, "warn");
    std::string log = ReadAll(User("Delvora.log"));
    EXPECT_EQ(log.find("dbg"), std::string::npos);
    EXPECT_EQ(log.find("inf"), std::string::npos);
    EXPECT_NE(log.find("w warn"), std::string::npos);
}

TEST_F(AppTest, EventsReachTheirOperations)
{
    // A key press with a character gives OnKey and then OnChar; a press with character 0 and any
    // release give OnKey alone.
    g_engine->PostEvent(Event(kEventKey, 65, 'a', kKeyPressed));
    g_engine->PostEvent(Event(kEventKey, 16, 0, kKeyPressed));
    g_engine->PostEvent(Event(kEventKey, 65, 'a', 0));
    g_engine->PostEvent(Event(kEventMouse, 4, 10, 20));
    // Window kinds 1 to 4 reach focus lost, focus back, low memory and notify in that order; kind
    // 9 reaches no handler.
    g_engine->PostEvent(Event(kEventWindow, 1));
    g_engine->PostEvent(Event(kEventWindow, 2));
    g_engine->PostEvent(Event(kEventWindow, 3));
    g_engine->PostEvent(Event(kEventWindow, 4));
    g_engine->PostEvent(Event(kEventWindow, 9));
    EngineVideoMode mode;
    mode.width = 800;
    mode.height = 600;
    g_engine->SetVideoMode(mode);  // the engine posts the resize itself
    // A log event reaches no handler; its text is written to the log file.
    EngineEvent logLine = Event(kEventLog, 0, 2);
    logLine.text = u"engine says";
    g_engine->PostEvent(logLine);
    rec->PumpEvents();
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"key 65 down", "char 97", "key 16 down", "key 65 up",
                                                    "mouse 4 10 20", "focus lost", "focus back", "low memory",
                                                    "notify", "resize"}));
    EXPECT_EQ(rec->GetScreenSize()[0], 800);
    EXPECT_EQ(rec->GetScreenSize()[1], 600);
    std::string log = ReadAll(User("Delvora.log"));
    EXPECT_NE(log.find("w Low memory warning!"), std::string::npos);
    EXPECT_NE(log.find(":     engine says"), std::string::npos) << log;
}

TEST_F(AppTest, ConsumedEventsReachNothingElse)
{
    static int handedOn = 0;
    handedOn = 0;
    // The service sees mouse and touch events the app did not consume, but never window events; a
    // consumed event reaches neither it nor the app's handlers.
    engGameApp::SetEventService([](const EngineEvent&) { ++handedOn; });
    g_engine->PostEvent(Event(kEventMouse, 10, 1, 1));
    g_engine->PostEvent(Event(kEventTouch, 1, 0, 5, 5));
    g_engine->PostEvent(Event(kEventWindow, 1));
    rec->PumpEvents();
    EXPECT_EQ(handedOn, 2);  // mouse and touch, never window events
    rec->consume = true;
    g_engine->PostEvent(Event(kEventMouse, 10, 1, 1));
    g_engine->PostEvent(Event(kEventKey, 65, 'a', kKeyPressed));
    rec->PumpEvents();
    EXPECT_EQ(handedOn, 2);
    EXPECT_EQ(rec->calls.size(), 2u);  // the mouse move and the focus loss of the first pump
    // The service is static, so it is cleared here to keep it away from later tests.
    engGameApp::SetEventService(nullptr);
}

TEST_F(AppTest, MainLoopRunsCallbacksInOrder)
{
    CommandLine(u"x -debug");
    engine->SetFrameLimit(2);
    // Run calls OnStart once, then Update and Draw for each of the two frames, then OnClose.
    rec->Run();
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"start", "draw", "draw", "close"}));
    EXPECT_EQ(rec->updates.size(), 2u);
    // The save-state callback the app registered with the engine reaches OnSaveState and returns
    // 0.
    EXPECT_EQ(engine->Invoke(kCallbackSaveState), 0);
    EXPECT_EQ(rec->calls.back(), "save");
    EXPECT_NE(ReadAll(User("Delvora.log")).find("Closing app"), std::string::npos);
}

TEST_F(AppTest, ConstructorPublishesNameAndVersion)
{
    // The constructor publishes the title and the version it was given, makes itself Current and
    // starts with a screen 1280 wide; destroying it clears Current.
    EXPECT_EQ(std::u16string(g_engine->GetTextSetting(kTextAppTitle)), u"Delvora");
    EXPECT_EQ(std::u16string(g_engine->GetTextSetting(kTextAppVersion)), u"2.0");
    EXPECT_EQ(engGameApp::Current(), rec.get());
    EXPECT_EQ(rec->GetScreenSize()[0], 1280);
    rec.reset();
    EXPECT_EQ(engGameApp::Current(), nullptr);
}

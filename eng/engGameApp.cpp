/*
 * Joins the application object to the Engine library. Free callbacks registered by Init look up
 * the current object and forward start, close, frame, draw and save-state to its virtual
 * operations. Each frame runs OnFrame, which caps the frame time, calls Update, runs the fixed
 * steps and then the framework services. It then runs PumpEvents, which turns polled event records
 * into calls such as OnMouse or OnKey and hands input records on to the event service. The
 * constructor makes the object current and creates the image manager, which the destructor clears
 * and deletes.
 */
#include "eng/engGameApp.h"

#include "eng/engFile.h"
#include "eng/engFileSystem.h"
#include "eng/engFrameServices.h"
#include "eng/engImageManager.h"
#include "eng/engLog.h"
#include "platform/engine/Platform.h"

namespace {

int CallbackStart()
{
    engGameApp* app = engGameApp::Current();
    if (!app)
        return 0;
    // The size is written through the array that GetScreenSize returns, refreshed from the video
    // mode just before OnStart.
    int* size = app->GetScreenSize();
    if (g_engine) {
        EngineVideoMode mode;
        g_engine->GetVideoMode(mode);
        size[0] = mode.width;
        size[1] = mode.height;
    }
    app->OnStart();
    return 0;
}

int CallbackClose()
{
    engGameApp* app = engGameApp::Current();
    if (!app)
        return 0;
    LogWrite(kLogMessage, "Closing app");
    // The close callback hands whatever OnClose returns back to the Engine library.
    return app->OnClose();
}

int CallbackFrame()
{
    engGameApp* app = engGameApp::Current();
    if (!app)
        return 0;
    // Within a frame, the update half runs before the queued events are handled.
    app->OnFrame();
    app->PumpEvents();
    return 0;
}

int CallbackDraw()
{
    if (engGameApp* app = engGameApp::Current())
        app->Draw();
    return 0;
}

int CallbackSaveState()
{
    if (engGameApp* app = engGameApp::Current())
        app->OnSaveState();
    return 0;
}

bool Same(const WString& a, const char16_t* b)
{
    return Platform::string_compare(a.c_str(), b, false) == 0;
}

void Warn(const String& text)
{
    LogWrite(kLogWarning, text);
}

}  // namespace

engGameApp::engGameApp(const char16_t* versionText)
{
    // The most recently constructed application becomes current; the destructor clears it only if
    // it is still this one.
    s_current = this;
    if (g_engine) {
        ReadScreenSize();
        m_deviceKind = g_engine->GetIntSetting(kIntDeviceKind);
        m_platformKind = g_engine->GetIntSetting(kIntPlatformKind);
        g_engine->SetTextSetting(kTextAppName, AppName());
        g_engine->SetTextSetting(kTextAppTitle, AppName());
        g_engine->SetTextSetting(kTextAppVersion, versionText ? versionText : u"");
    }
    engLog::Instance()->SetName(AppName());
    m_imageManager = new engImageManager();
    // Installs the frame and event services, so that OnFrame and HandOn have something to call.
    engInstallFrameServices();
}

engGameApp::~engGameApp()
{
    // Every image still listed is released and deleted with the manager.
    if (m_imageManager) {
        m_imageManager->Clear();
        delete m_imageManager;
        m_imageManager = nullptr;
    }
    if (s_current == this)
        s_current = nullptr;
}

void engGameApp::ReadScreenSize()
{
    if (!g_engine)
        return;
    EngineVideoMode mode;
    g_engine->GetVideoMode(mode);
    m_screen[0] = mode.width;
    m_screen[1] = mode.height;
}

double engGameApp::GetTime()
{
    return g_engine ? g_engine->GetTime() : 0.0;
}

void engGameApp::GetDate(EngineDate& date)
{
    if (g_engine)
        g_engine->GetDate(date);
}

void engGameApp::GetTimeOfDay(EngineTimeOfDay& time)
{
    if (g_engine)
        g_engine->GetTimeOfDay(time);
}

void engGameApp::SetVideoMode(const int size[2])
{
    if (!g_engine)
        return;
    EngineVideoMode mode;
    g_engine->GetVideoMode(mode);
    mode.width = size[0];
    mode.height = size[1];
    mode.fullscreen = IsFullscreen();
    g_engine->SetVideoMode(mode);
    // The screen size is read back from the engine after the change, rather than taken from size.
    ReadScreenSize();
}

void engGameApp::SetVideoMode(int width, int height)
{
    const int size[2] = {width, height};
    SetVideoMode(size);
}

void engGameApp::SetFullscreen(bool on)
{
    if (!g_engine)
        return;
    EngineVideoMode mode;
    g_engine->GetVideoMode(mode);
    mode.fullscreen = on;
    g_engine->SetVideoMode(mode);
}

bool engGameApp::IsFullscreen()
{
    // With no engine, the application counts as fullscreen.
    if (!g_engine)
        return true;
    EngineVideoMode mode;
    g_engine->GetVideoMode(mode);
    return mode.fullscreen;
}

void engGameApp::Run()
{
    if (!g_engine)
        return;
    Init();
    // Events already queued before the main loop are handled once here.
    PumpEvents();
    g_engine->RunMainLoop();
    g_engine->Shutdown();
}

void engGameApp::Init()
{
    if (!g_engine)
        return;
    g_engine->SetCallback(kCallbackStart, &CallbackStart);
    g_engine->SetCallback(kCallbackClose, &CallbackClose);
    g_engine->SetCallback(kCallbackFrame, &CallbackFrame);
    g_engine->SetCallback(kCallbackDraw, &CallbackDraw);
    g_engine->SetCallback(kCallbackSaveState, &CallbackSaveState);
    // The command line is read after the callbacks are registered, but still before the main loop
    // starts.
    ParseCommandLine();
}

void engGameApp::ParseCommandLine()
{
    WString line = g_engine->GetTextSetting(kTextCommandLine);
    std::vector<WString> words;
    // Runs of spaces give empty words, which are dropped.
    for (WString& w : line.Split(u' ')) {
        if (!w.empty())
            words.push_back(w);
    }
    // Word 0 is skipped. Each other word is either name or name:value, split at the first colon,
    // so "-lang:fr" gives name "-lang" and value "fr".
    for (size_t i = 1; i < words.size(); ++i) {
        const WString& word = words[i];
        size_t colon = word.find(u':');
        WString name = colon == WString::npos ? word : WString(word.substr(0, colon));
        WString value = colon == WString::npos ? WString() : WString(word.substr(colon + 1));
        String utf8Value = engStringConverter::Instance()->ToUtf8(value.c_str());

        if (Same(name, u"-console")) {
            g_engine->SetFlag(kFlagConsole, true);
        } else if (Same(name, u"-debug")) {
            m_debug = 1;
        } else if (Same(name, u"-debugtest")) {
            g_engine->SetFlag(kFlagDebugTest, true);
        } else if (Same(name, u"-lang")) {
            if (value.empty())
                Warn("Invalid use of console command '-lang' need param");
            else
                g_engine->SetTextSetting(kTextLanguage, value.c_str());
        } else if (Same(name, u"-atlasdir")) {
            if (value.empty())
                Warn("Invalid use of console command '-atlasdir' need param");
            else
                g_engine->SetTextSetting(kTextAtlasFolder, value.c_str());
        } else if (Same(name, u"-noatlas")) {
            g_engine->SetFlag(kFlagNoAtlas, true);
        } else if (Same(name, u"-pak")) {
            OpenPackage(value);
        } else if (Same(name, u"-novsync")) {
            g_engine->SetFlag(kFlagVsync, false);
        } else if (Same(name, u"-res")) {
            // An unrecognised quality value is ignored without a warning.
            if (Same(value, u"low"))
                g_engine->SetResolutionQuality(3);
            else if (Same(value, u"high"))
                g_engine->SetResolutionQuality(1);
            else if (Same(value, u"normal"))
                g_engine->SetResolutionQuality(2);
        } else if (Same(name, u"-16bit")) {
            g_engine->SetFlag(kFlag16Bit, true);
        } else if (Same(name, u"-mobile")) {
            // -mobile:phone sets device kind 1 and any other value sets 2. Without a value, a
            // device kind that is already mobile is kept, and otherwise 2 is set. The platform
            // kind becomes 2 in every case.
            if (!value.empty()) {
                m_platformKind = 2;
                m_deviceKind = Same(value, u"phone") ? 1 : 2;
            } else {
                if (!IsMobile())
                    m_deviceKind = 2;
                m_platformKind = 2;
            }
        } else if (Same(name, u"-video")) {
            if (Same(value, u"d3d8") || Same(value, u"dx")) {
                g_engine->SetIntSetting(kIntVideoDriver, 0);
            } else if (Same(value, u"ogl")) {
                g_engine->SetIntSetting(kIntVideoDriver, 1);
            } else if (Same(value, u"ogles") || Same(value, u"ogles1")) {
                g_engine->SetIntSetting(kIntVideoDriver, 2);
            } else {
                String text = "video driver unknown param '%1'";
                Warn(ReplaceArg(text, utf8Value));
            }
        } else {
            // Any name not handled above goes to OnCommandLine together with its value.
            OnCommandLine(name, value);
        }
    }
    // The file _save/debug.txt turns debug on just as -debug does. Without debug, the log keeps
    // only the warning, error, critical and message levels.
    if (!m_debug && FileExists("_save/debug.txt"))
        m_debug = 1;
    if (!m_debug)
        engLog::Instance()->SetLevelMask(kLogWarning | kLogError | kLogCritical | kLogMessage);
}

void engGameApp::OnFrame()
{
    float dt = g_engine ? g_engine->GetFrameTime() : 0.0f;
    // The frame time is capped at 0.2 s, so one slow frame cannot drive a huge update.
    if (dt >= 0.2f)
        dt = 0.2f;
    Update(dt);
    if (m_fixedStep > 0.0f) {
        m_accumulator += dt;
        int n = static_cast<int>(m_accumulator / m_fixedStep);
        if (n > 0) {
            m_accumulator -= static_cast<float>(n) * m_fixedStep;
            // All whole steps are taken out of the accumulator, but at most 5 FixedUpdate calls
            // run. With the default step of 1/60 s and a capped dt of 0.2 s, about 12 steps are
            // due and 5 run, and the rest are dropped.
            int steps = n < 5 ? n : 5;
            for (int i = 0; i < steps; ++i)
                FixedUpdate();
        }
    }
    if (s_frameServices)
        s_frameServices(dt);
}

void engGameApp::HandOn(const EngineEvent& event)
{
    if (s_eventService)
        s_eventService(event);
}

void engGameApp::PumpEvents()
{
    if (!s_current || !g_engine)
        return;
    EngineEvent ev;
    while (g_engine->PollEvent(ev)) {
        // A true result from PreEvent consumes the record before any other handling, including the
        // event service.
        if (PreEvent(ev))
            continue;
        switch (ev.kind) {
        case kEventWindow:
            // Window records use a: 0 means resize and reads the screen size again, 1 and 2 call
            // OnFocusLost with true and false, 3 means low memory and 4 is a window notice; other
            // values are ignored.
            switch (ev.a) {
            case 0:
                ReadScreenSize();
                OnResize();
                break;
            case 1: OnFocusLost(true); break;
            case 2: OnFocusLost(false); break;
            case 3:
                LogWrite(kLogWarning, "Low memory warning!");
                OnLowMemory();
                break;
            case 4: OnWindowNotify(); break;
            default: break;
            }
            break;
        case kEventMouse:
            OnMouse(ev.a, ev.b, ev.c);
            HandOn(ev);
            break;
        case kEventKey:
            // A pressed key also delivers a character when the low 16 bits of b are non-zero; a
            // release gives only OnKey.
            if (ev.c & kKeyPressed) {
                OnKey(ev.a, true);
                if ((ev.b & 0xffff) != 0)
                    OnChar(ev.b & 0xffff);
            } else {
                OnKey(ev.a, false);
            }
            HandOn(ev);
            break;
        // Log records are written as messages, indented two spaces for each level in b, and are
        // not handed on.
        case kEventLog: {
            WString line;
            for (int i = 0; i < ev.b; ++i)
                line += u"  ";
            if (ev.text)
                line += ev.text;
            LogWrite(kLogMessage, engStringConverter::Instance()->ToUtf8(line.c_str()));
            break;
        }
        // Every other kind, known or not, goes only to the event service.
        default:
            HandOn(ev);
            break;
        }
    }
}

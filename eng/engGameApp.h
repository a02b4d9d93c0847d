// The application base: binds the program to the Engine library, runs the
// frame with its fixed-step clock, turns event records into calls of its
// virtual operations and reads the command line.
#pragma once

#include <cstdint>

#include "core/BaseString.h"
#include "eng/engObject.h"
#include "platform/engine/IEngine.h"

class engImageManager;

class engGameApp : public engBaseObject {
public:
    explicit engGameApp(const char16_t* versionText);
    virtual ~engGameApp();
    engGameApp(const engGameApp&) = delete;
    engGameApp& operator=(const engGameApp&) = delete;

    // The one application object, or null.
    static engGameApp* Current() { return s_current; }
    // "Delvora" in the game, "Delvora Editor" in the editor build, which
    // sets it before the application object is made.
    static const char16_t* AppName() { return s_appName; }
    static void SetAppName(const char16_t* name) { s_appName = name; }

    virtual void OnStart() {}
    virtual int OnClose() { return 0; }
    virtual void Update(float dt) { (void)dt; }
    virtual void FixedUpdate() {}
    virtual void Draw() {}
    virtual void OnSaveState() {}
    virtual bool PreEvent(const EngineEvent& event)
    {
        (void)event;
        return false;
    }
    virtual void OnMouse(int kind, int x, int y) { (void)kind, (void)x, (void)y; }
    virtual void OnKey(int key, bool pressed) { (void)key, (void)pressed; }
    virtual void OnChar(int character) { (void)character; }
    virtual void OnResize() {}
    virtual void OnFocusLost(bool lost) { (void)lost; }
    virtual void OnLowMemory() {}
    virtual void OnLanguageChanged() {}
    virtual void OnWindowNotify() {}
    virtual double GetTime();
    virtual void GetDate(EngineDate& date);
    virtual void GetTimeOfDay(EngineTimeOfDay& time);
    virtual void SetVideoMode(const int size[2]);
    virtual void SetVideoMode(int width, int height);
    virtual int* GetScreenSize() { return m_screen; }
    virtual void SetFullscreen(bool on);
    virtual bool IsFullscreen();
    virtual bool IsDebug() { return m_debug != 0; }
    virtual bool IsMobile() { return m_deviceKind != 0; }
    virtual int GetDeviceKind() { return m_deviceKind; }
    virtual int GetPlatformKind() { return m_platformKind; }
    virtual void OnCommandLine(const WString& name, const WString& value) { (void)name, (void)value; }

    // Init, one event pump, the Engine library's main loop, then its shutdown.
    void Run();
    // Registers the callbacks and reads the command line.
    void Init();
    // The two halves of the frame callback.
    void OnFrame();
    void PumpEvents();

    engImageManager* GetImageManager() { return m_imageManager; }
    float GetFixedStep() const { return m_fixedStep; }
    float GetAccumulator() const { return m_accumulator; }

    // Per-frame framework services and the input state's event handler; set
    // by the framework parts that own them.
    using FrameServiceFn = void (*)(float dt);
    using EventServiceFn = void (*)(const EngineEvent& event);
    static void SetFrameServices(FrameServiceFn fn) { s_frameServices = fn; }
    static void SetEventService(EventServiceFn fn) { s_eventService = fn; }

protected:
    void ReadScreenSize();
    void ParseCommandLine();
    void HandOn(const EngineEvent& event);

    engImageManager* m_imageManager = nullptr;
    uint32_t m_debug = 0;
    int m_screen[2] = {0, 0};
    int32_t m_deviceKind = 0;
    int32_t m_platformKind = 0;
    float m_fixedStep = 1.0f / 60.0f;
    float m_accumulator = 0.0f;

private:
    static inline engGameApp* s_current = nullptr;
    static inline const char16_t* s_appName = u"Delvora";
    static inline FrameServiceFn s_frameServices = nullptr;
    static inline EventServiceFn s_eventService = nullptr;
};

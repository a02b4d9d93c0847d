// The Engine library: the platform layer under the program. It owns the
// window, the main loop, drawing, audio, input events, files and the clock,
// and calls the program back once a frame and for every event.
//
// The program reaches it only through the one interface pointer g_engine,
// fetched at static initialisation with getEngineInterface(kEngineInterfaceVersion),
// and through the free functions in namespace Platform (Platform.h).
//
// Handles are 32-bit integers, negative on failure. Paths are wide (UTF-16)
// and may use '/' or '\'; names are matched regardless of case.
#pragma once

#include <cstdint>
#include <cstddef>

constexpr int kEngineInterfaceVersion = 6208;

// Callback identifiers of SetCallback.
enum EngineCallbackId : int {
    kCallbackStart = 40,
    kCallbackFrame = 41,
    kCallbackDraw = 42,
    kCallbackClose = 43,
    kCallbackSaveState = 44,
};

using EngineCallback = int (*)();

// Text settings.
enum EngineTextSetting : int {
    kTextEngineVersion = 60,
    kTextAppName = 61,
    kTextAppTitle = 62,
    kTextAppVersion = 63,
    kTextUserDataFolder = 64,  // ends with its separator
    kTextCommandLine = 65,
    kTextLanguage = 66,
    kTextDataFolder = 67,      // ends with its separator
    kTextAtlasFolder = 68,
};

// Integer settings.
enum EngineIntSetting : int {
    kIntNoSound = 9,          // non-zero: samples and music are not loaded
    kIntDeviceKind = 20,      // 0 desktop, 1 phone, 2 other mobile
    kIntPlatformKind = 21,
    kIntVideoDriver = 22,     // 0 d3d, 1 ogl, 2 ogles
    kIntFramesPerSecond = 25, // read only
};

// Flag settings.
enum EngineFlag : int {
    kFlagVsync = 2,
    kFlagConsole = 3,   // echo log lines to the debug output
    kFlagDebugTest = 5,
    kFlagNoAtlas = 10,
    kFlag16Bit = 11,
};

// Event kinds of EngineEvent.
enum EngineEventKind : int32_t {
    kEventWindow = 1,  // a: 0 resized, 1 focus lost, 2 focus gained, 3 low memory, 4 notify
    kEventMouse = 2,   // a: mouse sub-kind, b: x, c: y
    kEventKey = 3,     // a: key code 0-255, b: character (low 16 bits), c: bit 0 pressed, bits 1-3 modifiers
    kEventTouch = 4,   // a: phase, b: touch id, c: x, d: y
    kEventGesture = 5, // a, b: two float values (bit patterns)
    kEventLog = 6,     // text: the line, b: indent depth
};

// Key modifier bits in EngineEvent::c of key events.
enum EngineKeyFlags : int32_t {
    kKeyPressed = 1,
    kKeyShift = 2,
    kKeyControl = 4,
    kKeyAlt = 8,
};

// One polled event record. The wide text of log events lives in the engine
// until the next poll.
struct EngineEvent {
    int32_t kind = 0;
    int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    const char16_t* text = nullptr;

    float FloatA() const;
    float FloatB() const;
    static int32_t FloatBits(float v);
};

// Calendar date and clock time as the engine reports them.
struct EngineDate {
    uint16_t month = 1;    // 1-12
    uint16_t day = 1;      // 1-31
    uint16_t year = 1970;
    uint16_t weekday = 0;  // 0 Sunday
};
struct EngineTimeOfDay {
    uint8_t second = 0;
    uint8_t minute = 0;
    uint8_t hour = 0;
};

struct EngineVideoMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 32;
    bool fullscreen = false;
};

// File open modes of FileOpen.
enum EngineFileMode : int { kFileWrite = 0, kFileRead = 1, kFileAppend = 2 };

// Find kinds of FindFirst.
enum EngineFindKind : int { kFindFiles = 0, kFindFolders = 1 };

// Blend modes.
enum EngineBlendMode : int { kBlendNone = 0, kBlendNormal = 1, kBlendAdditive = 2 };

// Image draw flags.
enum EngineDrawFlags : int { kDrawMirrorX = 1, kDrawMirrorY = 2 };

struct EngineRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// A vertex of the indexed triangle lists used by the editor GUI.
struct EngineVertex {
    float x = 0, y = 0, u = 0, v = 0;
    uint32_t color = 0xffffffff;  // A R G B, multiplied with the draw colour
};

class IEngine {
public:
    virtual ~IEngine() = default;

    // ---- Loop ---------------------------------------------------------
    virtual void RunMainLoop() = 0;   // returns when Quit was asked
    virtual void Quit() = 0;
    virtual void Shutdown() = 0;
    virtual void SetCallback(int id, EngineCallback fn) = 0;
    virtual bool PollEvent(EngineEvent& out) = 0;
    virtual void PostEvent(const EngineEvent& ev) = 0;
    virtual float GetFrameTime() = 0;   // seconds of the last frame
    virtual double GetTime() = 0;       // seconds since start
    virtual void GetDate(EngineDate& out) = 0;
    virtual void GetTimeOfDay(EngineTimeOfDay& out) = 0;
    virtual void DebugOutput(const char16_t* text) = 0;

    // ---- Settings -----------------------------------------------------
    virtual const char16_t* GetTextSetting(int id) = 0;  // never null
    virtual void SetTextSetting(int id, const char16_t* value) = 0;
    virtual int GetIntSetting(int id) = 0;
    virtual void SetIntSetting(int id, int value) = 0;
    virtual bool GetFlag(int id) = 0;
    virtual void SetFlag(int id, bool value) = 0;
    virtual void SetResolutionQuality(int quality) = 0;  // 1 high, 2 normal, 3 low
    virtual void GetVideoMode(EngineVideoMode& out) = 0;
    virtual bool SetVideoMode(const EngineVideoMode& mode) = 0;
    virtual int GetVideoModeCount() = 0;
    virtual bool GetVideoModeAt(int index, EngineVideoMode& out) = 0;
    virtual bool MountPackage(const char16_t* file, int flags) = 0;
    virtual int SetLayoutParam(int value) = 0;  // spacing hint of arrange containers; no effect here
    virtual bool HasCapability(int capability) = 0;
    virtual void ShowOnScreenKeyboard(int kind) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual void SetCursorImage(int imageData, int hotX, int hotY) = 0;  // -1: system arrow
    virtual void ShowMessageBox(const char16_t* title, const char16_t* text) = 0;
    virtual bool OpenExternal(const char16_t* fileOrAddress) = 0;

    // ---- Text ---------------------------------------------------------
    // Both return the number of units written without the terminator, or -1
    // when the text does not fit; the output is always terminated when cap > 0.
    virtual int Utf8ToWide(const char* text, char16_t* out, int cap) = 0;
    virtual int WideToUtf8(const char16_t* text, char* out, int cap) = 0;

    // ---- Files --------------------------------------------------------
    virtual int FileOpen(const char16_t* path, int mode) = 0;
    virtual void FileClose(int handle) = 0;
    virtual int FileSeek(int handle, int offset, int origin) = 0;  // new position or -1
    virtual int FileRead(int handle, void* dst, int itemSize, int count) = 0;  // items read
    virtual int FileWrite(int handle, const void* src, int itemSize, int count) = 0;
    virtual bool FileEof(int handle) = 0;
    virtual int FileSize(int handle) = 0;
    virtual bool FileDelete(const char16_t* path) = 0;
    virtual bool FileCopy(const char16_t* from, const char16_t* to) = 0;
    virtual bool FileExists(const char16_t* path) = 0;
    virtual const char16_t* FindFirst(const char16_t* pattern, int kind) = 0;  // null: none
    virtual const char16_t* FindNext() = 0;
    virtual void FindClose() = 0;
    virtual bool MakeFolder(const char16_t* path) = 0;    // with missing parents
    virtual bool RemoveFolder(const char16_t* path) = 0;  // empty folders only

    // ---- Image data (CPU pixel buffers, 32-bit A R G B) -----------------
    virtual int ImageLoad(const char16_t* path) = 0;
    virtual int ImageCreate(int width, int height) = 0;
    virtual void ImageRetain(int id) = 0;
    virtual void ImageRelease(int id) = 0;
    virtual uint32_t* ImageLock(int id) = 0;
    virtual void ImageUnlock(int id) = 0;
    virtual bool ImageGetSize(int id, int& width, int& height) = 0;
    virtual bool ImageSave(int id, const char16_t* path) = 0;  // PNG

    // ---- Textures -----------------------------------------------------
    virtual int TextureLoad(const char16_t* path, int flags) = 0;
    virtual int TextureFromImage(int imageId, int flags) = 0;
    virtual bool TextureUpdate(int texture, int imageId) = 0;
    virtual void TextureRelease(int texture) = 0;
    virtual bool TextureGetSize(int texture, int& width, int& height) = 0;

    // ---- Drawing ------------------------------------------------------
    virtual void SetDrawColor(int r, int g, int b, int a) = 0;
    virtual void GetDrawColor(uint8_t rgba[4]) = 0;
    virtual void SetBlendMode(int mode) = 0;
    virtual void SetClipRect(const EngineRect* rect) = 0;  // null: no clipping
    virtual void Clear(int r, int g, int b) = 0;
    virtual void DrawLine(float x0, float y0, float x1, float y1) = 0;
    // Whole image at (x, y), top-left corner.
    virtual int DrawImage(int texture, float x, float y, int flags) = 0;
    // Whole image centred at (x, y), rotated (degrees) and scaled.
    virtual int DrawImageRotated(int texture, float x, float y, float angle, float sx, float sy, int flags) = 0;
    // Whole image: (cx, cy) of the image is put at (x, y), then rotated and scaled about it.
    virtual int DrawImageTransformed(int texture, float x, float y, float angle, float sx, float sy,
                                     float cx, float cy, int flags) = 0;
    // The same with a source rectangle of the image in pixels.
    virtual int DrawImageRegion(int texture, const EngineRect& src, float x, float y, int flags) = 0;
    virtual int DrawImageRegionRotated(int texture, const EngineRect& src, float x, float y, float angle,
                                       float sx, float sy, int flags) = 0;
    virtual int DrawImageRegionTransformed(int texture, const EngineRect& src, float x, float y, float angle,
                                           float sx, float sy, float cx, float cy, int flags) = 0;
    virtual void DrawTriangle(const float x[3], const float y[3]) = 0;
    virtual void DrawTriangleTextured(const float x[3], const float y[3], int texture, const float u[3],
                                      const float v[3]) = 0;
    // Corners in order; drawn as the triangles (0,1,2) and (0,2,3).
    virtual void DrawQuad(const float x[4], const float y[4]) = 0;
    virtual void DrawQuadTextured(const float x[4], const float y[4], int texture, const float u[4],
                                  const float v[4]) = 0;
    // Per-corner colours (A R G B), multiplied with the draw colour.
    virtual void DrawQuadColored(const float x[4], const float y[4], const uint32_t argb[4], int texture,
                                 const float u[4], const float v[4]) = 0;
    // Indexed triangles with per-vertex colour; texture -1 for none.
    virtual void DrawIndexed(const EngineVertex* vertices, int vertexCount, const uint16_t* indices,
                             int indexCount, int texture) = 0;
    // Reads back the last finished frame as new image data (-1 on failure).
    virtual int Screenshot() = 0;

    // ---- Audio --------------------------------------------------------
    virtual int SampleLoad(const char16_t* path) = 0;
    virtual void SampleFree(int sample) = 0;
    virtual int SamplePlay(int sample) = 0;  // channel or -1
    virtual void ChannelSetup(int channel, float volume, float pan) = 0;
    virtual bool ChannelIsPlaying(int channel) = 0;
    virtual void ChannelStop(int channel) = 0;
    virtual void ChannelSetVolume(int channel, float volume) = 0;
    virtual void ChannelSetPan(int channel, float pan) = 0;
    virtual int MusicLoad(const char16_t* path) = 0;
    virtual void MusicFree(int music) = 0;
    virtual void MusicPlay(int music, int value, bool loop) = 0;
    virtual void MusicStop(int music) = 0;
    virtual void MusicPause(int music) = 0;
    virtual void MusicResume(int music) = 0;
    virtual void MusicSetVolume(int music, float volume) = 0;
    virtual void MusicFade(int music, float volume, float seconds) = 0;
    virtual bool MusicIsPlaying(int music) = 0;
    virtual float MusicPosition(int music) = 0;  // seconds played
    virtual float MusicLength(int music) = 0;    // seconds
    virtual void SetMasterVolume(float volume) = 0;
    virtual float GetMasterVolume() = 0;
};

// The library's export: the backend for the interface version, or null for
// any other version. The backend is chosen once, from DELVORA_VIDEO
// ("sdl" or "headless"); unset, sdl when a display exists.
IEngine* getEngineInterface(int version);

// The one interface pointer of the program, set at static initialisation.
extern IEngine* g_engine;

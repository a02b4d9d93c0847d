// The Engine library without window, GPU or sound device: for tests, tools
// and machines without a display.
//
// - Clock: deterministic. Each frame advances the time by a fixed frame time
//   (1/60 s unless a test sets another); nothing waits. With the environment
//   variable DELVORA_HEADLESS_REALTIME=1 (or SetRealTime) the clock follows
//   the wall clock instead and frames are paced at the frame time.
// - Loop: RunMainLoop calls callback 40 once, then 41 and 42 once per frame
//   until Quit is asked or the frame limit is reached, then 43.
// - Events: whatever was posted (PostEvent) is polled in order.
// - Drawing: every call is kept in a draw list (cleared at the start of each
//   frame) and rasterised into a framebuffer of the video mode's size, 32-bit
//   A R G B like image data, by the rules in EngineBase.h. After callback 42
//   the frame is presented: Screenshot returns the last presented frame.
// - Audio: nothing is heard. Samples and music are decoded far enough to know
//   their length; a channel plays for its sample's length of clock time, music
//   for its track's length (or forever when looping). Every call is logged.
#pragma once

#include "platform/engine/EngineBase.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

class HeadlessEngine : public EngineBase {
public:
    HeadlessEngine();
    ~HeadlessEngine() override;

    // The running backend (g_engine) when it is headless, else null. A
    // HeadlessEngine made separately (e.g. by a test) is never the current one.
    static HeadlessEngine* Current();

    // Back to a fresh state between tests: settings (the language is
    // "english"), events, callbacks, open files, data roots, image data,
    // textures, draw state and list, framebuffer, audio, clock (time 0, frame
    // time 1/60, no frame limit, system date), video mode 1280x720. Handles and
    // ids keep counting up, so a stale one never names a new object.
    void Reset();

    // ---- Clock and loop ----------------------------------------------------
    void SetFrameTime(double seconds);  // > 0
    double FrameTime() const { return m_frameTime; }
    // RunMainLoop stops after this many frames (< 0: no limit).
    void SetFrameLimit(int frames) { m_frameLimit = frames; }
    int FrameCount() const { return m_frameCount; }  // frames run since Reset
    // Runs n frames (callbacks 41 and 42, then present) without 40 and 43;
    // stops early when Quit is asked (the request is then cleared).
    void RunFrames(int n);
    // Moves the clock on without running a frame.
    void AdvanceTime(double seconds);
    void SetRealTime(bool on);
    // Fixed values for GetDate and GetTimeOfDay; UseSystemDate returns to the
    // system clock.
    void SetDate(const EngineDate& date);
    void SetTimeOfDay(const EngineTimeOfDay& time);
    void UseSystemDate();
    // Calls one callback now (e.g. 44, the request to store the state).
    int Invoke(int callbackId) { return CallCallback(callbackId); }
    bool IsQuitRequested() const { return QuitRequested(); }
    size_t PendingEventCount() const;

    // ---- Drawing -------------------------------------------------------------
    enum class DrawKind { Clear, Line, Image, Triangle, Quad, Indexed };
    struct DrawRecord {
        DrawKind kind = DrawKind::Clear;
        const char* call = "";      // the IEngine operation, e.g. "DrawImageRotated"
        int texture = -1;           // -1: none
        bool textureMissing = false;  // a texture was named that does not exist: nothing was drawn
        uint8_t color[4] = {255, 255, 255, 255};  // draw colour r, g, b, a at the call
        int blend = kBlendNormal;
        int flags = 0;              // mirror flags of image draws
        bool clipped = false;
        EngineRect clip;            // valid when clipped
        // Arguments of image draws (angle in degrees; cx, cy the image point put at x, y).
        float x = 0, y = 0, angle = 0, sx = 1, sy = 1, cx = 0, cy = 0;
        bool hasSource = false;
        EngineRect source;          // source rectangle in pixels when hasSource
        // Screen geometry: triangles over vertices (u, v in 0..1, colour A R G B
        // before the draw colour). A line has two vertices and no indices.
        // Clear: the colour is in color (alpha 255).
        std::vector<EngineVertex> vertices;
        std::vector<uint16_t> indices;
    };
    const std::vector<DrawRecord>& DrawList() const { return m_drawList; }
    void ClearDrawList() { m_drawList.clear(); }
    // Turns the software rasterisation on or off (the draw list is kept either way).
    void SetRasterize(bool on) { m_rasterize = on; }
    // Texture sampling: false bilinear (default), true nearest texel.
    void SetNearestSampling(bool on) { m_nearest = on; }

    int FramebufferWidth() const { return m_mode.width; }
    int FramebufferHeight() const { return m_mode.height; }
    // The frame being drawn (A R G B, row-major).
    const std::vector<uint32_t>& Framebuffer() const { return m_target; }
    uint32_t Pixel(int x, int y) const;  // 0 outside
    // Copies the frame being drawn to the presented frame (done after callback 42).
    void Present();
    const std::vector<uint32_t>& PresentedFrame() const { return m_presented; }
    // Writes the frame being drawn as a PNG to a host path.
    bool SaveFramebuffer(const std::string& hostPath) const;

    struct Texture {
        int width = 0;
        int height = 0;
        int flags = 0;
        std::vector<uint32_t> pixels;  // A R G B
        std::string source;            // host file, or "image <id>"
    };
    const Texture* FindTexture(int texture) const;
    int TextureCount() const { return static_cast<int>(m_textures.size()); }

    // ---- Audio ---------------------------------------------------------------
    struct AudioRecord {
        const char* call = "";  // the IEngine operation
        int handle = -1;        // sample, channel or music handle the call named
        int result = 0;         // the handle or channel it returned, where it returns one
        float a = 0, b = 0;     // volume, pan, seconds: the call's float arguments
        std::string path;       // loads: the name asked for (UTF-8)
        double time = 0;        // clock time of the call
    };
    const std::vector<AudioRecord>& AudioLog() const { return m_audioLog; }
    void ClearAudioLog() { m_audioLog.clear(); }
    static constexpr int kChannelCount = 32;
    float SampleLength(int sample) const;  // seconds; -1 when unknown
    int ChannelSample(int channel) const;  // -1 when idle
    float ChannelVolume(int channel) const;
    float ChannelPan(int channel) const;
    float MusicVolumeNow(int music) const;  // with the fade applied; -1 when unknown
    bool MusicIsPaused(int music) const;

    // ---- Other things the program asked for -------------------------------------
    const std::vector<std::string>& DebugLines() const { return m_debugLines; }
    void SetEchoDebugOutput(bool on) { m_echoDebug = on; }  // default on (stderr)
    struct MessageBoxRecord {
        std::string title, text;
    };
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return m_messageBoxes; }
    const std::vector<std::string>& OpenedExternals() const { return m_opened; }
    bool CursorVisible() const { return m_cursorVisible; }
    int CursorImage() const { return m_cursorImage; }
    int OnScreenKeyboard() const { return m_keyboard; }
    int ResolutionQuality() const { return m_resolutionQuality; }

    // ---- IEngine -------------------------------------------------------------
    void RunMainLoop() override;
    void Shutdown() override;
    float GetFrameTime() override;
    double GetTime() override;
    void GetDate(EngineDate& out) override;
    void GetTimeOfDay(EngineTimeOfDay& out) override;
    void DebugOutput(const char16_t* text) override;

    void GetVideoMode(EngineVideoMode& out) override;
    bool SetVideoMode(const EngineVideoMode& mode) override;  // posts a resize event on a change
    int GetVideoModeCount() override;
    bool GetVideoModeAt(int index, EngineVideoMode& out) override;
    void ShowOnScreenKeyboard(int kind) override;
    void SetCursorVisible(bool visible) override;
    void SetCursorImage(int imageData, int hotX, int hotY) override;
    void ShowMessageBox(const char16_t* title, const char16_t* text) override;
    bool OpenExternal(const char16_t* fileOrAddress) override;  // recorded; true

    int TextureLoad(const char16_t* path, int flags) override;
    int TextureFromImage(int imageId, int flags) override;
    bool TextureUpdate(int texture, int imageId) override;
    void TextureRelease(int texture) override;
    bool TextureGetSize(int texture, int& width, int& height) override;

    void SetDrawColor(int r, int g, int b, int a) override;
    void GetDrawColor(uint8_t rgba[4]) override;
    void SetBlendMode(int mode) override;
    void SetClipRect(const EngineRect* rect) override;
    void Clear(int r, int g, int b) override;  // the whole frame, clip or not
    void DrawLine(float x0, float y0, float x1, float y1) override;
    int DrawImage(int texture, float x, float y, int flags) override;
    int DrawImageRotated(int texture, float x, float y, float angle, float sx, float sy, int flags) override;
    int DrawImageTransformed(int texture, float x, float y, float angle, float sx, float sy, float cx, float cy,
                             int flags) override;
    int DrawImageRegion(int texture, const EngineRect& src, float x, float y, int flags) override;
    int DrawImageRegionRotated(int texture, const EngineRect& src, float x, float y, float angle, float sx,
                               float sy, int flags) override;
    int DrawImageRegionTransformed(int texture, const EngineRect& src, float x, float y, float angle, float sx,
                                   float sy, float cx, float cy, int flags) override;
    void DrawTriangle(const float x[3], const float y[3]) override;
    void DrawTriangleTextured(const float x[3], const float y[3], int texture, const float u[3],
                              const float v[3]) override;
    void DrawQuad(const float x[4], const float y[4]) override;
    void DrawQuadTextured(const float x[4], const float y[4], int texture, const float u[4],
                          const float v[4]) override;
    void DrawQuadColored(const float x[4], const float y[4], const uint32_t argb[4], int texture, const float u[4],
                         const float v[4]) override;
    void DrawIndexed(const EngineVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                     int texture) override;
    int Screenshot() override;

    int SampleLoad(const char16_t* path) override;
    void SampleFree(int sample) override;
    int SamplePlay(int sample) override;  // the lowest idle channel, -1 when all play
    void ChannelSetup(int channel, float volume, float pan) override;
    bool ChannelIsPlaying(int channel) override;
    void ChannelStop(int channel) override;
    void ChannelSetVolume(int channel, float volume) override;
    void ChannelSetPan(int channel, float pan) override;
    int MusicLoad(const char16_t* path) override;
    void MusicFree(int music) override;
    // value: start offset in milliseconds.
    void MusicPlay(int music, int value, bool loop) override;
    void MusicStop(int music) override;
    void MusicPause(int music) override;
    void MusicResume(int music) override;
    void MusicSetVolume(int music, float volume) override;
    // A fade to volume 0 stops the track when it ends.
    void MusicFade(int music, float volume, float seconds) override;
    bool MusicIsPlaying(int music) override;
    float MusicPosition(int music) override;
    float MusicLength(int music) override;
    void SetMasterVolume(float volume) override;
    float GetMasterVolume() override;

protected:
    void InitDefaultSettings() override;

private:
    struct Channel {
        int sample = -1;
        double end = 0;
        float volume = 1, pan = 0;
    };
    struct Sample {
        std::string host;
        double seconds = 0;
    };
    struct Music {
        std::string host;
        double seconds = 0;
        bool playing = false, paused = false, loop = false;
        double started = 0;   // clock time that corresponds to position 0
        double pausedAt = 0;  // position when paused
        float volume = 1;
        bool fading = false;
        float fadeFrom = 1, fadeTo = 1;
        double fadeStart = 0, fadeSeconds = 0;
    };

    void Frame();
    void ResetHeadless();
    void Record(DrawRecord&& r);
    DrawRecord Begin(DrawKind kind, const char* call, int texture);
    int DrawImageCommon(const char* call, int texture, const EngineRect* src, float x, float y, float angle, float sx,
                        float sy, float cx, float cy, int flags, bool centred);
    void DrawGeometry(DrawRecord&& r);
    // A triangle (3 corners) or a quad (4, as two triangles sharing corner 0);
    // missing u, v give 0 and missing argb white.
    void DrawCorners(DrawKind kind, const char* call, int texture, int count, const float* x, const float* y,
                     const float* u, const float* v, const uint32_t* argb);
    void RasterTriangle(const EngineVertex& a, const EngineVertex& b, const EngineVertex& c, const Texture* tex,
                        uint32_t drawColor);
    void RasterLine(float x0, float y0, float x1, float y1, uint32_t drawColor);
    void PutPixel(int x, int y, float r, float g, float b, float a);
    void ClipBounds(int& x0, int& y0, int& x1, int& y1) const;
    void ResizeFramebuffer();
    void UpdateMusic(Music& m);
    void LogAudio(const char* call, int handle, int result, float a = 0, float b = 0, const std::string& path = {});
    static bool OggLength(const std::string& host, double& seconds);

    // Clock.
    double m_frameTime = 1.0 / 60.0;
    double m_lastFrameTime = 1.0 / 60.0;
    double m_time = 0;
    int m_frameLimit = -1;
    int m_frameCount = 0;
    bool m_realTime = false;
    std::chrono::steady_clock::time_point m_realStart;
    bool m_fixedDate = false, m_fixedTime = false;
    EngineDate m_date;
    EngineTimeOfDay m_timeOfDay;

    // Video and drawing.
    EngineVideoMode m_mode;
    std::vector<uint32_t> m_target;
    std::vector<uint32_t> m_presented;
    bool m_hasPresented = false;
    uint8_t m_color[4] = {255, 255, 255, 255};
    int m_blend = kBlendNormal;
    bool m_clipOn = false;
    EngineRect m_clip;
    bool m_rasterize = true;
    bool m_nearest = false;
    std::vector<DrawRecord> m_drawList;
    size_t m_droppedDraws = 0;
    std::map<int, Texture> m_textures;
    int m_nextTexture = 1;

    // Audio.
    std::map<int, Sample> m_samples;
    int m_nextSample = 1;
    Channel m_channels[kChannelCount];
    std::map<int, Music> m_music;
    int m_nextMusic = 1;
    float m_masterVolume = 1;
    std::vector<AudioRecord> m_audioLog;

    // Other records.
    std::vector<std::string> m_debugLines;
    bool m_echoDebug = true;
    std::vector<MessageBoxRecord> m_messageBoxes;
    std::vector<std::string> m_opened;
    bool m_cursorVisible = true;
    int m_cursorImage = -1;
    int m_keyboard = 0;
};

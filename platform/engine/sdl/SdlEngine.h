// The windowed backend of the Engine library: an SDL2 window with an OpenGL
// context, batched drawing (GlRenderer), SDL input turned into event records
// (SdlEventTranslator) and SDL audio with Ogg Vorbis samples and streamed
// music (SdlAudio). Everything that needs no window comes from EngineBase.
//
// The window and the GL context are made on first need: RunMainLoop,
// SetVideoMode, a draw call or OpenWindow. Textures made before that keep
// their pixels and go to the GPU when the context exists. The audio device
// is opened with the first sound or music load; without a device, sound is
// silent but channels and tracks still play out on the clock.
//
// Music: MusicPlay's value is the start position in milliseconds (callers
// pass 0); MusicIsPlaying is true from MusicPlay until MusicStop or the end
// of a track that does not loop, also while paused; MusicPosition and
// MusicLength are seconds. A fade to volume 0 stops the track when it ends.
// Channels: 32 at once; when all are busy the one that has played longest
// is taken. A channel handle stays valid only for the one playing it names.
#pragma once

#include "platform/engine/EngineBase.h"
#include "platform/engine/sdl/GlRenderer.h"
#include "platform/engine/sdl/SdlAudio.h"
#include "platform/engine/sdl/SdlEventTranslator.h"

#include <SDL2/SDL_video.h>
#include <SDL2/SDL_mouse.h>

#include <chrono>
#include <map>
#include <vector>

class SdlEngine : public EngineBase {
public:
    SdlEngine();
    ~SdlEngine() override;

    // True when SDL's video system is up (a display could be reached).
    bool VideoAvailable() const { return m_videoInit; }

    // ---- Loop -----------------------------------------------------------
    void RunMainLoop() override;
    void Shutdown() override;
    float GetFrameTime() override;
    double GetTime() override;

    // ---- Settings -------------------------------------------------------
    void SetFlag(int id, bool value) override;
    void GetVideoMode(EngineVideoMode& out) override;
    bool SetVideoMode(const EngineVideoMode& mode) override;
    int GetVideoModeCount() override;
    bool GetVideoModeAt(int index, EngineVideoMode& out) override;
    void SetCursorVisible(bool visible) override;
    void SetCursorImage(int imageData, int hotX, int hotY) override;
    void ShowMessageBox(const char16_t* title, const char16_t* text) override;
    bool OpenExternal(const char16_t* fileOrAddress) override;

    // ---- Textures -------------------------------------------------------
    int TextureLoad(const char16_t* path, int flags) override;
    int TextureFromImage(int imageId, int flags) override;
    bool TextureUpdate(int texture, int imageId) override;
    void TextureRelease(int texture) override;
    bool TextureGetSize(int texture, int& width, int& height) override;

    // ---- Drawing --------------------------------------------------------
    void SetDrawColor(int r, int g, int b, int a) override;
    void GetDrawColor(uint8_t rgba[4]) override;
    void SetBlendMode(int mode) override;
    void SetClipRect(const EngineRect* rect) override;
    void Clear(int r, int g, int b) override;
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

    // ---- Audio ----------------------------------------------------------
    int SampleLoad(const char16_t* path) override;
    void SampleFree(int sample) override;
    int SamplePlay(int sample) override;
    void ChannelSetup(int channel, float volume, float pan) override;
    bool ChannelIsPlaying(int channel) override;
    void ChannelStop(int channel) override;
    void ChannelSetVolume(int channel, float volume) override;
    void ChannelSetPan(int channel, float pan) override;
    int MusicLoad(const char16_t* path) override;
    void MusicFree(int music) override;
    void MusicPlay(int music, int value, bool loop) override;
    void MusicStop(int music) override;
    void MusicPause(int music) override;
    void MusicResume(int music) override;
    void MusicSetVolume(int music, float volume) override;
    void MusicFade(int music, float volume, float seconds) override;
    bool MusicIsPlaying(int music) override;
    float MusicPosition(int music) override;
    float MusicLength(int music) override;
    void SetMasterVolume(float volume) override;
    float GetMasterVolume() override;

    // ---- Extra operations (the loop, tests) -----------------------------
    // Makes the window and the GL context now; false when that fails.
    bool OpenWindow();
    bool HasWindow() const { return m_window != nullptr; }
    SDL_Window* Window() const { return m_window; }
    // Reads every pending SDL event and posts its records.
    void PumpEvents();
    // Ends the frame being drawn: shows it (present) and starts the next.
    void FinishFrame(bool present);
    // Draw calls of the last finished frame.
    int LastFrameDrawCalls() const { return m_lastDrawCalls; }
    sdlbackend::SdlAudio& Audio() { return m_audio; }

private:
    struct Texture {
        unsigned gl = 0;
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pending;  // pixels waiting for the GL context
    };

    bool DrawReady();  // opens the window if needed; false when drawing is impossible
    Texture* FindTexture(int texture);
    int AddTexture(int width, int height, std::vector<uint32_t>&& pixels);
    void UploadPending();
    void ApplyClip();
    void LoadDisplayModes();
    int DrawImageQuad(int texture, const EngineRect* src, float x, float y, float angle, float sx, float sy,
                      float cx, float cy, int flags);
    // Adds triangles of engine vertices (colours A R G B, multiplied with the
    // draw colour) with texture -1 for none.
    void Emit(const EngineVertex* v, const uint16_t* idx, int count, unsigned glTexture);
    void OpenAudio();

    bool m_videoInit = false;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    sdlbackend::GlRenderer m_gl;
    sdlbackend::SdlAudio m_audio;
    sdlbackend::SdlEventTranslator m_translator;
    std::vector<EngineEvent> m_sweep;
    bool m_audioOpen = false;

    EngineVideoMode m_mode;  // wanted while there is no window
    std::vector<EngineVideoMode> m_displayModes;
    bool m_modesLoaded = false;

    std::map<int, Texture> m_textures;
    int m_nextTexture = 1;

    uint8_t m_color[4] = {255, 255, 255, 255};
    int m_blend = kBlendNormal;
    bool m_clipOn = false;
    EngineRect m_clip;

    SDL_Cursor* m_cursor = nullptr;

    std::chrono::steady_clock::time_point m_start;
    float m_frameTime = 0.0f;
    int m_lastDrawCalls = 0;
    std::vector<sdlbackend::GlRenderer::Vertex> m_scratch;
    std::vector<uint16_t> m_indexScratch;
};

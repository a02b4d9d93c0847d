/*
 * Runs the engine on SDL: the constructor starts SDL video, OpenWindow makes a window with an
 * OpenGL 2.1 compatibility context and readies GlRenderer, and RunMainLoop repeats events, the
 * audio clock, the frame and draw callbacks and FinishFrame. Textures made before the window
 * exists keep their pixels in pending until UploadPending sends them to the GPU once GL is ready;
 * drawing calls go through DrawReady, which may open the window itself. Each drawing call except
 * Clear becomes EngineVertex triangles that Emit tints with the draw colour and hands to the
 * renderer's batch. Sound goes to SdlAudio's mixer, and calls that depend on elapsed time call
 * Pump first.
 */
#include "platform/engine/sdl/SdlEngine.h"

#include "platform/engine/Backends.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using sdlbackend::GlRenderer;

namespace {

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
// Longest sample decoded into memory, in seconds; longer sounds are music.
constexpr int kMaxSampleSeconds = 120;

// Splits packed A R G B into the byte fields of Vertex: 0x80FF0000 gives a 128, r 255, g 0, b 0.
GlRenderer::Vertex ToGlVertex(float x, float y, float u, float v, uint32_t argb) {
    GlRenderer::Vertex out;
    out.x = x;
    out.y = y;
    out.u = u;
    out.v = v;
    out.a = static_cast<uint8_t>(argb >> 24);
    out.r = static_cast<uint8_t>(argb >> 16);
    out.g = static_cast<uint8_t>(argb >> 8);
    out.b = static_cast<uint8_t>(argb);
    return out;
}

}  // namespace

// m_start is the zero point of GetTime. The hints are set before the video subsystem starts.
SdlEngine::SdlEngine() : m_start(std::chrono::steady_clock::now()) {
    m_mode.width = kDefaultWidth;
    m_mode.height = kDefaultHeight;
    m_mode.bitsPerPixel = 32;
    m_mode.fullscreen = false;
    // Touches come as touch records; the program makes its own mouse events of them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A failed start is kept in m_videoInit instead of ending the program; most methods then do
    // nothing, and CreateSdlEngine gives no engine.
    m_videoInit = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!m_videoInit) {
        std::fprintf(stderr, "Video: SDL could not start (%s)\n", SDL_GetError());
    }
}

SdlEngine::~SdlEngine() {
    Shutdown();
    if (m_videoInit) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_videoInit = false;
    }
}

// ---- Window and loop ------------------------------------------------------

bool SdlEngine::OpenWindow() {
    // A second call with the window already open succeeds without change.
    if (m_window) return true;
    if (!m_videoInit) return false;
    // The GL attributes are set before the window and context are made; there is no depth buffer.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    // Title falls back from the app title setting to the app name, then to "Delvora".
    std::string title = ToUtf8(GetTextSetting(kTextAppTitle));
    if (title.empty()) title = ToUtf8(GetTextSetting(kTextAppName));
    if (title.empty()) title = "Delvora";
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (m_mode.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_mode.width,
                                m_mode.height, flags);
    if (!m_window) {
        std::fprintf(stderr, "Video: no window (%s)\n", SDL_GetError());
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    // If either the context or the renderer fails, both context and window are destroyed, leaving
    // m_window null so a later call can try again.
    if (!m_context || !m_gl.Init()) {
        std::fprintf(stderr, "Video: no OpenGL context (%s)\n", SDL_GetError());
        if (m_context) SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    SDL_GL_SetSwapInterval(GetFlag(kFlagVsync) ? 1 : 0);
    SDL_StartTextInput();
    // The first frame is begun at the drawable size, the blend mode and clip chosen while there
    // was no window are applied, the target is cleared to black and textures loaded earlier are
    // uploaded.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    m_translator.SetWindowSize(w, h);
    m_gl.BeginFrame(w, h);
    m_gl.SetBlendMode(m_blend);
    ApplyClip();
    m_gl.Clear(0, 0, 0);
    UploadPending();
    return true;
}

void SdlEngine::PumpEvents() {
    if (!m_videoInit) return;
    // Translated events gather in m_sweep and are posted only after the SDL queue is empty; then
    // the save callback runs, and Quit comes last.
    m_sweep.clear();
    m_translator.BeginSweep();
    SDL_Event ev;
    bool quit = false, save = false;
    while (SDL_PollEvent(&ev)) {
        auto fx = m_translator.Translate(ev, m_sweep);
        // The translator gets the new drawable size at once; the render target follows at the next
        // BeginFrame in FinishFrame.
        if (fx.resized && m_window) {
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(m_window, &w, &h);
            m_translator.SetWindowSize(w, h);
        }
        quit = quit || fx.quit;
        save = save || fx.saveState;
    }
    for (const EngineEvent& e : m_sweep) PostEvent(e);
    if (save) CallCallback(kCallbackSaveState);
    if (quit) Quit();
}

void SdlEngine::FinishFrame(bool present) {
    if (!m_window || !m_gl.IsReady()) return;
    // The draw count is read before BeginFrame restarts it. With present false the frame is
    // finished in the target but not shown. The next frame begins at once, so drawing between
    // frames always has a target.
    m_gl.EndFrame();
    m_lastDrawCalls = m_gl.DrawCalls();
    if (present) SDL_GL_SwapWindow(m_window);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    m_gl.BeginFrame(w, h);
}

void SdlEngine::RunMainLoop() {
    if (!OpenWindow()) {
        EngineLog("Video: the window could not be opened");
        return;
    }
    OpenAudio();
    CallCallback(kCallbackStart);
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    // The first frame reports 1/60 s, since there is no earlier frame to measure.
    m_frameTime = 1.0f / 60.0f;
    auto fpsStart = last;
    int fpsFrames = 0;
    bool first = true;
    while (!QuitRequested()) {
        PumpEvents();
        // Quit is checked after events and after the frame callback, so a quitting frame is not
        // drawn.
        if (QuitRequested()) break;
        auto now = clock::now();
        if (!first) m_frameTime = std::chrono::duration<float>(now - last).count();
        first = false;
        last = now;
        m_audio.Pump();
        CallCallback(kCallbackFrame);
        if (QuitRequested()) break;
        CallCallback(kCallbackDraw);
        FinishFrame(true);

        ++fpsFrames;
        double span = std::chrono::duration<double>(clock::now() - fpsStart).count();
        // Frames are counted over at least a second: 61 frames in 1.017 s gives lround(59.98) =
        // 60.
        if (span >= 1.0) {
            SetFramesPerSecond(static_cast<int>(std::lround(fpsFrames / span)));
            fpsFrames = 0;
            fpsStart = clock::now();
        }
        // A hidden window or no vsync: do not spin.
        Uint32 wflags = SDL_GetWindowFlags(m_window);
        // 16 ms while minimized or hidden; 1 ms when vsync is off.
        if (wflags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
            SDL_Delay(16);
        } else if (!GetFlag(kFlagVsync)) {
            SDL_Delay(1);
        }
    }
    CallCallback(kCallbackClose);
}

void SdlEngine::Shutdown() {
    // GL textures are deleted before the renderer and the context are shut down, while the context
    // still exists.
    EngineBase::Shutdown();
    m_audio.Close();
    m_audioOpen = false;
    if (m_cursor) {
        SDL_FreeCursor(m_cursor);
        m_cursor = nullptr;
    }
    for (auto& [id, t] : m_textures) {
        if (t.gl) m_gl.DeleteTexture(t.gl);
    }
    m_textures.clear();
    if (m_window) {
        m_gl.Shutdown();
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
}

float SdlEngine::GetFrameTime() { return m_frameTime; }

double SdlEngine::GetTime() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

// ---- Settings ---------------------------------------------------------------

void SdlEngine::SetFlag(int id, bool value) {
    EngineBase::SetFlag(id, value);
    // With a window the swap interval changes at once; without one, OpenWindow reads the flag.
    if (id == kFlagVsync && m_window) SDL_GL_SetSwapInterval(value ? 1 : 0);
}

void SdlEngine::GetVideoMode(EngineVideoMode& out) {
    // With a window, the live drawable size and fullscreen state are reported rather than the
    // stored mode; the SDL_WINDOW_FULLSCREEN bit covers both exclusive and desktop fullscreen.
    out = m_mode;
    if (m_window) {
        SDL_GL_GetDrawableSize(m_window, &out.width, &out.height);
        out.fullscreen = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
    }
}

bool SdlEngine::SetVideoMode(const EngineVideoMode& mode) {
    // Sizes of zero, negative or beyond kMaxImageSide are refused and leave the stored mode
    // unchanged.
    if (mode.width <= 0 || mode.height <= 0 || mode.width > kMaxImageSide || mode.height > kMaxImageSide) {
        return false;
    }
    m_mode.width = mode.width;
    m_mode.height = mode.height;
    m_mode.fullscreen = mode.fullscreen;
    // Without a window the mode is only stored and the window is opened with it.
    if (!m_window) return OpenWindow();
    bool ok = true;
    if (mode.fullscreen) {
        SDL_DisplayMode want{}, got{};
        want.w = mode.width;
        want.h = mode.height;
        int display = std::max(0, SDL_GetWindowDisplayIndex(m_window));
        // Exclusive fullscreen is used only when the display offers exactly the asked size;
        // otherwise the window goes desktop fullscreen.
        bool exact = SDL_GetClosestDisplayMode(display, &want, &got) && got.w == mode.width && got.h == mode.height;
        if (exact) {
            ok = SDL_SetWindowDisplayMode(m_window, &got) == 0 &&
                 SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) == 0;
        } else {
            ok = SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
        }
    } else {
        ok = SDL_SetWindowFullscreen(m_window, 0) == 0;
        // Size is set after leaving fullscreen.
        SDL_SetWindowSize(m_window, mode.width, mode.height);
    }
    return ok;
}

void SdlEngine::LoadDisplayModes() {
    // Modes of display 0 are read once; m_modesLoaded is set even when none are found.
    if (m_modesLoaded || !m_videoInit) return;
    m_modesLoaded = true;
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode dm{};
        if (SDL_GetDisplayMode(0, i, &dm) != 0 || dm.w <= 0 || dm.h <= 0) continue;
        EngineVideoMode m;
        m.width = dm.w;
        m.height = dm.h;
        // Depths of 24 bits or more are reported as 32; 16 stays 16.
        m.bitsPerPixel = SDL_BITSPERPIXEL(dm.format) >= 24 ? 32 : static_cast<int>(SDL_BITSPERPIXEL(dm.format));
        m.fullscreen = true;
        // Modes that differ only in refresh rate or pixel format layout collapse into the first
        // one seen.
        bool dup = std::any_of(m_displayModes.begin(), m_displayModes.end(), [&](const EngineVideoMode& o) {
            return o.width == m.width && o.height == m.height && o.bitsPerPixel == m.bitsPerPixel;
        });
        if (!dup) m_displayModes.push_back(m);
    }
}

int SdlEngine::GetVideoModeCount() {
    LoadDisplayModes();
    return static_cast<int>(m_displayModes.size());
}

bool SdlEngine::GetVideoModeAt(int index, EngineVideoMode& out) {
    LoadDisplayModes();
    if (index < 0 || index >= static_cast<int>(m_displayModes.size())) return false;
    out = m_displayModes[index];
    return true;
}

void SdlEngine::SetCursorVisible(bool visible) {
    if (m_videoInit) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlEngine::SetCursorImage(int imageData, int hotX, int hotY) {
    if (!m_videoInit) return;
    SDL_Cursor* cursor = nullptr;
    if (imageData >= 0) {
        const ImageBuffer* img = FindImage(imageData);
        // A missing or empty image leaves the cursor as it is.
        if (!img || img->width <= 0 || img->height <= 0) return;
        // The surface only wraps the image's pixels and is freed once the cursor has been made
        // from it.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(img->pixels.data()), img->width, img->height, 32, img->width * 4,
            SDL_PIXELFORMAT_ARGB8888);
        if (!s) return;
        // Hot spot is clamped into the image: hotX 40 on a 32-wide image gives 31.
        cursor = SDL_CreateColorCursor(s, std::clamp(hotX, 0, img->width - 1), std::clamp(hotY, 0, img->height - 1));
        SDL_FreeSurface(s);
    } else {
        cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    }
    // A failed creation keeps the current cursor; the old one is freed only after the new one is
    // set.
    if (!cursor) return;
    SDL_SetCursor(cursor);
    if (m_cursor) SDL_FreeCursor(m_cursor);
    m_cursor = cursor;
}

void SdlEngine::ShowMessageBox(const char16_t* title, const char16_t* text) {
    std::string t = ToUtf8(title ? title : u"");
    std::string m = ToUtf8(text ? text : u"");
    // The base class shows the message when SDL video is down or the SDL box fails.
    if (!m_videoInit || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, t.c_str(), m.c_str(), m_window) != 0) {
        EngineBase::ShowMessageBox(title, text);
    }
}

bool SdlEngine::OpenExternal(const char16_t* fileOrAddress) {
    if (!fileOrAddress || !*fileOrAddress) return false;
    std::string target = ToUtf8(fileOrAddress);
    // SDL starts the desktop's opener directly, without a shell.
    return SDL_OpenURL(target.c_str()) == 0;
}

// ---- Textures ---------------------------------------------------------------

SdlEngine::Texture* SdlEngine::FindTexture(int texture) {
    auto it = m_textures.find(texture);
    return it == m_textures.end() ? nullptr : &it->second;
}

int SdlEngine::AddTexture(int width, int height, std::vector<uint32_t>&& pixels) {
    // Refused unless the pixel count equals width times height.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return -1;
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return -1;
    Texture t;
    t.width = width;
    t.height = height;
    // With GL ready the pixels are uploaded now and not kept; otherwise they wait in pending for
    // UploadPending. A failed upload returns -1 before an id is taken.
    if (m_gl.IsReady()) {
        t.gl = m_gl.CreateTexture(width, height, pixels.data());
        if (!t.gl) return -1;
    } else {
        t.pending = std::move(pixels);
    }
    // Ids only grow, so a released id is never handed out again.
    int id = m_nextTexture++;
    m_textures.emplace(id, std::move(t));
    return id;
}

void SdlEngine::UploadPending() {
    for (auto& [id, t] : m_textures) {
        if (!t.gl && !t.pending.empty()) {
            t.gl = m_gl.CreateTexture(t.width, t.height, t.pending.data());
            // Swapping with an empty vector frees the pending memory, not only its contents.
            std::vector<uint32_t>().swap(t.pending);
        }
    }
}

int SdlEngine::TextureLoad(const char16_t* path, int /*flags*/) {
    if (!path) return -1;
    std::string host = ResolveImageFile(path);
    if (host.empty()) return -1;
    std::vector<uint8_t> bytes;
    if (!ReadHostFile(host, bytes)) return -1;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (!DecodeImage(bytes, w, h, pixels)) return -1;
    return AddTexture(w, h, std::move(pixels));
}

int SdlEngine::TextureFromImage(int imageId, int /*flags*/) {
    const ImageBuffer* img = FindImage(imageId);
    if (!img) return -1;
    // A copy, since AddTexture takes the pixels over and the image stays.
    std::vector<uint32_t> pixels = img->pixels;
    return AddTexture(img->width, img->height, std::move(pixels));
}

bool SdlEngine::TextureUpdate(int texture, int imageId) {
    Texture* t = FindTexture(texture);
    const ImageBuffer* img = FindImage(imageId);
    if (!t || !img || img->width <= 0 || img->height <= 0) return false;
    if (img->pixels.size() != static_cast<size_t>(img->width) * static_cast<size_t>(img->height)) return false;
    // The texture takes the image's size, which may differ from its old one.
    t->width = img->width;
    t->height = img->height;
    if (t->gl) {
        m_gl.UpdateTexture(t->gl, img->width, img->height, img->pixels.data());
    } else {
        // A texture not yet uploaded has its waiting pixels replaced instead.
        t->pending = img->pixels;
    }
    return true;
}

void SdlEngine::TextureRelease(int texture) {
    auto it = m_textures.find(texture);
    if (it == m_textures.end()) return;
    if (it->second.gl) m_gl.DeleteTexture(it->second.gl);
    m_textures.erase(it);
}

bool SdlEngine::TextureGetSize(int texture, int& width, int& height) {
    Texture* t = FindTexture(texture);
    if (!t) return false;
    width = t->width;
    height = t->height;
    return true;
}

// ---- Drawing ----------------------------------------------------------------

bool SdlEngine::DrawReady() { return m_window ? m_gl.IsReady() : OpenWindow(); }

void SdlEngine::SetDrawColor(int r, int g, int b, int a) {
    // Components are clamped to 0..255: 300 becomes 255, -5 becomes 0.
    m_color[0] = static_cast<uint8_t>(std::clamp(r, 0, 255));
    m_color[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
    m_color[2] = static_cast<uint8_t>(std::clamp(b, 0, 255));
    m_color[3] = static_cast<uint8_t>(std::clamp(a, 0, 255));
}

void SdlEngine::GetDrawColor(uint8_t rgba[4]) {
    for (int i = 0; i < 4; ++i) rgba[i] = m_color[i];
}

void SdlEngine::SetBlendMode(int mode) {
    if (mode < kBlendNone || mode > kBlendAdditive) return;  // unknown modes change nothing
    m_blend = mode;
    m_gl.SetBlendMode(m_blend);
}

void SdlEngine::ApplyClip() {
    if (!m_clipOn) {
        m_gl.SetClip(false, 0, 0, 0, 0);
        return;
    }
    // Pixels whose centre lies inside the rectangle.
    auto first = [](float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); };
    int x0 = first(m_clip.x), y0 = first(m_clip.y);
    int x1 = first(m_clip.x + m_clip.w), y1 = first(m_clip.y + m_clip.h);
    m_gl.SetClip(true, x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void SdlEngine::SetClipRect(const EngineRect* rect) {
    // Clipping is off for a null rectangle, an all-zero one or any non-finite field; a zero-sized
    // rectangle elsewhere stays on and lets nothing through.
    bool off = !rect || (rect->x == 0 && rect->y == 0 && rect->w == 0 && rect->h == 0) ||
               !std::isfinite(rect->x) || !std::isfinite(rect->y) || !std::isfinite(rect->w) ||
               !std::isfinite(rect->h);
    m_clipOn = !off;
    if (!off) m_clip = *rect;
    ApplyClip();
}

void SdlEngine::Clear(int r, int g, int b) {
    if (!DrawReady()) return;
    m_gl.Clear(static_cast<uint8_t>(std::clamp(r, 0, 255)), static_cast<uint8_t>(std::clamp(g, 0, 255)),
               static_cast<uint8_t>(std::clamp(b, 0, 255)));
}

void SdlEngine::Emit(const EngineVertex* v, const uint16_t* idx, int count, unsigned glTexture) {
    // Each vertex colour is modulated by the draw colour; indices are resolved into a flat list in
    // m_scratch, which is reused between calls.
    uint32_t dc = DrawColorArgb(m_color);
    m_scratch.clear();
    for (int i = 0; i < count; ++i) {
        // Without idx the vertices are taken in order.
        const EngineVertex& e = v[idx ? idx[i] : i];
        m_scratch.push_back(ToGlVertex(e.x, e.y, e.u, e.v, ModulateArgb(e.color, dc)));
    }
    m_gl.AddTriangles(glTexture, m_scratch.data(), count);
}

void SdlEngine::DrawLine(float x0, float y0, float x1, float y1) {
    // Non-finite or zero-length lines draw nothing.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    float dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0) return;
    if (!DrawReady()) return;
    // One pixel in each column (or row, for steep lines) whose centre lies in
    // [start, end) along the major axis: the pixel the line passes at that
    // centre. As geometry that is a band one pixel high (or wide) around the
    // line; the small shift keeps pixel centres off its edges, so that the
    // GPU's edge rule does not decide which pixels are taken.
    constexpr float kShift = 1.0f / 64.0f;
    bool xMajor = std::fabs(dx) >= std::fabs(dy);
    // From (0,0) to (4,1) the span is [-1/64, 4 - 1/64), which holds column centres 0.5 to 3.5 and
    // not 4.5, so four pixels are drawn.
    float from = (xMajor ? std::min(x0, x1) : std::min(y0, y1)) - kShift;
    float to = (xMajor ? std::max(x0, x1) : std::max(y0, y1)) - kShift;
    auto across = [&](float t) {  // the minor coordinate at major coordinate t
        return xMajor ? y0 + (t - x0) * dy / dx : x0 + (t - y0) * dx / dy;
    };
    float a0 = across(from) + kShift, a1 = across(to) + kShift;
    EngineVertex q[4];
    auto put = [&](EngineVertex& v, float major, float minor) {
        v.x = xMajor ? major : minor;
        v.y = xMajor ? minor : major;
    };
    // The band runs 0.5 pixel each side of the line along the minor axis.
    put(q[0], from, a0 - 0.5f);
    put(q[1], to, a1 - 0.5f);
    put(q[2], to, a1 + 0.5f);
    put(q[3], from, a0 + 0.5f);
    static const uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    Emit(q, kQuad, 6, 0);
}

int SdlEngine::DrawImageQuad(int texture, const EngineRect* src, float x, float y, float angle, float sx, float sy,
                             float cx, float cy, int flags) {
    Texture* t = FindTexture(texture);
    // An unknown texture draws nothing and returns 0. t->gl is read after DrawReady, so a texture
    // uploaded by a window opened there is drawn with its new name.
    if (!t || !DrawReady()) return 0;
    EngineVertex q[4];
    ImageQuad(t->width, t->height, src, x, y, angle, sx, sy, cx, cy, flags, q);
    static const uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    Emit(q, kQuad, 6, t->gl);
    return 1;
}

int SdlEngine::DrawImage(int texture, float x, float y, int flags) {
    return DrawImageQuad(texture, nullptr, x, y, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, flags);
}

int SdlEngine::DrawImageRotated(int texture, float x, float y, float angle, float sx, float sy, int flags) {
    Texture* t = FindTexture(texture);
    if (!t) return 0;
    // Rotates about the texture centre: a 64 by 32 texture turns about (32, 16).
    return DrawImageQuad(texture, nullptr, x, y, angle, sx, sy, t->width * 0.5f, t->height * 0.5f, flags);
}

int SdlEngine::DrawImageTransformed(int texture, float x, float y, float angle, float sx, float sy, float cx,
                                    float cy, int flags) {
    return DrawImageQuad(texture, nullptr, x, y, angle, sx, sy, cx, cy, flags);
}

int SdlEngine::DrawImageRegion(int texture, const EngineRect& src, float x, float y, int flags) {
    return DrawImageQuad(texture, &src, x, y, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, flags);
}

int SdlEngine::DrawImageRegionRotated(int texture, const EngineRect& src, float x, float y, float angle, float sx,
                                      float sy, int flags) {
    // Rotates about the region's centre.
    return DrawImageQuad(texture, &src, x, y, angle, sx, sy, src.w * 0.5f, src.h * 0.5f, flags);
}

int SdlEngine::DrawImageRegionTransformed(int texture, const EngineRect& src, float x, float y, float angle,
                                          float sx, float sy, float cx, float cy, int flags) {
    return DrawImageQuad(texture, &src, x, y, angle, sx, sy, cx, cy, flags);
}

void SdlEngine::DrawTriangle(const float x[3], const float y[3]) {
    if (!DrawReady()) return;
    EngineVertex v[3];
    for (int i = 0; i < 3; ++i) v[i].x = x[i], v[i].y = y[i];
    Emit(v, nullptr, 3, 0);
}

void SdlEngine::DrawTriangleTextured(const float x[3], const float y[3], int texture, const float u[3],
                                     const float v[3]) {
    // A negative texture draws the triangle untextured.
    if (texture < 0) {
        DrawTriangle(x, y);
        return;
    }
    Texture* t = FindTexture(texture);
    if (!t || !DrawReady()) return;
    EngineVertex e[3];
    for (int i = 0; i < 3; ++i) e[i].x = x[i], e[i].y = y[i], e[i].u = u[i], e[i].v = v[i];
    Emit(e, nullptr, 3, t->gl);
}

void SdlEngine::DrawQuad(const float x[4], const float y[4]) {
    static const uint32_t kWhite[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
    DrawQuadColored(x, y, kWhite, -1, nullptr, nullptr);
}

void SdlEngine::DrawQuadTextured(const float x[4], const float y[4], int texture, const float u[4],
                                 const float v[4]) {
    static const uint32_t kWhite[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
    DrawQuadColored(x, y, kWhite, texture, u, v);
}

void SdlEngine::DrawQuadColored(const float x[4], const float y[4], const uint32_t argb[4], int texture,
                                const float u[4], const float v[4]) {
    if (!x || !y || !argb) return;
    // A textured quad needs u, v and a known texture, else nothing is drawn.
    if (texture >= 0 && (!u || !v || !FindTexture(texture))) return;
    if (!DrawReady()) return;
    // Looked up after DrawReady, which uploads waiting textures when it opens the window.
    unsigned glTex = texture >= 0 ? FindTexture(texture)->gl : 0;
    EngineVertex e[4];
    for (int i = 0; i < 4; ++i) {
        e[i].x = x[i];
        e[i].y = y[i];
        // Untextured quads get texture coordinates 0.
        e[i].u = (texture >= 0 && u) ? u[i] : 0.0f;
        e[i].v = (texture >= 0 && v) ? v[i] : 0.0f;
        e[i].color = argb[i];
    }
    static const uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    Emit(e, kQuad, 6, glTex);
}

void SdlEngine::DrawIndexed(const EngineVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                            int texture) {
    if (!vertices || !indices || vertexCount <= 0 || indexCount < 3) return;
    unsigned glTex = 0;
    if (texture >= 0) {
        if (!FindTexture(texture)) return;
    }
    if (!DrawReady()) return;
    if (texture >= 0) glTex = FindTexture(texture)->gl;
    // A count that is not a multiple of 3 is cut down: 8 indices give 6.
    int count = indexCount - indexCount % 3;
    // Triangles naming a vertex that does not exist are dropped.
    std::vector<uint16_t>& idx = m_indexScratch;
    idx.clear();
    for (int i = 0; i < count; i += 3) {
        // With vertexCount 4, a triangle (0, 3, 4) is dropped and the rest are still drawn.
        if (indices[i] < vertexCount && indices[i + 1] < vertexCount && indices[i + 2] < vertexCount) {
            idx.insert(idx.end(), indices + i, indices + i + 3);
        }
    }
    Emit(vertices, idx.data(), static_cast<int>(idx.size()), glTex);
}

int SdlEngine::Screenshot() {
    // Reads the target, so between frames it returns the last finished frame; the pixels become a
    // new image whose id is returned.
    if (!m_window || !m_gl.IsReady()) return -1;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (!m_gl.ReadPixels(pixels, w, h)) return -1;
    return AddImage(w, h, std::move(pixels));
}

// ---- Audio ------------------------------------------------------------------

void SdlEngine::OpenAudio() {
    // Audio opens at most once until Shutdown clears m_audioOpen.
    if (m_audioOpen) return;
    m_audioOpen = true;
    m_audio.Open();
}

int SdlEngine::SampleLoad(const char16_t* path) {
    // With the no-sound setting, loads return -1 without opening audio.
    if (!path || GetIntSetting(kIntNoSound) != 0) return -1;
    OpenAudio();
    std::string host = ResolveSoundFile(path);
    std::vector<uint8_t> bytes;
    if (host.empty() || !ReadHostFile(host, bytes)) return -1;
    std::vector<float> samples;
    int channels = 0, rate = 0;
    // Samples are decoded whole into memory up to kMaxSampleSeconds; MusicLoad keeps an OggStream
    // that decodes as it plays.
    if (!sdlbackend::DecodeOgg(std::move(bytes), kMaxSampleSeconds, samples, channels, rate)) {
        EngineLog("Sound: cannot decode '" + host + "' (damaged, or longer than " +
                  std::to_string(kMaxSampleSeconds) + " s for a sample)");
        return -1;
    }
    return m_audio.Mixer().AddSample(samples, channels, rate);
}

void SdlEngine::SampleFree(int sample) { m_audio.Mixer().FreeSample(sample); }

int SdlEngine::SamplePlay(int sample) {
    // Brings a mixer without a device up to the present before the call.
    m_audio.Pump();
    return m_audio.Mixer().Play(sample);
}

void SdlEngine::ChannelSetup(int channel, float volume, float pan) { m_audio.Mixer().ChannelSetup(channel, volume, pan); }

bool SdlEngine::ChannelIsPlaying(int channel) {
    m_audio.Pump();
    return m_audio.Mixer().ChannelIsPlaying(channel);
}

void SdlEngine::ChannelStop(int channel) { m_audio.Mixer().ChannelStop(channel); }
void SdlEngine::ChannelSetVolume(int channel, float volume) { m_audio.Mixer().ChannelSetVolume(channel, volume); }
void SdlEngine::ChannelSetPan(int channel, float pan) { m_audio.Mixer().ChannelSetPan(channel, pan); }

int SdlEngine::MusicLoad(const char16_t* path) {
    if (!path || GetIntSetting(kIntNoSound) != 0) return -1;
    OpenAudio();
    std::string host = ResolveSoundFile(path);
    std::vector<uint8_t> bytes;
    if (host.empty() || !ReadHostFile(host, bytes)) return -1;
    auto stream = std::make_unique<sdlbackend::OggStream>();
    if (!stream->Open(std::move(bytes))) {
        EngineLog("Sound: cannot decode '" + host + "'");
        return -1;
    }
    return m_audio.Mixer().AddMusic(std::move(stream));
}

void SdlEngine::MusicFree(int music) { m_audio.Mixer().FreeMusic(music); }

void SdlEngine::MusicPlay(int music, int value, bool loop) {
    m_audio.Pump();
    // value is milliseconds: 1500 becomes 1.5 s, zero or negative becomes 0.
    m_audio.Mixer().MusicPlay(music, value > 0 ? value / 1000.0 : 0.0, loop);
}

void SdlEngine::MusicStop(int music) { m_audio.Mixer().MusicStop(music); }

void SdlEngine::MusicPause(int music) {
    m_audio.Pump();
    m_audio.Mixer().MusicPause(music);
}

void SdlEngine::MusicResume(int music) {
    m_audio.Pump();
    m_audio.Mixer().MusicResume(music);
}

void SdlEngine::MusicSetVolume(int music, float volume) { m_audio.Mixer().MusicSetVolume(music, volume); }

void SdlEngine::MusicFade(int music, float volume, float seconds) {
    m_audio.Pump();
    m_audio.Mixer().MusicFade(music, volume, seconds);
}

bool SdlEngine::MusicIsPlaying(int music) {
    m_audio.Pump();
    return m_audio.Mixer().MusicIsPlaying(music);
}

float SdlEngine::MusicPosition(int music) {
    m_audio.Pump();
    return static_cast<float>(m_audio.Mixer().MusicPosition(music));
}

float SdlEngine::MusicLength(int music) { return static_cast<float>(m_audio.Mixer().MusicLength(music)); }

void SdlEngine::SetMasterVolume(float volume) { m_audio.Mixer().SetMasterVolume(volume); }

float SdlEngine::GetMasterVolume() { return m_audio.Mixer().GetMasterVolume(); }

// ---- Factory ----------------------------------------------------------------

IEngine* CreateSdlEngine() {
    auto* engine = new SdlEngine();
    // Without SDL video no engine is returned and the one made is destroyed.
    if (!engine->VideoAvailable()) {
        delete engine;
        return nullptr;
    }
    return engine;
}

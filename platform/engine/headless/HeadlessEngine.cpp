// The headless backend: deterministic clock, recorded and rasterised drawing,
// recorded audio.
#include "platform/engine/headless/HeadlessEngine.h"

#include "platform/engine/Backends.h"

#include <stb_image_write.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {

// Cap on the draw records kept in m_drawList; Frame and ResetHeadless empty the list, and once
// 2^20 (1048576) records are held, Record drops each further record and counts it in
// m_droppedDraws instead, so a runaway draw loop cannot grow memory without bound.
constexpr size_t kMaxDrawRecords = size_t(1) << 20;
// Size of the framebuffer that ResetHeadless sets up, and so the size after construction or Reset.
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;

// The fixed list that GetVideoModeCount and GetVideoModeAt report. SetVideoMode also accepts sizes
// that are not in this list, as long as each side is positive and at most kMaxImageSide.
const EngineVideoMode kModes[] = {
    {640, 480, 32, false},   {800, 600, 32, false},   {1024, 768, 32, false},  {1280, 720, 32, false},
    {1366, 768, 32, false},  {1600, 900, 32, false},  {1920, 1080, 32, false},
};

// Clamps to 0..255, e.g. 300 gives 255 and -4 gives 0.
int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Converts a float channel to a byte, rounding to nearest: 127.6 gives 128, and 254.6 becomes
// 255.1 and truncates to 255. Values at or above 255 return 255 before the cast, so the cast never
// overflows.
uint8_t Round255(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v + 0.5f);
}

// Pixels are packed as 0xAARRGGBB, so shifts 24, 16, 8 and 0 give alpha, red, green and blue as
// floats in 0..255.
float Chan(uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 0xFF); }

// Twice the signed area of (p, q, r); positive when r lies to the right of
// p->q on a screen whose y grows downwards.
double Edge(double px, double py, double qx, double qy, double rx, double ry) {
    return (qx - px) * (ry - py) - (qy - py) * (rx - px);
}

// Top-left fill rule for an edge p->q of a triangle whose area is positive (interior to the right
// of each edge). A horizontal edge going right has the interior below it, so it is a top edge. An
// edge going up (dy < 0) has the interior to its right, so it is a left edge. RasterTriangle draws
// pixels lying exactly on an edge only for these edges, so a pixel on an edge shared by two
// triangles is drawn once.
bool TopLeft(const EngineVertex& p, const EngineVertex& q) {
    float dx = q.x - p.x;
    float dy = q.y - p.y;
    return (dy == 0.0f && dx > 0.0f) || dy < 0.0f;
}

// Floors v into [lo, hi]. NaN and values at or below lo give lo, and values at or above hi give
// hi, so huge or non-finite coordinates never reach the int cast.
int FloorClamp(float v, int lo, int hi) {
    if (!(v > static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(std::floor(v));
}

// Same clamping as FloorClamp but rounds up, e.g. CeilClamp(10.2f, 0, 1280) gives 11.
int CeilClamp(float v, int lo, int hi) {
    if (!(v > static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(std::ceil(v));
}

}  // namespace

// Each call allocates a fresh instance, set up by the constructor with default settings and the
// default headless state.
IEngine* CreateHeadlessEngine() { return new HeadlessEngine(); }

// Returns null when the interface registered for this version is not a HeadlessEngine, for example
// when another backend is active; the dynamic_cast performs that check.
HeadlessEngine* HeadlessEngine::Current() {
    // Other instances (a test may make its own) are never the current one.
    return dynamic_cast<HeadlessEngine*>(getEngineInterface(kEngineInterfaceVersion));
}

// Settings come first, then the headless state. Real-time mode can be switched on only after
// ResetHeadless, because ResetHeadless sets m_realTime back to false.
HeadlessEngine::HeadlessEngine() {
    InitDefaultSettings();
    ResetHeadless();
    // Real-time pacing is turned on only when this environment variable is set and its value
    // starts with '1'; any other value keeps the deterministic clock.
    const char* rt = std::getenv("DELVORA_HEADLESS_REALTIME");
    if (rt && rt[0] == '1') SetRealTime(true);
}

HeadlessEngine::~HeadlessEngine() = default;

void HeadlessEngine::InitDefaultSettings() {
    // Runs first, so the language set below replaces the base default rather than being
    // overwritten by it.
    EngineBase::InitDefaultSettings();
    // The same language on every machine, so that runs compare.
    SetTextSetting(kTextLanguage, u"english");
}

// Restores the base state, then the headless state. This returns the framebuffer to 1280x720 black
// and forgets every texture, sample, music entry and recorded log.
void HeadlessEngine::Reset() {
    ResetBase();
    ResetHeadless();
}

void HeadlessEngine::ResetHeadless() {
    // A fixed 60 Hz step. m_lastFrameTime starts equal to it, so GetFrameTime is sensible before
    // the first Frame.
    m_frameTime = 1.0 / 60.0;
    m_lastFrameTime = m_frameTime;
    m_time = 0;
    // A negative limit means RunMainLoop runs until a quit is requested.
    m_frameLimit = -1;
    m_frameCount = 0;
    m_realTime = false;
    m_fixedDate = m_fixedTime = false;
    SetFramesPerSecond(60);

    // The mode must be set before ResizeFramebuffer, which sizes both pixel buffers from m_mode.
    m_mode = EngineVideoMode{kDefaultWidth, kDefaultHeight, 32, false};
    ResizeFramebuffer();
    // Opaque white, so drawing is untinted until SetDrawColor is called.
    m_color[0] = m_color[1] = m_color[2] = m_color[3] = 255;
    m_blend = kBlendNormal;
    m_clipOn = false;
    m_clip = EngineRect{};
    m_rasterize = true;
    m_nearest = false;
    m_drawList.clear();
    m_droppedDraws = 0;
    m_textures.clear();

    m_samples.clear();
    for (Channel& c : m_channels) c = Channel{};
    m_music.clear();
    m_masterVolume = 1;
    m_audioLog.clear();

    m_debugLines.clear();
    // When this is on, DebugOutput also forwards each line to the base implementation as well as
    // storing it.
    m_echoDebug = true;
    m_messageBoxes.clear();
    m_opened.clear();
    m_cursorVisible = true;
    m_cursorImage = -1;
    m_keyboard = 0;
}

void HeadlessEngine::ResizeFramebuffer() {
    // Multiplies in size_t so that large sides cannot overflow int; for example, 1280 x 720 gives
    // 921600 pixels.
    size_t n = static_cast<size_t>(m_mode.width) * static_cast<size_t>(m_mode.height);
    // Both the render target and the presented copy start as opaque black (alpha 255). Clearing
    // m_hasPresented makes Screenshot read m_target until the next Present.
    m_target.assign(n, 0xFF000000u);
    m_presented.assign(n, 0xFF000000u);
    m_hasPresented = false;
}

// ---- Clock and loop ----------------------------------------------------------------

void HeadlessEngine::SetFrameTime(double seconds) {
    // Ignores zero, negative, NaN and infinite steps. The frame rate passed on is rounded, e.g.
    // 1/60 s gives 60 and 0.03 s gives 33.
    if (seconds > 0 && std::isfinite(seconds)) {
        m_frameTime = seconds;
        SetFramesPerSecond(static_cast<int>(std::lround(1.0 / seconds)));
    }
}

void HeadlessEngine::SetRealTime(bool on) {
    m_realTime = on;
    // Back-dates the real-time origin by the current simulated time, so a switch to real time
    // continues from m_time instead of jumping back to 0; with m_time = 2.5, the origin becomes
    // now minus 2.5 s.
    m_realStart = std::chrono::steady_clock::now() - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                         std::chrono::duration<double>(m_time));
}

void HeadlessEngine::AdvanceTime(double seconds) {
    // Moves the clock without running a frame or any callback. Sample channels and music tracks
    // whose end passes are seen as stopped the next time they are queried, because their state is
    // derived from m_time.
    if (seconds > 0 && std::isfinite(seconds)) m_time += seconds;
}

// The fixed date replaces the system date in GetDate until UseSystemDate is called; the time of
// day is fixed separately by SetTimeOfDay.
void HeadlessEngine::SetDate(const EngineDate& date) {
    m_date = date;
    m_fixedDate = true;
}

void HeadlessEngine::SetTimeOfDay(const EngineTimeOfDay& time) {
    m_timeOfDay = time;
    m_fixedTime = true;
}

void HeadlessEngine::UseSystemDate() { m_fixedDate = m_fixedTime = false; }

// The order matters. The clock advances first, so both callbacks see the new time. The draw list
// is emptied before the draw callback, so it holds only this frame's records. Present copies the
// target only after drawing.
void HeadlessEngine::Frame() {
    if (m_realTime) {
        using namespace std::chrono;
        // Real-time mode sleeps until one step after the current simulated time, then measures
        // again. If the callbacks ran late, there is no sleep and the clock jumps to the real
        // time, so m_lastFrameTime can exceed m_frameTime.
        double target = m_time + m_frameTime;
        double now = duration<double>(steady_clock::now() - m_realStart).count();
        if (now < target) {
            std::this_thread::sleep_for(duration<double>(target - now));
            now = duration<double>(steady_clock::now() - m_realStart).count();
        }
        m_lastFrameTime = now - m_time;
        m_time = now;
    } else {
        // Deterministic mode advances by exactly one step, so 60 frames of 1/60 s bring m_time to
        // about 1.0, with only floating-point summation error.
        m_lastFrameTime = m_frameTime;
        m_time += m_frameTime;
    }
    ++m_frameCount;
    m_drawList.clear();
    CallCallback(kCallbackFrame);
    CallCallback(kCallbackDraw);
    Present();
}

void HeadlessEngine::RunMainLoop() {
    // Start and close callbacks run once around the loop. The frame limit counts only this run's
    // frames. The quit request is cleared at the end, so a later run or RunFrames starts fresh.
    CallCallback(kCallbackStart);
    int frames = 0;
    while (!QuitRequested() && (m_frameLimit < 0 || frames < m_frameLimit)) {
        Frame();
        ++frames;
    }
    CallCallback(kCallbackClose);
    ClearQuitRequest();
}

void HeadlessEngine::RunFrames(int n) {
    // Runs no start or close callbacks. A count of zero or less runs no frames. A quit request
    // raised by a callback stops the remaining frames, and it is cleared afterwards.
    for (int i = 0; i < n && !QuitRequested(); ++i) Frame();
    ClearQuitRequest();
}

void HeadlessEngine::Shutdown() {
    EngineBase::Shutdown();
    // Stops every sample channel after the base shutdown; music entries are left as they are.
    for (Channel& c : m_channels) c = Channel{};
}

// The last measured step, not the configured one; in real-time mode it is the actual elapsed time.
float HeadlessEngine::GetFrameTime() { return static_cast<float>(m_lastFrameTime); }

double HeadlessEngine::GetTime() { return m_time; }

void HeadlessEngine::GetDate(EngineDate& out) {
    if (m_fixedDate) {
        out = m_date;
    } else {
        EngineBase::GetDate(out);
    }
}

void HeadlessEngine::GetTimeOfDay(EngineTimeOfDay& out) {
    if (m_fixedTime) {
        out = m_timeOfDay;
    } else {
        EngineBase::GetTimeOfDay(out);
    }
}

size_t HeadlessEngine::PendingEventCount() const { return QueuedEventCount(); }

void HeadlessEngine::DebugOutput(const char16_t* text) {
    std::string s = ToUtf8(text);
    // Keeps at most 100000 lines. Later lines are not stored, but they are still echoed when
    // echoing is on.
    if (m_debugLines.size() < 100000) m_debugLines.push_back(s);
    if (m_echoDebug) EngineBase::DebugOutput(text);
}

// ---- Video mode and window stand-ins -------------------------------------------------------

void HeadlessEngine::GetVideoMode(EngineVideoMode& out) { out = m_mode; }

bool HeadlessEngine::SetVideoMode(const EngineVideoMode& mode) {
    // Rejects non-positive sides and sides above kMaxImageSide, leaving the current mode and
    // framebuffer unchanged.
    if (mode.width <= 0 || mode.height <= 0 || mode.width > kMaxImageSide || mode.height > kMaxImageSide) return false;
    bool resized = mode.width != m_mode.width || mode.height != m_mode.height;
    m_mode = mode;
    // The mode is stored even when the size is the same, e.g. when only the depth or fullscreen
    // flag changes. Only a size change reallocates both buffers, which turns them black, and posts
    // a window event with a = 0.
    if (resized) {
        ResizeFramebuffer();
        EngineEvent ev;
        ev.kind = kEventWindow;
        ev.a = 0;
        PostEvent(ev);
    }
    return true;
}

int HeadlessEngine::GetVideoModeCount() { return static_cast<int>(sizeof kModes / sizeof kModes[0]); }

bool HeadlessEngine::GetVideoModeAt(int index, EngineVideoMode& out) {
    // Indices outside 0..count-1 return false and leave out unchanged.
    if (index < 0 || index >= GetVideoModeCount()) return false;
    out = kModes[index];
    return true;
}

void HeadlessEngine::ShowOnScreenKeyboard(int kind) { m_keyboard = kind; }
void HeadlessEngine::SetCursorVisible(bool visible) { m_cursorVisible = visible; }
// Only the image is stored; the two hotspot arguments are ignored.
void HeadlessEngine::SetCursorImage(int imageData, int, int) { m_cursorImage = imageData; }

void HeadlessEngine::ShowMessageBox(const char16_t* title, const char16_t* text) {
    // Recorded for inspection, then passed to the base implementation as well.
    m_messageBoxes.push_back({ToUtf8(title), ToUtf8(text)});
    EngineBase::ShowMessageBox(title, text);
}

// Only recorded: nothing is opened, and the call always reports success.
bool HeadlessEngine::OpenExternal(const char16_t* fileOrAddress) {
    m_opened.push_back(ToUtf8(fileOrAddress));
    return true;
}

// ---- Textures ------------------------------------------------------------------------------

const HeadlessEngine::Texture* HeadlessEngine::FindTexture(int texture) const {
    // Returns null for ids that were never issued or have already been released.
    auto it = m_textures.find(texture);
    return it == m_textures.end() ? nullptr : &it->second;
}

// Returns -1 in two cases: when the path cannot be resolved, with no log, and when the file cannot
// be read or decoded, with a warning. Ids come from m_nextTexture, which only increases here, so
// released ids are not handed out again.
int HeadlessEngine::TextureLoad(const char16_t* path, int flags) {
    std::string host = ResolveImageFile(path);
    if (host.empty()) return -1;
    std::vector<uint8_t> bytes;
    Texture t;
    if (!ReadHostFile(host, bytes) || !DecodeImage(bytes, t.width, t.height, t.pixels)) {
        EngineLog("w Can't decode image '" + host + "'");
        return -1;
    }
    t.flags = flags;
    t.source = host;
    int id = m_nextTexture++;
    m_textures[id] = std::move(t);
    return id;
}

// Takes the image's size and pixels as they are at this moment. Later changes to the image reach
// the texture only through TextureUpdate. An unknown image id returns -1 without using up a
// texture id.
int HeadlessEngine::TextureFromImage(int imageId, int flags) {
    const ImageBuffer* img = FindImage(imageId);
    if (!img) return -1;
    Texture t;
    t.width = img->width;
    t.height = img->height;
    t.pixels = img->pixels;
    t.flags = flags;
    t.source = "image " + std::to_string(imageId);
    int id = m_nextTexture++;
    m_textures[id] = std::move(t);
    return id;
}

bool HeadlessEngine::TextureUpdate(int texture, int imageId) {
    auto it = m_textures.find(texture);
    const ImageBuffer* img = FindImage(imageId);
    // Fails if either id is unknown. The texture keeps its flags and source label and takes only
    // the new size and pixels.
    if (it == m_textures.end() || !img) return false;
    it->second.width = img->width;
    it->second.height = img->height;
    it->second.pixels = img->pixels;
    return true;
}

void HeadlessEngine::TextureRelease(int texture) { m_textures.erase(texture); }

bool HeadlessEngine::TextureGetSize(int texture, int& width, int& height) {
    const Texture* t = FindTexture(texture);
    if (!t) return false;
    width = t->width;
    height = t->height;
    return true;
}

// ---- Drawing state ---------------------------------------------------------------------------

void HeadlessEngine::SetDrawColor(int r, int g, int b, int a) {
    // Each channel is clamped on its own, so SetDrawColor(300, -5, 128, 255) stores 255, 0, 128,
    // 255.
    m_color[0] = static_cast<uint8_t>(Clamp255(r));
    m_color[1] = static_cast<uint8_t>(Clamp255(g));
    m_color[2] = static_cast<uint8_t>(Clamp255(b));
    m_color[3] = static_cast<uint8_t>(Clamp255(a));
}

void HeadlessEngine::GetDrawColor(uint8_t rgba[4]) {
    for (int i = 0; i < 4; ++i) rgba[i] = m_color[i];
}

void HeadlessEngine::SetBlendMode(int mode) {
    // Values outside kBlendNone..kBlendAdditive are ignored and the previous mode stays. PutPixel
    // treats every accepted mode other than none and additive as normal blending.
    if (mode >= kBlendNone && mode <= kBlendAdditive) m_blend = mode;
}

void HeadlessEngine::SetClipRect(const EngineRect* rect) {
    // A null rect or an all-zero rect turns clipping off. A rect that has zero width but a
    // non-zero position still counts as on, and ClipBounds then gives an empty range, so
    // everything is clipped.
    if (!rect || (rect->x == 0 && rect->y == 0 && rect->w == 0 && rect->h == 0)) {
        m_clipOn = false;
        m_clip = EngineRect{};
        return;
    }
    m_clipOn = true;
    m_clip = *rect;
}

// Produces half-open pixel ranges [x0, x1) x [y0, y1) that always lie inside the framebuffer.
void HeadlessEngine::ClipBounds(int& x0, int& y0, int& x1, int& y1) const {
    x0 = 0;
    y0 = 0;
    x1 = m_mode.width;
    y1 = m_mode.height;
    if (m_clipOn) {
        // Pixels whose centre lies inside [x, x + w) x [y, y + h).
        x0 = std::max(x0, CeilClamp(m_clip.x - 0.5f, 0, m_mode.width));
        y0 = std::max(y0, CeilClamp(m_clip.y - 0.5f, 0, m_mode.height));
        x1 = std::min(x1, CeilClamp(m_clip.x + m_clip.w - 0.5f, 0, m_mode.width));
        y1 = std::min(y1, CeilClamp(m_clip.y + m_clip.h - 0.5f, 0, m_mode.height));
    }
}

// ---- Recording ---------------------------------------------------------------------------------

HeadlessEngine::DrawRecord HeadlessEngine::Begin(DrawKind kind, const char* call, int texture) {
    // Copies the current colour, blend mode and clip into the record, so later state changes do
    // not alter what was recorded for this call.
    DrawRecord r;
    r.kind = kind;
    r.call = call;
    r.texture = texture;
    for (int i = 0; i < 4; ++i) r.color[i] = m_color[i];
    r.blend = m_blend;
    r.clipped = m_clipOn;
    r.clip = m_clip;
    return r;
}

void HeadlessEngine::Record(DrawRecord&& r) {
    // Over the cap the record is discarded, but any pixels it drew have already been rasterised.
    if (m_drawList.size() >= kMaxDrawRecords) {
        ++m_droppedDraws;
        return;
    }
    m_drawList.push_back(std::move(r));
}

// Texture -1 means untextured. A non-negative id that is not found marks the record as missing its
// texture, and the record is kept but not rasterised.
void HeadlessEngine::DrawGeometry(DrawRecord&& r) {
    const Texture* tex = nullptr;
    if (r.texture >= 0) {
        tex = FindTexture(r.texture);
        if (!tex) r.textureMissing = true;
    }
    if (m_rasterize && !r.textureMissing) {
        // The draw colour is converted once here; RasterTriangle multiplies it into every vertex
        // colour.
        uint32_t dc = DrawColorArgb(m_color);
        // Indices are read in threes, so one or two trailing indices are ignored. A triangle with
        // an index past the vertex list is skipped on its own, and the other triangles are still
        // drawn.
        for (size_t i = 0; i + 2 < r.indices.size(); i += 3) {
            size_t a = r.indices[i], b = r.indices[i + 1], c = r.indices[i + 2];
            if (a >= r.vertices.size() || b >= r.vertices.size() || c >= r.vertices.size()) continue;
            RasterTriangle(r.vertices[a], r.vertices[b], r.vertices[c], tex, dc);
        }
    }
    Record(std::move(r));
}

void HeadlessEngine::Clear(int r, int g, int b) {
    // Clear ignores the blend mode and the clip rect and fills the whole target with an opaque
    // colour. Its record holds the cleared colour with alpha 255, not the draw colour.
    uint32_t v = 0xFF000000u | (uint32_t(Clamp255(r)) << 16) | (uint32_t(Clamp255(g)) << 8) | uint32_t(Clamp255(b));
    DrawRecord rec = Begin(DrawKind::Clear, "Clear", -1);
    rec.color[0] = static_cast<uint8_t>(Clamp255(r));
    rec.color[1] = static_cast<uint8_t>(Clamp255(g));
    rec.color[2] = static_cast<uint8_t>(Clamp255(b));
    rec.color[3] = 255;
    if (m_rasterize) std::fill(m_target.begin(), m_target.end(), v);
    Record(std::move(rec));
}

void HeadlessEngine::DrawLine(float x0, float y0, float x1, float y1) {
    DrawRecord rec = Begin(DrawKind::Line, "DrawLine", -1);
    EngineVertex a, b;
    a.x = x0;
    a.y = y0;
    b.x = x1;
    b.y = y1;
    rec.vertices = {a, b};
    // The two end points are recorded even when rasterisation is off or the line draws no pixels.
    if (m_rasterize) RasterLine(x0, y0, x1, y1, DrawColorArgb(m_color));
    Record(std::move(rec));
}

// Returns 0 when the texture is unknown; such a record keeps the pivot that was passed in and has
// no vertices. Otherwise the call returns 1.
int HeadlessEngine::DrawImageCommon(const char* call, int texture, const EngineRect* src, float x, float y,
                                    float angle, float sx, float sy, float cx, float cy, int flags, bool centred) {
    DrawRecord rec = Begin(DrawKind::Image, call, texture);
    rec.flags = flags;
    rec.x = x;
    rec.y = y;
    rec.angle = angle;
    rec.sx = sx;
    rec.sy = sy;
    if (src) {
        rec.hasSource = true;
        rec.source = *src;
    }
    const Texture* tex = FindTexture(texture);
    if (!tex) {
        rec.textureMissing = true;
        rec.cx = cx;
        rec.cy = cy;
        Record(std::move(rec));
        return 0;
    }
    // Centred variants replace the pivot with the centre of the source region or, without one, of
    // the whole texture; a 64x32 texture gives (32, 16).
    if (centred) {
        cx = (src ? src->w : static_cast<float>(tex->width)) * 0.5f;
        cy = (src ? src->h : static_cast<float>(tex->height)) * 0.5f;
    }
    rec.cx = cx;
    rec.cy = cy;
    EngineVertex q[4];
    // ImageQuad fills the four corners, and the indices split the quad into triangles 0-1-2 and
    // 0-2-3.
    ImageQuad(tex->width, tex->height, src, x, y, angle, sx, sy, cx, cy, flags, q);
    rec.vertices.assign(q, q + 4);
    rec.indices = {0, 1, 2, 0, 2, 3};
    DrawGeometry(std::move(rec));
    return 1;
}

int HeadlessEngine::DrawImage(int texture, float x, float y, int flags) {
    return DrawImageCommon("DrawImage", texture, nullptr, x, y, 0, 1, 1, 0, 0, flags, false);
}

int HeadlessEngine::DrawImageRotated(int texture, float x, float y, float angle, float sx, float sy, int flags) {
    return DrawImageCommon("DrawImageRotated", texture, nullptr, x, y, angle, sx, sy, 0, 0, flags, true);
}

int HeadlessEngine::DrawImageTransformed(int texture, float x, float y, float angle, float sx, float sy, float cx,
                                         float cy, int flags) {
    return DrawImageCommon("DrawImageTransformed", texture, nullptr, x, y, angle, sx, sy, cx, cy, flags, false);
}

int HeadlessEngine::DrawImageRegion(int texture, const EngineRect& src, float x, float y, int flags) {
    return DrawImageCommon("DrawImageRegion", texture, &src, x, y, 0, 1, 1, 0, 0, flags, false);
}

int HeadlessEngine::DrawImageRegionRotated(int texture, const EngineRect& src, float x, float y, float angle,
                                           float sx, float sy, int flags) {
    return DrawImageCommon("DrawImageRegionRotated", texture, &src, x, y, angle, sx, sy, 0, 0, flags, true);
}

int HeadlessEngine::DrawImageRegionTransformed(int texture, const EngineRect& src, float x, float y, float angle,
                                               float sx, float sy, float cx, float cy, int flags) {
    return DrawImageCommon("DrawImageRegionTransformed", texture, &src, x, y, angle, sx, sy, cx, cy, flags, false);
}

void HeadlessEngine::DrawCorners(DrawKind kind, const char* call, int texture, int count, const float* x,
                                 const float* y, const float* u, const float* v, const uint32_t* argb) {
    DrawRecord rec = Begin(kind, call, texture);
    // count is 3 or 4 at every call site. Absent texture coordinates become 0, and absent colours
    // become opaque white, so the draw colour alone tints the shape.
    rec.vertices.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        rec.vertices[i] = EngineVertex{x[i], y[i], u ? u[i] : 0.0f, v ? v[i] : 0.0f, argb ? argb[i] : 0xffffffffu};
    }
    // Four corners are drawn as the fan 0-1-2 and 0-2-3. Any other count draws only the first
    // triangle.
    if (count == 4)
        rec.indices = {0, 1, 2, 0, 2, 3};
    else
        rec.indices = {0, 1, 2};
    DrawGeometry(std::move(rec));
}

void HeadlessEngine::DrawTriangle(const float x[3], const float y[3]) {
    if (!x || !y) return;
    DrawCorners(DrawKind::Triangle, "DrawTriangle", -1, 3, x, y, nullptr, nullptr, nullptr);
}

void HeadlessEngine::DrawTriangleTextured(const float x[3], const float y[3], int texture, const float u[3],
                                          const float v[3]) {
    if (!x || !y || !u || !v) return;
    DrawCorners(DrawKind::Triangle, "DrawTriangleTextured", texture, 3, x, y, u, v, nullptr);
}

void HeadlessEngine::DrawQuad(const float x[4], const float y[4]) {
    if (!x || !y) return;
    DrawCorners(DrawKind::Quad, "DrawQuad", -1, 4, x, y, nullptr, nullptr, nullptr);
}

void HeadlessEngine::DrawQuadTextured(const float x[4], const float y[4], int texture, const float u[4],
                                      const float v[4]) {
    if (!x || !y || !u || !v) return;
    DrawCorners(DrawKind::Quad, "DrawQuadTextured", texture, 4, x, y, u, v, nullptr);
}

void HeadlessEngine::DrawQuadColored(const float x[4], const float y[4], const uint32_t argb[4], int texture,
                                     const float u[4], const float v[4]) {
    if (!x || !y || !argb) return;
    // A textured coloured quad needs both coordinate arrays, or the call draws nothing. Every
    // negative texture id is normalised to -1, meaning untextured.
    if (texture >= 0 && (!u || !v)) return;
    DrawCorners(DrawKind::Quad, "DrawQuadColored", texture < 0 ? -1 : texture, 4, x, y, u, v, argb);
}

void HeadlessEngine::DrawIndexed(const EngineVertex* vertices, int vertexCount, const uint16_t* indices,
                                 int indexCount, int texture) {
    // At least one full triangle is required. Individual out-of-range indices are not checked
    // here; DrawGeometry skips those triangles.
    if (!vertices || !indices || vertexCount <= 0 || indexCount < 3) return;
    DrawRecord rec = Begin(DrawKind::Indexed, "DrawIndexed", texture < 0 ? -1 : texture);
    rec.vertices.assign(vertices, vertices + vertexCount);
    // Drops a partial last triangle, so an index count of 7 keeps 6.
    rec.indices.assign(indices, indices + (indexCount - indexCount % 3));
    DrawGeometry(std::move(rec));
}

// ---- Rasterisation ----------------------------------------------------------------------------------

void HeadlessEngine::PutPixel(int x, int y, float r, float g, float b, float a) {
    // No bounds check is made here. Both rasterisers keep x and y inside ClipBounds, which lies
    // within the framebuffer.
    uint32_t& d = m_target[static_cast<size_t>(y) * static_cast<size_t>(m_mode.width) + static_cast<size_t>(x)];
    float dr = Chan(d, 16), dg = Chan(d, 8), db = Chan(d, 0), da = Chan(d, 24);
    float outR, outG, outB, outA;
    // None replaces the pixel. Additive adds the source scaled by its alpha and keeps the
    // destination alpha, and Round255 caps the sum at 255. Normal blends the source over the
    // destination: red 255 at alpha 128 over opaque black gives red 128 and alpha 128 + 255 x (1 -
    // 128/255) = 255.
    switch (m_blend) {
        case kBlendNone:
            outR = r;
            outG = g;
            outB = b;
            outA = a;
            break;
        case kBlendAdditive: {
            float sa = a / 255.0f;
            outR = dr + r * sa;
            outG = dg + g * sa;
            outB = db + b * sa;
            outA = da;
            break;
        }
        default: {
            float sa = a / 255.0f;
            outR = r * sa + dr * (1.0f - sa);
            outG = g * sa + dg * (1.0f - sa);
            outB = b * sa + db * (1.0f - sa);
            outA = a + da * (1.0f - sa);
            break;
        }
    }
    d = (uint32_t(Round255(outA)) << 24) | (uint32_t(Round255(outR)) << 16) | (uint32_t(Round255(outG)) << 8) |
        uint32_t(Round255(outB));
}

// Triangles of either winding are drawn. The area test rejects zero, NaN and infinite areas, and a
// negative area swaps v1 and v2, so all three edge values are positive inside.
void HeadlessEngine::RasterTriangle(const EngineVertex& a, const EngineVertex& b, const EngineVertex& c,
                                    const Texture* tex, uint32_t drawColor) {
    const EngineVertex* v0 = &a;
    const EngineVertex* v1 = &b;
    const EngineVertex* v2 = &c;
    double area = Edge(v0->x, v0->y, v1->x, v1->y, v2->x, v2->y);
    if (!(std::fabs(area) > 0.0) || !std::isfinite(area)) return;
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    int cx0, cy0, cx1, cy1;
    ClipBounds(cx0, cy0, cx1, cy1);
    float minX = std::min({v0->x, v1->x, v2->x}), maxX = std::max({v0->x, v1->x, v2->x});
    float minY = std::min({v0->y, v1->y, v2->y}), maxY = std::max({v0->y, v1->y, v2->y});
    // The triangle's bounding box is clamped to the framebuffer and intersected with the clip
    // range; an empty result draws nothing.
    int x0 = std::max(cx0, FloorClamp(minX, 0, m_mode.width));
    int x1 = std::min(cx1, CeilClamp(maxX, 0, m_mode.width));
    int y0 = std::max(cy0, FloorClamp(minY, 0, m_mode.height));
    int y1 = std::min(cy1, CeilClamp(maxY, 0, m_mode.height));
    if (x0 >= x1 || y0 >= y1) return;

    // These are computed after the swap, because the rule depends on the edge direction of the
    // positive-area winding.
    bool tl0 = TopLeft(*v1, *v2);  // edge opposite v0
    bool tl1 = TopLeft(*v2, *v0);
    bool tl2 = TopLeft(*v0, *v1);
    // Vertex colours are multiplied by the draw colour once per triangle: a vertex red of 255 with
    // a draw red of 128 gives 128.
    float dc[4] = {Chan(drawColor, 16), Chan(drawColor, 8), Chan(drawColor, 0), Chan(drawColor, 24)};
    float vc[3][4];
    const EngineVertex* vs[3] = {v0, v1, v2};
    for (int i = 0; i < 3; ++i) {
        vc[i][0] = Chan(vs[i]->color, 16) * dc[0] / 255.0f;
        vc[i][1] = Chan(vs[i]->color, 8) * dc[1] / 255.0f;
        vc[i][2] = Chan(vs[i]->color, 0) * dc[2] / 255.0f;
        vc[i][3] = Chan(vs[i]->color, 24) * dc[3] / 255.0f;
    }
    // Dividing each edge value by the area gives barycentric weights that sum to 1 inside the
    // triangle.
    const double inv = 1.0 / area;
    // Edge values step by a constant per pixel; for float inputs of screen
    // size every step is exact in double, so shared edges stay exact.
    const double step0 = -(static_cast<double>(v2->y) - v1->y);
    const double step1 = -(static_cast<double>(v0->y) - v2->y);
    const double step2 = -(static_cast<double>(v1->y) - v0->y);
    for (int py = y0; py < y1; ++py) {
        double fy = py + 0.5;
        double fx0 = x0 + 0.5;
        // The start is set one step left of x0, so the first increment in the loop lands exactly
        // on the centre of column x0.
        double w0 = Edge(v1->x, v1->y, v2->x, v2->y, fx0, fy) - step0;
        double w1 = Edge(v2->x, v2->y, v0->x, v0->y, fx0, fy) - step1;
        double w2 = Edge(v0->x, v0->y, v1->x, v1->y, fx0, fy) - step2;
        for (int px = x0; px < x1; ++px) {
            w0 += step0;
            w1 += step1;
            w2 += step2;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            // A pixel that lies exactly on an edge is kept only if that edge is top or left.
            if ((w0 == 0 && !tl0) || (w1 == 0 && !tl1) || (w2 == 0 && !tl2)) continue;
            float l0 = static_cast<float>(w0 * inv), l1 = static_cast<float>(w1 * inv), l2 = static_cast<float>(w2 * inv);
            float col[4];
            for (int k = 0; k < 4; ++k) col[k] = l0 * vc[0][k] + l1 * vc[1][k] + l2 * vc[2][k];
            // Zero-sized textures skip sampling, so only the interpolated colour is drawn.
            if (tex && tex->width > 0 && tex->height > 0) {
                float u = l0 * v0->u + l1 * v1->u + l2 * v2->u;
                float v = l0 * v0->v + l1 * v1->v + l2 * v2->v;
                float t[4];
                if (m_nearest) {
                    // Nearest sampling maps u in [0, 1] onto texels and clamps at the borders: u =
                    // 1.0 on a 64-wide texture gives 64, which is clamped to 63.
                    int tx = FloorClamp(u * static_cast<float>(tex->width), 0, tex->width - 1);
                    int ty = FloorClamp(v * static_cast<float>(tex->height), 0, tex->height - 1);
                    uint32_t p = tex->pixels[static_cast<size_t>(ty) * tex->width + tx];
                    t[0] = Chan(p, 16);
                    t[1] = Chan(p, 8);
                    t[2] = Chan(p, 0);
                    t[3] = Chan(p, 24);
                } else {
                    // Bilinear sampling puts texel centres at half steps. For u = 0.5 on a 4-wide
                    // texture, fu = 1.5, which blends texels 1 and 2 equally. Non-finite values
                    // fall back to 0.
                    float fu = u * static_cast<float>(tex->width) - 0.5f;
                    float fv = v * static_cast<float>(tex->height) - 0.5f;
                    if (!std::isfinite(fu)) fu = 0;
                    if (!std::isfinite(fv)) fv = 0;
                    float bu = std::floor(fu), bv = std::floor(fv);
                    float ax = fu - bu, ay = fv - bv;
                    // The clamp to [-1, size] keeps the int cast in range. The neighbour indices
                    // are then clamped again, so samples beyond the border repeat the edge texels.
                    int ix = static_cast<int>(std::clamp(bu, -1.0f, static_cast<float>(tex->width)));
                    int iy = static_cast<int>(std::clamp(bv, -1.0f, static_cast<float>(tex->height)));
                    int xa = std::clamp(ix, 0, tex->width - 1), xb = std::clamp(ix + 1, 0, tex->width - 1);
                    int ya = std::clamp(iy, 0, tex->height - 1), yb = std::clamp(iy + 1, 0, tex->height - 1);
                    uint32_t p00 = tex->pixels[static_cast<size_t>(ya) * tex->width + xa];
                    uint32_t p10 = tex->pixels[static_cast<size_t>(ya) * tex->width + xb];
                    uint32_t p01 = tex->pixels[static_cast<size_t>(yb) * tex->width + xa];
                    uint32_t p11 = tex->pixels[static_cast<size_t>(yb) * tex->width + xb];
                    const int shifts[4] = {16, 8, 0, 24};
                    for (int k = 0; k < 4; ++k) {
                        float top = Chan(p00, shifts[k]) * (1 - ax) + Chan(p10, shifts[k]) * ax;
                        float bottom = Chan(p01, shifts[k]) * (1 - ax) + Chan(p11, shifts[k]) * ax;
                        t[k] = top * (1 - ay) + bottom * ay;
                    }
                }
                // The texel modulates the colour channel by channel, so white opaque vertices show
                // the texture unchanged.
                for (int k = 0; k < 4; ++k) col[k] = col[k] * t[k] / 255.0f;
            }
            PutPixel(px, py, col[0], col[1], col[2], col[3]);
        }
    }
}

void HeadlessEngine::RasterLine(float x0, float y0, float x1, float y1, uint32_t drawColor) {
    // Lines with non-finite coordinates or zero length draw nothing.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    float dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0) return;
    int cx0, cy0, cx1, cy1;
    ClipBounds(cx0, cy0, cx1, cy1);
    float r = Chan(drawColor, 16), g = Chan(drawColor, 8), b = Chan(drawColor, 0), a = Chan(drawColor, 24);
    // One pixel per column (or row) whose centre the line passes, the last
    // one left out.
    bool xMajor = std::fabs(dx) >= std::fabs(dy);
    // from and to span the line along its major axis, whichever of x or y changes more.
    float from = xMajor ? std::min(x0, x1) : std::min(y0, y1);
    float to = xMajor ? std::max(x0, x1) : std::max(y0, y1);
    int lim = xMajor ? m_mode.width : m_mode.height;
    // Example: x from 2.0 to 5.0 gives i0 = ceil(1.5) = 2 and i1 = ceil(4.5) = 5, so columns 2, 3
    // and 4 are drawn.
    int i0 = CeilClamp(from - 0.5f, 0, lim);
    int i1 = CeilClamp(to - 0.5f, 0, lim);
    for (int i = i0; i < i1; ++i) {
        float c = static_cast<float>(i) + 0.5f;
        int px, py;
        if (xMajor) {
            // The minor coordinate is evaluated at the column centre. Here dx is never zero,
            // because |dx| >= |dy| and the two are not both zero; the same holds for dy in the
            // other branch.
            float y = y0 + (c - x0) * dy / dx;
            px = i;
            py = static_cast<int>(std::floor(y));
        } else {
            float x = x0 + (c - y0) * dx / dy;
            py = i;
            px = static_cast<int>(std::floor(x));
        }
        // Clipping is applied per pixel, which also drops minor coordinates outside the
        // framebuffer, so PutPixel only receives in-range positions.
        if (px < cx0 || px >= cx1 || py < cy0 || py >= cy1) continue;
        PutPixel(px, py, r, g, b, a);
    }
}

// Reads the live target, not the presented copy. Positions outside the framebuffer return 0
// instead of failing.
uint32_t HeadlessEngine::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_mode.width || y >= m_mode.height) return 0;
    return m_target[static_cast<size_t>(y) * static_cast<size_t>(m_mode.width) + static_cast<size_t>(x)];
}

void HeadlessEngine::Present() {
    // Snapshot of the finished frame; drawing after this point does not change m_presented.
    m_presented = m_target;
    m_hasPresented = true;
}

int HeadlessEngine::Screenshot() {
    // Uses the last presented frame when there is one, so partly drawn work after Present is not
    // included.
    std::vector<uint32_t> px = m_hasPresented ? m_presented : m_target;
    return AddImage(m_mode.width, m_mode.height, std::move(px));
}

// Writes the live target, not the presented copy, as a PNG. Each 0xAARRGGBB pixel is reordered
// into R, G, B, A bytes, with a row stride of width x 4. Returns false when writing fails.
bool HeadlessEngine::SaveFramebuffer(const std::string& hostPath) const {
    std::vector<uint8_t> rgba(m_target.size() * 4);
    for (size_t i = 0; i < m_target.size(); ++i) {
        uint32_t p = m_target[i];
        rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(p);
        rgba[i * 4 + 3] = static_cast<uint8_t>(p >> 24);
    }
    return stbi_write_png(hostPath.c_str(), m_mode.width, m_mode.height, 4, rgba.data(), m_mode.width * 4) != 0;
}

// ---- Audio ----------------------------------------------------------------------------------------------

void HeadlessEngine::LogAudio(const char* call, int handle, int result, float a, float b, const std::string& path) {
    // The log stops growing at 100000 entries; later calls still take effect but are not recorded.
    if (m_audioLog.size() >= 100000) return;
    AudioRecord r;
    r.call = call;
    r.handle = handle;
    r.result = result;
    r.a = a;
    r.b = b;
    r.path = path;
    // Each entry carries the clock time of the call, so tests can check when sounds were started.
    r.time = m_time;
    m_audioLog.push_back(std::move(r));
}

// Opens the file only to read its total duration and closes it again before returning. The !(t >=
// 0) test rejects the negative error results as well as NaN.
bool HeadlessEngine::OggLength(const std::string& host, double& seconds) {
    OggVorbis_File vf;
    if (ov_fopen(host.c_str(), &vf) != 0) return false;
    double t = ov_time_total(&vf, -1);
    ov_clear(&vf);
    if (!(t >= 0)) return false;
    seconds = t;
    return true;
}

float HeadlessEngine::SampleLength(int sample) const {
    auto it = m_samples.find(sample);
    return it == m_samples.end() ? -1.0f : static_cast<float>(it->second.seconds);
}

// Returns -1 when sound is switched off or the file cannot be resolved or measured. Either way the
// call is logged with the requested name, and a sample id is used up only on success.
int HeadlessEngine::SampleLoad(const char16_t* path) {
    std::string name = ToUtf8(path);
    int id = -1;
    if (GetIntSetting(kIntNoSound) == 0) {
        std::string host = ResolveSoundFile(path);
        double seconds = 0;
        if (!host.empty() && OggLength(host, seconds)) {
            id = m_nextSample++;
            m_samples[id] = Sample{host, seconds};
        }
    }
    LogAudio("SampleLoad", -1, id, 0, 0, name);
    return id;
}

void HeadlessEngine::SampleFree(int sample) {
    // Logged even for unknown ids. Channels still holding a freed sample are stopped, so they
    // cannot report a sample that no longer exists.
    LogAudio("SampleFree", sample, 0);
    if (m_samples.erase(sample) == 0) return;
    for (Channel& c : m_channels) {
        if (c.sample == sample) c.sample = -1;
    }
}

int HeadlessEngine::SamplePlay(int sample) {
    auto it = m_samples.find(sample);
    int channel = -1;
    if (it != m_samples.end()) {
        // Takes the first channel that is not playing, with its end at the current time plus the
        // sample's length. Returns -1 when every channel is busy or the sample is unknown.
        for (int i = 0; i < kChannelCount; ++i) {
            if (!ChannelIsPlaying(i)) {
                m_channels[i] = Channel{sample, m_time + it->second.seconds, 1.0f, 0.0f};
                channel = i;
                break;
            }
        }
    }
    LogAudio("SamplePlay", sample, channel);
    return channel;
}

void HeadlessEngine::ChannelSetup(int channel, float volume, float pan) {
    // The raw values are logged before the range check. Volume is clamped to 0..1 and pan to
    // -1..1.
    LogAudio("ChannelSetup", channel, 0, volume, pan);
    if (channel < 0 || channel >= kChannelCount) return;
    m_channels[channel].volume = std::clamp(volume, 0.0f, 1.0f);
    m_channels[channel].pan = std::clamp(pan, -1.0f, 1.0f);
}

bool HeadlessEngine::ChannelIsPlaying(int channel) {
    if (channel < 0 || channel >= kChannelCount) return false;
    Channel& c = m_channels[channel];
    // Channels free themselves lazily: once the clock passes a channel's end, the first query
    // marks it empty. This is how SamplePlay finds free channels.
    if (c.sample >= 0 && m_time >= c.end) c.sample = -1;
    return c.sample >= 0;
}

void HeadlessEngine::ChannelStop(int channel) {
    LogAudio("ChannelStop", channel, 0);
    if (channel < 0 || channel >= kChannelCount) return;
    m_channels[channel].sample = -1;
}

void HeadlessEngine::ChannelSetVolume(int channel, float volume) {
    LogAudio("ChannelSetVolume", channel, 0, volume);
    if (channel < 0 || channel >= kChannelCount) return;
    m_channels[channel].volume = std::clamp(volume, 0.0f, 1.0f);
}

void HeadlessEngine::ChannelSetPan(int channel, float pan) {
    LogAudio("ChannelSetPan", channel, 0, pan);
    if (channel < 0 || channel >= kChannelCount) return;
    m_channels[channel].pan = std::clamp(pan, -1.0f, 1.0f);
}

int HeadlessEngine::ChannelSample(int channel) const {
    if (channel < 0 || channel >= kChannelCount) return -1;
    const Channel& c = m_channels[channel];
    // Gives the same answer as ChannelIsPlaying but without clearing the channel, so it can be
    // const.
    return (c.sample >= 0 && m_time < c.end) ? c.sample : -1;
}

float HeadlessEngine::ChannelVolume(int channel) const {
    return (channel < 0 || channel >= kChannelCount) ? 0.0f : m_channels[channel].volume;
}

float HeadlessEngine::ChannelPan(int channel) const {
    return (channel < 0 || channel >= kChannelCount) ? 0.0f : m_channels[channel].pan;
}

int HeadlessEngine::MusicLoad(const char16_t* path) {
    std::string name = ToUtf8(path);
    int id = -1;
    if (GetIntSetting(kIntNoSound) == 0) {
        std::string host = ResolveSoundFile(path);
        double seconds = 0;
        // Follows the same rules as SampleLoad. Other playback fields of Music keep their defaults
        // until MusicPlay.
        if (!host.empty() && OggLength(host, seconds)) {
            id = m_nextMusic++;
            Music m;
            m.host = host;
            m.seconds = seconds;
            m_music[id] = m;
        }
    }
    LogAudio("MusicLoad", -1, id, 0, 0, name);
    return id;
}

void HeadlessEngine::MusicFree(int music) {
    LogAudio("MusicFree", music, 0);
    m_music.erase(music);
}

// Playback state is derived lazily from the clock, so each reader calls this first. A fade is
// linear: from 1.0 to 0.0 over 2 s, 0.5 s in gives t = 0.25 and volume 0.75. A zero-length fade
// ends at once, and a fade that ends at 0 stops the track.
void HeadlessEngine::UpdateMusic(Music& m) {
    if (m.fading) {
        double t = m.fadeSeconds > 0 ? (m_time - m.fadeStart) / m.fadeSeconds : 1.0;
        if (t >= 1.0) {
            m.fading = false;
            m.volume = m.fadeTo;
            if (m.fadeTo <= 0.0f) {
                m.playing = false;
                m.paused = false;
            }
        } else {
            m.volume = m.fadeFrom + (m.fadeTo - m.fadeFrom) * static_cast<float>(t);
        }
    }
    // A non-looping track stops once its length has elapsed. Paused tracks are not stopped here.
    if (m.playing && !m.paused && !m.loop && m_time - m.started >= m.seconds) {
        m.playing = false;
    }
}

void HeadlessEngine::MusicPlay(int music, int value, bool loop) {
    LogAudio("MusicPlay", music, 0, static_cast<float>(value), loop ? 1.0f : 0.0f);
    auto it = m_music.find(music);
    if (it == m_music.end()) return;
    Music& m = it->second;
    // value is a start offset in milliseconds. An offset past the end wraps when looping, so 90000
    // ms on a 60 s loop starts at 30 s. Without looping it clamps to the length, and the track
    // ends at its next update.
    double offset = value > 0 ? value / 1000.0 : 0.0;
    if (m.seconds > 0 && offset > m.seconds) offset = loop ? std::fmod(offset, m.seconds) : m.seconds;
    m.playing = true;
    m.paused = false;
    m.loop = loop;
    // The start is back-dated so that the position is always m_time - started.
    m.started = m_time - offset;
    m.fading = false;
}

void HeadlessEngine::MusicStop(int music) {
    LogAudio("MusicStop", music, 0);
    auto it = m_music.find(music);
    if (it == m_music.end()) return;
    it->second.playing = false;
    it->second.paused = false;
    it->second.fading = false;
}

void HeadlessEngine::MusicPause(int music) {
    LogAudio("MusicPause", music, 0);
    auto it = m_music.find(music);
    if (it == m_music.end()) return;
    Music& m = it->second;
    // Updates first, so a track that has already ended or faded out is not marked paused.
    UpdateMusic(m);
    if (m.playing && !m.paused) {
        m.pausedAt = m_time - m.started;
        m.paused = true;
    }
}

void HeadlessEngine::MusicResume(int music) {
    LogAudio("MusicResume", music, 0);
    auto it = m_music.find(music);
    if (it == m_music.end()) return;
    Music& m = it->second;
    if (m.playing && m.paused) {
        // The start is moved forward, so the position continues from where the track was paused.
        m.started = m_time - m.pausedAt;
        m.paused = false;
    }
}

void HeadlessEngine::MusicSetVolume(int music, float volume) {
    LogAudio("MusicSetVolume", music, 0, volume);
    auto it = m_music.find(music);
    if (it == m_music.end()) return;
    it->second.volume = std::clamp(volume, 0.0f, 1.0f);
    // Setting the volume directly cancels any fade in progress.
    it->second.fading = false;
}

void HeadlessEngine::MusicFade(int music, float volume, float seconds) {
    LogAudio("MusicFade", music, 0, volume, seconds);
    auto it = m_music.find(music);
    if (it == m_music.end()) return;
    Music& m = it->second;
    // The first update settles the current fade, so the new fade begins at the volume heard now.
    // The second update makes a zero-length fade take effect immediately.
    UpdateMusic(m);
    m.fadeFrom = m.volume;
    m.fadeTo = std::clamp(volume, 0.0f, 1.0f);
    m.fadeStart = m_time;
    // A zero or negative length makes the fade instant.
    m.fadeSeconds = seconds > 0 ? seconds : 0;
    m.fading = true;
    UpdateMusic(m);
}

bool HeadlessEngine::MusicIsPlaying(int music) {
    auto it = m_music.find(music);
    if (it == m_music.end()) return false;
    UpdateMusic(it->second);
    return it->second.playing;
}

float HeadlessEngine::MusicPosition(int music) {
    auto it = m_music.find(music);
    if (it == m_music.end()) return 0.0f;
    Music& m = it->second;
    UpdateMusic(m);
    if (!m.playing) return 0.0f;
    double pos = m.paused ? m.pausedAt : m_time - m.started;
    // Looping positions wrap by the track length; a stopped track reports 0.
    if (m.loop && m.seconds > 0) pos = std::fmod(pos, m.seconds);
    return static_cast<float>(pos);
}

float HeadlessEngine::MusicLength(int music) {
    auto it = m_music.find(music);
    return it == m_music.end() ? 0.0f : static_cast<float>(it->second.seconds);
}

float HeadlessEngine::MusicVolumeNow(int music) const {
    auto it = m_music.find(music);
    if (it == m_music.end()) return -1.0f;
    Music m = it->second;
    // Updates a copy, so the stored entry is not changed and the method stays const.
    const_cast<HeadlessEngine*>(this)->UpdateMusic(m);
    return m.volume;
}

bool HeadlessEngine::MusicIsPaused(int music) const {
    auto it = m_music.find(music);
    // Reads the stored flags without calling UpdateMusic.
    return it != m_music.end() && it->second.playing && it->second.paused;
}

void HeadlessEngine::SetMasterVolume(float volume) {
    LogAudio("SetMasterVolume", -1, 0, volume);
    // The value is logged as passed, then clamped to 0..1.
    m_masterVolume = std::clamp(volume, 0.0f, 1.0f);
}

float HeadlessEngine::GetMasterVolume() { return m_masterVolume; }

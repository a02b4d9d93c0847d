/*
 * Draws textured, coloured 2D triangles through the fixed-function OpenGL pipeline, batching them
 * by texture. Init loads the entry points past 1.1 and makes a 1x1 white texture that untextured
 * draws use. A frame runs BeginFrame, then AddTriangles and the state setters, then EndFrame. When
 * framebuffer objects are available, the frame is drawn into an offscreen texture and EndFrame
 * blits it to the window; otherwise drawing goes to the window directly. Texture calls and state
 * changes flush queued vertices first, so each batch is drawn under the state it was added with,
 * and batchTex_ is reset wherever the bound texture changes behind the batch.
 */
#include "platform/engine/sdl/GlRenderer.h"

#include <SDL2/SDL_video.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace sdlbackend {

namespace {

// Entry points past OpenGL 1.1, fetched from the context.
struct GlFunctions {
    // Each pointer stays null until Init loads it.
    PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate = nullptr;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
};
// One table, shared by every renderer in the process.
GlFunctions gl;

// Stores the named entry point, or null when the context does not provide it.
template <typename T>
void Load(T& fn, const char* name) {
    fn = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
}

// 16384 triangles per batch. The constructor reserves the full size once.
constexpr size_t kMaxBatchVertices = 3 * 16384;

}  // namespace

GlRenderer::GlRenderer() { verts_.reserve(kMaxBatchVertices); }

GlRenderer::~GlRenderer() = default;

// Fails only when glBlendFuncSeparate is missing. The offscreen target is used only when all six
// framebuffer functions are present.
bool GlRenderer::Init() {
    Load(gl.BlendFuncSeparate, "glBlendFuncSeparate");
    Load(gl.GenFramebuffers, "glGenFramebuffers");
    Load(gl.DeleteFramebuffers, "glDeleteFramebuffers");
    Load(gl.BindFramebuffer, "glBindFramebuffer");
    Load(gl.FramebufferTexture2D, "glFramebufferTexture2D");
    Load(gl.CheckFramebufferStatus, "glCheckFramebufferStatus");
    Load(gl.BlitFramebuffer, "glBlitFramebuffer");
    if (!gl.BlendFuncSeparate) return false;
    useFbo_ = gl.GenFramebuffers && gl.DeleteFramebuffers && gl.BindFramebuffer && gl.FramebufferTexture2D &&
              gl.CheckFramebufferStatus && gl.BlitFramebuffer;

    // All bits set is opaque white, so modulating by it leaves vertex colours unchanged.
    uint32_t whitePixel = 0xffffffffu;
    // Set before CreateTexture, which returns 0 while the renderer is not ready.
    ready_ = true;
    white_ = CreateTexture(1, 1, &whitePixel);
    drawCalls_ = 0;
    return true;
}

// Deletes the GL objects and zeroes the handles, so Init can run again.
void GlRenderer::Shutdown() {
    if (!ready_) return;
    verts_.clear();
    if (white_) glDeleteTextures(1, &white_);
    if (fbo_) gl.DeleteFramebuffers(1, &fbo_);
    if (fboTex_) glDeleteTextures(1, &fboTex_);
    white_ = fbo_ = fboTex_ = 0;
    width_ = height_ = 0;
    ready_ = false;
}

// Sizes below 1 are raised to 1. The offscreen texture is rebuilt only when the size changes or no
// framebuffer exists yet. If the framebuffer is incomplete, useFbo_ is turned off for good. A new
// target is cleared to black, and batchTex_ is reset because the texture binding changed.
bool GlRenderer::EnsureTarget(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (useFbo_ && (width != width_ || height != height_ || !fbo_)) {
        if (!fboTex_) glGenTextures(1, &fboTex_);
        glBindTexture(GL_TEXTURE_2D, fboTex_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        if (!fbo_) gl.GenFramebuffers(1, &fbo_);
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboTex_, 0);
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Draw straight into the window instead.
            gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
            gl.DeleteFramebuffers(1, &fbo_);
            glDeleteTextures(1, &fboTex_);
            fbo_ = fboTex_ = 0;
            useFbo_ = false;
        } else {
            glClearColor(0, 0, 0, 1);
            glDisable(GL_SCISSOR_TEST);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        batchTex_ = 0;
    }
    width_ = width;
    height_ = height;
    return true;
}

// Pending vertices are drawn before the target can change. State is then reapplied in full, since
// the blit and other code may have altered it.
void GlRenderer::BeginFrame(int width, int height) {
    if (!ready_) return;
    Flush();
    EnsureTarget(width, height);
    if (useFbo_) gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    ApplyState();
    drawCalls_ = 0;
}

// glOrtho with top and bottom swapped makes the origin top-left with y growing downward, in
// pixels.
void GlRenderer::ApplyState() {
    glViewport(0, 0, width_, height_);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width_, height_, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_DITHER);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Setting blend_ to -1 defeats SetBlendMode's early return, so the remembered mode is sent to
    // GL again.
    int mode = blend_;
    blend_ = -1;
    SetBlendMode(mode);
    // Flipping clipOn_ likewise forces SetClip to reissue the scissor state.
    bool on = clipOn_;
    clipOn_ = !on;
    SetClip(on, clip_[0], clip_[1], clip_[2], clip_[3]);
}

void GlRenderer::EndFrame() {
    if (!ready_) return;
    Flush();
    // Scissor is turned off so the whole image is copied. Afterwards the offscreen framebuffer and
    // the clip are restored for further drawing.
    if (useFbo_) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        gl.BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
        if (clipOn_) glEnable(GL_SCISSOR_TEST);
    }
}

// Each uint32 is ARGB. BGRA with 8_8_8_8_REV reads alpha from the top byte on any byte order.
// Returns 0 when not ready, when a size is not positive, or when no texture name is given.
unsigned GlRenderer::CreateTexture(int width, int height, const uint32_t* argb) {
    if (!ready_ || width <= 0 || height <= 0) return 0;
    Flush();
    GLuint tex = 0;
    glGenTextures(1, &tex);
    if (!tex) return 0;
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
    batchTex_ = 0;
    return tex;
}

void GlRenderer::UpdateTexture(unsigned tex, int width, int height, const uint32_t* argb) {
    if (!ready_ || !tex || width <= 0 || height <= 0) return;
    Flush();
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
    batchTex_ = 0;
}

void GlRenderer::DeleteTexture(unsigned tex) {
    if (!ready_ || !tex) return;
    Flush();
    GLuint t = tex;
    glDeleteTextures(1, &t);
    batchTex_ = 0;
}

// 0 is opaque, 2 is additive, and any other value becomes 1, alpha blending. Mode 1 accumulates
// alpha as src + dst * (1 - srcA). Mode 2 adds src * alpha to colour and leaves destination alpha
// alone. The mode is recorded even when not ready, so ApplyState can apply it later.
void GlRenderer::SetBlendMode(int mode) {
    if (mode != 0 && mode != 2) mode = 1;
    if (mode == blend_) return;
    Flush();
    blend_ = mode;
    if (!ready_) return;
    if (mode == 0) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        if (mode == 1) gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
}

// Clip coordinates are top-left based, while glScissor is bottom-left: with height 600, y 100 and
// h 50 give a scissor y of 450. An unchanged clip skips the flush.
void GlRenderer::SetClip(bool enabled, int x, int y, int w, int h) {
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    if (enabled == clipOn_ && (!enabled || (x == clip_[0] && y == clip_[1] && w == clip_[2] && h == clip_[3]))) {
        return;
    }
    Flush();
    clipOn_ = enabled;
    clip_[0] = x, clip_[1] = y, clip_[2] = w, clip_[3] = h;
    if (!ready_) return;
    if (enabled) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, height_ - (y + h), w, h);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// Scissor is turned off so the whole target is cleared whatever the clip.
void GlRenderer::Clear(uint8_t r, uint8_t g, uint8_t b) {
    if (!ready_) return;
    Flush();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (clipOn_) glEnable(GL_SCISSOR_TEST);
}

// Vertices are drawn as GL_TRIANGLES, so each three make one triangle. A texture of 0 uses the
// white one. A texture change, or a batch that would pass the cap, draws the queued vertices
// first: 49000 queued plus 300 new flushes.
void GlRenderer::AddTriangles(unsigned tex, const Vertex* v, int count) {
    if (!ready_ || count <= 0) return;
    if (!tex) tex = white_;
    if (tex != batchTex_ || verts_.size() + static_cast<size_t>(count) > kMaxBatchVertices) {
        Flush();
        batchTex_ = tex;
    }
    verts_.insert(verts_.end(), v, v + count);
}

void GlRenderer::Flush() {
    // Not ready means nothing can be drawn, so the queue is dropped.
    if (verts_.empty() || !ready_) {
        verts_.clear();
        return;
    }
    glBindTexture(GL_TEXTURE_2D, batchTex_);
    const Vertex* base = verts_.data();
    // The arrays point into the Vertex fields with a stride of sizeof(Vertex).
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &base->x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &base->u);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &base->r);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
    ++drawCalls_;
    verts_.clear();
}

// Reports the target size through width and height, and fills argb top row first.
bool GlRenderer::ReadPixels(std::vector<uint32_t>& argb, int& width, int& height) {
    if (!ready_ || width_ <= 0 || height_ <= 0) return false;
    Flush();
    width = width_;
    height = height_;
    std::vector<uint32_t> rows(static_cast<size_t>(width) * height);
    if (useFbo_) gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    else glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Drains up to 16 stale errors, so the check below sees only glReadPixels.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    if (glGetError() != GL_NO_ERROR) return false;
    argb.resize(rows.size());
    for (int y = 0; y < height; ++y) {
        // GL returns rows bottom-up, so they are flipped, and alpha is forced opaque.
        const uint32_t* src = rows.data() + static_cast<size_t>(height - 1 - y) * width;
        uint32_t* dst = argb.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) dst[x] = src[x] | 0xff000000u;
    }
    return true;
}

}  // namespace sdlbackend

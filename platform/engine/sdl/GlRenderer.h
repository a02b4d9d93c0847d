// The OpenGL renderer of the sdl backend. Everything is drawn as textured
// triangles into one vertex buffer; the buffer goes to the GPU in one draw
// call and is only cut when the texture, the blend mode or the clip
// rectangle changes (or when it is full), so a frame of thousands of quads
// costs a handful of draw calls. Untextured primitives use a white texture.
//
// Frames are drawn into an offscreen target the size of the window and
// copied to the window when the frame ends; the target keeps the last
// finished frame, which is what ReadPixels returns between frames.
#pragma once

#include <cstdint>
#include <vector>

namespace sdlbackend {

class GlRenderer {
public:
    // A vertex as the GPU takes it: position in pixels, texture coordinate,
    // colour as bytes R G B A.
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };

    GlRenderer();
    ~GlRenderer();

    // Needs a current OpenGL context (compatibility profile, 2.1 or later).
    bool Init();
    void Shutdown();
    bool IsReady() const { return ready_; }

    // Sets the target size (the window's drawable size) and binds the target.
    void BeginFrame(int width, int height);
    // Flushes and copies the target to the window's back buffer.
    void EndFrame();
    int TargetWidth() const { return width_; }
    int TargetHeight() const { return height_; }

    // Textures: pixels are A R G B values, row-major. 0 is no texture.
    unsigned CreateTexture(int width, int height, const uint32_t* argb);
    void UpdateTexture(unsigned tex, int width, int height, const uint32_t* argb);
    void DeleteTexture(unsigned tex);
    unsigned WhiteTexture() const { return white_; }

    void SetBlendMode(int mode);  // 0 none, 1 normal, 2 additive
    // Clip rectangle in pixels (top-left origin); off when enabled is false.
    void SetClip(bool enabled, int x, int y, int w, int h);
    void Clear(uint8_t r, uint8_t g, uint8_t b);
    // count vertices, a multiple of 3, drawn as triangles with the texture.
    void AddTriangles(unsigned tex, const Vertex* v, int count);
    void Flush();

    // Reads the target (the frame being drawn, or the last finished one) as
    // A R G B rows from the top, alpha forced opaque.
    bool ReadPixels(std::vector<uint32_t>& argb, int& width, int& height);

    // Draw calls issued since BeginFrame (or Init).
    int DrawCalls() const { return drawCalls_; }

private:
    bool EnsureTarget(int width, int height);
    void ApplyState();

    bool ready_ = false;
    bool useFbo_ = false;
    unsigned fbo_ = 0, fboTex_ = 0;
    int width_ = 0, height_ = 0;
    unsigned white_ = 0;

    std::vector<Vertex> verts_;
    unsigned batchTex_ = 0;
    int blend_ = 1;
    bool clipOn_ = false;
    int clip_[4] = {0, 0, 0, 0};
    int drawCalls_ = 0;
};

}  // namespace sdlbackend

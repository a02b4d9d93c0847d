/*
 * Carries out the 2D drawing calls by turning rectangles, circles, triangles and quads into Engine
 * library line, triangle and quad calls through g_engine. Quads and triangles with a negative
 * handle are drawn untextured in the current draw colour, and others are drawn with their texture
 * and per-vertex coordinates. BuildBorderQuads cuts a framed image into up to nine pieces through
 * PieceBuilder, which stretches or tiles each piece and appends its quads via AddQuad. The matrix
 * helpers move vertex positions only, leaving texture coordinates as they were.
 */
#include "eng/engGraphics.h"

#include <algorithm>
#include <cmath>

#include "eng/engGameApp.h"
#include "platform/engine/IEngine.h"

namespace {

// 2π as a float, used to get both the segment count and the angle step of DrawCircle.
constexpr float kTwoPi = 6.2831855f;

// Corners run from (x0, y0) to (x1, y0), (x1, y1) and (x0, y1), with u and v going from 0 to 1
// across them. The handle of -1 makes DrawQuad take the untextured path, so the coordinates go
// unused there.
engQuad UntexturedQuad(float x0, float y0, float x1, float y1)
{
    engQuad q;
    q.v[0] = {x0, y0, 0.0f, 0.0f};
    q.v[1] = {x1, y0, 1.0f, 0.0f};
    q.v[2] = {x1, y1, 1.0f, 1.0f};
    q.v[3] = {x0, y1, 0.0f, 1.0f};
    q.handle = -1;
    return q;
}

// Applies the first two rows of the matrix as an affine map and ignores the third row. For
// example, an identity with m[2] = 5 moves (3, 4) to (8, 4).
vec2<float> MapPoint(const Matrix3& m, float x, float y)
{
    return vec2<float>(m.m[0] * x + m.m[1] * y + m.m[2], m.m[3] * x + m.m[4] * y + m.m[5]);
}

// One piece of a framed image: the destination rectangle is filled with the
// source cell, stretched or tiled along the axes asked for. A tiled axis is
// stretched instead when its cell length is not positive (it could never
// fill the strip) or when it would take more than kMaxTiles tiles.
constexpr float kMaxTiles = 65536.0f;

// The length is tested for being finite so that a NaN or infinite strip is stretched. Example: a
// length of 100 with a cell of 16 gives 6.25 tiles, which is allowed and makes 7 quads.
bool CanTile(float length, float cell)
{
    return cell > 0.0f && std::isfinite(length) && length / cell <= kMaxTiles;
}

// Holds the graphics object, the texture size that AddQuad divides by and the output vector, so
// each Build call only names its rectangles.
struct PieceBuilder {
    engGraphics& g;
    vec2<float> textureSize;
    std::vector<engQuad>& out;

    // On a tiled axis each tile takes min(cell, remaining) of both the destination and the source,
    // so the last tile crops the source instead of squashing it. Example: a width of 40 with a
    // cell of 16 gives columns of 16, 16 and 8, with source widths to match. A stretched axis is a
    // single span that maps the whole cell onto the whole length.
    void Build(vec2<float> dest, vec2<float> destSize, vec2<float> src, vec2<float> srcSize, bool tileX,
               bool tileY)
    {
        tileX = tileX && CanTile(destSize.x, srcSize.x);
        tileY = tileY && CanTile(destSize.y, srcSize.y);
        float y = dest.y;
        float remainingH = destSize.y;
        // The do-while loops emit at least one quad even when the remaining length starts at zero
        // or below.
        do {
            const float rowH = tileY ? std::min(srcSize.y, remainingH) : destSize.y;
            const float rowSrcH = tileY ? rowH : srcSize.y;
            float x = dest.x;
            float remainingW = destSize.x;
            do {
                const float colW = tileX ? std::min(srcSize.x, remainingW) : destSize.x;
                const float colSrcW = tileX ? colW : srcSize.x;
                g.AddQuad(vec2<float>(x, y), vec2<float>(colW, rowH), src, vec2<float>(colSrcW, rowSrcH),
                          textureSize, out);
                x += colW;
                remainingW -= colW;
            } while (tileX && remainingW > 0.0f);
            y += rowH;
            remainingH -= rowH;
        } while (tileY && remainingH > 0.0f);
    }
};

}  // namespace

// A function-local static, so it is created once even if the first calls come from several threads
// at the same time.
engGraphics* engGraphics::Instance()
{
    static engGraphics* s_instance = new engGraphics();
    return s_instance;
}

void engGraphics::SetColor(const TBaseColor3<int>& color, int alpha)
{
    g_engine->SetDrawColor(color.r, color.g, color.b, alpha);
}

void engGraphics::SetColor(const TBaseColor<int>& color)
{
    g_engine->SetDrawColor(color.r, color.g, color.b, color.a);
}

TBaseColor<int> engGraphics::GetColor()
{
    // The array starts as opaque white, which is what comes back for any channel that GetDrawColor
    // leaves unwritten.
    uint8_t rgba[4] = {255, 255, 255, 255};
    g_engine->GetDrawColor(rgba);
    return TBaseColor<int>(rgba[0], rgba[1], rgba[2], rgba[3]);
}

vec2<int> engGraphics::GetScreenSize()
{
    // The running application's size comes first. Without an application, the Engine's video mode
    // is used, and with no engine the fields stay as the default-constructed mode holds them.
    if (engGameApp* app = engGameApp::Current()) {
        const int* size = app->GetScreenSize();
        return vec2<int>(size[0], size[1]);
    }
    EngineVideoMode mode;
    if (g_engine)
        g_engine->GetVideoMode(mode);
    return vec2<int>(mode.width, mode.height);
}

int engGraphics::GetFps()
{
    return g_engine ? g_engine->GetIntSetting(kIntFramesPerSecond) : 0;
}

void engGraphics::FillScreen()
{
    FillRect(GetScreenSize());
}

void engGraphics::FillRect(const vec2<int>& size)
{
    DrawQuad(UntexturedQuad(0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y)));
}

void engGraphics::DrawRect(float x, float y, float w, float h, bool filled)
{
    if (filled) {
        DrawQuad(UntexturedQuad(x, y, x + w, y + h));
        return;
    }
    // The outline goes from top-left to top-right, down the right side, back along the bottom and
    // up the left side.
    g_engine->DrawLine(x, y, x + w, y);
    g_engine->DrawLine(x + w, y, x + w, y + h);
    g_engine->DrawLine(x + w, y + h, x, y + h);
    g_engine->DrawLine(x, y + h, x, y);
}

void engGraphics::DrawLine(const vec2<float>& a, const vec2<float>& b)
{
    g_engine->DrawLine(a.x, a.y, b.x, b.y);
}

void engGraphics::DrawCircle(float cx, float cy, float r)
{
    // One segment per unit of circumference. Example: r = 10 gives 62.83, which becomes 62
    // segments of 2π/62 radians each.
    const float segments = r * kTwoPi;
    if (!(segments >= 1.0f))
        return;  // also NaN
    // The comparison is done in float before the cast, so a huge radius is capped at
    // kMaxCircleSegments instead of overflowing the int conversion.
    const int n = segments >= static_cast<float>(kMaxCircleSegments) ? kMaxCircleSegments
                                                                      : static_cast<int>(segments);
    const float step = kTwoPi / static_cast<float>(n);
    // The first point is at angle 0. The loop ends at i = n, which is angle 2π and brings the last
    // segment back to the start.
    float px = cx + r;
    float py = cy;
    for (int i = 1; i <= n; ++i) {
        const float angle = step * static_cast<float>(i);
        const float x = std::cos(angle) * r + cx;
        const float y = std::sin(angle) * r + cy;
        g_engine->DrawLine(px, py, x, y);
        px = x;
        py = y;
    }
}

void engGraphics::DrawTriangle(const engTriangle& t)
{
    const float x[3] = {t.v[0].x, t.v[1].x, t.v[2].x};
    const float y[3] = {t.v[0].y, t.v[1].y, t.v[2].y};
    // A negative handle means untextured, drawn with the current draw colour.
    if (t.handle < 0) {
        g_engine->DrawTriangle(x, y);
        return;
    }
    const float u[3] = {t.v[0].u, t.v[1].u, t.v[2].u};
    const float v[3] = {t.v[0].v, t.v[1].v, t.v[2].v};
    g_engine->DrawTriangleTextured(x, y, t.handle, u, v);
}

void engGraphics::DrawColoredTriangles(const engColoredTriangle* triangles, int count)
{
    // A null pointer or a count of zero or less draws nothing and leaves the draw colour
    // unchanged.
    for (int i = 0; triangles && i < count; ++i) {
        SetColor(triangles[i].color);
        DrawTriangle(triangles[i].triangle);
    }
}

void engGraphics::DrawColoredTriangles(const std::vector<engColoredTriangle>& triangles)
{
    DrawColoredTriangles(triangles.data(), static_cast<int>(triangles.size()));
}

void engGraphics::DrawQuad(const engQuad& q)
{
    const float x[4] = {q.v[0].x, q.v[1].x, q.v[2].x, q.v[3].x};
    const float y[4] = {q.v[0].y, q.v[1].y, q.v[2].y, q.v[3].y};
    if (q.handle < 0) {
        g_engine->DrawQuad(x, y);
        return;
    }
    const float u[4] = {q.v[0].u, q.v[1].u, q.v[2].u, q.v[3].u};
    const float v[4] = {q.v[0].v, q.v[1].v, q.v[2].v, q.v[3].v};
    g_engine->DrawQuadTextured(x, y, q.handle, u, v);
}

void engGraphics::DrawQuads(const engQuad* quads, int count)
{
    for (int i = 0; quads && i < count; ++i)
        DrawQuad(quads[i]);
}

void engGraphics::DrawQuads(const std::vector<engQuad>& quads)
{
    DrawQuads(quads.data(), static_cast<int>(quads.size()));
}

void engGraphics::AddQuad(const vec2<float>& destPos, const vec2<float>& destSize, const vec2<float>& srcPos,
                          const vec2<float>& srcSize, const vec2<float>& textureSize, std::vector<engQuad>& out)
{
    const float x0 = destPos.x, y0 = destPos.y;
    const float x1 = destPos.x + destSize.x, y1 = destPos.y + destSize.y;
    // Texture coordinates are the source pixels divided by the texture size. Example: a source x
    // of 16 on a 64-wide texture gives u0 = 0.25, and a width of 16 gives u1 = 0.5.
    const float u0 = srcPos.x / textureSize.x, v0 = srcPos.y / textureSize.y;
    const float u1 = (srcPos.x + srcSize.x) / textureSize.x, v1 = (srcPos.y + srcSize.y) / textureSize.y;
    engQuad q;
    q.v[0] = {x0, y0, u0, v0};
    q.v[1] = {x1, y0, u1, v0};
    q.v[2] = {x1, y1, u1, v1};
    q.v[3] = {x0, y1, u0, v1};
    q.handle = -1;
    out.push_back(q);
}

bool engGraphics::BuildBorderQuads(int imageHandle, const engBorderDesc& d, const vec2<float>& size,
                                   std::vector<engQuad>& out)
{
    int texW = 0, texH = 0;
    // The texture size is needed to turn pixels into u and v, so an unknown or empty texture stops
    // the call before anything is appended.
    if (!g_engine || !g_engine->TextureGetSize(imageHandle, texW, texH) || texW <= 0 || texH <= 0)
        return false;

    // The source is read as a 3x3 grid: columns of width L, CW and R, and rows of height T, CH and
    // B. The destination is W x H with its top-left at (hx, hy) = (-W/2, -H/2). spanW and spanH
    // are what the edges and centre must fill. Example: W = 100 with L = R = 10 gives spanW = 80,
    // running from x = -40 to 40.
    const float W = size.x, H = size.y;
    const float L = static_cast<float>(d.left), T = static_cast<float>(d.top);
    const float CW = static_cast<float>(d.centreWidth), CH = static_cast<float>(d.centreHeight);
    const float R = static_cast<float>(d.right), B = static_cast<float>(d.bottom);
    const float hx = -W * 0.5f, hy = -H * 0.5f;
    const float spanW = W - L - R, spanH = H - T - B;
    const bool top = (d.mask & engBorderDesc::kTop) != 0;
    const bool bottom = (d.mask & engBorderDesc::kBottom) != 0;
    const bool left = (d.mask & engBorderDesc::kLeft) != 0;
    const bool right = (d.mask & engBorderDesc::kRight) != 0;
    const bool centre = (d.mask & engBorderDesc::kCentre) != 0;
    // A scale of 0 selects tiling for the edges and centre, while any other value stretches them.
    // Corners are always drawn at their own size.
    const bool tile = d.scale == 0;

    PieceBuilder p{*this, vec2<float>(static_cast<float>(texW), static_cast<float>(texH)), out};
    using V = vec2<float>;
    // 1-3: the top row.
    if (top || left)
        p.Build(V(hx, hy), V(L, T), V(0, 0), V(L, T), false, false);
    // A span of zero or less leaves out the whole middle column or row, so the corners then meet
    // or overlap.
    if (top && spanW > 0.0f)
        p.Build(V(hx + L, hy), V(spanW, T), V(L, 0), V(CW, T), tile, false);
    if (top || right)
        p.Build(V(hx + W - R, hy), V(R, T), V(L + CW, 0), V(R, T), false, false);
    // 4-6: the middle row.
    if (left && spanH > 0.0f)
        p.Build(V(hx, hy + T), V(L, spanH), V(0, T), V(L, CH), false, tile);
    if (centre && spanW > 0.0f && spanH > 0.0f)
        p.Build(V(hx + L, hy + T), V(spanW, spanH), V(L, T), V(CW, CH), tile, tile);
    if (right && spanH > 0.0f)
        p.Build(V(hx + W - R, hy + T), V(R, spanH), V(L + CW, T), V(R, CH), false, tile);
    // 7-9: the bottom row. Every corner comes with either of its two edges.
    if (bottom || left)
        p.Build(V(hx, hy + H - B), V(L, B), V(0, T + CH), V(L, B), false, false);
    if (bottom && spanW > 0.0f)
        p.Build(V(hx + L, hy + H - B), V(spanW, B), V(L, T + CH), V(CW, B), tile, false);
    if (bottom || right)
        p.Build(V(hx + W - R, hy + H - B), V(R, B), V(L + CW, T + CH), V(R, B), false, false);
    return true;
}

void engGraphics::TransformTriangle(engTriangle& t, const Matrix3& m)
{
    // Only x and y are mapped; u and v stay as they were.
    for (engVertex& v : t.v) {
        const vec2<float> p = MapPoint(m, v.x, v.y);
        v.x = p.x;
        v.y = p.y;
    }
}

void engGraphics::TransformQuad(engQuad& q, const Matrix3& m)
{
    for (engVertex& v : q.v) {
        const vec2<float> p = MapPoint(m, v.x, v.y);
        v.x = p.x;
        v.y = p.y;
    }
}

vec2<float> engGraphics::GetQuadCentre(const engQuad& q)
{
    // The average of the four corners, which is the centre of any parallelogram quad.
    return vec2<float>((q.v[0].x + q.v[1].x + q.v[2].x + q.v[3].x) * 0.25f,
                       (q.v[0].y + q.v[1].y + q.v[2].y + q.v[3].y) * 0.25f);
}

TBaseColor<int> ModulateWithDrawColor(const TBaseColor<int>& color)
{
    // Reads the Engine's current draw colour at call time, so the result depends on the last
    // SetColor.
    return TBaseColor<int>::Modulate(color, engGraphics::Instance()->GetColor());
}

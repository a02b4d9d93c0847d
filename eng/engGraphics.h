// The stateless 2D drawing operations: every drawing path of the program
// reaches the Engine library's renderer through these. The draw colour is
// the Engine library's state: each primitive uses the colour set last.
#pragma once

#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"
#include "eng/engMatrix.h"
#include "eng/engQuad.h"

class engGraphics {
public:
    // Created on first use, never destroyed.
    static engGraphics* Instance();

    void SetColor(const TBaseColor3<int>& color, int alpha);
    void SetColor(const TBaseColor<int>& color);
    TBaseColor<int> GetColor();
    // The application's current size.
    vec2<int> GetScreenSize();
    // Frames per second as the Engine library counts them; 0 without it.
    int GetFps();

    void FillScreen();
    // An untextured quad from the origin to (w, h).
    void FillRect(const vec2<int>& size);
    // Filled: an untextured quad; otherwise four lines clockwise from (x, y).
    void DrawRect(float x, float y, float w, float h, bool filled);
    void DrawLine(const vec2<float>& a, const vec2<float>& b);
    // An outline of int(r * 2 pi) segments; nothing when that is below 1.
    void DrawCircle(float cx, float cy, float r);
    void DrawTriangle(const engTriangle& triangle);
    // Sets each element's colour before it; the colour stays at the last one.
    void DrawColoredTriangles(const engColoredTriangle* triangles, int count);
    void DrawColoredTriangles(const std::vector<engColoredTriangle>& triangles);
    void DrawQuad(const engQuad& quad);
    void DrawQuads(const engQuad* quads, int count);
    void DrawQuads(const std::vector<engQuad>& quads);

    // Appends the quads of a framed image of the given size centred on the
    // origin (handles -1; the caller puts its image's in). False, and
    // nothing appended, when the image's size is unknown. The output is not
    // cleared.
    bool BuildBorderQuads(int imageHandle, const engBorderDesc& desc, const vec2<float>& size,
                          std::vector<engQuad>& out);
    // Appends one quad from destination position to position + size, with
    // texture coordinates over the source rectangle divided by the texture
    // size; handle -1.
    void AddQuad(const vec2<float>& destPos, const vec2<float>& destSize, const vec2<float>& srcPos,
                 const vec2<float>& srcSize, const vec2<float>& textureSize, std::vector<engQuad>& out);

    // Vertex positions mapped through the affine part of the matrix.
    static void TransformTriangle(engTriangle& triangle, const Matrix3& matrix);
    static void TransformQuad(engQuad& quad, const Matrix3& matrix);
    static vec2<float> GetQuadCentre(const engQuad& quad);

    // Longest circle outline drawn, in segments.
    static constexpr int kMaxCircleSegments = 65536;

private:
    engGraphics() = default;
};

// The colour multiplied channel by channel with the current draw colour.
TBaseColor<int> ModulateWithDrawColor(const TBaseColor<int>& color);

// The records of batched 2D drawing: vertices, triangles and quads with an
// Engine library texture handle (negative: untextured), and the description
// of a framed image cut into nine pieces.
#pragma once

#include <cstdint>

#include "core/Color.h"

struct engVertex {
    float x = 0.0f, y = 0.0f;  // screen pixels, y grows downwards
    float u = 0.0f, v = 0.0f;  // 0..1 across the whole image
};

struct engTriangle {
    engVertex v[3];
    int32_t handle = -1;
};

struct engColoredTriangle {
    engTriangle triangle;
    TBaseColor<int> color = TBaseColor<int>::White();
};

// Corners as the builders store them: left-top, right-top, right-bottom,
// left-bottom.
struct engQuad {
    engVertex v[4];
    int32_t handle = -1;
};

// A framed image: the source is cut into a 3 x 3 grid of columns left,
// centreWidth, right and rows top, centreHeight, bottom (pixels).
struct engBorderDesc {
    enum Piece : uint8_t {
        kTop = 1,
        kBottom = 2,
        kLeft = 4,
        kRight = 8,
        kCentre = 16,
        kAll = 31,
    };
    uint8_t mask = kAll;
    int32_t scale = 0;  // 0: tile the edges and the centre; else stretch each as one piece
    int32_t left = 0;
    int32_t top = 0;
    int32_t centreWidth = 0;
    int32_t centreHeight = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Quad mapping shared by the editor tools and the framework's drawables
// (particles, image holders, effects): a quad through a 2x3 affine matrix.
// Header only, so that the framework can use it without linking the editor.
#pragma once

#include "eng/engQuad.h"

// Maps the four vertex positions of src through m (x' = m0 x + m1 y + m2,
// y' = m3 x + m4 y + m5) into out, copies the texture coordinates and the
// image handle, and returns out. out may be src itself.
inline engQuad& MapQuadAffine(engQuad& out, const float m[6], const engQuad& src)
{
    for (int i = 0; i < 4; ++i) {
        const float x = src.v[i].x;
        const float y = src.v[i].y;
        out.v[i].x = m[0] * x + m[1] * y + m[2];
        out.v[i].y = m[3] * x + m[4] * y + m[5];
        out.v[i].u = src.v[i].u;
        out.v[i].v = src.v[i].v;
    }
    out.handle = src.handle;
    return out;
}

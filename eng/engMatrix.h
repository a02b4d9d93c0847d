// The 3x3 float matrix of the 2D transforms: element (row r, column c) at
// index 3r + c; points are column vectors (x, y, 1), so the translation sits
// at indices 2 and 5.
#pragma once

#include "core/Geometry.h"

struct Matrix3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    static Matrix3 Identity() { return Matrix3(); }
    static Matrix3 Translation(const vec2<float>& t)
    {
        Matrix3 r;
        r.m[2] = t.x;
        r.m[5] = t.y;
        return r;
    }

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
    float At(int row, int column) const { return m[row * 3 + column]; }

    // this := other x this, every element from the old values.
    void Multiply(const Matrix3& other)
    {
        float r[9];
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                float sum = 0.0f;
                for (int k = 0; k < 3; ++k)
                    sum += other.m[row * 3 + k] * m[k * 3 + col];
                r[row * 3 + col] = sum;
            }
        }
        for (int i = 0; i < 9; ++i)
            m[i] = r[i];
    }

    // (m0 x + m1 y + m2, m3 x + m4 y + m5).
    vec2<float> Transform(const vec2<float>& p) const
    {
        return vec2<float>(m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]);
    }

    bool operator==(const Matrix3& o) const
    {
        for (int i = 0; i < 9; ++i) {
            if (m[i] != o.m[i])
                return false;
        }
        return true;
    }
};

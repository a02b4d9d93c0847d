// An oriented box: a rectangle turned and scaled by a transform, with its
// world edges and axis-aligned bounds, for hit tests. Coordinates are screen
// units with y growing downwards.
#pragma once

#include "core/Geometry.h"
#include "eng/engMatrix.h"

class engTransform;

class engOBB {
public:
    struct Edge {
        vec2<float> start{0.0f, 0.0f};
        vec2<float> end{0.0f, 0.0f};
    };
    struct Rect {
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    };
    // Where a point lies against an edge from s to e, in the order tested.
    enum PointClass { kLeft, kRight, kBehind, kBeyond, kAtStart, kAtEnd, kBetween };

    engOBB() = default;
    virtual ~engOBB() = default;

    virtual void SetSize(float w, float h);
    // The box of that size unturned on the origin; the edges keep their old
    // values until the box is next built from a transform.
    virtual void SetSize(const vec2<float>& size);
    virtual void SetFromTransform(const engTransform& transform);
    virtual void SetFromMatrix(const Matrix3& matrix);
    // The four edges as lines in the current draw colour, each end first
    // mapped through the matrix.
    virtual void DrawTransformed(const Matrix3& matrix);
    virtual void Draw();
    // Separating-axis test; touching boxes intersect.
    virtual bool Intersects(const engOBB& other) const;
    // Touching counts.
    virtual bool OverlapsBounds(float x, float y, float w, float h) const;
    // Strictly inside: points on an edge are outside.
    virtual bool Contains(const vec2<float>& p) const;
    virtual bool Contains(float x, float y) const;
    virtual bool Contains(int32_t x, int32_t y) const;

    virtual const vec2<float>& GetSize() const { return m_size; }
    virtual const vec2<float>& GetCenter() const { return m_centre; }
    virtual const vec2<float>& GetAxisY() const { return m_axisY; }
    virtual const vec2<float>& GetAxisX() const { return m_axisX; }
    virtual float GetAngle() const { return m_angle; }
    virtual const vec2<float>& GetScale() const { return m_scale; }
    virtual const vec2<float>& GetBoundsSize() const { return m_boundsSize; }
    // The edge at index modulo 4.
    virtual const Edge& GetEdge(int32_t index) const;
    virtual const Rect& GetBounds() const { return m_bounds; }

    const vec2<float>& GetCorner(int index) const { return m_corners[index & 3]; }
    static PointClass Classify(const vec2<float>& p, const vec2<float>& s, const vec2<float>& e);

private:
    void BuildWorld(const Matrix3& m);

    vec2<float> m_size{0.0f, 0.0f};
    vec2<float> m_boundsSize{0.0f, 0.0f};
    vec2<float> m_centre{0.0f, 0.0f};
    vec2<float> m_scale{0.0f, 0.0f};
    vec2<float> m_axisY{0.0f, 0.0f};
    vec2<float> m_axisX{0.0f, 0.0f};
    float m_angle = 0.0f;
    vec2<float> m_corners[4];
    Edge m_edges[4];
    Rect m_bounds;
};

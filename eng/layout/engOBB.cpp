/*
 * Builds an oriented box from a size and a transform or matrix, and answers hit tests on it.
 * SetSize places local corners around the origin. SetFromTransform or SetFromMatrix then maps
 * those corners to world edges, a bounds rectangle and the centre, axes, angle and scale, so
 * SetSize has to come first. Contains and Draw read the world edges, OverlapsBounds reads the
 * bounds rectangle, and Intersects recomputes the axes from the angle, scale and size.
 */
#include "eng/layout/engOBB.h"

#include <algorithm>
#include <cmath>

#include "eng/layout/engTransform.h"
#include "platform/engine/IEngine.h"

namespace {

float Dot(const vec2<float>& a, const vec2<float>& b)
{
    return a.x * b.x + a.y * b.y;
}

// The side of the line s -> e: above 0 left, below 0 right.
float Side(const vec2<float>& p, const vec2<float>& s, const vec2<float>& e)
{
    return (p.y - s.y) * (e.x - s.x) - (e.y - s.y) * (p.x - s.x);
}

}  // namespace

void engOBB::SetSize(float w, float h)
{
    SetSize(vec2<float>(w, h));
}

void engOBB::SetSize(const vec2<float>& size)
{
    m_size = size;
    m_centre = vec2<float>(0.0f, 0.0f);
    m_angle = 0.0f;
    m_scale = vec2<float>(1.0f, 1.0f);
    m_axisY = vec2<float>(0.0f, 1.0f);
    m_axisX = vec2<float>(1.0f, 0.0f);
    // Corners run top-left, top-right, bottom-right, bottom-left with y pointing down. In this
    // order the inside is where Side is positive for every edge, which Contains relies on.
    const float hw = size.x * 0.5f, hh = size.y * 0.5f;
    m_corners[0] = vec2<float>(-hw, -hh);
    m_corners[1] = vec2<float>(hw, -hh);
    m_corners[2] = vec2<float>(hw, hh);
    m_corners[3] = vec2<float>(-hw, hh);
    m_boundsSize = size;
    m_bounds = Rect{-hw, -hh, size.x, size.y};
}

void engOBB::BuildWorld(const Matrix3& m)
{
    vec2<float> world[4];
    for (int i = 0; i < 4; ++i)
        world[i] = m.Transform(m_corners[i]);
    for (int i = 0; i < 4; ++i) {
        m_edges[i].start = world[i];
        // The & 3 wraps the last corner back to the first, closing the outline.
        m_edges[i].end = world[(i + 1) & 3];
    }
    float minX = world[0].x, maxX = world[0].x, minY = world[0].y, maxY = world[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, world[i].x);
        maxX = std::max(maxX, world[i].x);
        minY = std::min(minY, world[i].y);
        maxY = std::max(maxY, world[i].y);
    }
    // Only the extent is taken here. Callers centre the rectangle on the mapped origin, because
    // the corners are symmetric about it.
    m_boundsSize = vec2<float>(maxX - minX, maxY - minY);
}

void engOBB::SetFromTransform(const engTransform& transform)
{
    const Matrix3& m = transform.GetMatrix();
    BuildWorld(m);
    m_centre = transform.GetPosition();
    m_angle = transform.GetAngle();
    m_scale = transform.GetScale();
    m_axisY = m.Transform(vec2<float>(0.0f, 1.0f)) - m_centre;
    m_axisX = m.Transform(vec2<float>(1.0f, 0.0f)) - m_centre;
    m_bounds = Rect{m_centre.x - m_boundsSize.x * 0.5f, m_centre.y - m_boundsSize.y * 0.5f, m_boundsSize.x,
                    m_boundsSize.y};
}

void engOBB::SetFromMatrix(const Matrix3& m)
{
    BuildWorld(m);
    m_centre = m.Transform(vec2<float>(0.0f, 0.0f));
    m_axisY = m.Transform(vec2<float>(0.0f, 1.0f)) - m_centre;
    m_axisX = m.Transform(vec2<float>(1.0f, 0.0f)) - m_centre;
    m_scale = vec2<float>(m_axisX.Length(), m_axisY.Length());
    if (m_scale.x > 0.0f) {
        // The clamp stops rounding from pushing the ratio past ±1, where acos has no result.
        const float c = std::clamp(m_axisX.x / m_scale.x, -1.0f, 1.0f);
        m_angle = std::acos(c) * 57.29578f;
        // acos gives only 0 to 180, and an x axis pointing down the screen lies past 180. Example:
        // axis (0, 2) gives scale 2 and 90, which becomes 270; axis (0, -2) stays at 90.
        if (m_axisX.y > 0.0f)
            m_angle = 360.0f - m_angle;
    } else {
        m_angle = 0.0f;  // a collapsed x axis has no direction
    }
    m_bounds = Rect{m_centre.x - m_boundsSize.x * 0.5f, m_centre.y - m_boundsSize.y * 0.5f, m_boundsSize.x,
                    m_boundsSize.y};
}

void engOBB::DrawTransformed(const Matrix3& matrix)
{
    for (const Edge& e : m_edges) {
        const vec2<float> a = matrix.Transform(e.start);
        const vec2<float> b = matrix.Transform(e.end);
        g_engine->DrawLine(a.x, a.y, b.x, b.y);
    }
}

void engOBB::Draw()
{
    for (const Edge& e : m_edges)
        g_engine->DrawLine(e.start.x, e.start.y, e.end.x, e.end.y);
}

bool engOBB::Intersects(const engOBB& other) const
{
    const float a = m_angle * engTransform::kDegToRad;
    const float b = other.m_angle * engTransform::kDegToRad;
    // Unit images of the local x and y axes (see the transform's matrix).
    const vec2<float> axesA[2] = {vec2<float>(std::cos(a), -std::sin(a)), vec2<float>(std::sin(a), std::cos(a))};
    const vec2<float> axesB[2] = {vec2<float>(std::cos(b), -std::sin(b)), vec2<float>(std::sin(b), std::cos(b))};
    const vec2<float> halfA(std::fabs(m_scale.x * m_size.x) * 0.5f, std::fabs(m_scale.y * m_size.y) * 0.5f);
    const vec2<float> halfB(std::fabs(other.m_scale.x * other.m_size.x) * 0.5f,
                            std::fabs(other.m_scale.y * other.m_size.y) * 0.5f);
    const vec2<float> offset = other.m_centre - m_centre;
    const vec2<float>* candidates[4] = {&axesA[0], &axesA[1], &axesB[0], &axesB[1]};
    // Along each candidate axis, the distance between the centres is compared with the sum of both
    // boxes' projected half extents. Example: two unturned 10 by 10 boxes of scale 1 whose centres
    // are 12 apart on x give 12 against 5 + 5, so they are separate. At 10 apart they touch and so
    // intersect.
    for (const vec2<float>* n : candidates) {
        const float distance = std::fabs(Dot(offset, *n));
        const float ra = halfA.x * std::fabs(Dot(axesA[0], *n)) + halfA.y * std::fabs(Dot(axesA[1], *n));
        const float rb = halfB.x * std::fabs(Dot(axesB[0], *n)) + halfB.y * std::fabs(Dot(axesB[1], *n));
        if (distance > ra + rb)
            return false;
    }
    return true;
}

bool engOBB::OverlapsBounds(float x, float y, float w, float h) const
{
    return x + w >= m_bounds.x && m_bounds.x + m_bounds.w >= x && y + h >= m_bounds.y &&
           m_bounds.y + m_bounds.h >= y;
}

bool engOBB::Contains(const vec2<float>& p) const
{
    for (const Edge& e : m_edges) {
        // The negated test also rejects a NaN side; a box of zero size has no inside, since every
        // side is 0.
        if (!(Side(p, e.start, e.end) > 0.0f))
            return false;
    }
    return true;
}

bool engOBB::Contains(float x, float y) const
{
    return Contains(vec2<float>(x, y));
}

bool engOBB::Contains(int32_t x, int32_t y) const
{
    return Contains(vec2<float>(static_cast<float>(x), static_cast<float>(y)));
}

const engOBB::Edge& engOBB::GetEdge(int32_t index) const
{
    // Adding 4 before the second modulo makes negative indices wrap: -1 stays -1 after the first
    // modulo, then becomes 3.
    return m_edges[((index % 4) + 4) % 4];
}

engOBB::PointClass engOBB::Classify(const vec2<float>& p, const vec2<float>& s, const vec2<float>& e)
{
    const float side = Side(p, s, e);
    if (side > 0.0f)
        return kLeft;
    if (side < 0.0f)
        return kRight;
    // A point on the line whose offset from s points against the edge, in x or in y, lies behind
    // s. Example with s (0, 0) and e (2, 0): (-1, 0) is behind, (3, 0) is beyond and (1, 0) is
    // between.
    if ((p.x - s.x) * (e.x - s.x) < 0.0f || (e.y - s.y) * (p.y - s.y) < 0.0f)
        return kBehind;
    if ((p - s).LengthSquared() > (e - s).LengthSquared())
        return kBeyond;
    if (p == s)
        return kAtStart;
    if (p == e)
        return kAtEnd;
    return kBetween;
}

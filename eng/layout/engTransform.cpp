/*
 * Keeps a position, an angle and a scale. Each setter checks or normalises its value, marks the
 * matrix stale and calls its change hook. GetMatrix rebuilds the full matrix lazily through
 * mutable members, while the rotation-only matrix is rebuilt at once whenever the angle changes.
 */
#include "eng/layout/engTransform.h"

#include <cmath>

engTransform::engTransform(const vec2<float>& position, float angle, const vec2<float>& scale)
    : m_position(position), m_angle(angle), m_scale(scale)
{
    // The constructor stores the angle and scale without the setters' checks.
    BuildRotation();
}

void engTransform::BuildRotation()
{
    const float a = m_angle * kDegToRad;
    const float c = std::cos(a);
    const float s = std::sin(a);
    m_rotation = Matrix3();
    m_rotation.m[0] = c;
    m_rotation.m[1] = s;
    m_rotation.m[3] = -s;
    m_rotation.m[4] = c;
}

bool engTransform::SetPosition(const vec2<float>& position)
{
    if (position == m_position)
        return false;
    m_position = position;
    m_dirty = true;
    OnPositionChanged();
    return true;
}

bool engTransform::SetAngle(float degrees)
{
    if (!std::isfinite(degrees))
        return false;
    // fmod keeps the sign of its input: -90 gives -90, which is lifted to 270.
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f)
        a += 360.0f;
    if (a >= 360.0f)  // a tiny negative angle plus 360 can round up to 360
        a = 0.0f;
    if (a == m_angle)
        return false;
    m_angle = a;
    m_dirty = true;
    BuildRotation();
    OnAngleChanged();
    return true;
}

bool engTransform::SetScale(const vec2<float>& scale)
{
    // The negated comparisons also refuse NaN components.
    if (!(scale.x > 0.0f) || !(scale.y > 0.0f))
        return false;
    if (scale == m_scale)
        return false;
    m_scale = scale;
    m_dirty = true;
    OnScaleChanged();
    return true;
}

const Matrix3& engTransform::GetMatrix() const
{
    if (m_dirty) {
        const float a = m_angle * kDegToRad;
        const float c = std::cos(a);
        const float s = std::sin(a);
        Matrix3& m = m_matrix;
        m.m[0] = m_scale.x * c;
        m.m[1] = m_scale.y * s;
        m.m[2] = m_position.x;
        m.m[3] = -m_scale.x * s;
        m.m[4] = m_scale.y * c;
        m.m[5] = m_position.y;
        // The last row stays 0, 0, 1, which keeps the matrix affine.
        m.m[6] = 0.0f;
        m.m[7] = 0.0f;
        m.m[8] = 1.0f;
        m_dirty = false;
    }
    return m_matrix;
}

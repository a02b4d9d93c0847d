// A 2D transform of position, angle in degrees and per-axis scale, with a
// cached matrix: scale first, then the turn, then the translation. With y
// pointing down the screen a positive angle turns the x axis towards the top.
#pragma once

#include "core/Geometry.h"
#include "eng/engMatrix.h"

class engTransform {
public:
    engTransform() = default;
    engTransform(const vec2<float>& position, float angle, const vec2<float>& scale);
    virtual ~engTransform() = default;
    engTransform(const engTransform&) = default;
    engTransform& operator=(const engTransform&) = default;

    // Each setter compares first and answers false for an unchanged value.
    virtual bool SetPosition(const vec2<float>& position);
    // Kept in [0, 360); a value that is not finite is refused.
    virtual bool SetAngle(float degrees);
    // Both components must be above 0.
    virtual bool SetScale(const vec2<float>& scale);
    virtual void OnPositionChanged() {}
    virtual void OnAngleChanged() {}
    virtual void OnScaleChanged() {}

    // The full matrix, rebuilt first when a value changed.
    const Matrix3& GetMatrix() const;
    const Matrix3& GetRotation() const { return m_rotation; }
    const vec2<float>& GetPosition() const { return m_position; }
    float GetAngle() const { return m_angle; }
    const vec2<float>& GetScale() const { return m_scale; }
    bool IsDirty() const { return m_dirty; }

    static constexpr float kDegToRad = 0.017453292f;

private:
    void BuildRotation();

    vec2<float> m_position{0.0f, 0.0f};
    float m_angle = 0.0f;
    vec2<float> m_scale{1.0f, 1.0f};
    Matrix3 m_rotation;
    mutable Matrix3 m_matrix;
    mutable bool m_dirty = true;
};

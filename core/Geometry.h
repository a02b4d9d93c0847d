// Positions and small math: vec2 for world cells (int) and points (float),
// the float sign, truncation to int and the table sine in degrees.
#pragma once

#include <cmath>
#include <type_traits>

template <class T>
struct vec2 {
    T x{};
    T y{};

    constexpr vec2() = default;
    constexpr vec2(T x_, T y_) : x(x_), y(y_) {}
    // Rounds each component to the nearest integer as floor(v + 0.5), so 2.5
    // gives 3 and -2.5 gives -2.
    template <class U = T, class = std::enable_if_t<std::is_integral_v<U>>>
    explicit vec2(const vec2<float>& v)
        : x(static_cast<T>(std::floor(v.x + 0.5f))), y(static_cast<T>(std::floor(v.y + 0.5f)))
    {
    }

    static const vec2& Zero()
    {
        static const vec2 zero{};
        return zero;
    }
    bool IsZero() const { return x == Zero().x && y == Zero().y; }

    bool operator==(const vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const vec2& o) const { return !(*this == o); }

    vec2 operator+(const vec2& o) const { return vec2(x + o.x, y + o.y); }
    vec2 operator-(const vec2& o) const { return vec2(x - o.x, y - o.y); }
    vec2 operator-() const { return vec2(-x, -y); }
    vec2 operator*(T s) const { return vec2(x * s, y * s); }
    vec2 operator/(T s) const { return vec2(x / s, y / s); }
    vec2& operator+=(const vec2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    vec2& operator-=(const vec2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    vec2& operator*=(T s)
    {
        x *= s;
        y *= s;
        return *this;
    }

    T LengthSquared() const { return x * x + y * y; }
    float Length() const { return std::sqrt(static_cast<float>(LengthSquared())); }
};

using vec2i = vec2<int>;
using vec2f = vec2<float>;

// 1 for a positive value, -1 for a negative one, 0 for zero and NaN.
float Sign(float value);

// Toward zero; NaN gives 0 and values beyond the int range are held at
// its ends (the lowest end is -2147483647).
inline int TruncateToInt(float v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483520.0f)
        return 2147483647;
    if (v <= -2147483520.0f)
        return -2147483647;
    return static_cast<int>(v);
}

// Sine of an angle in degrees from two small tables: sin(10c + r) taken as
// sin 10c * cos(whole degrees of r) + cos 10c * r in radians. Close to the
// true sine but not exact (just under 90 it gives about 1.003).
float SinDeg(float degrees);

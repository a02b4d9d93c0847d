// Colours of three or four channels, as integers 0..255 or floats 0..1.
// The constructors store what they are given; Clamp limits the channels.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/Geometry.h"

template <class T>
class TBaseColor3;

template <class T>
class TBaseColor {
public:
    T r{}, g{}, b{}, a{};

    TBaseColor() = default;
    TBaseColor(T r_, T g_, T b_, T a_) : r(r_), g(g_), b(b_), a(a_) {}
    TBaseColor(const TBaseColor&) = default;
    TBaseColor& operator=(const TBaseColor& o)
    {
        r = o.r;
        g = o.g;
        b = o.b;
        a = o.a;
        return *this;
    }
    virtual ~TBaseColor() = default;

    // Packed 0xAARRGGBB.
    template <class U = T, class = std::enable_if_t<std::is_same_v<U, int>>>
    explicit TBaseColor(uint32_t argb)
        : r(static_cast<int>((argb >> 16) & 0xff)),
          g(static_cast<int>((argb >> 8) & 0xff)),
          b(static_cast<int>(argb & 0xff)),
          a(static_cast<int>(argb >> 24))
    {
    }
    // Three channels and an opaque alpha (255, or 1 for floats).
    explicit TBaseColor(const TBaseColor3<T>& c) : r(c.r), g(c.g), b(c.b), a(Opaque()) {}
    // The other representation: float -> int multiplies by 255, truncates
    // and clamps; int -> float multiplies by 1/255 and clamps.
    template <class U, class = std::enable_if_t<!std::is_same_v<U, T>>>
    explicit TBaseColor(const TBaseColor<U>& o)
    {
        if constexpr (std::is_same_v<T, int>) {
            r = TruncateToInt(o.r * 255.0f);
            g = TruncateToInt(o.g * 255.0f);
            b = TruncateToInt(o.b * 255.0f);
            a = TruncateToInt(o.a * 255.0f);
        } else {
            r = static_cast<T>(o.r * 0.003921569f);
            g = static_cast<T>(o.g * 0.003921569f);
            b = static_cast<T>(o.b * 0.003921569f);
            a = static_cast<T>(o.a * 0.003921569f);
        }
        Clamp();
    }

    static T Opaque() { return std::is_same_v<T, int> ? T(255) : T(1); }
    static TBaseColor White() { return TBaseColor(Opaque(), Opaque(), Opaque(), Opaque()); }

    // Each channel limited to 0..255 (int) or 0..1 (float).
    virtual void Clamp()
    {
        r = Limit(r);
        g = Limit(g);
        b = Limit(b);
        a = Limit(a);
    }

    // Channel-wise a * b / 255 in integer arithmetic (truncating).
    template <class U = T, class = std::enable_if_t<std::is_same_v<U, int>>>
    static TBaseColor Modulate(const TBaseColor& x, const TBaseColor& y)
    {
        return TBaseColor(x.r * y.r / 255, x.g * y.g / 255, x.b * y.b / 255, x.a * y.a / 255);
    }

    bool operator==(const TBaseColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const TBaseColor& o) const { return !(*this == o); }

    // 0xAARRGGBB of an integer colour (channels taken modulo 256).
    template <class U = T, class = std::enable_if_t<std::is_same_v<U, int>>>
    uint32_t ToArgb() const
    {
        return (static_cast<uint32_t>(a & 0xff) << 24) | (static_cast<uint32_t>(r & 0xff) << 16) |
               (static_cast<uint32_t>(g & 0xff) << 8) | static_cast<uint32_t>(b & 0xff);
    }

protected:
    static T Limit(T v)
    {
        // Comparisons written so that a NaN channel becomes the lower bound.
        if (!(v > T(0)))
            return T(0);
        if (v > Opaque())
            return Opaque();
        return v;
    }
};

template <class T>
class TBaseColor3 {
public:
    T r{}, g{}, b{};

    TBaseColor3() = default;
    TBaseColor3(T r_, T g_, T b_) : r(r_), g(g_), b(b_) {}
    TBaseColor3(const TBaseColor3&) = default;
    TBaseColor3& operator=(const TBaseColor3& o)
    {
        r = o.r;
        g = o.g;
        b = o.b;
        return *this;
    }
    virtual ~TBaseColor3() = default;

    virtual void Clamp()
    {
        r = Limit(r);
        g = Limit(g);
        b = Limit(b);
    }
    // All three channels equal those of the zero colour; NaN never does.
    virtual bool IsZero() const { return r == T(0) && g == T(0) && b == T(0); }

    bool operator==(const TBaseColor3& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const TBaseColor3& o) const { return !(*this == o); }

protected:
    static T Limit(T v)
    {
        const T top = std::is_same_v<T, int> ? T(255) : T(1);
        if (!(v > T(0)))
            return T(0);
        if (v > top)
            return top;
        return v;
    }
};


#include "core/Geometry.h"

#include <cstdint>

namespace {

struct SineTables {
    float sin10[10];  // sin(10k degrees)
    float cos1[10];   // cos(k degrees)
    SineTables()
    {
        const double toRad = 3.14159265358979323846 / 180.0;
        for (int k = 0; k < 10; ++k) {
            sin10[k] = static_cast<float>(std::sin(10.0 * k * toRad));
            cos1[k] = static_cast<float>(std::cos(k * toRad));
        }
    }
};

const SineTables& Tables()
{
    static const SineTables tables;
    return tables;
}

}  // namespace

float Sign(float value)
{
    if (value > 0.0f)
        return 1.0f;
    if (value < 0.0f)
        return -1.0f;
    return 0.0f;
}

float SinDeg(float x)
{
    if (!std::isfinite(x))
        return x - x;  // NaN for NaN and the infinities
    // Reduce to [0, 360) (positive angles) or (0, 360] (negative ones). The
    // whole turns are counted in 64 bits so that large angles stay defined.
    int64_t n = static_cast<int64_t>(std::fabs(x) < 9.0e18f ? x : 0.0f);
    int64_t m = 360 * (n / 360);
    float a = x < 0.0f ? x + static_cast<float>(360 - m) : x - static_cast<float>(m);

    float s = 1.0f;
    if (a > 90.0f && a < 180.0f) {
        a = 180.0f - a;
    } else if (a >= 180.0f && a < 270.0f) {
        a = a - 180.0f;
        s = -1.0f;
    } else if (a >= 270.0f) {
        a = 360.0f - a;
        s = -1.0f;
    }

    int c = static_cast<int>(a * 0.1f);
    if (c < 0)
        c = 0;
    if (c > 9)
        c = 9;
    float r = a - 10.0f * static_cast<float>(c);
    int i = static_cast<int>(r);
    if (i < 0)
        i = 0;
    if (i > 9)
        i = 9;
    const SineTables& t = Tables();
    return s * (t.sin10[c] * t.cos1[i] + t.sin10[9 - c] * r * 0.017453292f);
}

/*
 * Finds property entries by id and turns the colour entry into integer RGB, using a truncation
 * that tolerates NaN and out-of-range doubles.
 */
#include "app/Properties.h"

namespace {

// Toward zero; NaN gives 0 and values beyond the int range are held at its ends.
int Truncate(double v)
{
    // NaN is the only value unequal to itself.
    if (!(v == v))
        return 0;
    // Out-of-range values are clamped before the cast, whose result would otherwise be undefined.
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace

const PropertyEntry* Properties::Find(int32_t id) const
{
    for (const PropertyEntry& e : m_entries) {
        if (e.id == id)
            return &e;
    }
    return nullptr;
}

TBaseColor3<int> Properties::GetColor() const
{
    const PropertyEntry* e = Find(kPropertyColor);
    if (e && e->kind == PropertyEntry::kKindNumbers)
        return TBaseColor3<int>(Truncate(e->values[0]), Truncate(e->values[1]), Truncate(e->values[2]));
    if (e && e->kind == PropertyEntry::kKindFloats) {
        // For example, 0.5 scales to 127.5 and truncates to 127.
        const float r = static_cast<float>(e->values[0]) * 255.0f;
        const float g = static_cast<float>(e->values[1]) * 255.0f;
        const float b = static_cast<float>(e->values[2]) * 255.0f;
        return TBaseColor3<int>(Truncate(r), Truncate(g), Truncate(b));
    }
    return TBaseColor3<int>(255, 255, 255);
}

// Axis-aligned box: a position, a size, its min and max corners and the
// anchor that places the box on its position (0.5, 0.5: centred).
#pragma once

#include <cstdint>

#include "core/Geometry.h"

struct BBox {
    vec2<float> position{0.0f, 0.0f};
    vec2<float> size{0.0f, 0.0f};
    vec2<float> min{0.0f, 0.0f};
    vec2<float> max{0.0f, 0.0f};
    vec2<float> anchor{0.5f, 0.5f};
    uint8_t valid = 0;

    BBox() = default;
    // A valid box of the given size on the origin, placed by the anchor.
    explicit BBox(const vec2<float>& boxSize) { Set(vec2<float>(0.0f, 0.0f), boxSize); }

    // Sets position and size and derives min and max from the anchor; the
    // box becomes valid.
    void Set(const vec2<float>& pos, const vec2<float>& boxSize)
    {
        position = pos;
        size = boxSize;
        min = vec2<float>(pos.x - boxSize.x * anchor.x, pos.y - boxSize.y * anchor.y);
        max = vec2<float>(min.x + boxSize.x, min.y + boxSize.y);
        valid = 1;
    }
    // Sets the corners directly; the position becomes the anchor point.
    void SetMinMax(const vec2<float>& lo, const vec2<float>& hi)
    {
        min = lo;
        max = hi;
        size = vec2<float>(hi.x - lo.x, hi.y - lo.y);
        position = vec2<float>(lo.x + size.x * anchor.x, lo.y + size.y * anchor.y);
        valid = 1;
    }
    bool IsValid() const { return valid != 0; }
    // Bounds included.
    bool Contains(const vec2<float>& p) const
    {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    // Touching counts as overlapping.
    bool Overlaps(const BBox& o) const
    {
        return !(o.min.x > max.x || min.x > o.max.x || o.min.y > max.y || min.y > o.max.y);
    }
};

// The water of the current world: each cell holds up to five filled
// sub-levels, kept as bits 0-4 of its water mask.
#pragma once

#include "core/Geometry.h"
#include "core/RefCount.h"

class Water : public ReferenceCount, public IInstance<Water> {
public:
    // The number of filled sub-levels of a cell, 0 to 5; 0 outside the grid
    // or without a world.
    int GetLevel(const vec2<int>& cell) const;
    // The cell holds at least n filled sub-levels (the lowest n bits of its
    // mask are set).
    bool HasLevel(const vec2<int>& cell, int n) const;
};

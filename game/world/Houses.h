// The world's rooms: closed areas with walls behind, found by the room
// search of the world model.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Geometry.h"
#include "core/RefCount.h"

class House : public ReferenceCount {
public:
    bool active = false;
    vec2<int> center;
    int32_t radius = 0;  // in cells
    // The bounding box of the room's cells, valid while boxSet.
    vec2<int> boxMin;
    vec2<int> boxMax;
    bool boxSet = false;
    std::vector<vec2<int>> cells;

    bool BoxContains(const vec2<int>& cell) const;
    bool HasCell(const vec2<int>& cell) const;
};

class Houses : public ReferenceCount {
public:
    std::vector<Ref<House>> houses;

    // The first active room whose cell list holds the cell, or null.
    House* FindActiveHouseWithCell(const vec2<int>& cell) const;
};

// A block definition: what the world's cells hold in front and behind.
// The block readers of the world model fill these from the block list; the
// fields here are the ones the shared grid searches read.
#pragma once

#include <cstdint>

#include "app/Properties.h"
#include "core/HashString.h"

class BlockType {
public:
    int32_t id = -1;
    HashStringBase<32> name;
    // The property set ("door", "ladder", "collide", ...).
    Properties properties;
    // Units can walk through the block (the "through" flag).
    uint8_t through = 0;
    // Units can stand on the block although it does not block them.
    uint8_t stayOn = 0;

    bool HasProperty(int32_t propertyId) const { return properties.Has(propertyId); }
};

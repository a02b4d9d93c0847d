#include "game/ai/PassRights.h"

#include "game/world/World.h"

bool PassRights::CanPass(const BlockType* type, const vec2<int>& from, const vec2<int>& to) const
{
    // A null block type is looked up at the target cell, but only while a world exists; null rules
    // are skipped.
    if (!type && g_world)
        type = g_world->GetBlockType(to.x, to.y);
    for (PassRightsItem* item : items) {
        if (item && item->MayPass(type, from, to))
            return true;
    }
    return false;
}

/*
 * Reads water from the current world's cells, where the low five bits of each water byte mark
 * filled sub-levels. The level is the count of set bits, while HasLevel asks that the lowest n
 * bits all be set.
 */
#include "game/worldgen/Water.h"

#include <bit>

#include "game/world/World.h"

namespace {

int MaskOf(const vec2<int>& cell)
{
    // With no current world, every cell reads as dry.
    if (!g_world)
        return 0;
    const WorldCell* c = g_world->GetCell(cell.x, cell.y);
    return c ? (c->water & 0x1f) : 0;
}

}  // namespace

int Water::GetLevel(const vec2<int>& cell) const
{
    // The bits are counted wherever they sit: mask 0b10110 gives level 3.
    return std::popcount(static_cast<unsigned>(MaskOf(cell)));
}

bool Water::HasLevel(const vec2<int>& cell, int n) const
{
    // n of 0 or less always holds, and n above 5 never does, because the mask has only five bits.
    if (n <= 0)
        return true;
    if (n > 5)
        return false;
    // n = 3 gives 0b111, so mask 0b10110 fails the test even though its level is 3, because bit 0
    // is clear.
    const int wanted = (1 << n) - 1;
    return (MaskOf(cell) & wanted) == wanted;
}

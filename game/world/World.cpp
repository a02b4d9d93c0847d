/*
 * Holds the level grid and the block table, and answers the movement questions the grid searches
 * ask. IsBlocked and CanPassBetween both reduce each cell to the bits of its closed sides through
 * SideBitsForEntry, then compare the sides facing the move in SidesRefuse. Light queries add the
 * static light tree's sum to a sum over the entity lights. Init must run before any cell is read,
 * and block types must be added before cells refer to their ids.
 */
#include "game/world/World.h"

World* g_world = nullptr;

World::World()
{
    houses = Ref<Houses>(new Houses);
    staticLightTree.SetLights(&staticLights);
}

World::~World()
{
    // A world that is the current one clears g_world when it dies, so the pointer never outlives
    // it.
    if (g_world == this)
        g_world = nullptr;
    // Block definitions are owned by the world, so each is deleted here.
    for (BlockType* type : blockTypes)
        delete type;
}

void World::Init(int gridWidth, int gridHeight)
{
    // Negative sizes become 0, which leaves an empty grid where every cell lies outside.
    width = gridWidth > 0 ? gridWidth : 0;
    height = gridHeight > 0 ? gridHeight : 0;
    // Every cell starts with no block, no wall, the unexplored flag and no water.
    cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), WorldCell{-1, -1, kCellUnexplored, 0, 0});
    // Height 100 puts skyRow at 50.
    skyRow = height / 2;
}

WorldCell* World::GetCell(int x, int y)
{
    // Row-major: with width 10, cell (3, 2) has index 2 * 10 + 3 = 23.
    return IsInside(x, y) ? &cells[static_cast<size_t>(y) * static_cast<size_t>(width) + x] : nullptr;
}

const WorldCell* World::GetCell(int x, int y) const
{
    return IsInside(x, y) ? &cells[static_cast<size_t>(y) * static_cast<size_t>(width) + x] : nullptr;
}

int World::GetBlockId(int x, int y) const
{
    const WorldCell* cell = GetCell(x, y);
    return cell ? cell->block : -1;
}

int World::GetWallId(int x, int y) const
{
    const WorldCell* cell = GetCell(x, y);
    return cell ? cell->wall : -1;
}

int World::AddBlockType(BlockType* type)
{
    // The id is the table position, so the third type added gets id 2.
    type->id = static_cast<int32_t>(blockTypes.size());
    blockTypes.push_back(type);
    return type->id;
}

BlockType* World::GetBlockTypeById(int id) const
{
    if (id < 0 || static_cast<size_t>(id) >= blockTypes.size())
        return nullptr;
    return blockTypes[static_cast<size_t>(id)];
}

BlockType* World::GetBlockType(int x, int y) const
{
    return GetBlockTypeById(GetBlockId(x, y));
}

namespace {

uint8_t Mirror(uint8_t bits)
{
    // Only a value that is exactly one side is swapped: 8 becomes 16, but 8 | 2 is returned as it
    // is.
    if (bits == kSideLeft)
        return kSideRight;
    if (bits == kSideRight)
        return kSideLeft;
    return bits;
}

// The move from -> to is refused by the closed sides F of the from cell and
// C of the target cell.
bool SidesRefuse(uint8_t from, uint8_t target, const vec2<int>& a, const vec2<int>& b)
{
    // Rows grow downward. A move to a larger x needs the from cell's right side and the target's
    // left side open, and a move to a larger y needs the from bottom and the target top open.
    if ((from & kSideRight || target & kSideLeft) && a.x < b.x)
        return true;
    if ((from & kSideLeft || target & kSideRight) && a.x > b.x)
        return true;
    if ((from & kSideBottom || target & kSideTop) && a.y < b.y)
        return true;
    if ((from & kSideTop || target & kSideBottom) && a.y > b.y)
        return true;
    return false;
}

}  // namespace

uint8_t World::SideBitsForEntry(int x, int y, bool doorsClosed, bool mirrorCollide) const
{
    const WorldCell* cell = GetCell(x, y);
    const BlockType* type = cell ? GetBlockTypeById(cell->block) : nullptr;
    // A cell outside the grid, or one with no front block, has no closed sides.
    if (!type)
        return 0;
    const bool mirrored = (cell->flags & kCellMirrored) != 0;
    const uint8_t collide = type->properties.GetFlags(kPropertyCollide);
    // "collide" sides take precedence over door sides, and are mirrored only when the caller asks.
    if (collide != 0)
        return mirrorCollide && mirrored ? Mirror(collide) : collide;
    // An open door (switched) closes no side unless the search counts doors as closed.
    const bool doorBitsAllowed = doorsClosed || (cell->flags & kCellSwitched) == 0;
    if (!doorBitsAllowed)
        return 0;
    const uint8_t door = type->properties.GetFlags(kPropertyDoor);
    return mirrored ? Mirror(door) : door;
}

bool World::IsBlocked(int x, int y, bool doorsPassable, bool doorsClosed, const vec2<int>& from) const
{
    if (!IsInside(x, y))
        return true;
    const BlockType* type = GetBlockType(x, y);
    const bool door = type && type->HasProperty(kPropertyDoor);
    // A plain block without the through flag blocks entry from any side.
    if (type && !door && !type->through)
        return true;
    if (door) {
        // With no direction given and doors counted as closed, a door cell is blocked even before
        // doorsPassable is looked at.
        if (doorsClosed && from.IsZero())
            return true;
        if (doorsPassable)
            return false;
    }
    // With no direction, only a closed door without the through flag blocks. An empty cell or a
    // through block is open.
    if (from.IsZero()) {
        const WorldCell* cell = GetCell(x, y);
        return door && !type->through && (cell->flags & kCellSwitched) == 0;
    }
    const uint8_t f = SideBitsForEntry(from.x, from.y, doorsClosed, false);
    const uint8_t c = SideBitsForEntry(x, y, doorsClosed, false);
    // For example, coming from (3, 5) into (4, 5), a from cell whose sides are kSideRight (16)
    // blocks the move.
    return SidesRefuse(f, c, from, vec2<int>(x, y));
}

bool World::CanPassBetween(const vec2<int>& a, const vec2<int>& b, bool stopTest, bool doorsClosed) const
{
    const uint8_t c = SideBitsForEntry(b.x, b.y, doorsClosed, true);
    // With stopTest and no closed side on the target, the from cell is not read.
    if (c == 0 && stopTest)
        return true;
    const uint8_t f = SideBitsForEntry(a.x, a.y, doorsClosed, true);
    return !SidesRefuse(f, c, a, b);
}

vec2<float> World::CellCenter(const vec2<int>& cell) const
{
    // With the default cellSize of 40, cell (2, 3) has its centre at (100, 140).
    return vec2<float>(static_cast<float>(cell.x * cellSize) + static_cast<float>(cellSize) * 0.5f,
                       static_cast<float>(cell.y * cellSize) + static_cast<float>(cellSize) * 0.5f);
}

TBaseColor3<int> World::GetEntityLightAt(const vec2<float>& point) const
{
    // A temporary tree over entityLights is built on each call, so the sum always reflects the
    // current list.
    StaticLightsTree entities;
    entities.SetLights(&entityLights);
    return entities.SumLightsAt(point);
}

TBaseColor3<int> World::GetLightAt(const vec2<float>& point) const
{
    TBaseColor3<int> sum = staticLightTree.SumLightsAt(point);
    const TBaseColor3<int> more = GetEntityLightAt(point);
    return TBaseColor3<int>(sum.r + more.r, sum.g + more.g, sum.b + more.b);
}

std::vector<vec2<int>> GetUnvisitedNeighbours(const World& world, const vec2<int>& cell, const std::set<int>& visited,
                                              int startRow)
{
    std::vector<vec2<int>> out;
    // startRow 0 yields (-1, 0), (1, 0), (-1, 1), (0, 1), (1, 1), and startRow -1 also adds the
    // row above.
    for (int dy = startRow; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0)
                continue;
            // The index uses the same x + y * width form as the visited set. Neighbours beyond the
            // grid edges get indices too, and a cell off the left edge shares an index with a cell
            // of the row before.
            const int index = cell.x + dx + world.width * (cell.y + dy);
            if (visited.count(index) == 0)
                out.emplace_back(cell.x + dx, cell.y + dy);
        }
    }
    return out;
}

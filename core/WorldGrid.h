// Shared searches over the world's cell grid: rings and discs of cells,
// neighbours, breadth-first searches for open or standing cells, a flood
// fill, the surface scans of the level generator and the spawn-cell searches
// of creatures. Cells are vec2<int> with y growing downward; a cell's index
// is x + y * width.
//
// The breadth-first searches keep a visited set of indexes and a queue; a
// cell is marked when it is queued, so no cell is queued twice. Only cells
// inside the grid are queued, so an index never stands for a cell at the
// other end of a neighbouring row.
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include "core/Geometry.h"
#include "core/RefCount.h"
#include "game/ai/PassRights.h"

class BlockType;
class World;

// The outline of a circle, every cell within half a cell of it: radius 1
// gives the centre, radius 0 the centre four times, a negative radius
// nothing. Each step appends four mirrored cells, duplicates included.
void GetRingCells(const vec2<int>& center, int radius, std::vector<vec2<int>>& out);
// A filled disc: the centre column, then mirrored row pieces; rows visited
// more than once append their cells again, so the list may hold duplicates.
void GetCellsAround(const vec2<int>& center, int radius, std::vector<vec2<int>>& out);
// Above, below, left, right; no bounds checks.
void GetFourNeighbours(const vec2<int>& cell, std::vector<vec2<int>>& out);
// The indexes of the eight neighbours that are not in the set: the row
// above (left, middle, right), left and right, then the row below. Taken
// from the index alone: neighbours across the left or right end of the row,
// and negative indexes, are left out; the caller bounds the last row.
void GetUnlistedNeighbourIndexes(int index, int rowWidth, const std::set<int>& listed, std::vector<int>& out);

// The pass rule of creatures that may open doors: passage into a door, and
// into a cell whose side towards the from cell is closed (so such a
// creature stands on doors and on closed sides).
class PassRightsBlockDoor : public ReferenceCount, public PassRightsItem {
public:
    bool MayPass(const BlockType* type, const vec2<int>& from, const vec2<int>& to) override;
};

// Fewer than 3 water sub-levels, free, and the cell below cannot be entered
// from it.
bool IsStandingCell(const World& world, const vec2<int>& cell);
// The spawn test of flying and climbing creatures.
bool IsOpenStandCell(const World& world, const vec2<int>& cell);
// The nearest cell within 5 cells that is free and holds water below level
// 3; the start when there is none.
vec2<int> FindNearestOpenCell(const vec2<int>& start, const World& world);
// Standing cells found sideways and downward from the start, until the list
// holds maxCount or more.
void CollectStandingCells(int maxCount, const vec2<int>& start, const World& world, std::vector<vec2<int>>& out);
// One expansion step of a caller's search: the neighbours that can be
// entered from the cell (doors counted as closed) are marked and queued.
void QueueOpenNeighbours(const vec2<int>& cell, const World& world, std::set<int>& visited, std::deque<int>& queue);
// The nearest standing cell at least minDistance away, searching neighbours
// from the start row (-1 or 0) and, when direction is not 0, only on that
// side of the start; the start when there is none.
vec2<int> FindStandingCellAway(const vec2<int>& start, int minDistance, int startRow, int direction,
                               const World& world);

struct FloodFillParams {
    std::vector<vec2<int>>* out = nullptr;  // appended to
    int maxCount = -1;                      // -1: no limit
    int blockId = -1;                       // -1: any free cell
};
// Four-way flood fill over the cells that hold the block id (or, with -1,
// that are free).
void FloodFillCells(const vec2<int>& start, const World& world, const FloodFillParams& params);

// Spawn cells in dark caves: empty cells before a wall, unlit, outside the
// active rooms and explored, from g_spawnPlace rows above the row limit down.
void CollectDarkWallCells(const World& world, std::vector<vec2<int>>& out);
// Spawn cells out of the player's view, away from the active rooms and the
// start cell by g_spawnRadius.
void CollectHiddenSpawnCells(const World& world, std::vector<vec2<int>>& out);

struct SurfacePickRules {
    bool useColumnRange = false;
    int32_t columnMin = 0;
    int32_t columnMax = 0;
    bool inside = true;  // keep columns inside the range (false: outside it)
    bool keepAwayFromPoints = false;
    const std::vector<vec2<int>>* points = nullptr;
    int32_t distance = 0;
    bool useRowRange = false;
    int32_t rowMin = 0;
    int32_t rowMax = 0;
    bool scanForBlocked = false;  // the surface is the first blocked cell
    bool avoidRooms = false;
    std::vector<const BlockType*> blockTypes;  // allowed surface blocks; empty: any
};
// Random cells just above the ground surface for the level generator.
void PickSurfaceCells(const World& world, std::vector<vec2<int>>& out, int count, const SurfacePickRules& rules);
// Flat stretches of runLength cells above the surface (of the block id
// unless it is -1), for the level generator.
void FindFlatSurfaceRuns(const World& world, std::vector<std::vector<vec2<int>>>& out, int blockId, int runLength);

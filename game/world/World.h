// The level: a rectangular grid of square cells seen from the side, each
// cell holding a front block, a wall block behind it, flag bits and its
// water. Rows count from the top; cell (x, y) has the index x + y * width.
//
// This holds what the shared grid searches read of the world: the grid,
// the block definitions, the rooms, the static lights, the camera and the
// rows and columns that the level generator marks. The world model builds
// the rest of the level around it.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"
#include "core/RefCount.h"
#include "game/world/BlockType.h"
#include "game/world/Houses.h"
#include "game/world/Lights.h"

// The "collide" property: closed sides of a block (see SideBits).
constexpr int32_t kPropertyCollide = 83;

// Closed sides in the "collide" and "door" values of a block.
enum SideBits : uint8_t {
    kSideBottom = 2,
    kSideTop = 4,
    kSideLeft = 8,
    kSideRight = 16,
};

enum CellFlag : uint16_t {
    kCellUnexplored = 0x0002,
    kCellSwitched = 0x0040,    // a door stands open
    kCellUnswitched = 0x0080,
    kCellMirrored = 0x0400,    // the block faces the other way
};

struct WorldCell {
    int16_t block = -1;  // front block id, -1 none
    int16_t wall = -1;   // wall block id, -1 none
    uint16_t flags = 0;
    uint8_t water = 0;   // bits 0-4: the five water sub-levels
    uint8_t extra = 0;
};

class World : public ReferenceCount {
public:
    World();
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A grid of empty, unexplored cells.
    void Init(int gridWidth, int gridHeight);

    bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    bool IsInside(const vec2<int>& cell) const { return IsInside(cell.x, cell.y); }
    // Null outside the grid.
    WorldCell* GetCell(int x, int y);
    const WorldCell* GetCell(int x, int y) const;
    // -1 outside the grid.
    int GetBlockId(int x, int y) const;
    int GetWallId(int x, int y) const;

    // Takes over the definition; its id is its place in the table.
    int AddBlockType(BlockType* type);
    // Null for a negative or unknown id.
    BlockType* GetBlockTypeById(int id) const;
    // The front block's definition; null outside the grid or without one.
    BlockType* GetBlockType(int x, int y) const;

    // True when a unit cannot enter cell (x, y) coming from the neighbour
    // from; the zero cell as from means no direction. Outside the grid:
    // blocked. doorsPassable lets every door be entered; doorsClosed counts
    // open doors as closed.
    bool IsBlocked(int x, int y, bool doorsPassable, bool doorsClosed, const vec2<int>& from) const;
    // True when the closed sides of the two cells allow a move from a to b.
    bool CanPassBetween(const vec2<int>& a, const vec2<int>& b, bool stopTest, bool doorsClosed) const;

    // The pixel centre of a cell.
    vec2<float> CellCenter(const vec2<int>& cell) const;
    // The light that entities and dynamic lights give at a pixel point.
    TBaseColor3<int> GetEntityLightAt(const vec2<float>& point) const;
    // The static lights and the entity lights at a pixel point.
    TBaseColor3<int> GetLightAt(const vec2<float>& point) const;

    int32_t width = 0;
    int32_t height = 0;
    int32_t cellSize = 40;
    std::vector<WorldCell> cells;
    std::vector<BlockType*> blockTypes;  // owned

    // Rows: scans for the ground start one row above skyRow; rows below
    // rowLimit are deep underground.
    int32_t skyRow = 0;
    int32_t rowLimit = 0;
    // The colony's start cell and a second column kept free of placement.
    vec2<int> startCell;
    int32_t markedColumn = 0;

    // World pixels shift by camera, then scale by the zoom, onto the screen;
    // viewSize is the screen's size in pixels.
    vec2<float> camera;
    vec2<float> viewSize;

    Ref<Houses> houses;
    std::vector<StaticLight> staticLights;
    StaticLightsTree staticLightTree;
    // Lights of entities and dynamic effects.
    std::vector<StaticLight> entityLights;

private:
    uint8_t SideBitsForEntry(int x, int y, bool doorsClosed, bool mirrorCollide) const;
};

// The current world; null when there is none.
extern World* g_world;

// The neighbours (x + dx, y + dy) for dy = startRow .. 1 and dx = -1 .. 1
// without (0, 0), in that order, whose index is not in the visited set. No
// bounds checks; the set is not changed.
std::vector<vec2<int>> GetUnvisitedNeighbours(const World& world, const vec2<int>& cell, const std::set<int>& visited,
                                              int startRow);

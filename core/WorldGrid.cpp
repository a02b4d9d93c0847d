/*
 * Implements the grid searches. Geometric helpers (the circle walk and the neighbour lists)
 * produce candidate cells. The breadth-first searches run over a visited set of indexes and a
 * deque that are local to each call, and convert between cells and indexes using the world width.
 * Blocking, water, light and room tests are asked of the World, the Water singleton and the
 * world's houses cell by cell, so every result reflects the grid at the time of the call. The
 * level-generator and spawn scans instead sweep columns or the whole grid directly, and the random
 * surface pick draws from RandomIndex.
 */
#include "core/WorldGrid.h"

#include <algorithm>
#include <cstdlib>

#include "app/Properties.h"
#include "app/Scale.h"
#include "core/Random.h"
#include "game/creatures/SpawnParams.h"
#include "game/world/World.h"
#include "game/worldgen/Water.h"

namespace {

const vec2<int> kNoCell(0, 0);

// One step of the circle walk shared by rings and discs: x grows from 0, y
// shrinks from the radius, and d is the error (x + 1)^2 + (y - 1)^2 - r^2 of
// the diagonal cell. A horizontal, vertical or diagonal step keeps every
// cell within half a cell of the true circle.
void CircleStep(int& x, int& y, int& d)
{
    // Trace for radius 2, with d starting at -2. From (0,2) a horizontal step gives (1,2) with d
    // 1. A diagonal step then gives (2,1) with d 5, and a vertical step gives (2,0) with d 6. One
    // more vertical step takes y to -1, which ends the callers' loops.
    if (d < 0 && 2 * (d + y) - 1 <= 0) {
        ++x;
        d += 2 * x + 1;
    } else if (d > 0 && 2 * (d - x) - 1 > 0) {
        --y;
        d += 1 - 2 * y;
    } else {
        ++x;
        --y;
        d += 2 * (x - y) + 2;
    }
}

int IndexOf(const World& world, const vec2<int>& cell)
{
    // Callers check IsInside first; with x outside 0 to width-1 the index would name a cell in
    // another row.
    return cell.x + cell.y * world.width;
}

vec2<int> CellOf(const World& world, int index)
{
    // A zero or negative width would divide by zero, so every index maps to (0,0) instead.
    if (world.width <= 0)
        return vec2<int>(0, 0);
    return vec2<int>(index % world.width, index / world.width);
}

// Marks and queues a cell inside the grid that is not marked yet.
bool QueueCell(const World& world, const vec2<int>& cell, std::set<int>& visited, std::deque<int>& queue)
{
    if (!world.IsInside(cell))
        return false;
    const int index = IndexOf(world, cell);
    // insert fails for an index already seen, so a cell is queued at most once per search.
    if (!visited.insert(index).second)
        return false;
    queue.push_back(index);
    return true;
}

bool IsFree(const World& world, const vec2<int>& cell)
{
    return !world.IsBlocked(cell.x, cell.y, false, false, kNoCell);
}

int64_t DistanceSquared(const vec2<int>& a, const vec2<int>& b)
{
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

bool InActiveRoom(const World& world, const vec2<int>& cell)
{
    // With no houses object, no cell is in a room.
    return world.houses && world.houses->FindActiveHouseWithCell(cell) != nullptr;
}

// The ground surface of a column: scanning down from the row above the sky
// row, the first blocked cell (scanForBlocked) or the first cell with a
// front or wall block; -1 when the column has none.
int SurfaceRow(const World& world, int x, bool scanForBlocked)
{
    // Starts one row above the sky row, clamped to row 0.
    for (int y = std::max(0, world.skyRow - 1); y < world.height; ++y) {
        if (scanForBlocked) {
            if (world.IsBlocked(x, y, false, false, kNoCell))
                return y;
        } else {
            const WorldCell* cell = world.GetCell(x, y);
            // Either a front block or a wall id of 0 or more ends the scan.
            if (cell && (cell->block >= 0 || cell->wall >= 0))
                return y;
        }
    }
    return -1;
}

bool NearMarkedColumns(const World& world, int x)
{
    // Skips three-column bands around the start column and around the marked column: with start x
    // at 10, columns 9 to 11 are skipped.
    return std::abs(x - world.startCell.x) <= 1 || std::abs(x - world.markedColumn) <= 1;
}

}  // namespace

void GetRingCells(const vec2<int>& center, int radius, std::vector<vec2<int>>& out)
{
    if (radius < 0)
        return;
    if (radius == 1) {
        out.push_back(center);
        return;
    }
    int x = 0;
    int y = radius;
    int d = 2 - 2 * radius;
    // Every step appends four mirrored cells, so cells on the axes appear twice; radius 2 gives
    // (0,2), (0,-2), (2,0) and (-2,0) twice each.
    while (y >= 0) {
        const int xr = std::min(x, radius);
        out.emplace_back(center.x + xr, center.y + y);
        out.emplace_back(center.x + xr, center.y - y);
        out.emplace_back(center.x - xr, center.y + y);
        out.emplace_back(center.x - xr, center.y - y);
        CircleStep(x, y, d);
    }
}

void GetCellsAround(const vec2<int>& center, int radius, std::vector<vec2<int>>& out)
{
    if (radius < 0)
        return;
    if (radius == 0) {
        out.push_back(center);
        return;
    }
    // The centre column comes first, so the row pieces below start at k = 1 and do not add it
    // again.
    for (int i = -radius; i <= radius; ++i)
        out.emplace_back(center.x, center.y + i);
    int x = 0;
    int y = radius;
    int d = 2 - 2 * radius;
    while (y >= 0) {
        const int j = std::min(radius, x);
        for (int k = 1; k <= j; ++k) {
            out.emplace_back(center.x + k, center.y + y);
            out.emplace_back(center.x - k, center.y + y);
            // Row 0 is mirrored once, so the centre row is not added twice. A row the walk visits
            // again after a horizontal step is still appended again.
            if (y >= 1) {
                out.emplace_back(center.x - k, center.y - y);
                out.emplace_back(center.x + k, center.y - y);
            }
        }
        // Writing j back caps x at the radius before the next step.
        x = j;
        CircleStep(x, y, d);
    }
}

void GetFourNeighbours(const vec2<int>& cell, std::vector<vec2<int>>& out)
{
    out.emplace_back(cell.x, cell.y - 1);
    out.emplace_back(cell.x, cell.y + 1);
    out.emplace_back(cell.x - 1, cell.y);
    out.emplace_back(cell.x + 1, cell.y);
}

void GetUnlistedNeighbourIndexes(int index, int rowWidth, const std::set<int>& listed, std::vector<int>& out)
{
    if (rowWidth <= 0 || index < 0)
        return;
    // Example with width 10 and index 10 (column 0): hasLeft is false, so -1, 9 and 19, which lie
    // across the row end, are dropped; 0, 1, 11, 20 and 21 are added if they are unlisted.
    const int column = index % rowWidth;
    const bool hasLeft = column > 0;
    const bool hasRight = column < rowWidth - 1;
    auto add = [&](bool exists, int neighbour) {
        // neighbour >= 0 drops the indexes above row 0.
        if (exists && neighbour >= 0 && listed.count(neighbour) == 0)
            out.push_back(neighbour);
    };
    add(hasLeft, index - rowWidth - 1);
    add(true, index - rowWidth);
    add(hasRight, index - rowWidth + 1);
    add(hasLeft, index - 1);
    add(hasRight, index + 1);
    add(hasLeft, index + rowWidth - 1);
    add(true, index + rowWidth);
    add(hasRight, index + rowWidth + 1);
}

bool PassRightsBlockDoor::MayPass(const BlockType* type, const vec2<int>& from, const vec2<int>& to)
{
    // A door always passes. Any other target passes exactly when CanPassBetween reports no
    // passage, and with no world nothing passes.
    if (type && type->HasProperty(kPropertyDoor))
        return true;
    return g_world && !g_world->CanPassBetween(from, to, false, true);
}

bool IsStandingCell(const World& world, const vec2<int>& cell)
{
    // Water at level 3 rules a cell out before any block test.
    if (Water::Instance()->HasLevel(cell, 3))
        return false;
    if (world.IsBlocked(cell.x, cell.y, false, false, kNoCell))
        return false;
    return world.IsBlocked(cell.x, cell.y + 1, false, false, cell);
}

bool IsOpenStandCell(const World& world, const vec2<int>& cell)
{
    // Rows more than one past rowLimit are never spawn cells; row rowLimit + 1 itself is still
    // tested.
    if (cell.y > world.rowLimit + 1)
        return false;
    bool openNeighbour = false;
    // Any of the eight neighbours that is free and has wall id -1 counts; the outer loop stops
    // once one is found.
    for (int dy = -1; dy <= 1 && !openNeighbour; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0)
                continue;
            const vec2<int> n(cell.x + dx, cell.y + dy);
            if (IsFree(world, n) && world.GetWallId(n.x, n.y) == -1) {
                openNeighbour = true;
                break;
            }
        }
    }
    if (!openNeighbour)
        return false;
    const BlockType* own = world.GetBlockType(cell.x, cell.y);
    // A ladder in the cell is accepted before the free test, so a blocked ladder cell still
    // passes.
    if (own && own->HasProperty(kPropertyLadder))
        return true;
    if (!IsFree(world, cell))
        return false;
    const BlockType* below = world.GetBlockType(cell.x, cell.y + 1);
    // A block below marked stayOn counts as ground without asking IsBlocked.
    if (below && below->stayOn)
        return true;
    return world.IsBlocked(cell.x, cell.y + 1, false, false, kNoCell);
}

vec2<int> FindNearestOpenCell(const vec2<int>& start, const World& world)
{
    std::set<int> visited;
    std::deque<int> queue;
    // A start outside the grid is returned as it is.
    if (!QueueCell(world, start, visited, queue))
        return start;
    Water* water = Water::Instance();
    while (!queue.empty()) {
        const vec2<int> cell = CellOf(world, queue.front());
        queue.pop_front();
        // The start is tested first, so a free start with shallow water returns at once.
        if (IsFree(world, cell) && water->GetLevel(cell) < 3)
            return cell;
        for (const vec2<int>& n : GetUnvisitedNeighbours(world, cell, visited, -1)) {
            // 25 is 5 squared: only neighbours within 5 cells, measured straight from the start,
            // are queued, which keeps the search inside a disc.
            if (DistanceSquared(n, start) <= 25)
                QueueCell(world, n, visited, queue);
        }
    }
    return start;
}

void CollectStandingCells(int maxCount, const vec2<int>& start, const World& world, std::vector<vec2<int>>& out)
{
    std::set<int> visited;
    std::deque<int> queue;
    // A start outside the grid queues nothing and leaves out unchanged.
    QueueCell(world, start, visited, queue);
    while (!queue.empty()) {
        const vec2<int> cell = CellOf(world, queue.front());
        queue.pop_front();
        if (IsStandingCell(world, cell)) {
            out.push_back(cell);
            // The limit is checked only after adding and counts what out held before the call, so
            // a maxCount of 0 or less still adds one cell once a standing cell is found.
            if (static_cast<int64_t>(out.size()) >= maxCount)
                return;
        }
        for (const vec2<int>& n : GetUnvisitedNeighbours(world, cell, visited, 0))
            QueueCell(world, n, visited, queue);
    }
}

void QueueOpenNeighbours(const vec2<int>& cell, const World& world, std::set<int>& visited, std::deque<int>& queue)
{
    for (const vec2<int>& n : GetUnvisitedNeighbours(world, cell, visited, -1)) {
        if (!world.IsBlocked(n.x, n.y, false, true, cell))
            QueueCell(world, n, visited, queue);
    }
}

vec2<int> FindStandingCellAway(const vec2<int>& start, int minDistance, int startRow, int direction,
                               const World& world)
{
    std::set<int> visited;
    std::deque<int> queue;
    if (!QueueCell(world, start, visited, queue))
        return start;
    // Squared in 64 bits so a large minDistance cannot overflow; a minDistance of 0 lets the start
    // itself qualify if it is a standing cell.
    const int64_t minSquared = static_cast<int64_t>(minDistance) * minDistance;
    while (!queue.empty()) {
        const vec2<int> cell = CellOf(world, queue.front());
        queue.pop_front();
        if (DistanceSquared(cell, start) >= minSquared && IsStandingCell(world, cell))
            return cell;
        for (const vec2<int>& n : GetUnvisitedNeighbours(world, cell, visited, startRow)) {
            // With a direction set, a neighbour in the start's own column has sign 0 and is
            // skipped, as is every neighbour on the other side; direction 1 keeps only n.x >
            // start.x.
            if (direction != 0 && Sign(n.x - start.x) != Sign(direction))
                continue;
            if (!world.IsBlocked(n.x, n.y, false, false, cell))
                QueueCell(world, n, visited, queue);
        }
    }
    return start;
}

void FloodFillCells(const vec2<int>& start, const World& world, const FloodFillParams& params)
{
    if (!params.out)
        return;
    std::vector<vec2<int>>& out = *params.out;
    std::set<int> visited;
    std::deque<int> queue;
    QueueCell(world, start, visited, queue);
    std::vector<vec2<int>> neighbours;
    // The limit is checked before each dequeue against all of out, including entries present
    // before the call.
    while ((params.maxCount == -1 || static_cast<int64_t>(out.size()) < params.maxCount) && !queue.empty()) {
        const vec2<int> cell = CellOf(world, queue.front());
        queue.pop_front();
        // A set blockId takes the cells holding exactly that block, whether free or not; -1 takes
        // the free cells.
        const bool accepted = params.blockId != -1 ? world.GetBlockId(cell.x, cell.y) == params.blockId
                                                   : IsFree(world, cell);
        // Rejected cells stay marked as visited and are never expanded, so the fill stops at them.
        if (!accepted)
            continue;
        out.push_back(cell);
        neighbours.clear();
        GetFourNeighbours(cell, neighbours);
        for (const vec2<int>& n : neighbours)
            QueueCell(world, n, visited, queue);
    }
}

void CollectDarkWallCells(const World& world, std::vector<vec2<int>>& out)
{
    if (world.width <= 0 || world.height <= 0)
        return;
    // The scan starts g_spawnPlace rows above rowLimit, clamped to row 0, and never reaches the
    // last row.
    const int first = std::max(0, world.rowLimit - g_spawnPlace);
    for (int y = first; y <= world.height - 2; ++y) {
        for (int x = 0; x < world.width; ++x) {
            const WorldCell* cell = world.GetCell(x, y);
            // Only cells with no front block, with a wall behind and with the unexplored flag
            // clear go on to the light test.
            if (cell->block != -1 || cell->wall < 0 || (cell->flags & kCellUnexplored) != 0)
                continue;
            const vec2<int> at(x, y);
            const TBaseColor3<int> light = world.GetLightAt(world.CellCenter(at));
            // Any non-zero channel rules the cell out, so only fully dark cells remain.
            if (light.r != 0 || light.g != 0 || light.b != 0)
                continue;
            if (InActiveRoom(world, at))
                continue;
            out.push_back(at);
        }
    }
}

void CollectHiddenSpawnCells(const World& world, std::vector<vec2<int>>& out)
{
    const float zoom = Scale::Instance()->Get();
    const float margin = static_cast<float>(world.cellSize);
    const int64_t radiusSquared = static_cast<int64_t>(g_spawnRadius) * g_spawnRadius;
    for (int y = 0; y < world.height; ++y) {
        for (int x = 0; x < world.width; ++x) {
            const vec2<int> at(x, y);
            if (!IsOpenStandCell(world, at))
                continue;
            // The cell centre is shifted by the camera and scaled by the zoom into view
            // coordinates. It is then tested against the view widened by one cell size on every
            // side.
            const float px = static_cast<float>(x * world.cellSize + world.cellSize / 2);
            const float py = static_cast<float>(y * world.cellSize + world.cellSize / 2);
            const float sx = (px + world.camera.x) * zoom;
            const float sy = (py + world.camera.y) * zoom;
            const bool inView = sx >= -margin && sx <= world.viewSize.x + margin && sy >= -margin &&
                                sy <= world.viewSize.y + margin;
            if (inView)
                continue;
            bool nearRoom = false;
            if (world.houses) {
                for (const Ref<House>& house : world.houses->houses) {
                    if (!house || !house->active)
                        continue;
                    const int64_t rr = static_cast<int64_t>(house->radius) * house->radius;
                    // The house's squared radius is subtracted before comparing with g_spawnRadius
                    // squared. With a house radius of 4 and g_spawnRadius 10, a cell 9 cells from
                    // the centre gives 81 - 16 = 65 < 100 and is rejected.
                    if (DistanceSquared(house->center, at) - rr < radiusSquared) {
                        nearRoom = true;
                        break;
                    }
                }
            }
            // The start cell gets the plain distance test, with nothing subtracted.
            if (nearRoom || DistanceSquared(world.startCell, at) < radiusSquared)
                continue;
            out.push_back(at);
        }
    }
}

void PickSurfaceCells(const World& world, std::vector<vec2<int>>& out, int count, const SurfacePickRules& rules)
{
    std::vector<vec2<int>> candidates;
    for (int x = 0; x < world.width; ++x) {
        if (NearMarkedColumns(world, x))
            continue;
        if (rules.useColumnRange) {
            const bool inRange = x >= rules.columnMin && x <= rules.columnMax;
            // With inside set, columns from columnMin to columnMax are kept, both ends included;
            // with inside false, the other columns are kept.
            if (inRange != rules.inside)
                continue;
        }
        const int y = SurfaceRow(world, x, rules.scanForBlocked);
        if (y < 0)
            continue;
        if (rules.useRowRange && (y < rules.rowMin || y > rules.rowMax))
            continue;
        if (!rules.blockTypes.empty()) {
            const BlockType* surface = world.GetBlockType(x, y);
            if (std::find(rules.blockTypes.begin(), rules.blockTypes.end(), surface) == rules.blockTypes.end())
                continue;
        }
        // The candidate is the cell just above the surface.
        const vec2<int> candidate(x, y - 1);
        if (rules.avoidRooms && world.houses) {
            bool inRoom = false;
            for (const Ref<House>& house : world.houses->houses) {
                if (house && house->active && house->BoxContains(candidate) && house->HasCell(candidate)) {
                    inRoom = true;
                    break;
                }
            }
            if (inRoom)
                continue;
        }
        candidates.push_back(candidate);
    }

    const int target = std::min<int64_t>(count, static_cast<int64_t>(candidates.size()));
    const int64_t distanceSquared = static_cast<int64_t>(rules.distance) * rules.distance;
    int counted = 0;
    while (!candidates.empty() && counted < target) {
        // Swap-with-last removal: each candidate is drawn at most once, in random order.
        const int pick = RandomIndex(static_cast<int>(candidates.size()));
        const vec2<int> candidate = candidates[static_cast<size_t>(pick)];
        candidates[static_cast<size_t>(pick)] = candidates.back();
        candidates.pop_back();
        // Candidates past rowLimit are dropped without counting toward target, so another draw
        // takes their place.
        if (candidate.y > world.rowLimit)
            continue;
        if (rules.keepAwayFromPoints && rules.points) {
            bool tooNear = false;
            for (const vec2<int>& point : *rules.points) {
                if (DistanceSquared(candidate, point) < distanceSquared) {
                    tooNear = true;
                    break;
                }
            }
            // A candidate too near a point is dropped but still counted, so fewer than count cells
            // may come out: with count 3 and two draws too near, at most one cell is added.
            if (tooNear) {
                ++counted;
                continue;
            }
        }
        out.push_back(candidate);
        ++counted;
    }
}

void FindFlatSurfaceRuns(const World& world, std::vector<std::vector<vec2<int>>>& out, int blockId, int runLength)
{
    std::vector<vec2<int>> run;
    int runRow = 0;
    for (int x = 0; x < world.width; ++x) {
        if (NearMarkedColumns(world, x)) {
            run.clear();
            continue;
        }
        const int y = SurfaceRow(world, x, false);
        // A column with no surface, or with another block while blockId is set, breaks the run.
        if (y < 0 || (blockId != -1 && world.GetBlockId(x, y) != blockId)) {
            run.clear();
            continue;
        }
        // A change of surface row starts a new run at this column, so every run lies on a single
        // row.
        if (run.empty() || y != runRow) {
            run.clear();
            runRow = y;
        }
        run.emplace_back(x, y - 1);
        // Example with runLength 3 over level columns 4 to 9: the run 4 to 6 is emitted, column 7
        // is skipped, and the next run starts at 8.
        if (static_cast<int>(run.size()) >= runLength) {
            out.push_back(run);
            run.clear();
            ++x;  // the next column is skipped
        }
    }
}

/*
 * Checks the grid helpers that shape, search and pick cells of a World. Rings, discs and neighbour
 * lists are tested on bare coordinates; passage, standing, search, fill and spawn-placement
 * functions are tested on small worlds. The fixture creates one reference-counted World per test
 * and registers six block types in the order of Block, so tests look types up by those values.
 * Load turns rows of characters into cells and may be called again to rebuild the same world.
 * SetUp sets g_world, the two spawn globals and Scale; TearDown clears g_world and restores the
 * spawn globals, and Scale goes back to 1 at the next SetUp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/Properties.h"
#include "app/Scale.h"
#include "core/Random.h"
#include "core/WorldGrid.h"
#include "game/creatures/SpawnParams.h"
#include "game/world/World.h"
#include "game/worldgen/Water.h"

namespace {

using Cells = std::vector<vec2<int>>;

// Drops order and duplicates so shapes compare as sets; a list holding a cell twice gives one
// entry, which the radius 4 disc count relies on.
std::set<std::pair<int, int>> AsSet(const Cells& cells)
{
    std::set<std::pair<int, int>> s;
    for (const vec2<int>& c : cells)
        s.insert({c.x, c.y});
    return s;
}

// The cells as a picture around the origin: '#' for a listed cell.
std::string Picture(const Cells& cells, int half)
{
    auto s = AsSet(cells);
    std::string out;
    // Rows run from y = -half at the top, so half = 6 gives a 13 by 13 picture with the origin in
    // the middle; listed cells outside that square are not drawn.
    for (int y = -half; y <= half; ++y) {
        for (int x = -half; x <= half; ++x)
            out += s.count({x, y}) ? '#' : '.';
        out += '\n';
    }
    return out;
}

// A small world drawn as text, one character a cell:
//   '.' empty, no wall      'w' empty before a wall    '#' rock
//   'D' closed door          'L' ladder                 'P' platform (stay-on)
//   'd' dirt                 '~' deep water, before a wall
//   'u' an unexplored empty cell before a wall
class WorldGridTest : public ::testing::Test {
protected:
    // Values follow the order in which SetUp registers the types; Load stores them in the block or
    // wall field of a cell.
    enum Block { kRock, kDoor, kLadder, kPlatform, kDirt, kShelf };

    void SetUp() override
    {
        // The world is reference counted: the AddRef here pairs with the ReleaseRef in TearDown,
        // and g_world is cleared before that release.
        world = new World;
        world->AddRef();
        g_world = world;
        // The hidden-spawn and dark-wall tests overwrite g_spawnPlace and g_spawnRadius, so both
        // are saved here and put back in TearDown.
        savedPlace = g_spawnPlace;
        savedRadius = g_spawnRadius;
        // Arguments are through, stayOn and (property id, flags) pairs; rock and dirt differ only
        // by id, which lets the block type filters in SurfacePicks and FlatSurfaceRuns tell them
        // apart.
        AddType(false, false, {});                              // rock
        AddType(false, false, {{kPropertyDoor, kSideLeft}});   // door
        AddType(true, false, {{kPropertyLadder, 0}});           // ladder
        AddType(true, true, {});                                // platform
        AddType(false, false, {});                              // dirt
        AddType(true, false, {{kPropertyCollide, kSideBottom}});  // shelf: closed at its bottom
        // Each test starts at scale 1; HiddenSpawnCells sets 0.5 and needs this to keep it from
        // reaching the next test.
        Scale::Instance()->Set(1.0f);
    }
    void TearDown() override
    {
        g_world = nullptr;
        world->ReleaseRef();
        g_spawnPlace = savedPlace;
        g_spawnRadius = savedRadius;
    }

    // Builds a block type from the two bits and the property list, narrows each flags value to a
    // byte and adds the type to the world, so ids follow the call order.
    void AddType(bool through, bool stayOn, std::vector<std::pair<int, int>> properties)
    {
        auto* type = new BlockType;
        type->through = through ? 1 : 0;
        type->stayOn = stayOn ? 1 : 0;
        for (auto [id, flags] : properties) {
            PropertyEntry entry;
            entry.id = id;
            entry.flags = static_cast<uint8_t>(flags);
            type->properties.Add(entry);
        }
        world->AddBlockType(type);
    }

    // Sizes the world from the row count and the length of the first row, so every row must be at
    // least that long. rowLimit is set to the height so no row is cut off by it. startCell and
    // markedColumn go to -100, off the grid, so they break no runs or picks unless a test sets
    // them.
    void Load(const std::vector<std::string>& rows)
    {
        const int h = static_cast<int>(rows.size());
        const int w = static_cast<int>(rows[0].size());
        world->Init(w, h);
        world->rowLimit = h;
        world->skyRow = 0;
        world->startCell = vec2<int>(-100, 0);
        world->markedColumn = -100;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                WorldCell* c = world->GetCell(x, y);
                // Flags are reset on every cell of every Load, and only 'u' sets kCellUnexplored
                // again.
                c->flags = 0;
                switch (rows[static_cast<size_t>(y)][static_cast<size_t>(x)]) {
                case 'w':
                    c->wall = kRock;
                    break;
                case '#':
                    c->block = kRock;
                    break;
                case 'D':
                    c->block = kDoor;
                    break;
                case 'L':
                    c->block = kLadder;
                    break;
                case 'P':
                    c->block = kPlatform;
                    break;
                case 'd':
                    c->block = kDirt;
                    break;
                case 'S':
                    c->block = kShelf;
                    break;
                case '~':
                    c->water = 0x1f;
                    c->wall = kRock;
                    break;
                case 'u':
                    c->wall = kRock;
                    c->flags = kCellUnexplored;
                    break;
                default:
                    break;
                }
            }
        }
    }

    World* world = nullptr;
    // savedPlace and savedRadius hold the spawn globals from SetUp until TearDown.
    int32_t savedPlace = 0;
    int32_t savedRadius = 0;
};

}  // namespace

TEST(WorldGridShapes, RingsAreCircleOutlines)
{
    Cells cells;
    // Radius 1 collapses to the centre alone, radius 0 to the centre listed four times and a
    // negative radius to nothing, so one result entry is not always one distinct cell.
    GetRingCells(vec2<int>(3, 4), 1, cells);
    EXPECT_EQ(cells, Cells{vec2<int>(3, 4)});
    cells.clear();
    GetRingCells(vec2<int>(3, 4), 0, cells);
    EXPECT_EQ(cells, Cells(4, vec2<int>(3, 4)));
    cells.clear();
    GetRingCells(vec2<int>(3, 4), -2, cells);
    EXPECT_TRUE(cells.empty());

    cells.clear();
    // At radius 5 each side runs five cells straight (x from -2 to 2 at y = -5) and steps
    // diagonally between sides with no doubled corner cells.
    GetRingCells(vec2<int>(0, 0), 5, cells);
    EXPECT_EQ(Picture(cells, 6),
              ".............\n"
              "....#####....\n"
              "...#.....#...\n"
              "..#.......#..\n"
              ".#.........#.\n"
              ".#.........#.\n"
              ".#.........#.\n"
              ".#.........#.\n"
              ".#.........#.\n"
              "..#.......#..\n"
              "...#.....#...\n"
              "....#####....\n"
              ".............\n");

    // Every radius reaches its full width on the centre row and column, and
    // stays within half a cell of the true circle.
    for (int r = 2; r <= 40; ++r) {
        cells.clear();
        GetRingCells(vec2<int>(0, 0), r, cells);
        auto s = AsSet(cells);
        EXPECT_TRUE(s.count({r, 0}) && s.count({-r, 0}) && s.count({0, r}) && s.count({0, -r})) << r;
        for (auto [x, y] : s) {
            // The bound is strict: (2,-5) on the radius 5 ring lies about 5.39 from the centre,
            // 0.39 off, and passes.
            const double d = std::sqrt(double(x * x + y * y));
            EXPECT_LT(std::abs(d - r), 0.5) << r << ": " << x << "," << y;
        }
    }
}

TEST(WorldGridShapes, DiscsAreFilled)
{
    Cells cells;
    // Radius 0 gives the centre once, unlike the ring; radius 1 gives the plus shape of five
    // cells, since (1,1) lies about 1.41 away.
    GetCellsAround(vec2<int>(2, 2), 0, cells);
    EXPECT_EQ(cells, Cells{vec2<int>(2, 2)});
    cells.clear();
    GetCellsAround(vec2<int>(0, 0), 1, cells);
    EXPECT_EQ(AsSet(cells), (std::set<std::pair<int, int>>{{0, -1}, {0, 0}, {0, 1}, {1, 0}, {-1, 0}}));
    EXPECT_EQ(cells.size(), 5u);
    cells.clear();
    GetCellsAround(vec2<int>(0, 0), 3, cells);
    EXPECT_EQ(Picture(cells, 4),
              ".........\n"
              "...###...\n"
              "..#####..\n"
              ".#######.\n"
              ".#######.\n"
              ".#######.\n"
              "..#####..\n"
              "...###...\n"
              ".........\n");
    cells.clear();
    GetCellsAround(vec2<int>(0, 0), 4, cells);
    EXPECT_EQ(cells.size(), 69u);  // rows walked twice append their cells again
    // 61 distinct cells: the 69 entries less 8 repeats.
    EXPECT_EQ(AsSet(cells).size(), 61u);

    // The disc holds its ring and every cell well inside the circle.
    for (int r = 2; r <= 15; ++r) {
        Cells disc;
        Cells ring;
        GetCellsAround(vec2<int>(0, 0), r, disc);
        GetRingCells(vec2<int>(0, 0), r, ring);
        auto d = AsSet(disc);
        for (auto c : AsSet(ring))
            EXPECT_TRUE(d.count(c)) << r << ": " << c.first << "," << c.second;
        for (int y = -r; y <= r; ++y) {
            for (int x = -r; x <= r; ++x) {
                // Only cells within r - 1 must be present: for r = 5, (3,2) at about 3.61 must be
                // in, while (4,2) at about 4.47 is left to the ring check above.
                if (x * x + y * y <= (r - 1) * (r - 1)) {
                    EXPECT_TRUE(d.count({x, y})) << r << ": " << x << "," << y;
                }
            }
        }
    }
}

TEST(WorldGridShapes, Neighbours)
{
    Cells four;
    GetFourNeighbours(vec2<int>(0, 0), four);
    EXPECT_EQ(four, (Cells{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}));

    struct Case {
        int index;
        std::set<int> listed;
        std::vector<int> expected;
    };
    // Rows of width 4: indexes 0-3, 4-7, 8-11 ...
    const Case cases[] = {
        {5, {}, {0, 1, 2, 4, 6, 8, 9, 10}},
        {5, {0, 6, 10}, {1, 2, 4, 8, 9}},
        {4, {}, {0, 1, 5, 8, 9}},     // left end: nothing from the row before
        {7, {}, {2, 3, 6, 10, 11}},   // right end: nothing from the next row
        {0, {}, {1, 4, 5}},           // no negative indexes
    };
    for (const Case& c : cases) {
        std::vector<int> out;
        // Indexes are row-major with the given width; the output is ascending and skips listed
        // indexes, negatives and cells that would wrap to the other end of a row. Index 4 (column
        // 0) loses 3 and 7, which lie at column 3.
        GetUnlistedNeighbourIndexes(c.index, 4, c.listed, out);
        EXPECT_EQ(out, c.expected) << c.index;
    }
}

TEST_F(WorldGridTest, UnvisitedNeighboursInRowOrder)
{
    Load({"....", "....", "...."});
    // Visited entries are row-major indexes x + y * 4, here (1,0) and (2,2).
    std::set<int> visited{1 + 0 * 4, 2 + 2 * 4};
    EXPECT_EQ(GetUnvisitedNeighbours(*world, vec2<int>(1, 1), visited, -1),
              (Cells{{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}}));
    // With the last argument at -1 row 0 is kept; with 0 its cells are left out.
    EXPECT_EQ(GetUnvisitedNeighbours(*world, vec2<int>(1, 1), {}, 0), (Cells{{0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}));
}

TEST_F(WorldGridTest, PassageTestsOfTheWorld)
{
    Load({"....",
          ".D.S",
          "...."});
    const vec2<int> none(0, 0);
    // Cells off the grid count as blocked.
    EXPECT_TRUE(world->IsBlocked(-1, 0, false, false, none));
    EXPECT_TRUE(world->IsBlocked(1, 1, false, false, none));       // closed door
    EXPECT_FALSE(world->IsBlocked(1, 1, true, false, vec2<int>(2, 1)));
    EXPECT_TRUE(world->IsBlocked(1, 1, false, false, vec2<int>(0, 1)));   // door closes its left side
    EXPECT_FALSE(world->IsBlocked(1, 1, false, false, vec2<int>(2, 1)));  // from the right it opens
    // kCellSwitched on the door cell is what the passage test reads as an open door.
    world->GetCell(1, 1)->flags |= kCellSwitched;
    EXPECT_FALSE(world->IsBlocked(1, 1, false, false, none));      // open door
    EXPECT_TRUE(world->IsBlocked(1, 1, false, true, none));        // counted as closed
    // A shelf closed at its bottom refuses moves up into it, not down.
    EXPECT_TRUE(world->IsBlocked(3, 1, false, false, vec2<int>(3, 2)));
    EXPECT_FALSE(world->IsBlocked(3, 1, false, false, vec2<int>(3, 0)));
    // CanPassBetween takes source then target and agrees with IsBlocked on the shelf: the move up
    // from (3,2) fails, the move down from (3,0) passes.
    EXPECT_FALSE(world->CanPassBetween(vec2<int>(3, 2), vec2<int>(3, 1), false, false));
    EXPECT_TRUE(world->CanPassBetween(vec2<int>(3, 0), vec2<int>(3, 1), false, false));
    // The cells need not be neighbours: (2,0) to (2,2) spans two rows of open ground.
    EXPECT_TRUE(world->CanPassBetween(vec2<int>(2, 0), vec2<int>(2, 2), true, false));
}

TEST_F(WorldGridTest, DoorRuleGrantsDoorsAndClosedSides)
{
    Load({"....",
          ".D.S",
          "...."});
    // The rule grants a move only through a side its type closes, the door's left and the shelf's
    // bottom set up in SetUp. The shelf entered from above is refused, as is a null type.
    PassRightsBlockDoor rule;
    PassRights rights;
    // rights keeps the address of rule, so rule must live at least as long as rights.
    rights.items.push_back(&rule);
    EXPECT_TRUE(rule.MayPass(world->GetBlockTypeById(kDoor), vec2<int>(0, 1), vec2<int>(1, 1)));
    EXPECT_TRUE(rule.MayPass(world->GetBlockTypeById(kShelf), vec2<int>(3, 2), vec2<int>(3, 1)));
    EXPECT_FALSE(rule.MayPass(world->GetBlockTypeById(kShelf), vec2<int>(3, 0), vec2<int>(3, 1)));
    EXPECT_FALSE(rule.MayPass(nullptr, vec2<int>(0, 0), vec2<int>(1, 0)));
    // Without a block type the rights look at the target cell.
    EXPECT_TRUE(rights.CanPass(nullptr, vec2<int>(2, 1), vec2<int>(1, 1)));
    // An empty PassRights grants nothing, so the true result above comes from the door rule in
    // items.
    EXPECT_FALSE(PassRights().CanPass(nullptr, vec2<int>(2, 1), vec2<int>(1, 1)));
}

TEST_F(WorldGridTest, StandingAndOpenStandCells)
{
    Load({"......",
          ".~..L.",
          "##.P.#",
          "######"});
    struct Case {
        vec2<int> cell;
        bool standing;
        bool openStand;
    };
    // IsStandingCell wants an empty, dry cell with a solid block right below; IsOpenStandCell also
    // accepts deep water, a ladder in the cell or a stay-on platform below.
    const Case cases[] = {
        {{0, 1}, true, true},    // on rock
        {{1, 1}, false, true},   // deep water
        {{2, 1}, false, false},  // nothing below
        {{3, 1}, false, true},   // above a platform: stays on it
        {{4, 1}, false, true},   // ladder
        {{0, 2}, false, false},  // inside rock
        {{2, 2}, true, true},    // in a pit
        {{0, 0}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsStandingCell(*world, c.cell), c.standing) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(IsOpenStandCell(*world, c.cell), c.openStand) << c.cell.x << "," << c.cell.y;
    }
    // IsOpenStandCell also needs y <= rowLimit + 1: with the limit at 0, row 1 still passes and
    // row 2 fails.
    world->rowLimit = 0;
    EXPECT_TRUE(IsOpenStandCell(*world, vec2<int>(0, 1)));
    EXPECT_FALSE(IsOpenStandCell(*world, vec2<int>(2, 2)));  // below the row limit + 1
}

TEST_F(WorldGridTest, NearestOpenCell)
{
    Load({"############",
          "############",
          "#########.##",
          "#########~##",
          "############"});
    // An open start comes back unchanged.
    EXPECT_EQ(FindNearestOpenCell(vec2<int>(9, 2), *world), vec2<int>(9, 2));
    EXPECT_EQ(FindNearestOpenCell(vec2<int>(9, 4), *world), vec2<int>(9, 2));  // water is passed over
    // A failed search returns the start, the same as an open start does, so a caller must check
    // the cell itself to tell the two apart.
    EXPECT_EQ(FindNearestOpenCell(vec2<int>(0, 0), *world), vec2<int>(0, 0));  // none within 5
}

TEST_F(WorldGridTest, SearchesDoNotWrapAcrossRowEnds)
{
    // The only open cell is at the right end of the row above the start.
    Load({"#########.",
          "##########",
          "##########"});
    // The open cell has index 9 and the start index 10, next to each other in row-major order, yet
    // it is nine columns away, and the search returns the start.
    EXPECT_EQ(FindNearestOpenCell(vec2<int>(0, 1), *world), vec2<int>(0, 1));

    // A fill from the left end does not leak into the row before.
    Load({"########..",
          "..########",
          "##########"});
    Cells filled;
    FloodFillParams params;
    params.out = &filled;
    // Index 8 of the open pair above sits right before the start's index 10 row, and still no cell
    // of row 0 is filled.
    FloodFillCells(vec2<int>(0, 1), *world, params);
    EXPECT_EQ(AsSet(filled), (std::set<std::pair<int, int>>{{0, 1}, {1, 1}}));
}

TEST_F(WorldGridTest, FloodFill)
{
    Load({"#######",
          "#...#.#",
          "#.#.#.#",
          "#...#.#",
          "#######"});
    Cells out;
    FloodFillParams params;
    params.out = &out;
    FloodFillCells(vec2<int>(1, 1), *world, params);
    // Eight cells form the ring around the rock at (2,2); the open column at x = 5 lies behind the
    // rock column at x = 4.
    EXPECT_EQ(out.size(), 8u);
    EXPECT_EQ(out.front(), vec2<int>(1, 1));

    out.clear();
    // A cap of 1 stops the fill after the start cell.
    params.maxCount = 1;
    FloodFillCells(vec2<int>(1, 1), *world, params);
    EXPECT_EQ(out, Cells{vec2<int>(1, 1)});

    out.clear();
    // With blockId set the fill walks cells holding that block instead of empty ones. At -1 the
    // count is not cut short: 35 cells, less 11 empty, less the enclosed (2,2), gives 23.
    params.maxCount = -1;
    params.blockId = kRock;
    FloodFillCells(vec2<int>(0, 0), *world, params);
    EXPECT_EQ(out.size(), 23u);  // every rock cell but the one inside the loop
    out.clear();
    FloodFillCells(vec2<int>(1, 1), *world, params);  // the start does not hold rock
    EXPECT_TRUE(out.empty());
}

TEST_F(WorldGridTest, StandingCellsBesideAndBelow)
{
    Load({"........",
          "........",
          "##..####",
          "##..####",
          "########"});
    Cells out;
    // From (0,0) the search reaches the ground on both sides and the pit floor. (2,1) and (3,1)
    // over the pit have nothing under them and are skipped.
    CollectStandingCells(100, vec2<int>(0, 0), *world, out);
    EXPECT_EQ(AsSet(out), (std::set<std::pair<int, int>>{
                              {0, 1}, {1, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {2, 3}, {3, 3}}));
    out.clear();
    // The first argument caps how many cells are collected.
    CollectStandingCells(2, vec2<int>(0, 0), *world, out);
    EXPECT_EQ(out.size(), 2u);
    // Nothing is found above the start.
    out.clear();
    CollectStandingCells(10, vec2<int>(2, 3), *world, out);
    EXPECT_EQ(AsSet(out), (std::set<std::pair<int, int>>{{2, 3}, {3, 3}}));
}

TEST_F(WorldGridTest, StandingCellAwayAndOpenNeighbours)
{
    Load({"..........",
          "..........",
          "##########"});
    // The fourth argument picks the side: 0 looks left and 1 right, here 5 - 3 = 2 and 5 + 3 = 8.
    EXPECT_EQ(FindStandingCellAway(vec2<int>(5, 1), 3, -1, 0, *world), vec2<int>(2, 1));
    EXPECT_EQ(FindStandingCellAway(vec2<int>(5, 1), 3, -1, 1, *world), vec2<int>(8, 1));
    EXPECT_EQ(FindStandingCellAway(vec2<int>(5, 1), 0, -1, 0, *world), vec2<int>(5, 1));
    // A distance that lands off the grid, 5 - 20 = -15, returns the start rather than a clamped
    // cell.
    EXPECT_EQ(FindStandingCellAway(vec2<int>(5, 1), 20, -1, 0, *world), vec2<int>(5, 1));

    Load({"...",
          ".D.",
          "###"});
    std::set<int> visited{1 + 1 * 3};
    std::deque<int> queue;
    // Queued values are row-major indexes, and each one is added to visited as it is queued.
    QueueOpenNeighbours(vec2<int>(0, 1), *world, visited, queue);
    // Row above (0,0) and (1,0); the door blocks entry from its left; (0,2) is rock.
    EXPECT_EQ(std::vector<int>(queue.begin(), queue.end()), (std::vector<int>{0, 1}));
    EXPECT_TRUE(visited.count(0) && visited.count(1));
}

TEST_F(WorldGridTest, DarkWallCells)
{
    Load({"wwwww",
          "wwu#w",
          "wwwww",
          "wwwww"});
    world->rowLimit = 2;
    g_spawnPlace = 1;
    Cells out;
    CollectDarkWallCells(*world, out);
    // Rows 1 .. height - 2; the rock and the unexplored cell are left out.
    EXPECT_EQ(out, (Cells{{0, 1}, {1, 1}, {4, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}));

    // A light and a room take cells away.
    world->staticLights.push_back({world->CellCenter(vec2<int>(0, 1)), 10.0f, TBaseColor3<int>(0, 5, 0)});
    Ref<House> room(new House);
    room->active = true;
    room->cells = {vec2<int>(4, 2)};
    world->houses->houses.push_back(room);
    out.clear();
    CollectDarkWallCells(*world, out);
    EXPECT_EQ(out, (Cells{{1, 1}, {4, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}));
    // An inactive room no longer takes cells away: 8 less the lit cell gives 7.
    room->active = false;
    out.clear();
    CollectDarkWallCells(*world, out);
    EXPECT_EQ(out.size(), 7u);

    // A default World with no grid yields no cells.
    World empty;
    out.clear();
    CollectDarkWallCells(empty, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(WorldGridTest, HiddenSpawnCells)
{
    Load({"....................",
          "....................",
          "####################"});
    world->cellSize = 10;
    world->viewSize = vec2<float>(50, 50);
    world->camera = vec2<float>(0, 0);
    world->startCell = vec2<int>(19, 1);
    g_spawnRadius = 3;
    Cells out;
    // Only row 1, the cells on the rock floor, comes back. A cell must lie outside the view and at
    // least g_spawnRadius columns from startCell, so 19 - 3 = 16 is the last kept column.
    CollectHiddenSpawnCells(*world, out);
    // In view: centres up to x = 55 (columns 0..5); near the start: 17..19.
    EXPECT_EQ(out, (Cells{{6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1},
                          {16, 1}}));

    Ref<House> room(new House);
    room->active = true;
    room->center = vec2<int>(10, 1);
    room->radius = 2;
    world->houses->houses.push_back(room);
    out.clear();
    CollectHiddenSpawnCells(*world, out);
    // (dx^2 - 4 < 9): columns 7..13 are too near the room.
    EXPECT_EQ(out, (Cells{{6, 1}, {14, 1}, {15, 1}, {16, 1}}));

    // Zoomed out, the camera moved: the view covers other columns.
    Scale::Instance()->Set(0.5f);
    world->camera = vec2<float>(-100, 0);
    world->houses->houses.clear();
    out.clear();
    CollectHiddenSpawnCells(*world, out);
    EXPECT_EQ(out, (Cells{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}));
}

TEST_F(WorldGridTest, SurfacePicks)
{
    Load({"..........",
          "..........",
          "ddddd.....",
          "#####ddddd",
          "##########"});
    world->rowLimit = 10;
    world->startCell = vec2<int>(1, 1);
    world->markedColumn = 8;
    SurfacePickRules rules;
    Cells out;
    // Seeding before each call makes the random pick order repeat, which the comparison below
    // needs.
    RandomSeed(5489);
    // Each pick is the empty cell right above a column's top block, e.g. (3,1) over the dirt at
    // row 2. The start column 1 and marked column 8 keep their neighbours free too, giving 0 to 2
    // and 7 to 9.
    PickSurfaceCells(*world, out, 100, rules);
    // Columns 0..2 and 7..9 are kept free; the surface of 3, 4 is row 2, of 5, 6 row 3.
    EXPECT_EQ(AsSet(out), (std::set<std::pair<int, int>>{{3, 1}, {4, 1}, {5, 2}, {6, 2}}));

    // The same seed picks the same order; a count of 2 takes two.
    Cells again;
    RandomSeed(5489);
    PickSurfaceCells(*world, again, 100, rules);
    EXPECT_EQ(again, out);
    again.clear();
    // Without a new seed a count of 2 still returns exactly two cells; which two depends on the
    // generator state.
    PickSurfaceCells(*world, again, 2, rules);
    EXPECT_EQ(again.size(), 2u);

    struct Case {
        const char* name;
        SurfacePickRules rules;
        std::set<std::pair<int, int>> expected;
    };
    std::vector<Case> cases;
    {
        SurfacePickRules r;
        r.useColumnRange = true;
        r.columnMin = 4;
        r.columnMax = 5;
        cases.push_back({"columns inside", r, {{4, 1}, {5, 2}}});
        // Flipping inside keeps columns 3 and 6 but not the free columns around start and mark.
        r.inside = false;
        cases.push_back({"columns outside", r, {{3, 1}, {6, 2}}});
    }
    {
        SurfacePickRules r;
        // The row range is matched against the surface block's row, not the picked cell's: rows 3
        // to 3 keep columns 5 and 6, whose dirt is at row 3, and the returned cells sit at row 2.
        r.useRowRange = true;
        r.rowMin = 3;
        r.rowMax = 3;
        cases.push_back({"rows", r, {{5, 2}, {6, 2}}});
    }
    {
        SurfacePickRules r;
        // Only the top block of each column is compared with the types: all four surfaces are
        // dirt, so rock matches none though it lies just below.
        r.blockTypes = {world->GetBlockTypeById(kDirt)};
        r.scanForBlocked = true;
        cases.push_back({"block types", r, {{3, 1}, {4, 1}, {5, 2}, {6, 2}}});
        r.blockTypes = {world->GetBlockTypeById(kRock)};
        cases.push_back({"other block type", r, {}});
    }
    // rules keep only the address of points, so the list must outlive every use of those rules.
    static const Cells points{{6, 2}};
    {
        SurfacePickRules r;
        // Cells within the distance of (6,2), here (5,2) and (6,2) itself, are dropped.
        r.keepAwayFromPoints = true;
        r.points = &points;
        r.distance = 2;
        cases.push_back({"keep away", r, {{3, 1}, {4, 1}}});
    }
    for (const Case& c : cases) {
        Cells picked;
        PickSurfaceCells(*world, picked, 100, c.rules);
        EXPECT_EQ(AsSet(picked), c.expected) << c.name;
    }

    // Candidates below the row limit are dropped.
    world->rowLimit = 1;
    Cells high;
    PickSurfaceCells(*world, high, 100, rules);
    EXPECT_EQ(AsSet(high), (std::set<std::pair<int, int>>{{3, 1}, {4, 1}}));
}

TEST_F(WorldGridTest, FlatSurfaceRuns)
{
    Load({"............",
          "............",
          "dddd...dddd.",
          "####ddd####d",
          "############"});
    world->startCell = vec2<int>(-100, 0);
    world->markedColumn = -100;
    std::vector<Cells> runs;
    // Once a run reaches the wanted length the next column is skipped, and a change of surface
    // height starts the count again.
    FindFlatSurfaceRuns(*world, runs, -1, 2);
    // Runs of two: (0,1),(1,1); column 2 skipped; (3,1) alone then the step
    // down starts (4,2),(5,2); column 6 skipped; (7,1),(8,1); 9 skipped; (10,1) then (11,2).
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (Cells{{0, 1}, {1, 1}}));
    EXPECT_EQ(runs[1], (Cells{{4, 2}, {5, 2}}));
    EXPECT_EQ(runs[2], (Cells{{7, 1}, {8, 1}}));

    runs.clear();
    FindFlatSurfaceRuns(*world, runs, kRock, 2);
    EXPECT_TRUE(runs.empty());
    runs.clear();
    // With a block id only surfaces of that block count; at length 3 the skip after each run falls
    // on columns 3, 7 and 11.
    FindFlatSurfaceRuns(*world, runs, kDirt, 3);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (Cells{{0, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(runs[1], (Cells{{4, 2}, {5, 2}, {6, 2}}));
    EXPECT_EQ(runs[2], (Cells{{8, 1}, {9, 1}, {10, 1}}));

    // The start column and the marked column break runs.
    world->startCell = vec2<int>(1, 0);
    runs.clear();
    FindFlatSurfaceRuns(*world, runs, -1, 2);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (Cells{{4, 2}, {5, 2}}));
    EXPECT_EQ(runs[1], (Cells{{7, 1}, {8, 1}}));
}

/*
 * Answers cell lookups over the world's rooms. Each room keeps an optional bounding box and a list
 * of its cells, and the collection searches its rooms in list order.
 */
#include "game/world/Houses.h"

#include <algorithm>

bool House::BoxContains(const vec2<int>& cell) const
{
    // Before boxSet is true the box holds no cells. Both edges are inclusive: with boxMin (2,3)
    // and boxMax (5,6), cell (5,6) is inside.
    return boxSet && cell.x >= boxMin.x && cell.x <= boxMax.x && cell.y >= boxMin.y && cell.y <= boxMax.y;
}

bool House::HasCell(const vec2<int>& cell) const
{
    // A linear search of the cell list, with no use of the bounding box.
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

House* Houses::FindActiveHouseWithCell(const vec2<int>& cell) const
{
    for (const Ref<House>& house : houses) {
        // Null references and inactive rooms are skipped. The pointer returned is still held by
        // the houses list.
        if (house && house->active && house->HasCell(cell))
            return house.Get();
    }
    return nullptr;
}

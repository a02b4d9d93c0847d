// Spawn parameters read from the creatures' data before the spawn searches
// run: "params/spawn_place" (rows above the world's row limit where the
// search for dark cave cells starts) and "params/spawn_radius" (the distance
// in cells that hidden spawn cells keep from rooms and the start cell).
#pragma once

#include <cstdint>

extern int32_t g_spawnPlace;
extern int32_t g_spawnRadius;

#include "game/creatures/SpawnParams.h"

// Both stay 0 until something assigns them.
int32_t g_spawnPlace = 0;
int32_t g_spawnRadius = 0;

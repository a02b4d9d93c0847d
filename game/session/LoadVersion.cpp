#include "game/session/LoadVersion.h"

// Starts at the newest version, so code running outside a load sees that value.
int32_t g_loadVersion = kNewestFileVersion;

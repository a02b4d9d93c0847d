// The load version: the format version of the saved file being read. The
// save-game reader sets it before the savers' readers run; every binary
// reader tests it before the fields that later versions added.
#pragma once

#include <cstdint>

// The version written by this program; also the value while nothing is read.
constexpr int32_t kNewestFileVersion = 430;

extern int32_t g_loadVersion;

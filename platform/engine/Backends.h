// Factories of the Engine library's backends. getEngineInterface (Backend.cpp)
// picks one at start-up from the environment variable DELVORA_VIDEO:
// "headless" or "sdl"; when it is unset, sdl is taken when DISPLAY or
// WAYLAND_DISPLAY is set, headless otherwise. An sdl backend that cannot start
// (the factory returns null) falls back to headless.
#pragma once

class IEngine;

// The windowed backend (platform/engine/sdl/). Returns null when no window
// can be opened.
IEngine* CreateSdlEngine();

// The backend without window, sound device or GPU (platform/engine/headless/).
IEngine* CreateHeadlessEngine();

// The framework services that the application base drives: once a frame
// after the fixed steps, and for every event record its own handlers pass on.
#pragma once

#include "platform/engine/IEngine.h"

// Timers, then the sound manager, then the input state's per-frame update.
void engRunFrameServices(float dt);
// Mouse, key, touch, gesture and unknown records go to the input state.
void engRunEventService(const EngineEvent& event);
// Hands both to the application base; done by its constructor.
void engInstallFrameServices();

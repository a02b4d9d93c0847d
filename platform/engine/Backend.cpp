// The Engine library's export and the program's one interface pointer.
#include "platform/engine/Backends.h"
#include "platform/engine/IEngine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(DELVORA_NO_SDL_BACKEND)
// Built without the windowed backend: asking for it falls back to headless.
IEngine* CreateSdlEngine() { return nullptr; }
#endif

namespace {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && x[0]) || (w && w[0]);
}

IEngine* CreateBackend() {
    const char* choice = std::getenv("DELVORA_VIDEO");
    bool wantSdl;
    if (choice && std::strcmp(choice, "headless") == 0) {
        wantSdl = false;
    } else if (choice && std::strcmp(choice, "sdl") == 0) {
        wantSdl = true;
    } else {
        if (choice && choice[0]) {
            std::fprintf(stderr, "DELVORA_VIDEO='%s' is neither 'sdl' nor 'headless'; choosing by the display\n",
                         choice);
        }
        wantSdl = HasDisplay();
    }
    if (wantSdl) {
        if (IEngine* e = CreateSdlEngine()) return e;
        std::fprintf(stderr, "The windowed backend is not available; running headless\n");
    }
    return CreateHeadlessEngine();
}

}  // namespace

IEngine* getEngineInterface(int version) {
    if (version != kEngineInterfaceVersion) return nullptr;
    // Created once and kept until the process ends.
    static IEngine* instance = CreateBackend();
    return instance;
}

IEngine* g_engine = getEngineInterface(kEngineInterfaceVersion);

// Turns SDL events into the engine's event records.
//
// Keys: a key press or release becomes a key record (a: key code, c: bit 0
// pressed plus the modifier bits). Typed text arrives from SDL as separate
// text events after the key press that produced it; its UTF-16 units are
// put into the character (b) of that press record when the press is the
// record just before. A unit with no such press (a second unit of a
// surrogate pair, text from an input method, a press already carrying a
// character) becomes a press of key code 0 carrying the character, followed
// at once by a release of key code 0, so that the key state stays clean.
// Enter, Backspace, Tab and Escape carry no character.
//
// Mouse: buttons left, right, middle are buttons 1, 2, 3. A press gives
// sub-kind 4-6; the second press of a double click gives the press and then
// a double-click record (7-9), as touch double taps do. Motion gives 10, or
// 12 (dragged) while a button is held. The wheel gives 11 with (x, y) in
// notches, positive y away from the user.
//
// Window: size change gives window sub-kind 0, focus lost 1, focus gained 2,
// low memory 3. Touches give touch records (phase 0 began, 1 moved, 2 ended)
// with positions in window pixels.
#pragma once

#include "platform/engine/IEngine.h"

#include <SDL2/SDL_events.h>

#include <vector>

namespace sdlbackend {

// Appends the UTF-16 units of UTF-8 text; invalid bytes become U+FFFD.
void AppendUtf16FromUtf8(const char* text, std::vector<char16_t>& out);

class SdlEventTranslator {
public:
    // What else an SDL event asks of the engine beside its records.
    struct Effects {
        bool quit = false;       // the window was closed or the program asked to end
        bool resized = false;    // the drawable size changed
        bool saveState = false;  // the system asks the program to store its state
    };

    // Translates one event; records are appended to out. Call with the
    // records of one poll sweep in one vector so that text joins its key.
    Effects Translate(const SDL_Event& ev, std::vector<EngineEvent>& out);

    // Starts a new sweep: text no longer joins a press of an earlier sweep.
    void BeginSweep() { joinIndex_ = -1; }

    // Window size in pixels used for touch positions.
    void SetWindowSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    void AddText(const char* utf8, std::vector<EngineEvent>& out);

    int joinIndex_ = -1;  // index in out of the press that text may still join
    int width_ = 0, height_ = 0;
};

}  // namespace sdlbackend

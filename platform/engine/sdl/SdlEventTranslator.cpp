/*
 * Converts one SDL event at a time into engine records appended to the caller's vector, and
 * reports quit, resize and save requests as Effects. A key press and the text SDL sends after it
 * are joined through joinIndex_, the position of that press in the vector. Translate sets it on a
 * press and clears it after every other event, so any record posted between the press and its text
 * breaks the join. Touch positions are scaled by the size given through SetWindowSize.
 */
#include "platform/engine/sdl/SdlEventTranslator.h"

#include "platform/engine/EngineBase.h"
#include "platform/engine/sdl/SdlKeys.h"

#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>

#include <cmath>

namespace sdlbackend {

// A null pointer is treated as empty text, so nothing is appended.
void AppendUtf16FromUtf8(const char* text, std::vector<char16_t>& out) {
    std::u16string wide = EngineBase::ToWide(text ? text : "");
    out.insert(out.end(), wide.begin(), wide.end());
}

namespace {

EngineEvent MakeEvent(int32_t kind, int32_t a, int32_t b = 0, int32_t c = 0, int32_t d = 0) {
    EngineEvent e;
    e.kind = kind;
    e.a = a;
    e.b = b;
    e.c = c;
    e.d = d;
    return e;
}

// Button number 1-3 of an SDL button, 0 for others.
int ButtonNumber(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 3;
        default: return 0;
    }
}

}  // namespace

// Each UTF-16 unit either fills the character of the pending press or becomes a press/release pair
// of key code 0. Modifiers come from SDL's current state because text events carry none. Example:
// text "a" after its press sets b to 0x61 on that press. A surrogate pair after one press puts its
// first unit there, and its second unit becomes its own pair, because the join is used up.
void SdlEventTranslator::AddText(const char* utf8, std::vector<EngineEvent>& out) {
    std::vector<char16_t> units;
    AppendUtf16FromUtf8(utf8, units);
    int32_t mods = KeyFlagsFromSdl(static_cast<uint16_t>(SDL_GetModState()));
    for (char16_t u : units) {
        if (joinIndex_ >= 0 && joinIndex_ == static_cast<int>(out.size()) - 1 && out[joinIndex_].b == 0) {
            out[joinIndex_].b = u;
            joinIndex_ = -1;
            continue;
        }
        joinIndex_ = -1;
        out.push_back(MakeEvent(kEventKey, 0, u, kKeyPressed | mods));
        out.push_back(MakeEvent(kEventKey, 0, 0, mods));
    }
}

SdlEventTranslator::Effects SdlEventTranslator::Translate(const SDL_Event& ev, std::vector<EngineEvent>& out) {
    Effects fx;
    switch (ev.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            fx.quit = true;
            // Termination both ends the loop and asks for a save; a plain quit does not ask for a
            // save.
            if (ev.type == SDL_APP_TERMINATING) fx.saveState = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            fx.saveState = true;
            break;
        case SDL_APP_LOWMEMORY:
            out.push_back(MakeEvent(kEventWindow, 3));
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    fx.resized = true;
                    out.push_back(MakeEvent(kEventWindow, 0));
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out.push_back(MakeEvent(kEventWindow, 1));
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out.push_back(MakeEvent(kEventWindow, 2));
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    fx.quit = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int key = VirtualKeyFromSdl(ev.key.keysym.sym, ev.key.keysym.scancode);
            if (key == 0) {
                break;
            }
            int32_t flags = KeyFlagsFromSdl(ev.key.keysym.mod);
            if (ev.type == SDL_KEYDOWN) {
                flags |= kKeyPressed;
            }
            out.push_back(MakeEvent(kEventKey, key, 0, flags));
            bool noText = key == kVkReturn || key == kVkBack || key == kVkTab || key == kVkEscape;
            // Releases and the no-text keys clear the join, so text that follows them becomes its
            // own key-0 pair. This branch returns before the reset at the end so that joinIndex_
            // keeps its value.
            joinIndex_ = (ev.type == SDL_KEYDOWN && !noText) ? static_cast<int>(out.size()) - 1 : -1;
            return fx;
        }
        case SDL_TEXTINPUT:
            AddText(ev.text.text, out);
            return fx;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Mouse events that SDL makes from touches are dropped, because the finger cases
            // already report those touches.
            if (ev.button.which == SDL_TOUCH_MOUSEID) break;
            int n = ButtonNumber(ev.button.button);
            if (n == 0) break;
            if (ev.type == SDL_MOUSEBUTTONUP) {
                out.push_back(MakeEvent(kEventMouse, n, ev.button.x, ev.button.y));
            } else {
                out.push_back(MakeEvent(kEventMouse, 3 + n, ev.button.x, ev.button.y));
                // Only a click count of exactly 2 adds the double-click record; a third quick
                // press gives a plain press.
                if (ev.button.clicks == 2) {
                    out.push_back(MakeEvent(kEventMouse, 6 + n, ev.button.x, ev.button.y));
                }
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            constexpr uint32_t kButtons = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK | SDL_BUTTON_MMASK;
            // Any of the three mapped buttons held makes the motion a drag (12); other buttons do
            // not.
            int sub = (ev.motion.state & kButtons) ? 12 : 10;
            out.push_back(MakeEvent(kEventMouse, sub, ev.motion.x, ev.motion.y));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
            int x = ev.wheel.x, y = ev.wheel.y;
            // Negating flipped wheels keeps the sign convention the same whichever direction SDL
            // reports.
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                x = -x;
                y = -y;
            }
            if (x != 0 || y != 0) {
                out.push_back(MakeEvent(kEventMouse, 11, x, y));
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int phase = ev.type == SDL_FINGERDOWN ? 0 : ev.type == SDL_FINGERMOTION ? 1 : 2;
            // SDL gives finger positions as fractions 0-1 of the window, e.g. x 0.5 with width_
            // 800 gives 400. Until SetWindowSize is called both sizes are 0, so every touch lands
            // at (0, 0).
            int x = static_cast<int>(std::lround(ev.tfinger.x * static_cast<float>(width_)));
            int y = static_cast<int>(std::lround(ev.tfinger.y * static_cast<float>(height_)));
            out.push_back(MakeEvent(kEventTouch, phase, static_cast<int32_t>(ev.tfinger.fingerId), x, y));
            break;
        }
        default:
            break;
    }
    // Every event that did not return early ends the chance of text joining the last press.
    joinIndex_ = -1;
    return fx;
}

}  // namespace sdlbackend

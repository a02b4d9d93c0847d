/*
 * Maps SDL key events to the 0-255 key codes and modifier bits of the engine's key records.
 * Letters and digits are found by offset, from the layout's symbol or else the physical position.
 * Every other key goes through a scancode table, which is turned at compile time into an array
 * indexed by scancode. Keys found nowhere give 0, and the translator drops those.
 */
#include "platform/engine/sdl/SdlKeys.h"

#include "platform/engine/IEngine.h"

namespace sdlbackend {

namespace {

// One row: a physical key and the code it yields whatever the layout.
struct ScancodeKey {
    SDL_Scancode scancode;
    int key;
};

// Keys whose code depends only on the physical key. Letters and digits are
// handled before this table.
constexpr ScancodeKey kScancodeTable[] = {
    {SDL_SCANCODE_BACKSPACE, kVkBack},
    {SDL_SCANCODE_TAB, kVkTab},
    {SDL_SCANCODE_CLEAR, kVkClear},
    {SDL_SCANCODE_RETURN, kVkReturn},
    {SDL_SCANCODE_RETURN2, kVkReturn},
    {SDL_SCANCODE_KP_ENTER, kVkReturn},
    {SDL_SCANCODE_LSHIFT, kVkShift},
    {SDL_SCANCODE_RSHIFT, kVkShift},
    {SDL_SCANCODE_LCTRL, kVkControl},
    {SDL_SCANCODE_RCTRL, kVkControl},
    {SDL_SCANCODE_LALT, kVkMenu},
    {SDL_SCANCODE_RALT, kVkMenu},
    {SDL_SCANCODE_PAUSE, kVkPause},
    {SDL_SCANCODE_CAPSLOCK, kVkCapital},
    {SDL_SCANCODE_ESCAPE, kVkEscape},
    {SDL_SCANCODE_SPACE, kVkSpace},
    {SDL_SCANCODE_PAGEUP, kVkPrior},
    {SDL_SCANCODE_PAGEDOWN, kVkNext},
    {SDL_SCANCODE_END, kVkEnd},
    {SDL_SCANCODE_HOME, kVkHome},
    {SDL_SCANCODE_LEFT, kVkLeft},
    {SDL_SCANCODE_UP, kVkUp},
    {SDL_SCANCODE_RIGHT, kVkRight},
    {SDL_SCANCODE_DOWN, kVkDown},
    {SDL_SCANCODE_SELECT, kVkSelect},
    {SDL_SCANCODE_EXECUTE, kVkExecute},
    {SDL_SCANCODE_PRINTSCREEN, kVkSnapshot},
    {SDL_SCANCODE_INSERT, kVkInsert},
    {SDL_SCANCODE_DELETE, kVkDelete},
    {SDL_SCANCODE_HELP, kVkHelp},
    {SDL_SCANCODE_LGUI, kVkLWin},
    {SDL_SCANCODE_RGUI, kVkRWin},
    {SDL_SCANCODE_APPLICATION, kVkApps},
    {SDL_SCANCODE_MENU, kVkApps},
    {SDL_SCANCODE_SLEEP, kVkSleep},
    {SDL_SCANCODE_KP_0, kVkNumpad0 + 0},
    {SDL_SCANCODE_KP_1, kVkNumpad0 + 1},
    {SDL_SCANCODE_KP_2, kVkNumpad0 + 2},
    {SDL_SCANCODE_KP_3, kVkNumpad0 + 3},
    {SDL_SCANCODE_KP_4, kVkNumpad0 + 4},
    {SDL_SCANCODE_KP_5, kVkNumpad0 + 5},
    {SDL_SCANCODE_KP_6, kVkNumpad0 + 6},
    {SDL_SCANCODE_KP_7, kVkNumpad0 + 7},
    {SDL_SCANCODE_KP_8, kVkNumpad0 + 8},
    {SDL_SCANCODE_KP_9, kVkNumpad0 + 9},
    {SDL_SCANCODE_KP_MULTIPLY, kVkMultiply},
    {SDL_SCANCODE_KP_PLUS, kVkAdd},
    {SDL_SCANCODE_KP_COMMA, kVkSeparator},
    {SDL_SCANCODE_KP_MINUS, kVkSubtract},
    {SDL_SCANCODE_KP_PERIOD, kVkDecimal},
    {SDL_SCANCODE_KP_DECIMAL, kVkDecimal},
    {SDL_SCANCODE_KP_DIVIDE, kVkDivide},
    {SDL_SCANCODE_F1, kVkF1 + 0},
    {SDL_SCANCODE_F2, kVkF1 + 1},
    {SDL_SCANCODE_F3, kVkF1 + 2},
    {SDL_SCANCODE_F4, kVkF1 + 3},
    {SDL_SCANCODE_F5, kVkF1 + 4},
    {SDL_SCANCODE_F6, kVkF1 + 5},
    {SDL_SCANCODE_F7, kVkF1 + 6},
    {SDL_SCANCODE_F8, kVkF1 + 7},
    {SDL_SCANCODE_F9, kVkF1 + 8},
    {SDL_SCANCODE_F10, kVkF1 + 9},
    {SDL_SCANCODE_F11, kVkF1 + 10},
    {SDL_SCANCODE_F12, kVkF1 + 11},
    {SDL_SCANCODE_F13, kVkF1 + 12},
    {SDL_SCANCODE_F14, kVkF1 + 13},
    {SDL_SCANCODE_F15, kVkF1 + 14},
    {SDL_SCANCODE_F16, kVkF1 + 15},
    {SDL_SCANCODE_F17, kVkF1 + 16},
    {SDL_SCANCODE_F18, kVkF1 + 17},
    {SDL_SCANCODE_F19, kVkF1 + 18},
    {SDL_SCANCODE_F20, kVkF1 + 19},
    {SDL_SCANCODE_F21, kVkF1 + 20},
    {SDL_SCANCODE_F22, kVkF1 + 21},
    {SDL_SCANCODE_F23, kVkF1 + 22},
    {SDL_SCANCODE_F24, kVkF1 + 23},
    {SDL_SCANCODE_NUMLOCKCLEAR, kVkNumLock},
    {SDL_SCANCODE_SCROLLLOCK, kVkScroll},
    {SDL_SCANCODE_AC_BACK, kVkBrowserBack},
    {SDL_SCANCODE_AC_FORWARD, kVkBrowserForward},
    {SDL_SCANCODE_AC_REFRESH, kVkBrowserRefresh},
    {SDL_SCANCODE_AC_STOP, kVkBrowserStop},
    {SDL_SCANCODE_AC_SEARCH, kVkBrowserSearch},
    {SDL_SCANCODE_AC_BOOKMARKS, kVkBrowserFavorites},
    {SDL_SCANCODE_AC_HOME, kVkBrowserHome},
    {SDL_SCANCODE_MUTE, kVkVolumeMute},
    {SDL_SCANCODE_AUDIOMUTE, kVkVolumeMute},
    {SDL_SCANCODE_VOLUMEDOWN, kVkVolumeDown},
    {SDL_SCANCODE_VOLUMEUP, kVkVolumeUp},
    {SDL_SCANCODE_AUDIONEXT, kVkMediaNext},
    {SDL_SCANCODE_AUDIOPREV, kVkMediaPrev},
    {SDL_SCANCODE_AUDIOSTOP, kVkMediaStop},
    {SDL_SCANCODE_AUDIOPLAY, kVkMediaPlayPause},
    {SDL_SCANCODE_MAIL, kVkLaunchMail},
    {SDL_SCANCODE_MEDIASELECT, kVkLaunchMediaSelect},
    {SDL_SCANCODE_COMPUTER, kVkLaunchApp1},
    {SDL_SCANCODE_CALCULATOR, kVkLaunchApp2},
    {SDL_SCANCODE_SEMICOLON, kVkOem1},
    {SDL_SCANCODE_EQUALS, kVkOemPlus},
    {SDL_SCANCODE_COMMA, kVkOemComma},
    {SDL_SCANCODE_MINUS, kVkOemMinus},
    {SDL_SCANCODE_PERIOD, kVkOemPeriod},
    {SDL_SCANCODE_SLASH, kVkOem2},
    {SDL_SCANCODE_GRAVE, kVkOem3},
    {SDL_SCANCODE_LEFTBRACKET, kVkOem4},
    {SDL_SCANCODE_BACKSLASH, kVkOem5},
    {SDL_SCANCODE_RIGHTBRACKET, kVkOem6},
    {SDL_SCANCODE_APOSTROPHE, kVkOem7},
    {SDL_SCANCODE_NONUSBACKSLASH, kVkOem102},
    {SDL_SCANCODE_NONUSHASH, kVkOem5},
};

// Lookup by scancode, built once from the table above.
struct ScancodeLookup {
    // The array is zero-filled, so every scancode missing from the table maps to 0. unsigned char
    // is enough because the largest code in the table is 226.
    unsigned char keys[SDL_NUM_SCANCODES] = {};
    constexpr ScancodeLookup() {
        for (const ScancodeKey& k : kScancodeTable) {
            // Several scancodes may share one code, e.g. both shift keys give kVkShift.
            keys[k.scancode] = static_cast<unsigned char>(k.key);
        }
    }
};
// Being constexpr, the array is filled by the compiler, so lookups need no run-time setup.
constexpr ScancodeLookup kLookup;

}  // namespace

// The order of checks decides the code. The layout's symbol wins, so on a layout that moves
// letters the key printed A gives kVkA. Only when the symbol is neither a Latin letter nor a digit
// does the position count.
int VirtualKeyFromSdl(SDL_Keycode sym, SDL_Scancode scancode) {
    // Letters and digits of the layout in use.
    if (sym >= SDLK_a && sym <= SDLK_z) {
        return kVkA + (sym - SDLK_a);
    }
    // Keypad scancodes are excluded so that keypad digits fall through to the table and give
    // kVkNumpad0-9, not the top-row codes. In SDL's order KP_1 through KP_9 come before KP_0, so
    // this range covers all ten.
    if (sym >= SDLK_0 && sym <= SDLK_9 && !(scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0)) {
        return kVk0 + (sym - SDLK_0);
    }
    // A layout without Latin letters: the physical position.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        // This is reached when the symbol is no Latin letter, e.g. on a Cyrillic layout, and the
        // position names the key.
        return kVkA + (scancode - SDL_SCANCODE_A);
    }
    // SDL orders the top row 1-9 then 0, so 1-9 go by offset from 1 and 0 is handled separately.
    // SDL_SCANCODE_3 gives 48 + 1 + 2 = 51.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return kVk0 + 1 + (scancode - SDL_SCANCODE_1);
    }
    if (scancode == SDL_SCANCODE_0) {
        return kVk0;
    }
    // The range check keeps the index inside the array and skips the unknown scancode; unlisted
    // keys return 0.
    if (scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES) {
        return kLookup.keys[scancode];
    }
    return 0;
}

// KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover the left and right key, so either side sets the
// bit. Other modifiers, such as GUI or Caps Lock, add nothing.
int32_t KeyFlagsFromSdl(uint16_t mod) {
    int32_t flags = 0;
    if (mod & KMOD_SHIFT) flags |= kKeyShift;
    if (mod & KMOD_CTRL) flags |= kKeyControl;
    if (mod & KMOD_ALT) flags |= kKeyAlt;
    return flags;
}

}  // namespace sdlbackend

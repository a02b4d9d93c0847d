// Keyboard translation of the sdl backend: SDL keys become the 0-255 key
// codes the program uses (the Windows virtual-key numbering), and SDL
// modifier states become the modifier bits of key records.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

namespace sdlbackend {

// Key codes of the numbering the program uses.
enum VirtualKey : int {
    kVkBack = 8, kVkTab = 9, kVkClear = 12, kVkReturn = 13,
    kVkShift = 16, kVkControl = 17, kVkMenu = 18, kVkPause = 19, kVkCapital = 20,
    kVkEscape = 27, kVkSpace = 32, kVkPrior = 33, kVkNext = 34, kVkEnd = 35, kVkHome = 36,
    kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40,
    kVkSelect = 41, kVkPrint = 42, kVkExecute = 43, kVkSnapshot = 44, kVkInsert = 45, kVkDelete = 46, kVkHelp = 47,
    kVk0 = 48, kVkA = 65,
    kVkLWin = 91, kVkRWin = 92, kVkApps = 93, kVkSleep = 95,
    kVkNumpad0 = 96, kVkMultiply = 106, kVkAdd = 107, kVkSeparator = 108, kVkSubtract = 109,
    kVkDecimal = 110, kVkDivide = 111,
    kVkF1 = 112,  // F1-F24: 112-135
    kVkNumLock = 144, kVkScroll = 145,
    kVkBrowserBack = 166, kVkBrowserForward = 167, kVkBrowserRefresh = 168, kVkBrowserStop = 169,
    kVkBrowserSearch = 170, kVkBrowserFavorites = 171, kVkBrowserHome = 172,
    kVkVolumeMute = 173, kVkVolumeDown = 174, kVkVolumeUp = 175,
    kVkMediaNext = 176, kVkMediaPrev = 177, kVkMediaStop = 178, kVkMediaPlayPause = 179,
    kVkLaunchMail = 180, kVkLaunchMediaSelect = 181, kVkLaunchApp1 = 182, kVkLaunchApp2 = 183,
    kVkOem1 = 186,       // ;:
    kVkOemPlus = 187,    // =+
    kVkOemComma = 188,   // ,<
    kVkOemMinus = 189,   // -_
    kVkOemPeriod = 190,  // .>
    kVkOem2 = 191,       // /?
    kVkOem3 = 192,       // `~
    kVkOem4 = 219,       // [{
    kVkOem5 = 220,       // \|
    kVkOem6 = 221,       // ]}
    kVkOem7 = 222,       // '"
    kVkOem102 = 226,     // the extra key beside left shift on some keyboards
};

// The key code of an SDL key, or 0 for a key without one. Letters and digits
// follow the symbol of the current layout when it is a Latin letter or a
// digit, otherwise the physical key position.
int VirtualKeyFromSdl(SDL_Keycode sym, SDL_Scancode scancode);

// The modifier bits (kKeyShift, kKeyControl, kKeyAlt) of an SDL modifier state.
int32_t KeyFlagsFromSdl(uint16_t mod);

}  // namespace sdlbackend

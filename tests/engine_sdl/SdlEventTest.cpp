// SDL input becomes the engine's event records.
#include "platform/engine/sdl/SdlKeys.h"
#include "SdlTestSupport.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace sdlbackend;

namespace {

// One row of the key table: a label printed on failure, the SDL keycode and scancode fed in
// together, and the code VirtualKeyFromSdl must return for them.
struct KeyCase {
    const char* name;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    int expected;
};

// The rows show which input wins: for Latin letters the keycode decides even on another scancode
// (z on the Y key gives 'Z'), while a keycode outside that range, or a symbol on the digit row,
// falls back to the scancode, so ampersand on the 1 key gives '1'. Left and right modifiers share
// one code, keypad Enter shares Enter's, and the unknown key gives 0.
const KeyCase kKeyCases[] = {
    {"letter a", SDLK_a, SDL_SCANCODE_A, 'A'},
    {"letter z", SDLK_z, SDL_SCANCODE_Z, 'Z'},
    {"layout letter on another key", SDLK_z, SDL_SCANCODE_Y, 'Z'},
    {"non-Latin layout letter", 0x444, SDL_SCANCODE_A, 'A'},
    {"digit 0", SDLK_0, SDL_SCANCODE_0, '0'},
    {"digit 7", SDLK_7, SDL_SCANCODE_7, '7'},
    {"digit key of a layout with symbols", SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, 112},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, 123},
    {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
    {"up", SDLK_UP, SDL_SCANCODE_UP, 38},
    {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
    {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
    {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
    {"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
    {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
    {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
    {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
    {"tab", SDLK_TAB, SDL_SCANCODE_TAB, 9},
    {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
    {"home", SDLK_HOME, SDL_SCANCODE_HOME, 36},
    {"end", SDLK_END, SDL_SCANCODE_END, 35},
    {"page up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
    {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34},
    {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
    {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
    {"left ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},
    {"right alt", SDLK_RALT, SDL_SCANCODE_RALT, 18},
    {"keypad 5", SDLK_KP_5, SDL_SCANCODE_KP_5, 101},
    {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
    {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},
    {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, 189},
    {"grave", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192},
    {"unknown key", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
};

// Every row runs even after an earlier one fails, and its label names it in the message.
TEST(SdlKeys, MapToVirtualKeys) {
    for (const KeyCase& c : kKeyCases) {
        EXPECT_EQ(VirtualKeyFromSdl(c.sym, c.scancode), c.expected) << c.name;
    }
}

TEST(SdlKeys, ModifierBits) {
    // Only shift, control and alt produce bits, left and right alike; a combination yields the OR
    // of its parts, and lock states such as num lock and caps lock add nothing.
    EXPECT_EQ(KeyFlagsFromSdl(KMOD_NONE), 0);
    EXPECT_EQ(KeyFlagsFromSdl(KMOD_LSHIFT), kKeyShift);
    EXPECT_EQ(KeyFlagsFromSdl(KMOD_RCTRL), kKeyControl);
    EXPECT_EQ(KeyFlagsFromSdl(KMOD_LALT | KMOD_RSHIFT), kKeyAlt | kKeyShift);
    EXPECT_EQ(KeyFlagsFromSdl(KMOD_NUM | KMOD_CAPS), 0);
}

TEST(SdlText, Utf8ToUtf16) {
    std::vector<char16_t> out;
    // The input mixes one-, two-, three- and four-byte sequences; the last becomes a surrogate
    // pair, so four characters give five units.
    AppendUtf16FromUtf8("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", out);
    EXPECT_EQ(out, (std::vector<char16_t>{u'a', 0xe9, 0x20ac, 0xd83d, 0xde00}));
    out.clear();
    AppendUtf16FromUtf8("\xc3(\xed\xa0\x80\xc0\xaf", out);  // cut sequence, surrogate, overlong
    // The number of replacement units for the broken bytes after '(' may vary, so only four
    // positions are required and every unit from the third on must be a replacement.
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out[0], 0xfffd);
    EXPECT_EQ(out[1], u'(');
    for (size_t i = 2; i < out.size(); ++i) EXPECT_EQ(out[i], 0xfffd);
}

// Events pushed into SDL's queue and read back through the engine.
class SdlEvents : public testing::Test {
protected:
    // The Drain at the end throws away whatever opening the window produced, so each test sees
    // only its own events.
    void SetUp() override {
        SDLTEST_OPEN_WINDOW(engine_, 200, 150);
        windowId_ = SDL_GetWindowID(engine_.Window());
        Drain();
    }

    // Reads the records of everything pushed so far, without window records
    // (the window system sends its own as the window appears).
    std::vector<EngineEvent> Drain() {
        // PumpEvents first moves SDL's queue into the engine; PollEvent then hands out one record
        // per call until it returns false.
        engine_.PumpEvents();
        std::vector<EngineEvent> out;
        EngineEvent ev;
        while (engine_.PollEvent(ev)) {
            if (ev.kind != kEventWindow && ev.kind != kEventLog) out.push_back(ev);
        }
        return out;
    }

    // SDL_PushEvent returns 1 when the event was queued. A failed ASSERT only leaves this helper,
    // so the test goes on and fails later at its record counts.
    void Push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }

    // Builds a keyboard event addressed to the test window; the pressed state follows the type, so
    // a key down always reads as pressed.
    void Key(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, Uint16 mod) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.windowID = windowId_;
        ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.sym = sym;
        ev.key.keysym.scancode = sc;
        ev.key.keysym.mod = mod;
        Push(ev);
    }
    // The event is zeroed first and at most one byte less than the text buffer is copied, so the
    // text stays terminated; longer input is cut.
    void Text(const char* utf8) {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        ev.text.windowID = windowId_;
        std::strncpy(ev.text.text, utf8, sizeof(ev.text.text) - 1);
        Push(ev);
    }
    // clicks is SDL's click count; with 2 the engine adds a double-click record after the press,
    // as ClicksDoubleClicksAndButtons shows.
    void Button(Uint32 type, Uint8 button, Uint8 clicks, int x, int y) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.windowID = windowId_;
        ev.button.button = button;
        ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.button.clicks = clicks;
        ev.button.x = x;
        ev.button.y = y;
        Push(ev);
    }

    // Compares all four fields of a record and labels every failure with what, so a mismatch in a
    // long list shows which record it was.
    static void ExpectRecord(const EngineEvent& e, int kind, int a, int b, int c, const char* what) {
        EXPECT_EQ(e.kind, kind) << what;
        EXPECT_EQ(e.a, a) << what;
        EXPECT_EQ(e.b, b) << what;
        EXPECT_EQ(e.c, c) << what;
    }

    SdlEngine engine_;
    // Set from the opened window so that pushed events name the window the engine listens to.
    Uint32 windowId_ = 0;
};

// The text event after the key down is folded into the press record as its second field, so three
// pushed events give two records; the release keeps the shift flag but not the pressed bit.
TEST_F(SdlEvents, KeyPressCarriesItsCharacter) {
    Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT);
    Text("A");
    Key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT);
    auto ev = Drain();
    ASSERT_EQ(ev.size(), 2u);
    ExpectRecord(ev[0], kEventKey, 'A', 'A', kKeyPressed | kKeyShift, "press");
    ExpectRecord(ev[1], kEventKey, 'A', 0, kKeyShift, "release");
}

// Without a text event the character field stays 0; the release pushed with no modifiers carries
// neither flags nor the pressed bit.
TEST_F(SdlEvents, KeysWithoutTextCarryNoCharacter) {
    Key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE);
    Key(SDL_KEYDOWN, SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL | KMOD_LALT);
    Key(SDL_KEYUP, SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE);
    auto ev = Drain();
    ASSERT_EQ(ev.size(), 3u);
    ExpectRecord(ev[0], kEventKey, 13, 0, kKeyPressed, "enter");
    ExpectRecord(ev[1], kEventKey, 116, 0, kKeyPressed | kKeyControl | kKeyAlt, "F5 press");
    ExpectRecord(ev[2], kEventKey, 116, 0, 0, "F5 release");
}

// Text with no key press before it becomes a press of key 0 carrying the character, followed by a
// release of key 0.
TEST_F(SdlEvents, TextWithoutKeyIsKeyZeroPressedAndReleased) {
    Text("\xc3\xa9");  // e acute, from an input method
    auto ev = Drain();
    ASSERT_EQ(ev.size(), 2u);
    ExpectRecord(ev[0], kEventKey, 0, 0xe9, kKeyPressed, "press with character");
    ExpectRecord(ev[1], kEventKey, 0, 0, 0, "release");
}

// Only one UTF-16 unit fits in a record: the high surrogate joins the X press, the low one becomes
// its own key 0 press, and one release of key 0 closes the pair. No key up is pushed, so no
// release of X appears.
TEST_F(SdlEvents, SurrogatePairJoinsKeyThenFollowsAlone) {
    Key(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X, KMOD_NONE);
    Text("\xf0\x9f\x98\x80");
    auto ev = Drain();
    ASSERT_EQ(ev.size(), 3u);
    ExpectRecord(ev[0], kEventKey, 'X', 0xd83d, kKeyPressed, "key with high surrogate");
    ExpectRecord(ev[1], kEventKey, 0, 0xde00, kKeyPressed, "low surrogate");
    ExpectRecord(ev[2], kEventKey, 0, 0, 0, "release of key 0");
}

// Six pushed events give eight records because each press with a click count of 2 is followed by a
// double-click record, while a release with that count gives only the release.
TEST_F(SdlEvents, ClicksDoubleClicksAndButtons) {
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 5, 6);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 5, 6);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 5, 6);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 7, 8);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 2, 9, 10);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 2, 9, 10);
    auto ev = Drain();
    ASSERT_EQ(ev.size(), 8u);
    ExpectRecord(ev[0], kEventMouse, 4, 5, 6, "left press");
    ExpectRecord(ev[1], kEventMouse, 1, 5, 6, "left release");
    ExpectRecord(ev[2], kEventMouse, 4, 5, 6, "second left press");
    ExpectRecord(ev[3], kEventMouse, 7, 5, 6, "left double click");
    ExpectRecord(ev[4], kEventMouse, 5, 7, 8, "right press");
    ExpectRecord(ev[5], kEventMouse, 6, 9, 10, "middle press");
    ExpectRecord(ev[6], kEventMouse, 9, 9, 10, "middle double click");
    ExpectRecord(ev[7], kEventMouse, 3, 9, 10, "middle release");
}

TEST_F(SdlEvents, WheelAndMotion) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEWHEEL;
    ev.wheel.windowID = windowId_;
    // The event is zeroed, so x stays 0 for this first wheel; the normal direction keeps the
    // signs, giving b 0 and c 2.
    ev.wheel.y = 2;
    ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(ev);
    ev.wheel.x = 1;
    ev.wheel.y = 1;
    // A flipped wheel negates both axes, so x 1 and y 1 come out as -1 and -1.
    ev.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Push(ev);
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.windowID = windowId_;
    m.motion.x = 30;
    m.motion.y = 40;
    Push(m);
    // With no button held the motion is a move; with the left button mask set the same event
    // becomes a drag record, and y keeps its earlier 40.
    m.motion.state = SDL_BUTTON_LMASK;
    m.motion.x = 31;
    Push(m);
    auto out = Drain();
    ASSERT_EQ(out.size(), 4u);
    ExpectRecord(out[0], kEventMouse, 11, 0, 2, "wheel away from the user");
    ExpectRecord(out[1], kEventMouse, 11, -1, -1, "flipped wheel");
    ExpectRecord(out[2], kEventMouse, 10, 30, 40, "move");
    ExpectRecord(out[3], kEventMouse, 12, 31, 40, "drag");
}

TEST_F(SdlEvents, WindowEventsAndQuit) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = windowId_;
    ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(ev);
    ev.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(ev);
    engine_.PumpEvents();
    std::vector<int> subKinds;
    EngineEvent e;
    while (engine_.PollEvent(e)) {
        // The window system may add its own window records before these, so only the last two sub
        // kinds are checked: focus lost gives 1 and gained gives 2.
        if (e.kind == kEventWindow) subKinds.push_back(e.a);
    }
    ASSERT_GE(subKinds.size(), 2u);
    EXPECT_EQ(subKinds[subKinds.size() - 2], 1);
    EXPECT_EQ(subKinds.back(), 2);

    // The loop: callback 40 once, 41 and 42 each frame, 44 when the system
    // asks for the state to be stored, and 43 after the window was closed.
    static SdlEngine* engine;
    // The callbacks capture nothing, so they reach the counters and the engine through static
    // locals, reset here before the loop runs.
    static int starts, frames, draws, saves, closes;
    engine = &engine_;
    starts = frames = draws = saves = closes = 0;
    engine_.SetCallback(kCallbackStart, [] { return ++starts; });
    // The second frame queues the background notice, which makes the loop call the save callback
    // once; the third queues quit, so the loop ends after three frames and three draws and calls
    // the close callback once.
    engine_.SetCallback(kCallbackFrame, [] {
        SDL_Event q{};
        if (++frames == 2) {
            q.type = SDL_APP_WILLENTERBACKGROUND;
            SDL_PushEvent(&q);
        } else if (frames == 3) {
            q.type = SDL_QUIT;
            SDL_PushEvent(&q);
        }
        return 0;
    });
    engine_.SetCallback(kCallbackDraw, [] {
        // Each draw clears with a blue one higher; the third draw runs with draws at 2, so the
        // screenshot's first pixel comes from Clear(1, 2, 5), giving 0xff010205.
        engine->Clear(1, 2, 3 + draws++);
        return 0;
    });
    engine_.SetCallback(kCallbackSaveState, [] { return ++saves; });
    engine_.SetCallback(kCallbackClose, [] { return ++closes; });
    engine_.RunMainLoop();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(draws, 3);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_GT(engine_.GetFrameTime(), 0.0f);
    // What the last draw callback drew is what a screenshot shows.
    int shot = engine_.Screenshot();
    ASSERT_NE(engine_.FindImage(shot), nullptr);
    EXPECT_EQ(engine_.FindImage(shot)->pixels[0], 0xff010205u);

    // Cursor pictures from image data, and back to the arrow.
    int img = engine_.ImageCreate(8, 8);
    // An 8 x 8 image has 64 pixels, all filled opaque white before the unlock.
    std::fill_n(engine_.ImageLock(img), 64, 0xffffffffu);
    engine_.ImageUnlock(img);
    // The hot spot lies outside the image, and the later calls pass -1 and an id this test never
    // made; the test checks only that these calls and the visibility toggle go through.
    engine_.SetCursorImage(img, 20, -3);
    engine_.SetCursorImage(-1, 0, 0);
    engine_.SetCursorImage(9999, 0, 0);
    engine_.SetCursorVisible(false);
    engine_.SetCursorVisible(true);
}

}  // namespace

// The polled input state: keys, mouse buttons, pointer, wheel and the
// modifier bits of the last key, with listeners. Touches are turned into
// mouse records (one finger is button 1, a double tap a double click, a
// pinch the wheel) posted back to the Engine library.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Array.h"
#include "platform/engine/IEngine.h"

class engInput {
public:
    // Mouse sub-kinds of mouse records and of layout pointer events.
    enum MouseKind : int {
        kRelease1 = 1,
        kRelease2 = 2,
        kRelease3 = 3,
        kPress1 = 4,
        kPress2 = 5,
        kPress3 = 6,
        kDoubleClick1 = 7,
        kDoubleClick2 = 8,
        kDoubleClick3 = 9,
        kMove = 10,
        kWheel = 11,
        kDrag = 12,
    };

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnKey(int key, bool pressed) { (void)key, (void)pressed; }
        virtual void OnMouse(int subKind, int x, int y) { (void)subKind, (void)x, (void)y; }
        virtual void OnPointer(int id, int phase, int x, int y) { (void)id, (void)phase, (void)x, (void)y; }
        virtual void OnGesture(float a, float b, float c) { (void)a, (void)b, (void)c; }
    };

    struct Touch {
        int32_t id = 0;
        int32_t x = 0;
        int32_t y = 0;
    };

    static engInput* Instance();

    // One event record from the pump.
    void Handle(const EngineEvent& event);
    // Once a frame: clears the wheel.
    void Update();

    bool IsKeyDown(int key) const { return key >= 0 && key < 256 && keys[key] != 0; }
    bool IsButtonDown(int button) const { return button >= 0 && button < 3 && buttons[button] != 0; }

    // The state, read directly by its users.
    int32_t keys[256] = {};
    int32_t modifiers[3] = {};  // 2 shift, 4 control, 8 alt, or 0
    int32_t buttons[3] = {};
    int32_t pointerX = 0, pointerY = 0;
    int32_t wheelX = 0, wheelY = 0;
    std::vector<Touch> touches;
    float pinchBase = 0.0f;
    float doubleTapTime = 0.3f;
    float lastTapTime = 0.0f;

    iqArray<Listener*> keyListeners;
    iqArray<Listener*> mouseListeners;
    iqArray<Listener*> pointerListeners;
    iqArray<Listener*> gestureListeners;

private:
    engInput() = default;
    void HandleMouse(int subKind, int x, int y);
    void HandleTouch(int phase, int id, int x, int y);
    int FindTouch(int id) const;
    float TouchDistance() const;
    static void PostMouse(int subKind, int x, int y);
};

/*
 * A single engInput turns event records from the pump into polled state and listener calls. Mouse
 * records set buttons, pointer and wheel; key records set keys and modifiers. Touches go to
 * HandleTouch, which keeps a list of active fingers and posts mouse records back through the
 * Engine library, so they arrive later as ordinary mouse events. Update must run once a frame,
 * because otherwise the wheel keeps adding.
 */
#include "eng/engInput.h"

#include <cmath>

engInput* engInput::Instance()
{
    static engInput* s_instance = nullptr;
    if (!s_instance)
        s_instance = new engInput();
    return s_instance;
}

void engInput::Update()
{
    wheelX = 0;
    wheelY = 0;
}

void engInput::Handle(const EngineEvent& event)
{
    switch (event.kind) {
    case kEventMouse:
        // The state is updated before listeners are told, so they can read it.
        HandleMouse(event.a, event.b, event.c);
        // Listeners may remove themselves while being told.
        for (int i = 0; i < mouseListeners.Count(); ++i)
            mouseListeners[static_cast<size_t>(i)]->OnMouse(event.a, event.b, event.c);
        break;
    case kEventKey: {
        modifiers[0] = event.c & kKeyShift;
        modifiers[1] = event.c & kKeyControl;
        modifiers[2] = event.c & kKeyAlt;
        const int pressed = event.c & kKeyPressed;
        // Keys outside 0..255 reach listeners but leave no state.
        if (event.a >= 0 && event.a < 256)
            keys[event.a] = pressed;
        for (int i = 0; i < keyListeners.Count(); ++i)
            keyListeners[static_cast<size_t>(i)]->OnKey(event.a, pressed != 0);
        break;
    }
    case kEventTouch:
        for (int i = 0; i < pointerListeners.Count(); ++i)
            pointerListeners[static_cast<size_t>(i)]->OnPointer(event.b, event.a, event.c, event.d);
        // For touch records, a is the phase and b the finger id; listeners get them in the order
        // id, phase.
        HandleTouch(event.a, event.b, event.c, event.d);
        break;
    case kEventGesture: {
        const float a = event.FloatA();
        const float b = event.FloatB();
        for (int i = 0; i < gestureListeners.Count(); ++i)
            gestureListeners[static_cast<size_t>(i)]->OnGesture(a, b, b);
        break;
    }
    default:
        break;
    }
}

void engInput::HandleMouse(int subKind, int x, int y)
{
    switch (subKind) {
    case kRelease1:
    case kRelease2:
    case kRelease3:
        // Sub-kinds map onto buttons 0..2: kPress2 (5) minus kPress1 (4) gives buttons[1].
        buttons[subKind - kRelease1] = 0;
        break;
    case kPress1:
    case kPress2:
    case kPress3:
        buttons[subKind - kPress1] = 1;
        break;
    case kDoubleClick1:
    case kDoubleClick2:
    case kDoubleClick3:
        buttons[subKind - kDoubleClick1] = 1;
        break;
    case kMove:
    case kDrag:
        pointerX = x;
        pointerY = y;
        break;
    case kWheel:
        // Summed until Update clears it, so several pinch steps in one frame add up.
        wheelX += x;
        wheelY += y;
        break;
    default:
        break;
    }
}

void engInput::PostMouse(int subKind, int x, int y)
{
    if (!g_engine)
        return;
    EngineEvent record;
    record.kind = kEventMouse;
    record.a = subKind;
    record.b = x;
    record.c = y;
    g_engine->PostEvent(record);
}

int engInput::FindTouch(int id) const
{
    for (size_t i = 0; i < touches.size(); ++i) {
        if (touches[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

float engInput::TouchDistance() const
{
    const int dx = touches[1].x - touches[0].x;
    const int dy = touches[1].y - touches[0].y;
    return std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

void engInput::HandleTouch(int phase, int id, int x, int y)
{
    switch (phase) {
    case 0:  // began
        if (touches.empty()) {
            touches.push_back({id, x, y});
            PostMouse(kMove, x, y);
            PostMouse(kPress1, x, y);
            const float now = g_engine ? static_cast<float>(g_engine->GetTime()) : 0.0f;
            // With the last tap at 5.0 and this one at 5.2, 0.3 >= 0.2 posts a double click.
            if (doubleTapTime >= now - lastTapTime)
                PostMouse(kDoubleClick1, x, y);
            lastTapTime = now;
        } else if (touches.size() == 1) {
            // A second finger ends the press of the first and starts a pinch.
            PostMouse(kRelease1, touches[0].x, touches[0].y);
            touches.push_back({id, x, y});
            // Reset so the tap after a pinch is measured from time 0.
            lastTapTime = 0.0f;
            pinchBase = TouchDistance();
        }
        break;
    case 1:  // moved
        if (touches.size() == 1) {
            touches[0].x = x;
            touches[0].y = y;
            PostMouse(kDrag, x, y);
        } else if (touches.size() == 2) {
            int i = FindTouch(id);
            if (i >= 0) {
                touches[static_cast<size_t>(i)].x = x;
                touches[static_cast<size_t>(i)].y = y;
            }
            // Every 10 units of change in finger distance make one wheel step, truncated toward
            // zero: base 100 and distance 127 give step 2 and a new base of 120, keeping the 7 for
            // later.
            const int step = static_cast<int>((TouchDistance() - pinchBase) * 0.1f);
            if (step != 0) {
                PostMouse(kWheel, 0, step);
                pinchBase += static_cast<float>(step * 10);
            }
        }
        break;
    case 2:  // ended
    case 3:  // cancelled
    {
        int i = FindTouch(id);
        if (i < 0)
            break;
        // Only a lone finger posts a release; when one of two fingers ends, the other gets no new
        // press, and its later moves post drags.
        if (touches.size() == 1)
            PostMouse(kRelease1, touches[0].x, touches[0].y);
        touches.erase(touches.begin() + i);
        break;
    }
    default:
        break;
    }
}

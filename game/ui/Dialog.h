// The base of every dialog and the manager of the open dialogs, as far as
// drag and drop needs them: which dialogs are shown and active, their
// pending results, and the manager's pointer handling that drives the
// DialogDrag interface. The dialog framework builds screens, drawing, keys
// and updates on top of this.
#pragma once

#include <cstdint>
#include <vector>

#include "core/DialogDrag.h"
#include "core/Geometry.h"
#include "core/RefCount.h"

class Dialog : public ReferenceCount, public DialogDrag {
public:
    // Joins the manager's list as its newest dialog.
    Dialog();
    // Leaves the list; the newest remaining dialog becomes active and gets
    // clearResult; a drag that is on ends with no drop.
    ~Dialog() override;

    // Shown and active, with no pending result.
    virtual void Show();
    virtual void Hide();
    // The dialog's own pointer handling (kind, point); true when it used
    // the event.
    virtual bool OnPointer(int kind, const vec2<int>& point);
    // Forgets the pending result.
    virtual void clearResult();

    bool shown = false;
    bool active = false;
    // Stays active when a newer dialog is added.
    bool keepActive = false;
    // The hash of a result name; 0 when none.
    uint32_t pendingResult = 0;
};

class DialogManager : public ReferenceCount, public IInstance<DialogManager> {
public:
    // Pointer kinds of OnPointer.
    static constexpr int kFirstReleased = 1;
    static constexpr int kFirstPressed = 4;
    static constexpr int kDragged = 12;

    ~DialogManager() override;

    // Appends a dialog (the newest); the older ones lose their active flag
    // unless they keep it.
    void Add(Dialog* dialog);
    void Remove(Dialog* dialog);
    bool Contains(const Dialog* dialog) const;
    // The dialog whose drag interface this is, when it is still open.
    Dialog* FindByDrag(const DialogDrag* drag) const;

    // Offers the event to the shown and active dialogs, newest first, until
    // one takes it (the result); then drives the drag: a first-button press
    // notes the point, a drag movement runs the drag step and a release the
    // drop step.
    bool OnPointer(int kind, int x, int y);

    // A dialog takes part while it is shown, active and drag-enabled.
    static bool TakesPart(const Dialog* dialog);

    const std::vector<Dialog*>& Dialogs() const { return m_dialogs; }

    // The drag state.
    vec2<int> pressPoint;
    vec2<int> lastPoint;
    bool pressed = false;
    bool dragging = false;
    DragInfo kept;

private:
    void DragStep(const vec2<int>& point);
    void DropStep(const vec2<int>& point);

    std::vector<Dialog*> m_dialogs;  // oldest first; not owned
};

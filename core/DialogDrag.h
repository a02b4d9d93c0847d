// Drag and drop between dialogs. Every dialog carries the interface
// DialogDrag (after ReferenceCount among its bases); the dialog manager
// drives it from pointer input. A drag travels as a DragInfo record that the
// dialog where it began (the source) fills in and the manager keeps until
// the drag is over. The defaults take part in no drag: a dialog that
// overrides nothing starts no drag and accepts no drop.
#pragma once

#include <cstdint>

#include "core/BaseString.h"
#include "core/Geometry.h"
#include "core/RefCount.h"

class DialogDrag;
class Sprite;
class engLayoutObject;

struct DragInfo {
    DragInfo();
    DragInfo(const DragInfo& other);
    DragInfo& operator=(const DragInfo& other);
    ~DragInfo();

    // The record carries a drag; false: nothing to drag.
    bool active = false;
    // Where the drag began; not owned. It gets CanDrag and OnDragEnd.
    DialogDrag* source = nullptr;
    // What is dragged, in the source's words ("inv", "equip", "fastpanel" ...).
    String kind;
    // The layout object under the press point; not owned.
    engLayoutObject* object = nullptr;
    // The press point given to BeginDrag, in screen units.
    int32_t x = 0;
    int32_t y = 0;
    // Drawn under the pointer while the drag is on; shared by every copy.
    Ref<Sprite> picture;
    // The dragged thing as a number in the source's terms, and the source's
    // own slot number; -1 when not set.
    int32_t item = -1;
    int32_t slot = -1;
};

class DialogDrag {
public:
    DialogDrag() : dragEnabled(true) {}

    // The name by which the other end of a drag recognises this dialog.
    virtual String GetDragName();
    // The drag that begins at the press point; not active when nothing can
    // be dragged from there.
    virtual DragInfo BeginDrag(const vec2<int>& point);
    // The point lies on a place of this dialog that takes drops.
    virtual bool IsDropArea(const vec2<int>& point);
    // Asked of the source while its drag goes on; false ends it, no drop.
    virtual bool CanDrag(const DragInfo& drag, const vec2<int>& point);
    // Takes the dragged thing at the point; true when accepted.
    virtual bool Drop(const DragInfo& drag, const vec2<int>& point);
    // Tells the source that the target accepted its drag.
    virtual void OnDragEnd(const DragInfo& drag, DialogDrag* target, const vec2<int>& point);

    // The dialog takes part in drag and drop.
    bool dragEnabled;

protected:
    // Dialogs are deleted through their ReferenceCount base, never through
    // this interface.
    ~DialogDrag() = default;
    DialogDrag(const DialogDrag&) = default;
    DialogDrag& operator=(const DialogDrag&) = default;
};

/*
 * Gives DragInfo member-wise copying and gives DialogDrag its default behaviour, under which a
 * dialog starts no drag and takes no drop. Copies of a DragInfo share one picture through its Ref;
 * the source, object and kind are copied as they stand.
 */
#include "core/DialogDrag.h"

#include "game/animation/Sprite.h"

DragInfo::DragInfo() = default;

DragInfo::DragInfo(const DragInfo& other)
    : active(other.active),
      source(other.source),
      kind(other.kind),
      object(other.object),
      x(other.x),
      y(other.y),
      picture(other.picture),
      item(other.item),
      slot(other.slot)
{
}

DragInfo& DragInfo::operator=(const DragInfo& other)
{
    active = other.active;
    source = other.source;
    kind = other.kind;
    object = other.object;
    x = other.x;
    y = other.y;
    picture = other.picture;  // a self-assignment leaves the count alone
    item = other.item;
    slot = other.slot;
    return *this;
}

DragInfo::~DragInfo() = default;

String DialogDrag::GetDragName()
{
    return "DialogDrag";
}

// A default record: not active, item and slot at -1, no picture, so no drag starts from any point.
DragInfo DialogDrag::BeginDrag(const vec2<int>&)
{
    return DragInfo();
}

bool DialogDrag::IsDropArea(const vec2<int>&)
{
    return false;
}

bool DialogDrag::CanDrag(const DragInfo&, const vec2<int>&)
{
    return true;
}

bool DialogDrag::Drop(const DragInfo&, const vec2<int>&)
{
    return false;
}

void DialogDrag::OnDragEnd(const DragInfo&, DialogDrag*, const vec2<int>&) {}

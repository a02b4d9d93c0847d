/*
 * Keeps the resource index held by each of the panel's fast slots and lets a filled slot's item be
 * dragged out. FindSlotAt turns a press point into a slot number from the visible page and its
 * buttons. BeginDrag uses that number to fill the drag record, which carries the slot back to
 * OnDragEnd when the drop lands elsewhere. A drop on the inventory dialog empties that slot.
 * ResetFastSlots must run before any slot is read, which the constructor ensures.
 */
#include "game/ui/FastPanelDialog.h"

#include "eng/layout/engLayoutObject.h"
#include "platform/engine/Platform.h"

FastPanelDialog::FastPanelDialog()
{
    // slotResources has no initialiser, so every slot is set to -1 here before any lookup can read
    // it.
    ResetFastSlots();
}

FastPanelDialog::~FastPanelDialog() = default;

String FastPanelDialog::GetDragName()
{
    // Other dialogs read this name in their own drag-end handling to tell where a drag came from.
    return "FastPanelDialog";
}

void FastPanelDialog::ResetFastSlots()
{
    for (int32_t& r : slotResources)
        r = -1;
}

int FastPanelDialog::GetSlotResource(int slot) const
{
    // An out-of-range slot reads as empty, so callers need no bounds check of their own.
    return slot >= 0 && slot < kSlotCount ? slotResources[slot] : -1;
}

void FastPanelDialog::SetSlotResource(int slot, int resource)
{
    // A slot outside 0..17 is ignored, and any negative resource is stored as -1, so "empty" has
    // one value: SetSlotResource(3, -7) leaves slot 3 at -1.
    if (slot >= 0 && slot < kSlotCount)
        slotResources[slot] = resource < 0 ? -1 : resource;
}

int FastPanelDialog::FindSlotAt(const vec2<int>& point) const
{
    // Before the panel's screen has set the button group, no point can hit a slot.
    if (!slotButtons)
        return -1;
    const int count = slotButtons->GetChildCount();
    // Only the first nine children are tried, even if the group holds more. The first visible
    // child whose area holds the point wins, in child order.
    for (int i = 0; i < count && i < kSlotsPerPage; ++i) {
        engLayoutObject* button = slotButtons->GetChild(i);
        if (button->IsVisible() && button->HitTest(point)) {
            // Any slotPage other than 1 counts as page 0. Button 2 on page 1 gives 1 * 9 + 2 = 11,
            // and on page 0 it gives 2.
            const int slot = (slotPage == 1 ? 1 : 0) * kSlotsPerPage + i;
            return slot;
        }
    }
    return -1;
}

DragInfo FastPanelDialog::BeginDrag(const vec2<int>& point)
{
    DragInfo info;
    const int slot = FindSlotAt(point);
    // FindSlotAt returns -1 or a slot in 0..17, so the array read is in range. An empty slot under
    // the point starts no drag, and the record stays inactive as default-built.
    if (slot < 0 || slotResources[slot] < 0)
        return info;
    info.active = true;
    info.source = this;
    info.kind = "fastpanel";
    // slot % 9 maps slot 11 back to button 2 of the page shown, which is the button the press
    // landed on.
    info.object = slotButtons->GetChild(slot % kSlotsPerPage);
    info.x = point.x;
    info.y = point.y;
    info.item = slotResources[slot];
    // The slot number travels in the drag record so OnDragEnd can clear the right slot even if the
    // page changes during the drag.
    info.slot = slot;
    return info;
}

bool FastPanelDialog::IsDropArea(const vec2<int>& point)
{
    // The whole button group's area counts as a drop area, not just its visible buttons.
    return slotButtons && slotButtons->HitTest(point);
}

bool FastPanelDialog::CanDrag(const DragInfo& drag, const vec2<int>& point)
{
    (void)drag, (void)point;
    return true;
}

bool FastPanelDialog::Drop(const DragInfo& drag, const vec2<int>& point)
{
    (void)drag, (void)point;
    return false;
}

void FastPanelDialog::OnDragEnd(const DragInfo& drag, DialogDrag* target, const vec2<int>& point)
{
    (void)point;
    if (!target)
        return;
    // Only a drop on the dialog named "InventoryDialog" empties the slot. A null target or any
    // other dialog leaves the slot unchanged.
    if (Platform::string_compare(target->GetDragName().c_str(), "InventoryDialog", false) != 0)
        return;
    // The slot comes from the drag record, so it is range-checked again before the array is
    // written.
    if (drag.slot >= 0 && drag.slot < kSlotCount)
        slotResources[drag.slot] = -1;
}

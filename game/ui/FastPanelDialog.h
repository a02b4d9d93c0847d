// The in-game panel, as far as drag and drop needs it: its eighteen fast
// slots (two pages of nine) each hold a resource index or -1, and a slot's
// item can be dragged out of the panel. Dragging a slot onto the colony
// inventory empties it. The panel's screen, refresh and commands build on
// this.
#pragma once

#include <cstdint>

#include "game/ui/Dialog.h"

class engLayoutObject;

class FastPanelDialog : public Dialog {
public:
    static constexpr int kSlotsPerPage = 9;
    static constexpr int kSlotCount = 18;

    FastPanelDialog();
    ~FastPanelDialog() override;

    // "FastPanelDialog".
    String GetDragName() override;
    // The item of the fast slot under the press point, as a "fastpanel"
    // drag; not active when no filled slot lies there.
    DragInfo BeginDrag(const vec2<int>& point) override;
    // The point lies on the row of slot buttons.
    bool IsDropArea(const vec2<int>& point) override;
    bool CanDrag(const DragInfo& drag, const vec2<int>& point) override;
    // The panel's slots take no drops here; the panel's commands decide.
    bool Drop(const DragInfo& drag, const vec2<int>& point) override;
    // A slot dragged onto the colony inventory is emptied.
    void OnDragEnd(const DragInfo& drag, DialogDrag* target, const vec2<int>& point) override;

    // Every slot becomes empty (-1).
    void ResetFastSlots();
    // -1 for an empty slot or an index outside 0..17.
    int GetSlotResource(int slot) const;
    void SetSlotResource(int slot, int resource);
    // The slot number (page x 9 + button) of the slot button under the
    // point, or -1.
    int FindSlotAt(const vec2<int>& point) const;

    // The resource index of each slot, -1 when empty.
    int32_t slotResources[kSlotCount];
    // The page shown: 0 or 1.
    int32_t slotPage = 0;
    // The group whose children are the nine slot buttons of the page shown;
    // not owned; set by the panel's screen.
    engLayoutObject* slotButtons = nullptr;
};

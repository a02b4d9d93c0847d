/*
 * Keeps the open dialogs in creation order and turns pointer events into drag and drop between
 * them. A dialog adds itself when built, and on destruction it removes itself and hands the active
 * flag to the newest remaining dialog. OnPointer offers each event to the dialogs first, then
 * updates the press and drag state, and the drag and drop steps call the DialogDrag methods of the
 * dialogs that take part.
 */
#include "game/ui/Dialog.h"

#include <algorithm>

// ---- Dialog ----------------------------------------------------------------

Dialog::Dialog()
{
    DialogManager::Instance()->Add(this);
}

Dialog::~Dialog()
{
    // With no current manager, or a dialog that is not listed, nothing changes.
    DialogManager* manager = DialogManager::Current();
    if (!manager || !manager->Contains(this))
        return;
    manager->Remove(this);
    if (!manager->Dialogs().empty()) {
        Dialog* newest = manager->Dialogs().back();
        newest->active = true;
        newest->clearResult();
    }
    // A drag that was under way ends without a drop.
    manager->dragging = false;
}

void Dialog::Show()
{
    shown = true;
    active = true;
    pendingResult = 0;
}

void Dialog::Hide()
{
    shown = false;
}

bool Dialog::OnPointer(int, const vec2<int>&)
{
    return false;
}

void Dialog::clearResult()
{
    pendingResult = 0;
}

// ---- DialogManager ----------------------------------------------------------

DialogManager::~DialogManager() = default;

void DialogManager::Add(Dialog* dialog)
{
    if (!dialog || Contains(dialog))
        return;
    for (Dialog* older : m_dialogs) {
        if (!older->keepActive)
            older->active = false;
    }
    m_dialogs.push_back(dialog);
}

void DialogManager::Remove(Dialog* dialog)
{
    m_dialogs.erase(std::remove(m_dialogs.begin(), m_dialogs.end(), dialog), m_dialogs.end());
}

bool DialogManager::Contains(const Dialog* dialog) const
{
    return std::find(m_dialogs.begin(), m_dialogs.end(), dialog) != m_dialogs.end();
}

Dialog* DialogManager::FindByDrag(const DialogDrag* drag) const
{
    if (!drag)
        return nullptr;
    for (Dialog* dialog : m_dialogs) {
        // The cast gives each dialog's DialogDrag base, which is compared with the given pointer.
        if (static_cast<const DialogDrag*>(dialog) == drag)
            return dialog;
    }
    return nullptr;
}

bool DialogManager::TakesPart(const Dialog* dialog)
{
    return dialog && dialog->shown && dialog->active && dialog->dragEnabled;
}

bool DialogManager::OnPointer(int kind, int x, int y)
{
    const vec2<int> point(x, y);
    bool used = false;
    // A handler may close dialogs: walk a copy and skip the closed ones.
    const std::vector<Dialog*> snapshot = m_dialogs;
    // Newest first; the first dialog that uses the event stops the walk.
    for (auto it = snapshot.rbegin(); it != snapshot.rend() && !used; ++it) {
        Dialog* dialog = *it;
        if (Contains(dialog) && dialog->shown && dialog->active)
            used = dialog->OnPointer(kind, point);
    }
    // The drag state is updated whether or not a dialog used the event.
    if (kind == kFirstPressed) {
        pressed = true;
        pressPoint = point;
        // A new press forgets the previous drag answer, so DragStep may ask again.
        kept.active = false;
    } else if (kind == kDragged) {
        DragStep(point);
    } else if (kind == kFirstReleased) {
        DropStep(point);
    }
    lastPoint = point;
    return used;
}

void DialogManager::DragStep(const vec2<int>& point)
{
    const int dx = pressPoint.x - point.x;
    const int dy = pressPoint.y - point.y;
    // Moves within 3 pixels of the press point are ignored: a press at (10, 10) and a point at
    // (12, 12) give 8, which is below 9.
    if (dx * dx + dy * dy < 9)
        return;
    if (dragging) {
        for (Dialog* dialog : m_dialogs) {
            // Only the drag's source is asked. A refusal ends both the press and the drag; with no
            // such dialog, nothing changes.
            if (TakesPart(dialog) && static_cast<DialogDrag*>(dialog) == kept.source) {
                if (!dialog->CanDrag(kept, point)) {
                    pressed = false;
                    dragging = false;
                }
                return;
            }
        }
        return;
    }
    if (!pressed || kept.active)
        return;
    const std::vector<Dialog*> snapshot = m_dialogs;
    // Oldest first, unlike the event walk; the first answer with an active drag is kept and starts
    // the drag.
    for (Dialog* dialog : snapshot) {
        if (!Contains(dialog) || !TakesPart(dialog))
            continue;
        DragInfo answer = dialog->BeginDrag(pressPoint);
        if (answer.active) {
            kept = answer;
            dragging = true;
            return;
        }
    }
}

void DialogManager::DropStep(const vec2<int>& point)
{
    if (dragging) {
        const std::vector<Dialog*> snapshot = m_dialogs;
        for (Dialog* dialog : snapshot) {
            if (!Contains(dialog) || !TakesPart(dialog))
                continue;
            // Only the first dialog that is a drop area and accepts the drop counts.
            if (dialog->IsDropArea(point) && dialog->Drop(kept, point)) {
                // The drop may have closed dialogs: only a source and a
                // target that are still open are told.
                Dialog* target = Contains(dialog) ? dialog : nullptr;
                if (kept.source && FindByDrag(kept.source))
                    kept.source->OnDragEnd(kept, target, point);
                break;
            }
        }
    }
    // A release ends the press and the drag whether or not anything was dropped.
    pressed = false;
    dragging = false;
}

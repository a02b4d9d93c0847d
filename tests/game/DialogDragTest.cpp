/*
 * Tests the drag-and-drop contract between dialogs and the DialogManager. A press followed by a
 * move past a small distance asks shown, drag-enabled dialogs in turn to BeginDrag until one
 * returns an active record, which the manager keeps. Later moves ask the source's CanDrag. The
 * release offers the record to each dialog whose IsDropArea holds until one accepts, then calls
 * the source's OnDragEnd with that dialog. Each test gets a fresh manager in SetUp that TearDown
 * releases, and dialogs leave it when destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/DialogDrag.h"
#include "game/animation/Sprite.h"
#include "game/ui/Dialog.h"

namespace {

// Counts its own destructions through a shared int, so a test can see when the last reference to a
// picture is dropped.
struct CountedSprite : Sprite {
    explicit CountedSprite(int* deaths) : deaths(deaths) {}
    ~CountedSprite() override { ++*deaths; }
    int* deaths;
};

// A dialog that overrides nothing.
struct PlainDialog : Dialog {};

// A dialog with a drag source on its left half and a drop area on its right
// half (x below or from 100); it records what it is asked.
struct TestDialog : Dialog {
    // The log belongs to the test; every override appends "name:what" so a test can compare the
    // exact order of calls across dialogs.
    explicit TestDialog(const char* name, std::vector<String>* log) : name(name), log(log) {}

    String GetDragName() override { return name; }
    // The call is logged before any check, so a refused start still shows. A start is refused when
    // canStart is off or the point lies on the right half; an active record carries kind "inv",
    // item 7 and the point it was given.
    DragInfo BeginDrag(const vec2<int>& point) override
    {
        log->push_back(name + ":begin");
        DragInfo info;
        if (!canStart || point.x >= 100)
            return info;
        info.active = true;
        info.source = this;
        info.kind = "inv";
        info.x = point.x;
        info.y = point.y;
        info.item = 7;
        return info;
    }
    bool IsDropArea(const vec2<int>& point) override { return hasDropArea && point.x >= 100; }
    bool CanDrag(const DragInfo&, const vec2<int>&) override
    {
        log->push_back(name + ":can");
        return allowDrag;
    }
    bool Drop(const DragInfo& drag, const vec2<int>&) override
    {
        log->push_back(name + ":drop " + drag.kind);
        return acceptDrop;
    }
    // Logs the target's drag name, or "none" for a null target.
    void OnDragEnd(const DragInfo&, DialogDrag* target, const vec2<int>&) override
    {
        log->push_back(name + ":end " + (target ? target->GetDragName() : String("none")));
    }

    String name;
    std::vector<String>* log;
    // All switches default to taking part fully; each test turns off the ones it needs.
    bool canStart = true;
    bool hasDropArea = true;
    bool allowDrag = true;
    bool acceptDrop = true;
};

class DialogDragTest : public ::testing::Test {
protected:
    // Each test uses a new manager; ReleaseInstance in TearDown removes it, so state does not
    // carry between tests.
    void SetUp() override { manager = new DialogManager; }
    void TearDown() override { DialogManager::ReleaseInstance(); }

    DialogManager* manager = nullptr;
};

}  // namespace

TEST_F(DialogDragTest, DefaultsTakePartInNoDrag)
{
    PlainDialog dialog;
    DialogDrag& drag = dialog;
    // The base class takes part in drags by default but starts none: its record is inactive with
    // item and slot -1, it has no drop area and refuses drops, yet CanDrag lets a drag go on.
    EXPECT_TRUE(drag.dragEnabled);
    EXPECT_EQ(drag.GetDragName(), "DialogDrag");
    DragInfo info = drag.BeginDrag(vec2<int>(5, 6));
    EXPECT_FALSE(info.active);
    EXPECT_EQ(info.source, nullptr);
    EXPECT_EQ(info.object, nullptr);
    EXPECT_TRUE(info.kind.empty());
    EXPECT_EQ(info.x, 0);
    EXPECT_EQ(info.y, 0);
    EXPECT_FALSE(info.picture);
    EXPECT_EQ(info.item, -1);
    EXPECT_EQ(info.slot, -1);
    EXPECT_FALSE(drag.IsDropArea(vec2<int>(1, 1)));
    EXPECT_FALSE(drag.Drop(info, vec2<int>(1, 1)));
    EXPECT_TRUE(drag.CanDrag(info, vec2<int>(1, 1)));
    drag.OnDragEnd(info, &drag, vec2<int>(1, 1));
}

TEST_F(DialogDragTest, RecordCopiesSharePicture)
{
    int deaths = 0;
    auto* sprite = new CountedSprite(&deaths);
    {
        DragInfo a;
        a.picture = sprite;
        a.kind = "equip";
        // While only a holds the sprite its count is 1; each copy, by construction or by
        // assignment, adds one reference.
        EXPECT_EQ(sprite->GetRefCount(), 1);
        {
            DragInfo b(a);
            EXPECT_EQ(sprite->GetRefCount(), 2);
            EXPECT_EQ(b.kind, "equip");
            DragInfo c;
            c = b;
            EXPECT_EQ(sprite->GetRefCount(), 3);
            // Self-assignment leaves the count at 3.
            c = c;
            EXPECT_EQ(sprite->GetRefCount(), 3);
        }
        // Leaving the scope drops the two copies' references, and the sprite is destroyed only
        // when a goes too.
        EXPECT_EQ(sprite->GetRefCount(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST_F(DialogDragTest, ClearResultAndTheNewestDialog)
{
    auto* older = new PlainDialog;
    older->Show();
    older->pendingResult = 55;
    auto* newer = new PlainDialog;
    // Showing a dialog makes it the active one and the earlier one inactive.
    newer->Show();
    EXPECT_FALSE(older->active);
    EXPECT_TRUE(newer->active);
    newer->pendingResult = 9;
    newer->clearResult();
    EXPECT_EQ(newer->pendingResult, 0u);
    // Deleting the newest dialog makes the older one active again, and its pending result of 55 is
    // reset to 0.
    delete newer;
    EXPECT_TRUE(older->active);
    EXPECT_EQ(older->pendingResult, 0u);
    delete older;
    EXPECT_TRUE(manager->Dialogs().empty());
}

TEST_F(DialogDragTest, DragFromOneDialogIntoAnother)
{
    std::vector<String> log;
    TestDialog source("Source", &log);
    source.keepActive = true;
    source.hasDropArea = false;
    source.Show();
    TestDialog target("Target", &log);
    target.Show();

    manager->OnPointer(DialogManager::kFirstPressed, 10, 10);
    // One pixel each way is too short to start a drag; the later move to 20, 10 is far enough.
    manager->OnPointer(DialogManager::kDragged, 11, 11);  // too near: nothing
    EXPECT_FALSE(manager->dragging);
    manager->OnPointer(DialogManager::kDragged, 20, 10);
    ASSERT_TRUE(manager->dragging);
    // BeginDrag was given the press point, so the record keeps it rather than the point where the
    // movement passed the threshold.
    EXPECT_EQ(manager->kept.x, 10);  // the press point, not the movement's
    EXPECT_EQ(manager->kept.y, 10);
    EXPECT_EQ(manager->kept.source, static_cast<DialogDrag*>(&source));
    // Moves after the start ask the source's CanDrag; the release at x 150 lies in the target's
    // drop area, and the source has none, so only the target is offered the drop.
    manager->OnPointer(DialogManager::kDragged, 60, 10);
    manager->OnPointer(DialogManager::kFirstReleased, 150, 10);
    EXPECT_FALSE(manager->dragging);
    EXPECT_FALSE(manager->pressed);
    // OnDragEnd names the dialog that accepted the drop.
    EXPECT_EQ(log, (std::vector<String>{"Source:begin", "Source:can", "Target:drop inv", "Source:end Target"}));
    // The record stays active, so no new drag starts before the next press.
    log.clear();
    manager->OnPointer(DialogManager::kDragged, 40, 40);
    EXPECT_TRUE(log.empty());
}

TEST_F(DialogDragTest, RefusedDropsTryTheNextDialog)
{
    std::vector<String> log;
    TestDialog a("A", &log);
    a.keepActive = true;
    a.acceptDrop = false;
    a.Show();
    TestDialog b("B", &log);
    b.keepActive = true;
    b.canStart = false;
    b.acceptDrop = false;
    b.Show();
    TestDialog c("C", &log);
    c.canStart = false;
    c.Show();
    // Only A is asked to begin because its start succeeds; B and C never start anything.
    manager->OnPointer(DialogManager::kFirstPressed, 0, 0);
    manager->OnPointer(DialogManager::kDragged, 5, 5);
    // All three have drop areas at x 200, and the drop goes to each in order, the source included,
    // until C accepts; A's end then names C. No CanDrag call appears because no move follows the
    // one that started the drag.
    manager->OnPointer(DialogManager::kFirstReleased, 200, 0);
    EXPECT_EQ(log, (std::vector<String>{"A:begin", "A:drop inv", "B:drop inv", "C:drop inv", "A:end C"}));
}

TEST_F(DialogDragTest, NoEndWithoutAnAcceptedDrop)
{
    struct Case {
        const char* name;
        bool allowDrag;
        bool acceptDrop;
        bool clearSource;
        std::vector<String> expected;
    };
    const Case cases[] = {
        {"source stops the drag", false, true, false, {"S:begin", "S:can"}},
        {"nobody accepts", true, false, false, {"S:begin", "S:can", "S:drop inv"}},
        {"no source", true, true, true, {"S:begin", "S:drop inv"}},
    };
    // A fresh dialog and log for each case, while the manager is shared by all cases of this test.
    for (const Case& c : cases) {
        std::vector<String> log;
        TestDialog s("S", &log);
        s.allowDrag = c.allowDrag;
        s.acceptDrop = c.acceptDrop;
        s.Show();
        manager->OnPointer(DialogManager::kFirstPressed, 0, 0);
        manager->OnPointer(DialogManager::kDragged, 5, 0);
        // With the source cleared there is no one to ask CanDrag or to tell of the end, but the
        // drop is still offered.
        if (c.clearSource)
            manager->kept.source = nullptr;
        manager->OnPointer(DialogManager::kDragged, 10, 0);
        // No case reaches OnDragEnd: a refused CanDrag stops the drag before the release, a
        // refused drop leaves nothing to end, and a missing source has no one to tell.
        manager->OnPointer(DialogManager::kFirstReleased, 150, 0);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(DialogDragTest, DialogsThatDoNotTakePartAreSkipped)
{
    std::vector<String> log;
    // Never shown, so never asked, even though keepActive is set.
    TestDialog hidden("Hidden", &log);
    hidden.keepActive = true;
    TestDialog disabled("Disabled", &log);
    disabled.keepActive = true;
    // dragEnabled false keeps a shown dialog out of the search.
    disabled.dragEnabled = false;
    disabled.Show();
    TestDialog shown("Shown", &log);
    shown.Show();
    manager->OnPointer(DialogManager::kFirstPressed, 0, 0);
    manager->OnPointer(DialogManager::kDragged, 9, 0);
    EXPECT_EQ(log, (std::vector<String>{"Shown:begin"}));
}

TEST_F(DialogDragTest, ClosingADialogEndsTheDrag)
{
    std::vector<String> log;
    TestDialog keep("Keep", &log);
    keep.keepActive = true;
    keep.Show();
    auto* closing = new TestDialog("Closing", &log);
    closing->Show();
    manager->OnPointer(DialogManager::kFirstPressed, 0, 0);
    manager->OnPointer(DialogManager::kDragged, 5, 0);
    ASSERT_TRUE(manager->dragging);
    // Deleting a shown dialog during a drag, here one that is not the source, ends the drag but
    // keeps the press; the release then calls no Drop and no OnDragEnd.
    delete closing;
    EXPECT_FALSE(manager->dragging);
    EXPECT_TRUE(manager->pressed);
    manager->OnPointer(DialogManager::kFirstReleased, 150, 0);
    EXPECT_EQ(log, (std::vector<String>{"Keep:begin"}));
}

namespace {

// A target whose drop closes the source dialog.
struct ClosingTarget : TestDialog {
    using TestDialog::TestDialog;
    // Deletes the victim, which is the drag source, inside the drop and accepts, so the manager
    // has to skip OnDragEnd on the deleted source afterwards.
    bool Drop(const DragInfo& drag, const vec2<int>& point) override
    {
        TestDialog::Drop(drag, point);
        delete victim;
        victim = nullptr;
        return true;
    }
    TestDialog* victim = nullptr;
};

}  // namespace

TEST_F(DialogDragTest, SourceClosedByTheDropIsNotCalled)
{
    std::vector<String> log;
    auto* source = new TestDialog("Source", &log);
    source->keepActive = true;
    source->hasDropArea = false;
    source->Show();
    ClosingTarget target("Target", &log);
    target.canStart = false;
    target.victim = source;
    target.Show();
    manager->OnPointer(DialogManager::kFirstPressed, 0, 0);
    manager->OnPointer(DialogManager::kDragged, 5, 0);
    manager->OnPointer(DialogManager::kFirstReleased, 150, 0);
    // Only the target is asked to take the drop because the source has no drop area, and the
    // deleted source gets no end call.
    EXPECT_EQ(log, (std::vector<String>{"Source:begin", "Target:drop inv"}));
}

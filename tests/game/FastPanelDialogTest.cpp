// The in-game panel's part in drag and drop, and the value helper the
// dialogs share with the layout kinds.
#include <gtest/gtest.h>

#include <memory>

#include "eng/layout/engLayoutObject.h"
#include "game/ui/DialogValues.h"
#include "game/ui/FastPanelDialog.h"

namespace {

// A drop target that takes every drag and names itself as told.
struct NamedTarget : Dialog {
    // Points below y 200 count as this target's drop area, and a drop succeeds only when the drag
    // is active. So the drag that ends at (80, 300) lands here, while the slot row at y 20 never
    // does.
    explicit NamedTarget(const char* name) : name(name) {}
    String GetDragName() override { return name; }
    bool IsDropArea(const vec2<int>& point) override { return point.y > 200; }
    bool Drop(const DragInfo& drag, const vec2<int>&) override { return drag.active; }
    String name;
};

class FastPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nine 20 x 20 slot buttons in a row starting at x = 10, y = 10.
        buttons = std::make_unique<engLayoutObject>();
        buttons->SetSize(300.0f, 40.0f);
        for (int i = 0; i < FastPanelDialog::kSlotsPerPage; ++i) {
            auto* b = new engLayoutObject();
            b->SetSize(20.0f, 20.0f);
            // These are offsets from the row's centre. Once the row sits at (150, 20), button i is
            // centred at x = 20 + 30i, so button 2 spans x 70..90 and y 10..30, which is where the
            // point (80, 20) used below falls.
            b->SetCenter(-130.0f + 30.0f * i, 0.0f);
            buttons->AddChild(b, false, false);
        }
        buttons->SetCenter(150.0f, 20.0f);  // placed after its children, so they follow it
        // The update runs before any hit test, so the children's positions reflect the row's final
        // centre.
        buttons->Update(0.0f);
        panel = new FastPanelDialog();
        panel->slotButtons = buttons.get();
        panel->Show();
    }
    void TearDown() override
    {
        // The panel is deleted before the buttons it points at through slotButtons are released,
        // so that pointer stays valid for the panel's whole life.
        delete panel;
        buttons.reset();
    }

    // Feeds the dialog manager a full left-button gesture: press at the start, one drag step to
    // the end, then release there.
    void Drag(const vec2<int>& from, const vec2<int>& to)
    {
        DialogManager* m = DialogManager::Instance();
        m->OnPointer(DialogManager::kFirstPressed, from.x, from.y);
        m->OnPointer(DialogManager::kDragged, to.x, to.y);
        m->OnPointer(DialogManager::kFirstReleased, to.x, to.y);
    }

    std::unique_ptr<engLayoutObject> buttons;
    FastPanelDialog* panel = nullptr;
};

TEST_F(FastPanelTest, SlotsStartEmptyAndAreCheckedForRange)
{
    for (int i = 0; i < FastPanelDialog::kSlotCount; ++i)
        EXPECT_EQ(panel->GetSlotResource(i), -1);
    // Both writes fall outside the slot range, so neither takes effect and index 18 still reads as
    // the empty marker -1.
    panel->SetSlotResource(18, 5);
    panel->SetSlotResource(-1, 5);
    EXPECT_EQ(panel->GetSlotResource(18), -1);
    EXPECT_EQ(panel->GetDragName(), String("FastPanelDialog"));
}

TEST_F(FastPanelTest, BeginDragDescribesTheSlotUnderThePoint)
{
    panel->SetSlotResource(2, 41);
    panel->SetSlotResource(11, 77);
    DragInfo d = panel->BeginDrag(vec2<int>(80, 20));  // the third button
    ASSERT_TRUE(d.active);
    EXPECT_EQ(d.kind, String("fastpanel"));
    EXPECT_EQ(d.item, 41);
    EXPECT_EQ(d.slot, 2);
    EXPECT_EQ(d.source, static_cast<DialogDrag*>(panel));
    EXPECT_EQ(d.object, buttons->GetChild(2));

    // On page 1 the slot is 9 times the page plus the button index, so button 2 maps to slot 9 + 2
    // = 11.
    panel->slotPage = 1;  // the second page: slot 9 + button
    d = panel->BeginDrag(vec2<int>(80, 20));
    ASSERT_TRUE(d.active);
    EXPECT_EQ(d.slot, 11);
    EXPECT_EQ(d.item, 77);

    // Button 1 on page 1 is slot 10, which was never filled, so no drag begins.
    EXPECT_FALSE(panel->BeginDrag(vec2<int>(50, 20)).active);   // an empty slot (button 1, slot 10)
    EXPECT_FALSE(panel->BeginDrag(vec2<int>(80, 100)).active);  // no button there
    EXPECT_TRUE(panel->IsDropArea(vec2<int>(80, 20)));
    EXPECT_FALSE(panel->IsDropArea(vec2<int>(80, 100)));
}

TEST_F(FastPanelTest, DraggingASlotOntoTheInventoryEmptiesIt)
{
    struct Case {
        const char* target;
        int after;
    } cases[] = {{"InventoryDialog", -1}, {"CharInvDialog", 41}};
    for (const Case& c : cases) {
        NamedTarget* target = new NamedTarget(c.target);
        target->Show();
        // Set again on each pass, together with refilling slot 2, so every case starts from the
        // same panel state.
        panel->active = true;
        panel->SetSlotResource(2, 41);
        Drag(vec2<int>(80, 20), vec2<int>(80, 300));
        EXPECT_EQ(panel->GetSlotResource(2), c.after) << c.target;
        // Deleted after each pass, so only one named target is shown during any drag.
        delete target;
    }
}

TEST(DialogValues, FloatPairList)
{
    engVariant v(7);
    // The variant starts out holding the integer 7; after the call it holds a two-element list of
    // floats.
    MakeFloatPairList(v, 130.0f, 30.5f);
    ASSERT_EQ(v.GetKind(), engVariant::kList);
    ASSERT_EQ(v.GetList().size(), 2u);
    EXPECT_EQ(v.GetList()[0].GetKind(), engVariant::kFloat);
    float x = 0, y = 0;
    ASSERT_TRUE(v.GetList()[0].ToFloat(x));
    ASSERT_TRUE(v.GetList()[1].ToFloat(y));
    EXPECT_FLOAT_EQ(x, 130.0f);
    EXPECT_FLOAT_EQ(y, 30.5f);
}

}  // namespace

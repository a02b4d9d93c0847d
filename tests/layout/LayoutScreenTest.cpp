#include "LayoutFixture.h"
#include "eng/engFile.h"

using testsupport::U8;

namespace {

// Listener whose answers each test sets through the public fields. It logs every event name and
// every hover change. When given a non-null pointer it also reports its own destruction, so tests
// can see when the layout deletes the listener it holds.
class RecordingListener : public engLayoutListener {
public:
    explicit RecordingListener(bool* deleted = nullptr) : m_deleted(deleted) {}
    ~RecordingListener() override
    {
        if (m_deleted)
            *m_deleted = true;
    }
    bool OnEvent(const engLayoutRequest& r) override
    {
        seen.push_back(r.name.GetString());
        // Refuses only the request whose name equals dropName. With the default "-", none of the
        // sample screen's init events is refused.
        return !r.IsName(dropName.c_str());
    }
    bool OnPointer(int32_t, int32_t, int32_t) override { return pointer; }
    bool OnUpdate(float) override { return update; }
    bool OnBeforeDraw() override { return draw; }
    // Entering objects are logged with "+" and leaving ones with "-", so one list records the
    // order of all transitions.
    void OnHoverEnter(engLayoutObject* o) override { hovers.push_back("+" + o->GetName()); }
    void OnHoverLeave(engLayoutObject* o) override { hovers.push_back("-" + o->GetName()); }

    std::vector<std::string> seen, hovers;
    // Name of the event OnEvent refuses; tests change it to filter one var.
    std::string dropName = "-";
    // Values the pointer, update and draw callbacks return; all are true unless a test changes
    // them.
    bool pointer = true, update = true, draw = true;

private:
    bool* m_deleted;
};

}  // namespace

using LayoutScreenTest = LayoutTest;

TEST_F(LayoutScreenTest, SampleScreenLoadsFromLayouts)
{
    engLayout layout("sample");
    ASSERT_TRUE(layout.IsInited());
    EXPECT_EQ(layout.GetSize(), vec2<float>(800, 600));
    ASSERT_NE(layout.GetRoot(), nullptr);
    EXPECT_EQ(layout.GetRoot()->GetName(), "panel");
    engLayoutObject* panel = layout.GetRoot();
    // Child 2 keeps the name "btn", while the later duplicate at index 3 appears as "btn1".
    ASSERT_EQ(panel->GetChildCount(), 4);
    // The second "btn" was renamed.
    EXPECT_EQ(panel->GetChild(2)->GetName(), "btn");
    EXPECT_EQ(panel->GetChild(3)->GetName(), "btn1");
    // Vars are found without regard to letter case.
    EXPECT_EQ(layout.FindObject("play"), panel->GetChild(2));
    EXPECT_EQ(layout.FindObject("PLAY"), panel->GetChild(2));
    EXPECT_EQ(layout.FindObject("quit"), panel->GetChild(3));
    // FindObject also reaches objects outside the root: help is the layout's own second child, not
    // the panel's.
    EXPECT_EQ(layout.FindObject("help"), layout.GetChild(1));
    EXPECT_EQ(layout.FindObject("nothing"), nullptr);
    // The sample screen marks help as hidden, which the hidden-help press later relies on.
    EXPECT_EQ(layout.GetChild(1)->IsVisible(), false);
    EXPECT_EQ(panel->GetChild(0)->GetColor(), TBaseColor<int>(0, 0, 0, 128));
    EXPECT_TRUE(panel->GetChild(0)->IsBefore());
    EXPECT_EQ(panel->GetChild(2)->GetHintId(), 5);
    // Every object with a var raised "init", children before their parent.
    EXPECT_EQ(Events(layout), (std::vector<std::string>{"shade:init", "title:init", "play:init", "quit:init",
                                                        "panel:init", "Help:init"}));
    // PopEvent takes from the front of the queue. The first event is the shade's init, and five of
    // the six remain.
    engLayoutRequest first = layout.PopEvent();
    EXPECT_EQ(first.sender, panel->GetChild(0));
    EXPECT_TRUE(first.IsValue("init"));
    EXPECT_EQ(layout.GetEventCount(), 5);
}

TEST_F(LayoutScreenTest, OddElementsAreSkippedOrAccepted)
{
    LogLines log;
    engLayout layout("odd_kinds");
    ASSERT_TRUE(layout.IsInited());
    EXPECT_EQ(layout.GetSize(), vec2<float>(1280, 720));  // no size: the screen's
    std::vector<std::string> names;
    for (int i = 0; i < layout.GetChildCount(); ++i)
        names.push_back(layout.GetChild(i)->GetName());
    // Only these five elements become children of the layout.
    EXPECT_EQ(names, (std::vector<std::string>{"caps", "item7", "item8", "item9", "item10"}));
    engLayoutObject* caps = layout.FindObject("caps");
    ASSERT_NE(caps, nullptr);
    EXPECT_STREQ(caps->GetKindName(), "object");
    // Unreadable values leave the defaults.
    EXPECT_EQ(caps->GetCenter(), vec2<float>(0, 0));
    EXPECT_EQ(caps->GetAngle(), 0.0f);
    EXPECT_EQ(caps->GetScale(), vec2<float>(1, 1));
    EXPECT_EQ(caps->GetColor(), TBaseColor<int>::White());
    // The test expects none of these vars in the map; the streamed var names the row that failed.
    for (const char* var : {"noclass", "lost1", "unknown", "lost2", "not_obj"})
        EXPECT_EQ(layout.FindObject(var), nullptr) << var;
    // Loading the odd elements must log neither an error nor a warning that mentions gizmo.
    EXPECT_EQ(log.Count("gizmo", kLogError) + log.Count("gizmo", kLogWarning), 0);
}

TEST_F(LayoutScreenTest, MissingLayoutIsLoggedAndStaysEmpty)
{
    LogLines log;
    engLayout layout("no_such_screen");
    EXPECT_FALSE(layout.IsInited());
    EXPECT_EQ(layout.GetChildCount(), 0);
    // Init builds the path as Layouts/<name>.xml and logs the failure exactly once.
    EXPECT_EQ(log.Count("engLayout::Init() Can't load layout 'Layouts/no_such_screen.xml'", kLogError), 1);

    engFile missing;
    // A default engFile names no file, which the log shows as ''.
    EXPECT_FALSE(layout.InitFromFile(missing));
    EXPECT_EQ(log.Count("engLayout::Init() Can't load layout from file ''", kLogError), 1);
    engFile file("Layouts/sample.xml", engFile::kRead);
    // A failed Init leaves the layout usable: InitFromFile with an open file fills it afterwards.
    EXPECT_TRUE(layout.InitFromFile(file));
    EXPECT_NE(layout.FindObject("play"), nullptr);
}

TEST_F(LayoutScreenTest, PressesFocusTheTopmostObject)
{
    engLayout layout("sample");
    engLayoutObject* play = layout.FindObject("play");
    engLayoutObject* quit = layout.FindObject("quit");
    engLayoutObject* shade = layout.FindObject("shade");
    // (290,360) is play's world centre, as the precaching test confirms. A press there focuses
    // play and reports the pointer as handled.
    EXPECT_TRUE(layout.OnPointer(engInput::kPress1, {290, 360}));
    EXPECT_EQ(layout.GetFocusObject(), play);
    EXPECT_FALSE(layout.OnPointer(engInput::kRelease1, {510, 360}));  // releases move no focus
    EXPECT_EQ(layout.GetFocusObject(), play);
    EXPECT_FALSE(layout.OnPointer(engInput::kPress1, {10, 10}));  // nothing there
    EXPECT_EQ(layout.GetFocusObject(), play);
    quit->SetFlag(engLayoutObject::kFlagLocked, true);  // locked objects can be focused
    // A double-click with button 2 moves the focus even to the locked quit. A button-3
    // double-click, in the next step, does not.
    EXPECT_TRUE(layout.OnPointer(engInput::kDoubleClick2, {510, 360}));
    EXPECT_EQ(layout.GetFocusObject(), quit);
    EXPECT_FALSE(layout.OnPointer(engInput::kDoubleClick3, {290, 360}));
    EXPECT_EQ(layout.GetFocusObject(), quit);
    // (170,420) lies on the shade but on no button, so a button-3 press focuses the shade.
    EXPECT_TRUE(layout.OnPointer(engInput::kPress3, {170, 420}));
    EXPECT_EQ(layout.GetFocusObject(), shade);
    EXPECT_FALSE(layout.OnPointer(engInput::kPress1, {400, 560}));  // the help line is hidden
    shade->SetSkipInFocusSearch(true);
    // Once the shade is skipped, the same point falls through to the panel beneath it, which is
    // the root.
    EXPECT_TRUE(layout.OnPointer(engInput::kPress1, {170, 420}));
    EXPECT_EQ(layout.GetFocusObject(), layout.GetRoot());

    // Focus moves with SetFocusObject; objects of other layouts are refused.
    EXPECT_TRUE(layout.SetFocusObject("Play"));
    EXPECT_EQ(layout.GetFocusObject(), play);
    // A default-constructed object belongs to no layout, so SetFocusObject refuses it and keeps
    // the current focus.
    engLayoutObject stranger;
    EXPECT_FALSE(layout.SetFocusObject(&stranger));
    EXPECT_EQ(layout.GetFocusObject(), play);
    // Null is accepted and clears the focus. The cast selects the pointer overload rather than the
    // one taking a name.
    EXPECT_TRUE(layout.SetFocusObject(static_cast<engLayoutObject*>(nullptr)));
    EXPECT_EQ(layout.GetFocusObject(), nullptr);
}

TEST_F(LayoutScreenTest, KeysGoToTheLayoutThenTheFocus)
{
    engLayout layout;
    std::vector<std::string> journal;
    auto* field = new ProbeObject("field", &journal);
    // The probe writes every call it receives into journal, which lets the test check the order of
    // focus and key calls.
    layout.AddChild(field, false, false);
    // Without a focused object the key reaches no child, so the journal stays empty.
    layout.OnKey(13, true);
    EXPECT_TRUE(journal.empty());
    layout.SetFocusObject(field);
    // SetFocusObject logged "field focus" first; the key then goes to the focused object.
    layout.OnKey(13, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"field focus", "field key 13"}));
    layout.SetFocusObject(field);  // again: both calls run
    EXPECT_EQ(journal.back(), "field focus");
    // Refocusing the same object sends it an unfocus before the new focus.
    EXPECT_EQ(journal[journal.size() - 2], "field unfocus");
}

TEST_F(LayoutScreenTest, RequestsByVarShowAndHideObjects)
{
    engLayout layout("sample");
    engLayoutObject* help = layout.FindObject("Help");
    // SetVisible finds "help" regardless of case, so it reaches the object whose var is "Help".
    layout.SetVisible("help", true);
    EXPECT_TRUE(help->IsVisible());
    // ThrowRequest returns true when it finds the var; "HELP" reaches the same object.
    EXPECT_TRUE(layout.ThrowRequest(kRequestVisible, "HELP", engVariant(false)));
    EXPECT_FALSE(help->IsVisible());
    // The text "12" as a centre gives (12,12): a single number fills both coordinates, as
    // ToFloatPair does in the values tests.
    EXPECT_TRUE(layout.ThrowRequest(kRequestCenter, "play", engVariant("12")));
    EXPECT_EQ(layout.FindObject("play")->GetCenter(), vec2<float>(12, 12));

    LogLines log;
    EXPECT_FALSE(layout.ThrowRequest(kRequestVisible, "missing", engVariant(true)));
    // A var that is not found is logged at debug level together with the layout's name, and the
    // call returns false.
    EXPECT_EQ(log.Count("engLayout::ThrowRequest() Can't find 'missing' object in layout 'sample'", kLogDebug), 1);

    // An object added after loading is found by the tree search only.
    auto* late = new engLayoutObject();
    late->SetVar("late");
    layout.GetRoot()->AddChild(late, false, true);
    // The map filled at load time knows nothing of the late child, so the layout's own lookup and
    // its ThrowRequest both miss it.
    EXPECT_EQ(layout.FindObject("late"), nullptr);
    EXPECT_FALSE(layout.ThrowRequest(kRequestVisible, "late", engVariant(false)));
    // The root's ThrowRequest reaches the child by walking its own children.
    EXPECT_TRUE(layout.GetRoot()->ThrowRequest(kRequestVisible, "late", engVariant(false)));
    EXPECT_FALSE(late->IsVisible());

    // With two objects of one var the first in walking order answers (the
    // copy's map is built from the changed objects).
    layout.FindObject("quit")->SetVar("play");
    std::unique_ptr<engLayoutObject> copy(layout.Clone());
    // "btn" (play) comes before "btn1" (quit) in walking order, so "play" in the copy answers with
    // btn.
    EXPECT_EQ(static_cast<engLayout*>(copy.get())->FindObject("play")->GetName(), "btn");
}

TEST_F(LayoutScreenTest, ObjectsThatLeaveAreForgotten)
{
    engLayout layout("sample");
    engLayoutObject* panel = layout.GetRoot();
    engLayoutObject* play = layout.FindObject("play");
    layout.SetFocusObject(play);
    // The false argument keeps play alive after removal; the test deletes it itself below.
    panel->RemoveChild(play, false);
    // Leaving the tree clears the object's layout pointer and, with it, the layout's focus.
    EXPECT_EQ(play->GetLayout(), nullptr);
    EXPECT_EQ(layout.GetFocusObject(), nullptr);
    EXPECT_EQ(layout.FindObject("play"), nullptr);  // the remembered answer went with it
    delete play;

    engLayoutObject* quit = layout.FindObject("quit");
    ASSERT_NE(quit, nullptr);
    delete quit;  // still in the tree
    // Deleting quit took it out of the panel: four children, minus play, minus quit, leaves two.
    EXPECT_EQ(panel->GetChildCount(), 2);
    EXPECT_EQ(layout.FindObject("quit"), nullptr);
    // Vars of objects still in the tree keep answering.
    EXPECT_EQ(layout.FindObject("title")->GetName(), "title");
}

TEST_F(LayoutScreenTest, ListenerFiltersEventsInputAndDrawing)
{
    engLayout layout("sample");
    bool deleted = false;
    auto* listener = new RecordingListener(&deleted);
    layout.SetListener(listener);
    // SetListener stores the layout in the listener's public layout field.
    EXPECT_EQ(listener->layout, &layout);
    layout.SetListener(listener);  // the same one is kept
    EXPECT_FALSE(deleted);
    // Drops the six init events from loading, so only events raised from here on are counted.
    layout.ClearEvents();

    listener->dropName = "play";
    engLayoutObject* play = layout.FindObject("play");
    // The listener refuses play's click, so it is never queued; quit's click is queued.
    play->FireEvent(kRequestEvent, engVariant("click"), nullptr);
    layout.FindObject("quit")->FireEvent(kRequestEvent, engVariant("click"), nullptr);
    EXPECT_EQ(Events(layout), (std::vector<std::string>{"quit:click"}));
    // PushEvent returns the listener's answer, so the event named play is rejected and "other" is
    // accepted.
    EXPECT_FALSE(layout.PushEvent(engLayoutRequest(nullptr, kRequestEvent, "play", engVariant(1))));
    EXPECT_TRUE(layout.PushEvent(engLayoutRequest(nullptr, kRequestEvent, "other", engVariant(1))));
    EXPECT_EQ(layout.GetEventCount(), 2);
    // RemoveEvent(0) drops the oldest event, quit:click, and leaves other:1.
    layout.RemoveEvent(0);
    EXPECT_EQ(Events(layout), (std::vector<std::string>{"other:1"}));

    // Hovering is reported to the listener.
    layout.OnPointer(engInput::kMove, {290, 360});
    // Moving onto play enters every object under the point, in this order: panel, shade, then btn.
    EXPECT_EQ(listener->hovers, (std::vector<std::string>{"+panel", "+shade", "+btn"}));
    listener->pointer = false;
    // When the listener's OnPointer returns false, the press is not reported as handled and no
    // focus is set.
    EXPECT_FALSE(layout.OnPointer(engInput::kPress1, {290, 360}));
    EXPECT_EQ(layout.GetFocusObject(), nullptr);

    layout.SetListener(nullptr);
    // Replacing the listener with null deletes the one the layout held.
    EXPECT_TRUE(deleted);

    // Re-initialising deletes the listener as well.
    deleted = false;
    layout.SetListener(new RecordingListener(&deleted));
    layout.Init(String("sample"));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(layout.GetListener(), nullptr);
}

TEST_F(LayoutScreenTest, DrawingGoesThroughTheListener)
{
    engLayout layout;
    std::vector<std::string> journal;
    auto* a = new ProbeObject("a", &journal);
    auto* b = new ProbeObject("b", &journal);
    layout.AddChild(a, false, false);
    layout.AddChild(b, false, false);
    // Each probe is initialised, and PrecacheAll runs before Draw; each probe journals its own
    // draw.
    a->Init();
    b->Init();
    layout.PrecacheAll();
    layout.Draw();
    EXPECT_EQ(journal, (std::vector<std::string>{"a draw", "b draw"}));

    // Logs every draw callback, before and after each object, and returns false for "a" so that
    // its drawing is skipped.
    struct Skip : engLayoutListener {
        std::vector<std::string> calls;
        bool OnDrawObject(engLayoutObject* o, bool before) override
        {
            calls.push_back((before ? "+" : "-") + o->GetName());
            return o->GetName() != "a";
        }
    };
    auto* skip = new Skip();
    layout.SetListener(skip);
    journal.clear();
    // Sets a colour that Draw must reset before it draws.
    g_engine->SetDrawColor(1, 2, 3, 4);
    layout.Draw();
    EXPECT_EQ(journal, (std::vector<std::string>{"b draw"}));
    // The layout itself is reported as "layout". The skipped a still gets both the before and the
    // after callback, but no draw.
    EXPECT_EQ(skip->calls, (std::vector<std::string>{"+layout", "+a", "-a", "+b", "-b", "-layout"}));
    uint8_t rgba[4];
    g_engine->GetDrawColor(rgba);
    EXPECT_EQ(rgba[0], 255);  // the screen starts from opaque white
}

TEST_F(LayoutScreenTest, CloneCopiesWithoutReadingTheFileAgain)
{
    engLayout layout("sample");
    // A change made after loading, which the copy must carry.
    layout.GetRoot()->SetCenter(10, 20);
    std::unique_ptr<engLayoutObject> object(layout.Clone());
    auto* copy = static_cast<engLayout*>(object.get());
    // The copy has the same two children, panel and Help; Clone did not read sample.xml again and
    // add a second set.
    ASSERT_EQ(copy->GetChildCount(), 2);  // no second set of objects from the file
    EXPECT_EQ(copy->GetName(), "sample");
    EXPECT_EQ(copy->GetSize(), vec2<float>(800, 600));
    EXPECT_TRUE(copy->IsInited());
    EXPECT_EQ(copy->GetRoot()->GetCenter(), vec2<float>(10, 20));
    engLayoutObject* play = copy->FindObject("play");
    ASSERT_NE(play, nullptr);
    // Objects are duplicated rather than shared, and each duplicate points to the new layout.
    EXPECT_NE(play, layout.FindObject("play"));
    EXPECT_EQ(play->GetLayout(), copy);
    // The copy's queue holds six events, the number of init events the original raised.
    EXPECT_EQ(copy->GetEventCount(), 6);
}

TEST_F(LayoutScreenTest, SavedLayoutsReadBack)
{
    engLayout layout("sample");
    layout.FindObject("title")->SetAngle(30);
    WriteDataFile("Layouts/readme.txt", "saved screens");
    // The false argument: the layout keeps its own name after saving under another.
    layout.SaveAs("copy_of_sample", false);
    EXPECT_EQ(layout.GetName(), "sample");
    ASSERT_TRUE(DataFileExists("Layouts/copy_of_sample.xml"));
    const std::string text = ReadDataFile("Layouts/copy_of_sample.xml");
    // The root element stores the size as "800|600", the pipe-separated form used for pairs.
    EXPECT_NE(text.find("<root size=\"800|600\">"), std::string::npos) << text;
    engLayout again("copy_of_sample");
    ASSERT_NE(again.FindObject("title"), nullptr);
    // The 30-degree angle survives the round trip, and quit keeps its given name btn1.
    EXPECT_EQ(again.FindObject("title")->GetAngle(), 30.0f);
    EXPECT_EQ(again.FindObject("quit")->GetName(), "btn1");
    EXPECT_EQ(again.GetEventCount(), 6);
}

TEST_F(LayoutScreenTest, PrecachingBuildsTransformsAndUnprecachingDropsEvents)
{
    engLayout layout("sample");
    layout.PrecacheAll();
    EXPECT_TRUE(layout.IsPrecached());
    EXPECT_TRUE(layout.FindObject("play")->IsPrecached());
    EXPECT_FALSE(layout.FindObject("play")->IsTransformDirty());
    // Precaching fixes world centres; play lies at (290,360).
    EXPECT_EQ(layout.FindObject("play")->GetWorldCenter(), vec2<float>(290, 360));
    layout.UnprecacheAll();
    // Unprecaching empties the event queue, including the six init events.
    EXPECT_EQ(layout.GetEventCount(), 0);
    EXPECT_FALSE(layout.FindObject("play")->IsPrecached());
    // HitTestObject still answers after unprecaching: the centre hits and (10,10) misses.
    EXPECT_TRUE(layout.HitTestObject("play", {290, 360}));
    EXPECT_FALSE(layout.HitTestObject("play", {10, 10}));

    int visited = 0;
    // ForEachObject stops once the callback returns false. At the third object the count reaches
    // 3, and 3 < 3 ends the walk.
    layout.ForEachObject(
        [](engLayoutObject*, void* n) {
            ++*static_cast<int*>(n);
            return *static_cast<int*>(n) < 3;
        },
        &visited);
    EXPECT_EQ(visited, 3);
}

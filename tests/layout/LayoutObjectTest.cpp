/*
 * Tests engLayoutObject directly, without a loaded screen. It covers draw order, hover and click
 * dispatch, transforms, alpha, unique names, hit testing, requests, XML writing, cloning and child
 * ownership. The fixture builds a root owned by a unique_ptr and one child of 100 x 50 at (200,
 * 100). Both objects write each hook call into the shared journal as "name hook", so most tests
 * compare the journal with an expected call sequence. The journal is cleared at the end of setup,
 * so only calls made by the test appear.
 */
#include <cmath>

#include "LayoutFixture.h"
#include "eng/layout/engLayoutFactory.h"

using Journal = std::vector<std::string>;

class LayoutObjectTest : public LayoutTest {
protected:
    // A root at the origin with a child of 100 x 50 at (200, 100).
    void SetUp() override
    {
        LayoutTest::SetUp();
        // child is handed to root by AddChild and is not deleted by the fixture.
        root = std::make_unique<ProbeObject>("root", &journal);
        child = new ProbeObject("child", &journal);
        root->AddChild(child, false, false);
        child->SetCenter(200, 100);
        child->SetSize(100, 50);
        root->SetSize(0, 0);
        // Drops any entries made by the setup calls above.
        journal.clear();
    }

    Journal journal;
    std::unique_ptr<ProbeObject> root;
    ProbeObject* child = nullptr;
};

TEST_F(LayoutObjectTest, DrawsChildrenBeforeAndAfterTheParentInListOrder)
{
    auto* a = new ProbeObject("a", &journal);
    auto* b = new ProbeObject("b", &journal);
    auto* c = new ProbeObject("c", &journal);
    // Children marked before are drawn ahead of their parent, in list order (b, then c). The rest
    // are drawn after it (a), and the hidden one is never drawn.
    b->SetBefore(true);
    c->SetBefore(true);
    child->AddChild(a, false, false);
    child->AddChild(b, false, false);
    child->AddChild(c, false, false);
    auto* hidden = new ProbeObject("hidden", &journal);
    hidden->SetFlag(engLayoutObject::kFlagVisible, false);
    child->AddChild(hidden, false, false);
    for (engLayoutObject* o : {static_cast<engLayoutObject*>(child), static_cast<engLayoutObject*>(a),
                               static_cast<engLayoutObject*>(b), static_cast<engLayoutObject*>(c),
                               static_cast<engLayoutObject*>(hidden)}) {
        o->Init();
        o->Precache();
    }
    journal.clear();
    child->Draw();
    EXPECT_EQ(journal, (Journal{"b draw", "c draw", "child draw", "a draw"}));

    // Nothing of itself when transparent.
    journal.clear();
    // A transparent parent skips only its own draw; its children are still drawn.
    child->GetColor().a = 0;
    child->Draw();
    EXPECT_EQ(journal, (Journal{"b draw", "c draw", "a draw"}));
}

TEST_F(LayoutObjectTest, HoverFollowsThePointerVisibilityAndMoves)
{
    // The box spans x 150 to 250 and y 75 to 125. The first move inside sends hover in, then move,
    // and a move is never consumed.
    EXPECT_FALSE(child->OnPointer(engInput::kMove, {200, 100}));
    EXPECT_TRUE(child->IsHovered());
    EXPECT_EQ(journal, (Journal{"child hover in", "child move"}));

    journal.clear();
    child->OnPointer(engInput::kMove, {210, 100});  // stays hovered: two moves
    EXPECT_EQ(journal, (Journal{"child move", "child move"}));

    journal.clear();
    child->OnPointer(engInput::kWheel, {0, 0});  // the wheel never changes hover
    EXPECT_TRUE(child->IsHovered());
    EXPECT_TRUE(journal.empty());

    journal.clear();
    // Hiding clears the hover and sends hover out at once.
    child->SetFlag(engLayoutObject::kFlagVisible, false);
    EXPECT_FALSE(child->IsHovered());
    EXPECT_EQ(journal, (Journal{"child hover out"}));
    child->SetFlag(engLayoutObject::kFlagVisible, true);

    // Enabling dispatches a movement at the current pointer position.
    SetPointer(200, 100);
    child->SetFlag(engLayoutObject::kFlagEnabled, false);
    journal.clear();
    child->SetFlag(engLayoutObject::kFlagEnabled, true);
    EXPECT_EQ(journal, (Journal{"child hover in", "child move"}));

    // Moving away under a still pointer updates hover; resizing, turning and
    // scaling do not.
    journal.clear();
    // A 4 x 4 box at (200, 100) still covers the pointer at (200, 100), so none of these three
    // changes can alter hover.
    child->SetSize(4, 4);
    child->SetAngle(45);
    child->SetScale(0.5f);
    EXPECT_TRUE(journal.empty());
    // At (500, 500) the box no longer covers the pointer, so hover clears without any pointer
    // event.
    child->SetCenter(500, 500);
    EXPECT_EQ(journal, (Journal{"child hover out"}));
    EXPECT_FALSE(child->IsHovered());
}

TEST_F(LayoutObjectTest, PressesAnswerConsumesClickOnlyOverTheHoveredObject)
{
    auto* inner = new ProbeObject("inner", &journal);
    child->AddChild(inner, false, false);
    inner->SetFlag(engLayoutObject::kFlagConsumesClick, true);
    child->SetFlag(engLayoutObject::kFlagConsumesClick, false);
    // inner consumes clicks, but the return value is the child's own flag only. Each press reaches
    // the child first and then inner, which sits at the child's origin. kPress2 arrives as button
    // 1.
    EXPECT_FALSE(child->OnPointer(engInput::kPress1, {200, 100}));  // the child's own answer only
    child->SetFlag(engLayoutObject::kFlagConsumesClick, true);
    EXPECT_TRUE(child->OnPointer(engInput::kPress2, {200, 100}));
    // A release returns false even with the flag set; only presses are consumed.
    EXPECT_FALSE(child->OnPointer(engInput::kRelease2, {200, 100}));
    // A press outside both objects sends hover outs and no click.
    EXPECT_FALSE(child->OnPointer(engInput::kPress1, {900, 900}));
    EXPECT_EQ(journal, (Journal{"child hover in", "child click 0 down", "inner hover in", "inner click 0 down",
                                "child move", "child click 1 down", "inner move", "inner click 1 down",
                                "child move", "child click 1 up", "inner move", "inner click 1 up",
                                "child hover out", "inner hover out"}));

    // A disabled or hidden object and its subtree hear nothing.
    journal.clear();
    child->SetFlag(engLayoutObject::kFlagEnabled, false);
    EXPECT_FALSE(child->OnPointer(engInput::kPress1, {200, 100}));
    EXPECT_TRUE(journal.empty());
}

TEST_F(LayoutObjectTest, WorldTransformComposesWithTheParent)
{
    auto* grand = new ProbeObject("grand");
    child->AddChild(grand, false, false);
    // grand's local (10, 0) is scaled by 2 to 20 and turned 90 degrees, which gives the world
    // (200, 80) checked below. Its world angle is 90 + 10 = 100.
    child->SetAngle(90);
    child->SetScale(2, 3);
    grand->SetCenter(10, 0);
    grand->SetAngle(10);
    // Update(0) computes the world transforms before they are read.
    root->Update(0);
    const vec2<float> p = grand->GetWorldCenter();
    EXPECT_NEAR(p.x, 200.0f, 1e-3f);  // 200 + 20 cos 90
    EXPECT_NEAR(p.y, 80.0f, 1e-3f);   // 100 - 20 sin 90
    EXPECT_FLOAT_EQ(grand->GetWorldTransform().GetAngle(), 100.0f);
    EXPECT_EQ(grand->GetWorldTransform().GetScale(), vec2<float>(2, 3));
    // World and local points map back and forth.
    const vec2<float> w = grand->LocalToWorld({5, 0});
    const vec2<float> l = grand->WorldToLocal(w);
    EXPECT_NEAR(l.x, 5.0f, 1e-3f);
    EXPECT_NEAR(l.y, 0.0f, 1e-3f);
    // Read between updates, the world position is current.
    child->SetCenter(0, 0);
    EXPECT_NEAR(grand->GetWorldCenter().y, -20.0f, 1e-3f);
    // Going back, a world offset of -40 in y, divided by the scale of 2 and undone from the turn,
    // gives local x = 20.
    grand->SetWorldCenter({0, -40});
    EXPECT_NEAR(grand->GetCenter().x, 20.0f, 1e-3f);
}

TEST_F(LayoutObjectTest, AttachingAndDetachingRebuildTheWorldPosition)
{
    // A child placed and read before it has a parent must not keep that
    // parentless position once attached, nor the parent's once detached.
    child->SetCenter(100, 0);
    // The new fixture's child has angle 0 and scale 1, so its world x is 100 and loose should land
    // at 105.
    root->Update(0);
    auto* loose = new ProbeObject("loose");
    loose->SetCenter(5, 0);
    EXPECT_NEAR(loose->GetWorldCenter().x, 5.0f, 1e-3f);
    const float parentX = child->GetWorldCenter().x;
    child->AddChild(loose, false, false);
    EXPECT_NEAR(loose->GetWorldCenter().x, parentX + 5.0f, 1e-3f);
    child->RemoveChild(loose, false);
    EXPECT_NEAR(loose->GetWorldCenter().x, 5.0f, 1e-3f);
    // RemoveChild with false gives loose back to the test, which must delete it.
    delete loose;
}

TEST_F(LayoutObjectTest, AlphaReplacesDownTheTreeAndMultipliesTheColour)
{
    auto* inner = new ProbeObject("inner");
    child->AddChild(inner, false, false);
    inner->SetAlpha(0.2f);
    // Setting the parent's alpha overwrites inner's 0.2 rather than multiplying it.
    child->SetAlpha(0.5f);
    EXPECT_EQ(inner->GetAlpha(), 0.5f);
    // Every white channel times 0.5 is truncated: 255 x 0.5 = 127.5, giving 127.
    EXPECT_EQ(child->GetDrawColor(), TBaseColor<int>(127, 127, 127, 127));
    // The colour channels are clamped to 0 to 255 (510 to 255, -5 to 0), and only alpha is scaled
    // (255 to 127).
    EXPECT_EQ(child->MultiplyAlpha(TBaseColor<int>(510, 0, -5, 255)), TBaseColor<int>(255, 0, 0, 127));
    child->SetAlpha(1.0f);
    // At alpha 1 the colour comes back unchanged and unclamped.
    EXPECT_EQ(child->MultiplyAlpha(TBaseColor<int>(510, 0, -5, 255)), TBaseColor<int>(510, 0, -5, 255));
}

TEST_F(LayoutObjectTest, UniqueNamesAreFreeNames)
{
    auto add = [&](const char* name) {
        auto* o = new ProbeObject(name, &journal);
        // The last argument true asks AddChild to make the name unique within root.
        root->AddChild(o, false, true);
        return o;
    };
    add("btn");
    add("btn1");
    EXPECT_EQ(add("btn")->GetName(), "btn2");  // btn1 is taken
    add("item7");
    add("item8");
    // The trailing number is raised until the name is free: item7 is taken and item8 too, so
    // item9.
    EXPECT_EQ(add("item7")->GetName(), "item9");
    EXPECT_EQ(add("x")->GetName(), "x");
    EXPECT_EQ(root->FindByName("btn2")->GetName(), "btn2");

    // A renamed object's subtree is made unique too; one whose own name was
    // free keeps its descendants' names.
    auto* box = new ProbeObject("child");
    box->AddChild(new ProbeObject("btn"), false, false);
    // "child" collides with the fixture's child and becomes child1. Its kid then becomes btn3,
    // since btn, btn1 and btn2 are taken.
    root->AddChild(box, false, true);
    EXPECT_EQ(box->GetName(), "child1");
    EXPECT_EQ(box->GetChild(0)->GetName(), "btn3");
    auto* free = new ProbeObject("free");
    free->AddChild(new ProbeObject("btn"), false, false);
    root->AddChild(free, false, true);
    // free's own name was free, so its kid keeps "btn" even though root already has one.
    EXPECT_EQ(free->GetChild(0)->GetName(), "btn");
    // The renamed object notes the hook under its new name; the constructor's SetNameDirect does
    // not send renamed.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "btn2 renamed"), 1);
}

TEST_F(LayoutObjectTest, ObjectAtHitTestAndIndexes)
{
    auto* top = new ProbeObject("top");
    child->AddChild(top, false, false);
    // The hit returns the deepest object: top sits at the child's origin, which is world (200,
    // 100).
    EXPECT_EQ(root->ObjectAt({200, 100}), top);
    top->SetFlag(engLayoutObject::kFlagLocked, true);
    EXPECT_EQ(root->ObjectAt({200, 100}), child);
    // A locked object is skipped, and so is its subtree.
    child->SetFlag(engLayoutObject::kFlagLocked, true);  // its subtree is not searched either
    EXPECT_EQ(root->ObjectAt({200, 100}), nullptr);
    EXPECT_EQ(child->ObjectAt({200, 100}), nullptr);  // never itself

    child->SetFlag(engLayoutObject::kFlagVisible, false);
    EXPECT_TRUE(child->HitTest({200, 100}));  // an invisible object still asks its children
    top->SetFlag(engLayoutObject::kFlagDrawSelf, false);
    EXPECT_FALSE(child->HitTest({200, 100}));

    // root has no parent, yet reports index 0; asking about an object that is not a direct child
    // gives -1.
    EXPECT_EQ(root->GetIndexInParent(), 0);
    EXPECT_EQ(top->GetIndexInParent(), 0);
    EXPECT_EQ(root->IndexOfChild(top), -1);
}

TEST_F(LayoutObjectTest, RequestsChangeStateOnlyWhenTheValueConverts)
{
    // "0" converts to false.
    child->ApplyRequest(kRequestVisible, engVariant("0"));
    EXPECT_FALSE(child->IsVisible());
    child->ApplyRequest(kRequestVisible, engVariant("yes"));  // reads as no number: false
    EXPECT_FALSE(child->IsVisible());
    child->ApplyRequest(kRequestVisible, engVariant(true));
    child->ApplyRequest(kRequestEnabled, engVariant(0));
    EXPECT_FALSE(child->IsEnabled());
    // A list of two numbers converts to a centre, while a vec2 variant is ignored.
    child->ApplyRequest(kRequestCenter, engVariant(std::vector<engVariant>{engVariant(5), engVariant(6)}));
    EXPECT_EQ(child->GetCenter(), vec2<float>(5, 6));
    child->ApplyRequest(kRequestCenter, engVariant(vec2<float>(1, 1)));  // a pair does not convert
    EXPECT_EQ(child->GetCenter(), vec2<float>(5, 6));
    // The angle is kept in 0 to 360: -90 becomes 270.
    child->ApplyRequest(kRequestAngle, engVariant(-90));
    EXPECT_EQ(child->GetAngle(), 270.0f);
    // A single number sets both scale axes.
    child->ApplyRequest(kRequestScale, engVariant("2.5"));
    EXPECT_EQ(child->GetScale(), vec2<float>(2.5f, 2.5f));
    child->ApplyRequest(kRequestScale, engVariant(std::vector<engVariant>{engVariant(2), engVariant(3)}));
    EXPECT_EQ(child->GetScale(), vec2<float>(2, 3));
    // Two channels do not make a colour, so white stays; three channels give alpha 255.
    child->ApplyRequest(kRequestColor, engVariant(std::vector<engVariant>{engVariant(10), engVariant(20)}));
    EXPECT_EQ(child->GetColor(), TBaseColor<int>::White());
    child->ApplyRequest(kRequestColor,
                        engVariant(std::vector<engVariant>{engVariant(10), engVariant(20), engVariant(30)}));
    EXPECT_EQ(child->GetColor(), TBaseColor<int>(10, 20, 30, 255));
    child->ApplyRequest(kRequestAlpha, engVariant(0.25f));
    EXPECT_EQ(child->GetAlpha(), 0.25f);
    // None of these state requests reach OnRequest.
    EXPECT_TRUE(journal.empty());
    child->SetKindParam(engVariant(1), 2);
    child->ApplyRequest(kRequestEvent, engVariant("x"));
    // The event request reaches OnRequest twice, kind 11 first, then kind 1.
    EXPECT_EQ(journal, (Journal{"child request 11", "child request 1"}));
}

TEST_F(LayoutObjectTest, ThrowRequestSearchesTheSubtreeAndLogsMisses)
{
    child->SetVar("target");
    LogLines log;
    EXPECT_TRUE(root->ThrowRequest(kRequestVisible, "target", engVariant(false)));
    EXPECT_FALSE(child->IsVisible());
    // The var is matched with case, so "TARGET" misses. The debug line names the root as the
    // layout.
    EXPECT_FALSE(root->ThrowRequest(kRequestVisible, "TARGET", engVariant(true)));
    EXPECT_EQ(log.Count("engLayoutObject::ThrowRequest() Can't find 'TARGET' object in layout 'root'", kLogDebug), 1);
}

TEST_F(LayoutObjectTest, XmlRoundTripAndClone)
{
    engLayoutFactoryRegistry* registry = engLayoutFactoryRegistry::Instance();
    // "Object" and "object" both find a factory, so IndexOf ignores case here.
    engLayoutObject* made = registry->GetFactory(registry->IndexOf("Object"))->Create("made");
    // owner deletes made, and kid along with it, when the test ends.
    std::unique_ptr<engLayoutObject> owner(made);
    EXPECT_STREQ(made->GetKindName(), "object");
    made->SetCenter(1.5f, -2);
    made->SetSize(30, 40);
    made->SetAngle(15);
    made->SetScale(2, 0.5f);
    made->SetColor(1, 2, 3, 4);
    made->SetVar("made_var");
    made->SetHintId(3);
    made->SetBefore(true);
    made->SetFlag(engLayoutObject::kFlagLocked, true);
    engLayoutObject* kid = registry->GetFactory(registry->IndexOf("object"))->Create("kid");
    kid->SetColor(9, 9, 9);
    made->AddChild(kid, false, false);

    engXml xml;
    engXmlNode& node = xml.CreateRoot("obj");
    made->WriteXml(node);
    auto attr = [&](const engXmlNode& n, const char* name) {
        String v = "-";
        n.GetAttribute(name, v);
        return std::string(v);
    };
    // Vectors and colours are written joined by '|' and flags as 1 or 0. The lambda's "-" marks a
    // missing attribute: kid has no hint, and its opaque colour is written with three channels.
    EXPECT_EQ(attr(node, "class"), "object");
    EXPECT_EQ(attr(node, "center"), "1.5|-2");
    EXPECT_EQ(attr(node, "size"), "30|40");
    EXPECT_EQ(attr(node, "angle"), "15");
    EXPECT_EQ(attr(node, "scale"), "2|0.5");
    EXPECT_EQ(attr(node, "color"), "1|2|3|4");
    EXPECT_EQ(attr(node, "hint"), "3");
    EXPECT_EQ(attr(node, "locked"), "1");
    EXPECT_EQ(attr(node, "paused"), "0");
    EXPECT_EQ(attr(node, "before"), "1");
    EXPECT_EQ(attr(node, "var"), "made_var");
    EXPECT_EQ(attr(node.FirstChildElement("obj"), "color"), "9|9|9");
    EXPECT_EQ(attr(node.FirstChildElement("obj"), "hint"), "-");

    std::unique_ptr<engLayoutObject> copy(made->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "made");
    EXPECT_EQ(copy->GetCenter(), vec2<float>(1.5f, -2));
    EXPECT_EQ(copy->GetSize(), vec2<float>(30, 40));
    EXPECT_EQ(copy->GetScale(), vec2<float>(2, 0.5f));
    EXPECT_EQ(copy->GetColor(), TBaseColor<int>(1, 2, 3, 4));
    EXPECT_STREQ(copy->GetVar(), "made_var");
    EXPECT_TRUE(copy->IsBefore());
    EXPECT_TRUE(copy->GetFlag(engLayoutObject::kFlagLocked));
    // The clone carries the state, the var, the flags and the children, and is already inited.
    EXPECT_TRUE(copy->IsInited());
    ASSERT_EQ(copy->GetChildCount(), 1);
    EXPECT_EQ(copy->GetChild(0)->GetName(), "kid");

    EXPECT_EQ(root->Clone(), nullptr);  // made without a factory
}

TEST_F(LayoutObjectTest, RemovedChildrenBelongToTheCaller)
{
    auto* inner = new ProbeObject("inner");
    child->AddChild(inner, false, false);
    inner->SetCenter(10, 10);
    // With true, the child keeps its world place, so its centre gains the parent's (200, 100) and
    // becomes (210, 110).
    child->RemoveChild(inner, true);  // keeps its place: + (200, 100)
    EXPECT_EQ(inner->GetParent(), nullptr);
    EXPECT_EQ(inner->GetCenter(), vec2<float>(210, 110));
    // With true, attaching turns the world centre back into a local one: (10, 10).
    child->AddChild(inner, true, false);
    EXPECT_EQ(inner->GetCenter(), vec2<float>(10, 10));
    // The unique_ptr owns inner before it is removed without keeping its place, so it is freed
    // when the test ends.
    std::unique_ptr<engLayoutObject> taken(inner);
    child->RemoveChild(inner, false);
    EXPECT_EQ(child->GetChildCount(), 0);
    // Deleting a child that is still in its parent's list takes it out.
    auto* doomed = new ProbeObject("doomed");
    child->AddChild(doomed, false, false);
    // Deleting doomed detaches it from child, so child is not left holding a dangling entry.
    delete doomed;
    EXPECT_EQ(child->GetChildCount(), 0);
}

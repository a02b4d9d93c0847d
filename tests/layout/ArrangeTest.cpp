// Arrange containers: rows and columns, spacing, borders, alignment, the
// minimum and maximum, hidden children, the size event and the parent that
// follows.
#include <gtest/gtest.h>

#include <string>

#include "eng/layout/engLayoutArrange.h"
#include "tests/layout/KindsFixture.h"

namespace {

class ArrangeTest : public KindsTest {
protected:
    // An arrange object "a" at (400, 300) holding plain objects of the given
    // widths (and height 20).
    std::unique_ptr<engLayout> Row(const std::string& attributes, std::initializer_list<float> widths,
                                   float height = 20.0f)
    {
        std::string children;
        int i = 0;
        for (float w : widths) {
            children += R"(<obj class="object" var="c)" + std::to_string(i++) + R"(" size=")" +
                        std::to_string(int(w)) + "|" + std::to_string(int(height)) + R"("/>)";
        }
        auto layout = Load("arrange", R"(<obj class="arrange" var="a" center="400|300" )" + attributes + ">" +
                                          children + "</obj>");
        layout->Update(0.0f);
        return layout;
    }
    static engLayoutArrange* A(engLayout& l) { return Find<engLayoutArrange>(l, "a"); }
    static vec2<float> C(engLayout& l, const char* var) { return l.FindObject(var)->GetCenter(); }
};

TEST_F(ArrangeTest, RowWithSpacingAndBorder)
{
    auto layout = Row(R"(spacing="5" border="10|5|10|5")", {40, 20, 40});
    EXPECT_EQ(A(*layout)->GetSize(), vec2<float>(130.0f, 30.0f));
    EXPECT_FLOAT_EQ(C(*layout, "c0").x, -35.0f);
    EXPECT_FLOAT_EQ(C(*layout, "c1").x, 0.0f);
    EXPECT_FLOAT_EQ(C(*layout, "c2").x, 35.0f);
    // The default alignment puts the centres on the top border.
    EXPECT_FLOAT_EQ(C(*layout, "c0").y, 5.0f);
    EXPECT_EQ(TakeOf(*layout, "a"), (std::vector<std::string>{"1 a init", "9 a 130|30"}));
    // The world positions follow at the next update.
    layout->Update(0.0f);
    EXPECT_FLOAT_EQ(layout->FindObject("c2")->GetWorldCenter().x, 435.0f);
}

TEST_F(ArrangeTest, ExtentTable)
{
    struct Case {
        const char* attributes;
        std::vector<float> widths;
        vec2<float> size;
        float firstX;  // centre of the first child
    } cases[] = {
        {"", {}, {30, 30}, 0},
        {R"(min="100|0")", {40}, {100, 30}, 0},              // the content stays centred
        {R"(max="50|0")", {80}, {50, 30}, 15},               // the row starts at -25 and overruns
        {R"(orient="1" spacing="4")", {40, 60}, {60, 44}, 0},  // a column
        {R"(orient="7")", {40, 60}, {30, 30}, 0},            // children stay where they are
    };
    for (const Case& c : cases) {
        std::string children;
        int i = 0;
        for (float w : c.widths)
            children += R"(<obj class="object" var="c)" + std::to_string(i++) + R"(" size=")" + std::to_string(int(w)) + R"(|20"/>)";
        auto layout = Load("extent", R"(<obj class="arrange" var="a" )" + std::string(c.attributes) + ">" + children + "</obj>");
        layout->Update(0.0f);
        EXPECT_EQ(A(*layout)->GetSize(), c.size) << c.attributes;
        if (!c.widths.empty()) {
            EXPECT_FLOAT_EQ(C(*layout, "c0").x, c.firstX) << c.attributes;
        }
    }
}

TEST_F(ArrangeTest, MinimumKeepsTheFraction)
{
    auto layout = Row(R"(min="100|0")", {40});
    auto* a = A(*layout);
    layout->FindObject("c0")->SetScale(1.0075f, 1.0f);  // 40.3 wide
    layout->Update(0.0f);
    EXPECT_NEAR(a->GetSize().x, 100.3f, 1e-3f);
    EXPECT_NEAR(C(*layout, "c0").x, 0.0f, 1e-3f);
}

TEST_F(ArrangeTest, AlignmentAcrossTheRow)
{
    struct Case {
        const char* attributes;
        float y;
    } cases[] = {
        {R"(align="1" border="0|10|0|0")", 5.0f},  // half the top border below the centre line
        {R"(border="0|8|0|0")", 8.0f},             // the default: the top border value
        {R"(align="0" border="0|0|0|0")", -5.0f},  // top of a row 30 high
        {R"(align="2" border="0|0|0|0")", 5.0f},   // bottom
    };
    for (const Case& c : cases) {
        auto layout = Row(c.attributes, {40, 40});
        EXPECT_FLOAT_EQ(C(*layout, "c1").y, c.y) << c.attributes;
    }
}

TEST_F(ArrangeTest, HiddenChildrenLeaveNoGap)
{
    auto layout = Row(R"(spacing="10")", {40, 20, 40});
    layout->FindObject("c1")->SetFlag(0, false);
    layout->Update(0.0f);
    EXPECT_EQ(A(*layout)->GetSize().x, 90.0f);
    EXPECT_FLOAT_EQ(C(*layout, "c2").x, 25.0f);
    layout->FindObject("c1")->SetFlag(0, true);
    layout->Update(0.0f);
    EXPECT_EQ(A(*layout)->GetSize().x, 120.0f);
    EXPECT_FLOAT_EQ(C(*layout, "c2").x, 40.0f);
}

TEST_F(ArrangeTest, ChildrenCannotBeMovedByOthers)
{
    auto layout = Row("", {40, 40});
    layout->FindObject("c0")->SetCenter(123.0f, 45.0f);
    EXPECT_FLOAT_EQ(C(*layout, "c0").x, -20.0f);
    // A child that grows is arranged again at the next update.
    layout->FindObject("c0")->SetSize(60.0f, 20.0f);
    layout->Update(0.0f);
    EXPECT_EQ(A(*layout)->GetSize().x, 100.0f);
    EXPECT_FLOAT_EQ(C(*layout, "c1").x, 30.0f);
}

TEST_F(ArrangeTest, SizeEventFollowsChangesAndAlignment)
{
    auto layout = Row("", {40});
    Take(*layout);
    auto* a = A(*layout);
    a->SetAlign(engLayoutArrange::kAlignDefault);  // the same again: nothing
    layout->Update(0.0f);
    EXPECT_TRUE(Take(*layout).empty());
    a->SetAlign(engLayoutArrange::kAlignCentre);
    layout->Update(0.0f);
    EXPECT_EQ(Take(*layout), (std::vector<std::string>{"9 a 40|30"}));  // the size did not change
    layout->Update(0.0f);
    EXPECT_TRUE(Take(*layout).empty());
}

TEST_F(ArrangeTest, MinimumAndMaximumLimitEachOther)
{
    auto layout = Row("", {40});
    auto* a = A(*layout);
    a->SetMin(vec2<int>(100, 40));
    a->SetMax(vec2<int>(0, 0));
    EXPECT_EQ(a->GetMax(), vec2<int>(100, 40));
    a->SetMin(vec2<int>(-5, 500));
    EXPECT_EQ(a->GetMin(), vec2<int>(0, 40));
}

TEST_F(ArrangeTest, ParentFollowsAndOnlyPlainParentsMayBeResized)
{
    auto layout = Load("respar", R"(<obj class="object" var="panel" center="300|200" size="10|10">)"
                                 R"(<obj class="arrange" var="a" respar="1" spacing="0">)"
                                 R"(<obj class="object" var="c0" size="80|20"/><obj class="object" var="c1" size="40|30"/>)"
                                 R"(</obj></obj>)"
                                 R"(<obj class="arrange" var="outer"><obj class="arrange" var="inner"/></obj>)"
                                 R"(<obj class="arrange" var="top"/>)");
    layout->Update(0.0f);
    EXPECT_EQ(layout->FindObject("panel")->GetSize(), vec2<float>(120.0f, 30.0f));
    // Moving the arrange object moves its parent instead.
    A(*layout)->SetCenter(10.0f, 5.0f);
    EXPECT_EQ(layout->FindObject("panel")->GetCenter(), vec2<float>(310.0f, 205.0f));
    EXPECT_EQ(A(*layout)->GetCenter(), vec2<float>(0.0f, 0.0f));

    auto* inner = Find<engLayoutArrange>(*layout, "inner");
    inner->SetResizeParent(true);
    EXPECT_FALSE(inner->IsResizeParent());
    auto* top = Find<engLayoutArrange>(*layout, "top");
    top->SetResizeParent(true);  // its parent is the screen
    EXPECT_FALSE(top->IsResizeParent());

    // The size of an arrange object is never written; nor its centre with respar.
    engXml xml;
    engXmlNode& root = xml.CreateRoot("obj");
    A(*layout)->WriteXml(root);
    EXPECT_FALSE(root.HasAttribute("size"));
    EXPECT_FALSE(root.HasAttribute("center"));
    String border;
    EXPECT_TRUE(root.GetAttribute("border", border));
    EXPECT_EQ(border, String("0|0|0|0"));
    int align = 0;
    EXPECT_TRUE(root.GetInt("align", align));
    EXPECT_EQ(align, 32769);

    // Nor the size of the parent it sizes.
    engXml panelXml;
    engXmlNode& panel = panelXml.CreateRoot("obj");
    layout->FindObject("panel")->WriteXml(panel);
    EXPECT_FALSE(panel.HasAttribute("size"));
    EXPECT_TRUE(panel.HasAttribute("center"));
}

}  // namespace

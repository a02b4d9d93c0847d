// Image holders, images and image scrolls: slice metrics, nine-piece
// frames, borders, flips, picture changes, requests and scrolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "eng/layout/engLayoutBar.h"
#include "eng/layout/engLayoutButton.h"
#include "eng/layout/engLayoutImage.h"
#include "tests/layout/KindsFixture.h"

namespace {

// Uses KindsTest as it is, with no extra setup.
class ImageHolderTest : public KindsTest {};

TEST_F(ImageHolderTest, MetricsFromThePictureSize)
{
    // Without a metrics file, a 100x40 picture splits into 20 + 60 + 20 across and 13 + 14 + 13
    // down.
    Picture("gfx/frame.png", 100, 40);
    auto layout = Load("frames", R"(<obj class="image" var="f" image0="gfx/frame.png" resize="1" size="200|100"/>)");
    auto* f = Find<engLayoutImage>(*layout, "f");
    ASSERT_NE(f, nullptr);
    const ImageSlot& s = f->GetSlot(0);
    EXPECT_FLOAT_EQ(s.left, 20.0f);
    EXPECT_FLOAT_EQ(s.right, 20.0f);
    EXPECT_FLOAT_EQ(s.centreWidth, 60.0f);
    EXPECT_FLOAT_EQ(s.top, 13.0f);  // 40 = 3 x 13 + 1
    EXPECT_FLOAT_EQ(s.bottom, 13.0f);
    EXPECT_FLOAT_EQ(s.centreHeight, 14.0f);
    EXPECT_EQ(f->GetSize(), vec2<float>(200.0f, 100.0f));  // a resized holder keeps its size
    // Building the frame produced quads.
    EXPECT_GT(f->GetQuadCount(), 0);
}

TEST_F(ImageHolderTest, MetricsFileAndTheSlotBefore)
{
    Picture("gfx/btn.png", 60, 50);
    Picture("gfx/btn_over.png", 60, 50);
    // The metrics file sits next to btn.png under the same base name; the expectations below read
    // left and right as 10, top and bottom as 12.
    WriteDataFile("gfx/btn.txt", "10  12 5 5 10 12 99\n");
    auto layout = Load("metrics", R"(<obj class="button" var="b" image0="gfx/btn.png" image1="gfx/btn_over.png" resize="1" size="120|80"/>)");
    auto* b = Find<engLayoutButton>(*layout, "b");
    ASSERT_NE(b, nullptr);
    const ImageSlot& s0 = b->GetSlot(0);
    EXPECT_FLOAT_EQ(s0.left, 10.0f);
    EXPECT_FLOAT_EQ(s0.top, 12.0f);
    EXPECT_FLOAT_EQ(s0.right, 10.0f);
    EXPECT_FLOAT_EQ(s0.bottom, 12.0f);
    // The loaded picture decides the middle cell.
    EXPECT_FLOAT_EQ(s0.centreWidth, 40.0f);
    EXPECT_FLOAT_EQ(s0.centreHeight, 26.0f);
    // Slot 1 has no file and the same size: it copies slot 0.
    const ImageSlot& s1 = b->GetSlot(1);
    EXPECT_FLOAT_EQ(s1.left, 10.0f);
    EXPECT_FLOAT_EQ(s1.top, 12.0f);
}

TEST_F(ImageHolderTest, TinyPicturesBuildNoFrameAndFramesKeepTheirSmallestSize)
{
    Picture("gfx/dot.png", 2, 2);
    Picture("gfx/wide.png", 100, 60);
    auto layout = Load("tiny", R"(<obj class="image" var="dot" image0="gfx/dot.png" resize="1" size="50|50"/>)"
                               R"(<obj class="image" var="w" image0="gfx/wide.png" resize="1" size="10|10"/>)");
    // A 2x2 picture is too small to slice, so no quads are built for it.
    EXPECT_EQ(Find<engLayoutImage>(*layout, "dot")->GetQuadCount(), 0);
    auto* w = Find<engLayoutImage>(*layout, "w");
    // The minimum is applied on the next Update, so the size is checked after it.
    w->SetSize(12.0f, 12.0f);
    layout->Update(0.0f);
    // left + right + min(centre, 20): never narrower than 60.
    EXPECT_EQ(w->GetSize(), vec2<float>(60.0f, 60.0f));
}

TEST_F(ImageHolderTest, BorderTextsAndTheirQuads)
{
    Picture("gfx/frame.png", 90, 90);
    // Each case gives a border text, the five border bits it should produce, and the text WriteXml
    // should write back.
    struct Case {
        const char* border;
        bool bits[5];
        const char* written;  // null: no attribute
    } cases[] = {
        {"11111", {true, true, true, true, true}, nullptr},
        {"11110", {false, true, true, true, true}, "11110"},
        {"0", {false, true, true, true, true}, "11110"},
        {"011111", {true, true, true, true, true}, nullptr},  // a sixth character is ignored
        {"01101", {true, false, true, true, false}, "01101"},
    };
    // Holds the quad count of the first, all-on case; each later case whose bit 0 is off must
    // build fewer quads.
    int full = -1;
    for (const Case& c : cases) {
        auto layout = Load("border", std::string(R"(<obj class="image" var="f" image0="gfx/frame.png" resize="1" size="300|300" border=")") +
                                         c.border + R"("/>)");
        auto* f = Find<engLayoutImage>(*layout, "f");
        for (int bit = 0; bit < 5; ++bit)
            EXPECT_EQ(f->GetBorder(bit), c.bits[bit]) << c.border << " bit " << bit;
        engXml xml;
        engXmlNode& root = xml.CreateRoot("obj");
        f->WriteXml(root);
        String written;
        EXPECT_EQ(root.GetAttribute("border", written), c.written != nullptr) << c.border;
        if (c.written) {
            EXPECT_EQ(written, String(c.written));
        }
        if (full < 0) {
            full = f->GetQuadCount();
        } else if (!c.bits[0]) {
            EXPECT_LT(f->GetQuadCount(), full) << c.border;  // no top edge
        }
    }
}

TEST_F(ImageHolderTest, BothFlipsTurnAPlainPictureHalfWay)
{
    Picture("gfx/pic.png", 20, 10);
    auto layout = Load("flip", R"(<obj class="image" var="p" image0="gfx/pic.png" center="100|100" flip="1|1"/>)"
                               R"(<obj class="image" var="q" image0="gfx/pic.png" center="200|100" flip="0|0"/>)");
    engine->ClearDrawList();
    layout->Draw();
    const auto draws = DrawsOf("DrawImageRotated");
    ASSERT_EQ(draws.size(), 2u);
    // fmod allows for angles such as 540; flipping both ways draws a 180-degree turn with no flip
    // flags.
    EXPECT_FLOAT_EQ(std::fmod(draws[0]->angle, 360.0f), 180.0f);
    EXPECT_EQ(draws[0]->flags, 0);
    EXPECT_FLOAT_EQ(draws[0]->x, 100.0f);

    engXml xml;
    engXmlNode& root = xml.CreateRoot("obj");
    Find<engLayoutImage>(*layout, "q")->WriteXml(root);
    // A flip of 0|0 is the default, so it is not written.
    EXPECT_FALSE(root.HasAttribute("flip"));
}

TEST_F(ImageHolderTest, PictureChangesAndTheObjectSize)
{
    Picture("gfx/a.png", 30, 20);
    Picture("gfx/b.png", 64, 48);
    auto layout = Load("set", R"(<obj class="image" var="i" image0="gfx/a.png"/>)"
                              R"(<obj class="button" var="b" image0="gfx/a.png"/>)");
    auto* image = Find<engLayoutImage>(*layout, "i");
    // A plain image takes the size of its image0 picture, and takes it again when that picture
    // changes.
    EXPECT_EQ(image->GetSize(), vec2<float>(30.0f, 20.0f));
    image->SetImage("gfx/b.png", 0);
    EXPECT_EQ(image->GetSize(), vec2<float>(64.0f, 48.0f));

    auto* button = Find<engLayoutButton>(*layout, "b");
    button->SetImage("gfx/b.png", 1);  // slot 1 never sizes the object
    EXPECT_EQ(button->GetSize(), vec2<float>(30.0f, 20.0f));
    // With scale resizing, even a new slot-0 picture keeps the old size.
    button->SetResizeType(engLayoutImageHolder::kResizeScale);
    button->SetImage("gfx/b.png", 0);  // neither does "scale"
    EXPECT_EQ(button->GetSize(), vec2<float>(30.0f, 20.0f));
}

TEST_F(ImageHolderTest, InitIsRaisedOnceAndRequestsAnswerWithThePicture)
{
    Picture("gfx/a.png", 30, 20);
    auto layout = Load("init", R"(<obj class="image" var="pic" image0="gfx/a.png"/>)");
    // Loading raises a single init event.
    EXPECT_EQ(Take(*layout), (std::vector<std::string>{"1 pic init"}));

    auto* image = Find<engLayoutImage>(*layout, "pic");
    // A request without a value answers with the file name of the picture.
    layout->ThrowRequest(9, "pic", engVariant());
    EXPECT_EQ(Take(*layout), (std::vector<std::string>{"9 pic gfx/a.png"}));

    std::vector<String> names;
    image->CollectResources(names);
    EXPECT_EQ(names, (std::vector<String>{"gfx/a.png"}));
}

TEST_F(ImageHolderTest, ScrollSpeedAndPlay)
{
    Picture("gfx/strip.png", 100, 20);
    auto layout = Load("scroll", R"(<obj class="scroll" var="s" image0="gfx/strip.png" size="250|20" center="200|50"/>)");
    auto* s = Find<engLayoutImageScroll>(*layout, "s");
    ASSERT_NE(s, nullptr);
    s->SetPlay(true);
    // Play does not start while the speed is still zero.
    EXPECT_FALSE(s->IsPlaying());  // no speed
    s->SetSpeed(40.0f);
    s->SetPlay(true);
    EXPECT_TRUE(s->IsPlaying());
    layout->Update(0.5f);
    // 40 pixels per second times 0.5 s gives an offset of 20.
    EXPECT_FLOAT_EQ(s->GetOffset(), 20.0f);
    // Setting the speed to 0 stops the play.
    s->SetSpeed(0.0f);
    EXPECT_FALSE(s->IsPlaying());

    // A request without a truth value answers with the play state.
    layout->ThrowRequest(9, "s", engVariant());
    const auto events = TakeOf(*layout, "s");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "9 s false");
}

TEST_F(ImageHolderTest, ScrollTilesFollowTheOffset)
{
    Picture("gfx/strip.png", 100, 20);
    auto layout = Load("tiles", R"(<obj class="scroll" var="s" image0="gfx/strip.png" size="250|33" pos="25"/>)");
    auto* s = Find<engLayoutImageScroll>(*layout, "s");
    // The height is forced back to the picture's 20 whatever size is set.
    s->SetSize(250.0f, 34.0f);
    EXPECT_EQ(s->GetSize().y, 20.0f);  // always as tall as the picture
    // "pos" is only remembered: the picture starts unshifted.
    EXPECT_FLOAT_EQ(s->GetPos(), 25.0f);
    // A 250-wide strip of a 100-wide picture takes three tiles: 100 + 100 + 50.
    ASSERT_EQ(s->GetLocalQuads().size(), 3u);
    EXPECT_FLOAT_EQ(s->GetLocalQuads()[0].v[0].u, 0.0f);
    {
        engXml xml;
        engXmlNode& root = xml.CreateRoot("obj");
        s->WriteXml(root);
        EXPECT_FALSE(root.HasAttribute("pos"));  // the offset is 0
    }

    // A pos of -30 starts the first tile 30 pixels into the picture, at u = 30 / 100 = 0.3,
    // leaving 70 pixels. The tiles then cover 70 + 100 + 80 = 250.
    s->SetPos(-30.0f);
    const auto& q = s->GetLocalQuads();
    ASSERT_FALSE(q.empty());
    // The last 70 pixels of the picture come first.
    EXPECT_NEAR(q[0].v[0].u, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(q[0].v[1].u, 1.0f);
    EXPECT_NEAR(q[0].v[1].x - q[0].v[0].x, 70.0f, 1e-4f);
    float covered = 0.0f;
    for (const engQuad& t : q)
        covered += t.v[1].x - t.v[0].x;
    EXPECT_NEAR(covered, 250.0f, 1e-3f);
    engXml xml;
    engXmlNode& root = xml.CreateRoot("obj");
    s->WriteXml(root);
    float pos = 0.0f;
    // Once the offset is not zero, it is written back as pos.
    EXPECT_TRUE(root.GetFloat("pos", pos));
    EXPECT_FLOAT_EQ(pos, -30.0f);
}

TEST_F(ImageHolderTest, NoAlphaDrawsWithoutBlending)
{
    Picture("gfx/a.png", 30, 20);
    auto layout = Load("noalpha", R"(<obj class="image" var="i" image0="gfx/a.png" noalpha="1" center="50|50"/>)");
    engine->ClearDrawList();
    layout->Draw();
    const auto draws = DrawsOf("DrawImageRotated");
    ASSERT_EQ(draws.size(), 1u);
    // noalpha makes the draw use blend mode 0.
    EXPECT_EQ(draws[0]->blend, 0);
}

}  // namespace

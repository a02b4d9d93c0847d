// The image manager, image parts, image packs, frame animations and the
// sprite-sheet loader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eng/engAnimation.h"
#include "eng/engImageManager.h"
#include "eng/engImagePack.h"
#include "eng/engImagePart.h"
#include "eng/engLog.h"
#include "tests/eng/ServicesFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::Argb;

// Opaque white pixels, w*h of them, for pictures whose content does not matter.
std::vector<uint32_t> Solid(int w, int h)
{
    return std::vector<uint32_t>(size_t(w * h), Argb(255, 255, 255, 255));
}

class ImageManagerTest : public ServicesTest {
protected:
    // Each test's own manager, apart from any application's, destroyed with the fixture.
    engImageManager manager;
    // Captures log messages so that warnings can be counted.
    LogRecorder log;
};

TEST_F(ImageManagerTest, MissingFileGivesAListedUnloadedImageAndOneWarning)
{
    // Even with no file the manager returns an image, lists it and marks it managed; it stays
    // uninitialised and exactly one warning is logged.
    engImage* img = manager.CreateImage("gfx/nothing", nullptr, 0);
    ASSERT_NE(img, nullptr);
    EXPECT_FALSE(img->IsInited());
    EXPECT_EQ(log.Count("can't load 'gfx/nothing' image", kLogWarning), 1);
    EXPECT_TRUE(manager.Contains(img));
    EXPECT_TRUE(img->IsManaged());
    EXPECT_EQ(img->GetManager(), &manager);
}

TEST_F(ImageManagerTest, PartsHaveTheirRectangleSize)
{
    WriteDataPng("gfx/sheet.png", 64, 16, Solid(64, 16));
    const engRect r{16, 0, 16, 8};
    // A rectangle makes the manager create an engImagePart, whose size is the rectangle's 16 x 8
    // whether or not the sheet has loaded.
    engImage* part = manager.CreateImage(u"gfx/sheet", &r, 0);
    ASSERT_NE(dynamic_cast<engImagePart*>(part), nullptr);
    EXPECT_EQ(part->GetSize(), vec2<int>(16, 8));  // before any precache
    ASSERT_TRUE(part->Precache());
    EXPECT_EQ(part->GetSize(), vec2<int>(16, 8));
}

TEST_F(ImageManagerTest, ReleaseByParamDeletesOnlyTheTaggedImages)
{
    std::vector<engImage*> images;
    // Tags 7, 3, 7, 7; releasing tag 7 leaves only the second image listed.
    for (int tag : {7, 3, 7, 7}) {
        engImage* img = manager.CreateImage("gfx/nothing", nullptr, 0);
        img->SetParam(tag);
        images.push_back(img);
    }
    manager.ReleaseByParam(7);
    ASSERT_EQ(manager.GetCount(), 1);
    EXPECT_EQ(manager.GetImages()[0], images[1]);
}

TEST_F(ImageManagerTest, ReleasingAManagedImageHandsItBack)
{
    WriteDataPng("gfx/a.png", 8, 8, Solid(8, 8));
    engImage* img = manager.CreateImage("gfx/a", nullptr, 0);
    ASSERT_TRUE(img->Precache());
    // Release on a managed image unregisters it and drops its loaded state, but the object lives
    // on and the caller must delete it.
    img->Release();
    EXPECT_FALSE(manager.Contains(img));
    EXPECT_FALSE(img->IsManaged());
    EXPECT_EQ(img->GetManager(), nullptr);
    EXPECT_FALSE(img->IsInited());
    EXPECT_FALSE(img->IsPrecached());
    delete img;  // ours again

    // Deleting a managed image takes it off the list as well.
    engImage* other = manager.CreateImage("gfx/a", nullptr, 0);
    // Deleting an image that is still managed takes it off the list from its destructor.
    delete other;
    EXPECT_EQ(manager.GetCount(), 0);
}

TEST_F(ImageManagerTest, DeleteImageClearsTheCallersPointerAndUnregisterOfStrangersDoesNothing)
{
    engImage* img = manager.CreateImage("gfx/nothing", nullptr, 0);
    // DeleteImage nulls the caller's pointer, as the next check shows.
    manager.DeleteImage(img);
    EXPECT_EQ(img, nullptr);
    EXPECT_EQ(manager.GetCount(), 0);

    engImage stranger;
    // Unregistering an image that was never listed does nothing.
    manager.Unregister(&stranger);
    manager.Register(&stranger);
    // Registering an image that is already listed does not add it twice.
    manager.Register(&stranger);  // listed once
    EXPECT_EQ(manager.GetCount(), 1);
    manager.Unregister(&stranger);
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_FALSE(stranger.IsManaged());
}

TEST_F(ImageManagerTest, PrecacheAllUnprecacheAllAndClear)
{
    WriteDataPng("gfx/a.png", 8, 8, Solid(8, 8));
    engImage* a = manager.CreateImage("gfx/a", nullptr, 0);
    engImage* b = manager.CreateImage("gfx/a", nullptr, 0);
    // Two images made from the same file are each precached.
    manager.PrecacheAll();
    EXPECT_TRUE(a->IsPrecached());
    EXPECT_TRUE(b->IsPrecached());
    manager.UnprecacheAll();
    EXPECT_FALSE(a->IsPrecached());
    manager.Clear();
    EXPECT_EQ(manager.GetCount(), 0);
}

// ---- Packs ------------------------------------------------------------------------

class ImagePackTest : public ImageManagerTest {};

TEST_F(ImagePackTest, TextDescriptionGivesARowOfFrames)
{
    WriteDataPng("gfx/pack.png", 128, 32, Solid(128, 32));
    // Frame width, height and count: four 32 x 32 frames across a 128 x 32 picture at x 0, 32, 64
    // and 96; the double space is accepted.
    WriteDataFile("gfx/pack.txt", "32  32 4\n");
    std::unique_ptr<engImagePack> pack(manager.CreatePack("gfx/pack"));
    ASSERT_TRUE(pack->IsInited());
    ASSERT_EQ(pack->GetFrameCount(), 4);
    EXPECT_EQ(pack->GetImageName(), WString(u"gfx/pack"));
    // Without a time in the description the frame time is 1/6 s.
    EXPECT_FLOAT_EQ(pack->GetFrameTime(), 0.16666667f);
    for (int i = 0; i < 4; ++i) {
        const engRect& r = pack->GetFrames()[size_t(i)].rect;
        EXPECT_EQ(r.x, 32 * i);
        EXPECT_EQ(r.y, 0);
        EXPECT_EQ(r.w, 32);
        EXPECT_EQ(r.h, 32);
        engImage* frame = pack->GetFrame(i);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->IsPrecached());
        // Each frame is an image listed with the pack's manager and already precached.
        EXPECT_TRUE(manager.Contains(frame));
    }
    // Indices outside 0..3 give null.
    EXPECT_EQ(pack->GetFrame(-1), nullptr);
    EXPECT_EQ(pack->GetFrame(4), nullptr);

    // A frame draws its own rectangle of the picture.
    pack->GetFrame(2)->Draw(10.0f, 20.0f, 0);
    const auto draws = DrawsOf("DrawImageRegion");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_TRUE(draws[0]->hasSource);
    EXPECT_FLOAT_EQ(draws[0]->source.x, 64.0f);
    EXPECT_FLOAT_EQ(draws[0]->source.w, 32.0f);
}

TEST_F(ImagePackTest, XmlDescriptions)
{
    WriteDataPng("gfx/frames.png", 64, 64, Solid(64, 64));
    struct Case {
        const char* xml;
        bool inited;
        int frames;
        float frameTime;
    } cases[] = {
        {"<pack image=\"gfx/frames\"><f rect=\"0|0|16|16\"/><g rect=\"16|0|16|16\"/></pack>", true, 2, 0.16666667f},
        {"<pack image=\"gfx/frames\" frameTime=\"0.1\"><f rect=\"0|0|16|16\"/></pack>", true, 1, 0.1f},
        // Three values are not a rectangle; empty parts do not count.
        {"<pack image=\"gfx/frames\"><f rect=\"0|0|16\"/><f rect=\"0||0|8|8\"/></pack>", true, 1, 0.16666667f},
        {"<pack image=\"gfx/frames\"><f rect=\"0|0|16\"/></pack>", false, 0, 0.16666667f},
        {"<pack><f rect=\"0|0|16|16\"/></pack>", false, 0, 0.16666667f},
    };
    // Child element names do not matter, so f and g each add a frame; a rect needs four numbers,
    // and a pack with no image attribute or no valid frame is not inited.
    for (const Case& c : cases) {
        WriteDataFile("gfx/p.xml", c.xml);
        std::unique_ptr<engImagePack> pack(manager.CreatePack("gfx/p"));
        EXPECT_EQ(pack->IsInited() != 0, c.inited) << c.xml;
        EXPECT_EQ(pack->GetFrameCount(), c.frames) << c.xml;
        EXPECT_FLOAT_EQ(pack->GetFrameTime(), c.frameTime) << c.xml;
        // The manager holds one image per frame, and Release on the pack hands them all back.
        EXPECT_EQ(manager.GetCount(), c.frames) << c.xml;
        pack->Release();
        EXPECT_EQ(manager.GetCount(), 0) << c.xml;
    }
}

TEST_F(ImagePackTest, XmlWinsOverTextAndMissingDescriptionsLeaveThePackEmpty)
{
    WriteDataPng("gfx/both.png", 64, 16, Solid(64, 16));
    WriteDataFile("gfx/both.txt", "16 16 4");
    WriteDataFile("gfx/both.xml", "<pack image=\"gfx/both\"><f rect=\"0|0|16|16\"/></pack>");
    std::unique_ptr<engImagePack> pack(manager.CreatePack("gfx/both"));
    // With both descriptions present, the xml's single frame wins over the text's four.
    EXPECT_EQ(pack->GetFrameCount(), 1);

    std::unique_ptr<engImagePack> none(manager.CreatePack("gfx/none"));
    EXPECT_FALSE(none->IsInited());
    EXPECT_EQ(none->GetFrameCount(), 0);
    EXPECT_EQ(none->GetFrame(0), nullptr);

    // A zero frame height leaves the pack uninitialised.
    WriteDataFile("gfx/bad.txt", "16 0 4");
    std::unique_ptr<engImagePack> bad(manager.CreatePack("gfx/bad"));
    EXPECT_FALSE(bad->IsInited());
}

TEST_F(ImagePackTest, HugeFrameCountsAreHeld)
{
    WriteDataPng("gfx/many.png", 4, 4, Solid(4, 4));
    // A count of two billion 1 x 1 frames is capped at kMaxFrames.
    WriteDataFile("gfx/many.txt", "1 1 2000000000");
    std::unique_ptr<engImagePack> pack(manager.CreatePack("gfx/many"));
    EXPECT_EQ(pack->GetFrameCount(), engImagePack::kMaxFrames);
    manager.Clear();
    pack.reset();  // the frames went with the manager
}

TEST_F(ImagePackTest, ReloadingReplacesTheFrames)
{
    WriteDataPng("gfx/pack.png", 64, 16, Solid(64, 16));
    WriteDataFile("gfx/pack.txt", "16 16 4");
    std::unique_ptr<engImagePack> pack(manager.CreatePack("gfx/pack"));
    ASSERT_NE(pack->GetFrame(0), nullptr);
    // Loading after the description changes replaces the four 16 x 16 frames with two 32 x 16
    // ones; the manager then lists only the new two.
    WriteDataFile("gfx/pack.txt", "32 16 2");
    pack->Load(u"gfx/pack");
    ASSERT_EQ(pack->GetFrameCount(), 2);
    EXPECT_EQ(manager.GetCount(), 2);
    engImage* frame = pack->GetFrame(1);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsPrecached());
    EXPECT_EQ(frame->GetSize(), vec2<int>(32, 16));
}

// ---- Animations ---------------------------------------------------------------------

// An initialised resource that needs no file.
class Frame : public engAbstractResource {
public:
    // State 1 marks the resource initialised without a file; AddFrame refuses a resource whose
    // state is 0.
    explicit Frame(int id) : id(id) { m_state = 1; }
    bool Precache() override
    {
        m_precached = 1;
        return true;
    }
    void Unprecache() override { m_precached = 0; }
    void Release() override { m_state = 0; }
    int id;
};

// The id of the frame the animation shows now, or -1 when it shows none.
int Shown(const engAnimation& a)
{
    const auto* f = dynamic_cast<const Frame*>(a.GetResource());
    return f ? f->id : -1;
}

// Every frame gets the same duration, 1 s by default, so each Update(1) in these tests moves one
// frame.
std::unique_ptr<engAnimation> MakeAnimation(int frames, float duration = 1.0f)
{
    auto a = std::make_unique<engAnimation>();
    for (int i = 0; i < frames; ++i)
        a->AddFrame(new Frame(i), duration);
    return a;
}

// The frames shown after each of steps updates of dt.
std::vector<int> RunFrames(engAnimation& a, int steps, float dt = 1.0f)
{
    std::vector<int> shown;
    for (int i = 0; i < steps; ++i) {
        a.Update(dt);
        shown.push_back(Shown(a));
    }
    return shown;
}

TEST(AnimationOrder, ForwardAndPingPongOrders)
{
    auto a = MakeAnimation(3);
    // Forward lists each frame once; ping-pong goes 0, 1, 2 then back 1, 0; a single frame stays
    // {0}.
    EXPECT_EQ(a->GetOrder(), (std::vector<int32_t>{0, 1, 2}));
    a->SetMode(engAnimation::kForwardAndBack, 0, nullptr);
    EXPECT_EQ(a->GetOrder(), (std::vector<int32_t>{0, 1, 2, 1, 0}));
    auto one = MakeAnimation(1);
    one->SetMode(engAnimation::kForwardAndBack, 0, nullptr);
    EXPECT_EQ(one->GetOrder(), (std::vector<int32_t>{0}));
}

TEST(AnimationPlay, ForwardLoopShowsEveryFrame)
{
    auto a = MakeAnimation(3);
    a->Play(0.0f);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(Shown(*a), 0);
    // Six 1 s updates over three 1 s frames run 1, 2, 0, 1, 2, 0 and keep playing.
    EXPECT_EQ(RunFrames(*a, 6), (std::vector<int>{1, 2, 0, 1, 2, 0}));
    EXPECT_TRUE(a->IsPlaying());
}

TEST(AnimationPlay, PingPongLoopDoesNotShowTheFirstFrameTwice)
{
    auto a = MakeAnimation(3);
    a->SetMode(engAnimation::kForwardAndBack, 0, nullptr);
    a->Play(0.0f);
    // The order 0, 1, 2, 1, 0 loops as a ring, so its last 0 and the next first 0 are one step: 1,
    // 2, 1, 0, 1, 2, 1, 0.
    EXPECT_EQ(RunFrames(*a, 8), (std::vector<int>{1, 2, 1, 0, 1, 2, 1, 0}));
}

TEST(AnimationPlay, SingleFrameKeepsShowingIt)
{
    // In either mode value a lone frame stays shown.
    for (int mode : {0, 1}) {
        auto a = MakeAnimation(1);
        a->SetMode(mode, 0, nullptr);
        a->Play(0.0f);
        EXPECT_EQ(RunFrames(*a, 3), (std::vector<int>{0, 0, 0})) << mode;
    }
}

TEST(AnimationPlay, FinishingEndsOnTheEndModesFrame)
{
    struct Case {
        int endMode;
        std::vector<int> shown;
        int last;
    } cases[] = {
        {engAnimation::kEndOnLast, {2, 2, 2}, 2},
        {engAnimation::kEndOnFirst, {2, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        auto a = MakeAnimation(3);
        a->SetMode(engAnimation::kForward, c.endMode, nullptr);
        a->Play(0.0f);
        a->Update(1.0f);  // frame 1
        // Stop(1) lets the cycle finish before ending: from frame 1 the next update reaches 2,
        // then end-on-last stays at 2 while end-on-first steps to 0.
        a->Stop(1);
        EXPECT_TRUE(a->IsPlaying());
        std::vector<int> shown = RunFrames(*a, 3);
        EXPECT_FALSE(a->IsPlaying());
        EXPECT_EQ(shown, c.shown) << c.endMode;
        EXPECT_EQ(Shown(*a), c.last);
    }
}

TEST(AnimationPlay, LongUpdatesAdvanceSeveralFramesAndStopAtOnce)
{
    auto a = MakeAnimation(4, 0.1f);
    a->Play(0.0f);
    // 0.25 s over 0.1 s frames passes two whole frames, landing on frame 2 with 0.05 s spent in
    // it.
    a->Update(0.25f);
    EXPECT_EQ(Shown(*a), 2);
    a->Update(1000.05f);  // whole cycles are skipped
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(Shown(*a), 2);

    a->SetMode(engAnimation::kForward, engAnimation::kEndOnLast, nullptr);
    a->Play(0.0f);
    // With Stop(1), a single 50 s update finishes the cycle and ends on the last frame, 3.
    a->Stop(1);
    a->Update(50.0f);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(Shown(*a), 3);

    // Play with a start time runs the time at once.
    a->SetMode(engAnimation::kForward, 0, nullptr);
    // Play(0.15) applies 0.15 s at once: one whole 0.1 s frame passes, so frame 1 shows.
    a->Play(0.15f);
    EXPECT_EQ(Shown(*a), 1);
    EXPECT_FLOAT_EQ(a->GetElapsed(), 0.15f);
}

TEST(AnimationPlay, FramesWithoutDurationDoNotHang)
{
    // With zero or negative durations, updates must still return, and Stop(1) ends playback on the
    // next update.
    for (float d : {0.0f, -1.0f}) {
        auto a = MakeAnimation(3, d);
        a->Play(0.0f);
        a->Update(0.1f);
        a->Update(5.0f);
        EXPECT_TRUE(a->IsPlaying());
        a->Stop(1);
        a->Update(0.1f);
        EXPECT_FALSE(a->IsPlaying());
    }
}

TEST(AnimationPlay, CustomOrders)
{
    auto a = MakeAnimation(3);
    const std::vector<int32_t> order{2, 0, 7, -1, 1};
    // Entries outside the frames 0..2 are dropped from a custom order.
    a->SetMode(engAnimation::kCustom, 0, &order);
    EXPECT_EQ(a->GetOrder(), (std::vector<int32_t>{2, 0, 1}));  // no frame 7 or -1
    a->Play(0.0f);
    EXPECT_EQ(Shown(*a), 2);
    // Starting on 2, the order 2, 0, 1 loops as 0, 1, 2, 0.
    EXPECT_EQ(RunFrames(*a, 4), (std::vector<int>{0, 1, 2, 0}));

    // Adding a frame in the custom mode empties the order; Play then does nothing.
    a->AddFrame(new Frame(3), 1.0f);
    EXPECT_TRUE(a->GetOrder().empty());
    EXPECT_FALSE(a->IsPlaying());
    a->Play(0.0f);
    EXPECT_FALSE(a->IsPlaying());
}

TEST(AnimationPlay, StopPauseAndRelease)
{
    auto a = MakeAnimation(3);
    a->Play(0.0f);
    a->Update(1.0f);
    // While paused, Update does not advance, so frame 1 stays.
    a->SetPaused(1);
    a->Update(1.0f);
    EXPECT_EQ(Shown(*a), 1);
    a->SetPaused(0);
    // Stop(0) stops at once and goes back to frame 0.
    a->Stop(0);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(Shown(*a), 0);

    Frame* loose = new Frame(5);
    loose->Release();  // state 0: refused, still ours
    EXPECT_FALSE(a->AddFrame(loose, 1.0f));
    delete loose;
    // A null resource is refused too.
    EXPECT_FALSE(a->AddFrame(static_cast<engAbstractResource*>(nullptr), 1.0f));

    a->Play(0.0f);
    // Release drops the frames and the playing state; the later Update has nothing to show and
    // must not fail.
    a->Release();
    EXPECT_FALSE(a->IsInited());
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(a->GetFrameCount(), 0);
    EXPECT_EQ(a->GetResource(), nullptr);
    a->Update(5.0f);  // nothing to show
}

// ---- Sprite sheets ---------------------------------------------------------------------

class LoadAnimationTest : public EngineTest {};

TEST_F(LoadAnimationTest, SheetFramesRunLeftToRightThenDown)
{
    WriteDataPng("gfx/sheet.png", 100, 60, Solid(100, 60));
    // The description sits beside the picture as its name plus .txt: four 40 x 30 frames of 0.5 s;
    // in a 100 x 60 sheet two fit per row, so frames 2 and 3 start the second row at y 30.
    WriteDataFile("gfx/sheet.png.txt", "40 30 4 0.5");
    std::unique_ptr<engSprite> s(LoadAnimation(u"gfx/sheet.png"));
    auto* a = dynamic_cast<engAnimation*>(s.get());
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetFrameCount(), 4);
    const int expected[4][2] = {{0, 0}, {40, 0}, {0, 30}, {40, 30}};
    for (int i = 0; i < 4; ++i) {
        const auto* part = dynamic_cast<const engImagePart*>(a->GetFrame(i).resource);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->GetRect().x, expected[i][0]) << i;
        EXPECT_EQ(part->GetRect().y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(a->GetFrame(i).duration, 0.5f);
    }
}

TEST_F(LoadAnimationTest, SheetCasesAndPlainSprites)
{
    WriteDataPng("gfx/pic.png", 64, 32, Solid(64, 32));
    struct Case {
        const char* txt;  // null: no description
        bool made;
        bool animation;
        int frames;
    } cases[] = {
        {nullptr, true, false, 0},
        {"32 32", false, false, 0},
        {"32 32 0", true, true, 0},
        {"32 32 2", true, true, 2},
        {"32 32 1000000", true, true, 2},  // held to what the picture holds
        {"0 32 3", false, false, 0},
    };
    // The first case runs before any description exists and gives a plain sprite of the picture's
    // size; later cases overwrite the file: two numbers or a zero width fail, a count of 0 gives
    // an empty animation, and a large count is capped at the two 32 x 32 frames a 64 x 32 sheet
    // holds.
    for (const Case& c : cases) {
        if (c.txt)
            WriteDataFile("gfx/pic.png.txt", c.txt);
        std::unique_ptr<engSprite> s(LoadAnimation(u"gfx/pic.png"));
        EXPECT_EQ(s != nullptr, c.made) << (c.txt ? c.txt : "none");
        if (!s)
            continue;
        auto* a = dynamic_cast<engAnimation*>(s.get());
        EXPECT_EQ(a != nullptr, c.animation) << (c.txt ? c.txt : "none");
        if (a) {
            EXPECT_EQ(a->GetFrameCount(), c.frames) << c.txt;
        } else {
            EXPECT_EQ(s->GetSize(), vec2<int>(64, 32));
        }
    }
    // A missing picture gives null.
    EXPECT_EQ(LoadAnimation(u"gfx/missing.png"), nullptr);
}

TEST_F(LoadAnimationTest, RowOfFourPlaysInOrderAndLoops)
{
    WriteDataPng("gfx/walk.png", 128, 32, Solid(128, 32));
    WriteDataFile("gfx/walk.png.txt", "32 32 4 0.25");
    std::unique_ptr<engSprite> s(LoadAnimation(u"gfx/walk.png"));
    auto* a = dynamic_cast<engAnimation*>(s.get());
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetFrameCount(), 4);
    a->Play(0.0f);
    std::vector<int> xs;
    // Each entry records the shown part's x before the next 0.25 s update, so the row wraps after
    // 96.
    for (int i = 0; i < 6; ++i) {
        xs.push_back(dynamic_cast<const engImagePart*>(a->GetResource())->GetRect().x);
        a->Update(0.25f);
    }
    EXPECT_EQ(xs, (std::vector<int>{0, 32, 64, 96, 0, 32}));
    // The shown frame draws its own part of the sheet.
    ASSERT_TRUE(a->Precache());
    // After six updates the shown frame is 6 mod 4 = 2, so the draw samples from x 64.
    ASSERT_NE(a->Draw(), 0);
    const auto draws = DrawsOf("DrawImageRegionTransformed");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0]->source.x, 64.0f);
}

TEST_F(LoadAnimationTest, DefaultSheetFrameTime)
{
    WriteDataPng("gfx/run.png", 32, 8, Solid(32, 8));
    WriteDataFile("gfx/run.png.txt", "8 8 4");
    std::unique_ptr<engSprite> s(LoadAnimation(u"gfx/run.png"));
    auto* a = dynamic_cast<engAnimation*>(s.get());
    ASSERT_NE(a, nullptr);
    // Without a time in the description a sheet frame lasts 1/30 s.
    EXPECT_FLOAT_EQ(a->GetFrame(0).duration, 0.033333335f);
}

}  // namespace

// Spine skeletons through the framework: the runtime hooks, the skeleton data
// resource with an atlas and with loose pictures, and the posed instance's
// triangles (corner orders, colour, transform, meshes, drawing order),
// checked on the instance and on the headless draw list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "eng/engGraphics.h"
#include "eng/engImage.h"
#include "eng/engSpine.h"
#include "tests/eng/FrameworkFixture.h"

namespace {

using testsupport::Argb;

// Registers itself with the log in its constructor and leaves it in its destructor, so it sees
// only lines logged while it is alive. Has compares whole lines after converting them to UTF-8, so
// it finds exact messages only and never a part of a line.
struct SpineLogCatcher : engLog::Listener {
    std::vector<std::u16string> lines;
    SpineLogCatcher() { engLog::Instance()->AddListener(this); }
    ~SpineLogCatcher() override { engLog::Instance()->RemoveListener(this); }
    void OnLog(const char16_t* text, int) override { lines.push_back(text); }
    bool Has(const std::string& text) const
    {
        for (const auto& l : lines) {
            if (testsupport::U8(l) == text)
                return true;
        }
        return false;
    }
};

// The loose pictures of the test skeleton: attachment path and size.
struct Picture {
    const char* path;
    int width, height;
};
// WriteLooseCrawler writes one PNG per entry, named by path, at the given size.
// LoadsLoosePicturesWithoutAnAtlas checks these sizes on the loaded images.
const Picture kCrawlerPictures[] = {
    {"torso", 20, 10}, {"torso-alt", 10, 20}, {"limb", 16, 16}, {"flesh", 16, 16},
    {"hat-red", 8, 8}, {"hat-blue", 8, 8},    {"gem", 16, 16},
};

// One region 20 x 10 on a root bone at (30, 40); slot colour magenta.
const char* kPlateJson = R"({
"skeleton": { "spine": "2.1.00" },
"bones": [ { "name": "root", "x": 30, "y": 40 } ],
"slots": [ { "name": "plate", "bone": "root", "attachment": "plate", "color": "ff00ffff" } ],
"skins": { "default": { "plate": { "plate": { "width": 20, "height": 10 } } } },
"animations": { "idle": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 0 } ] } } } }
})";

// The corners of the 20 x 10 plate around its bone. ox and oy are half its size, and u and v put v
// = 1 at the bottom edge.
struct Corner {
    const char* name;
    float ox, oy;  // offset from the bone in skeleton units (y up)
    float u, v;
};
const Corner kBL{"BL", -10, -5, 0, 1};
const Corner kUL{"UL", -10, 5, 0, 0};
const Corner kUR{"UR", 10, 5, 1, 0};
const Corner kBR{"BR", 10, -5, 1, 1};

class SpineTest : public FrameworkTest {
protected:
    // Returns w * h pixels that all hold the same ARGB value, as WriteDataPng takes them.
    std::vector<uint32_t> Fill(int w, int h, uint32_t argb) { return std::vector<uint32_t>(size_t(w * h), argb); }

    // The test skeleton with its atlas and both page pictures under spine/.
    void WriteAtlasCrawler()
    {
        // An ASSERT inside a void helper returns only from the helper, so a failed copy stops the
        // rest of this setup while the test itself goes on.
        ASSERT_TRUE(CopyTestData("spine/crawler.json"));
        ASSERT_TRUE(CopyTestData("spine/crawler.atlas"));
        // Two page pictures: a 64 x 64 grey first page and a 16 x 16 blue second page.
        // LoadsWithItsAtlas checks the 64 x 64 size through the torso's page.
        WriteDataPng("spine/crawler.png", 64, 64, Fill(64, 64, Argb(255, 200, 200, 200)));
        WriteDataPng("spine/crawler2.png", 16, 16, Fill(16, 16, Argb(255, 0, 0, 255)));
    }
    // The same skeleton without an atlas, one picture per attachment, under loose/.
    void WriteLooseCrawler(const std::string& skip = {})
    {
        ASSERT_TRUE(CopyTestData("spine/crawler.json", "loose/crawler.json"));
        for (const Picture& p : kCrawlerPictures) {
            // A path equal to skip is not written, so a test can make exactly one attachment
            // picture missing, as FailuresAreLoggedAndLeaveTheDataUnloaded does with "gem".
            if (skip != p.path)
                WriteDataPng(std::string("loose/") + p.path + ".png", p.width, p.height,
                             Fill(p.width, p.height, Argb(255, 255, 255, 255)));
        }
    }
    void WritePlate()
    {
        // The picture is only 4 x 2 while the JSON gives the attachment 20 x 10. Triangle
        // positions come from the JSON size, and the UVs span the picture from 0 to 1.
        WriteDataFile("plate/plate.json", kPlateJson);
        WriteDataPng("plate/plate.png", 4, 2, Fill(4, 2, Argb(255, 255, 255, 255)));
    }

    // In loose-picture mode, region, mesh and skinned-mesh attachments keep their engImage in
    // rendererObject. Any other type, and a null attachment, yields nullptr. With an atlas,
    // rendererObject holds an spAtlasRegion instead (see LoadsWithItsAtlas), so this cast fits
    // only loose-picture data.
    static engImage* ImageOf(spAttachment* a)
    {
        if (!a)
            return nullptr;
        switch (a->type) {
        case SP_ATTACHMENT_REGION:
            return static_cast<engImage*>(reinterpret_cast<spRegionAttachment*>(a)->rendererObject);
        case SP_ATTACHMENT_MESH:
            return static_cast<engImage*>(reinterpret_cast<spMeshAttachment*>(a)->rendererObject);
        case SP_ATTACHMENT_SKINNED_MESH:
            return static_cast<engImage*>(reinterpret_cast<spSkinnedMeshAttachment*>(a)->rendererObject);
        default:
            return nullptr;
        }
    }
    // The texture of a loose-picture attachment.
    static int HandleOf(engSpineInstance& inst, const char* slot, const char* attachment)
    {
        engImage* image = ImageOf(spSkeleton_getAttachmentForSlotName(inst.GetSkeleton(), slot, attachment));
        // -2 stands for no attachment or no image, so the callers' ASSERT_GE(h, 0) fails on it.
        return image ? image->GetHandle() : -2;
    }
    // Textures of the textured triangles on the draw list, in order.
    std::vector<int> DrawnTextures() const
    {
        std::vector<int> out;
        // DrawsOf gives the draw records in the order they were issued, so the result follows the
        // instance's drawing order.
        for (const auto* r : DrawsOf("DrawTriangleTextured"))
            out.push_back(r->texture);
        return out;
    }
    static void ExpectVertex(const engVertex& v, float x, float y, float u, float vv, const std::string& what)
    {
        // Positions are compared to 1e-3 because they pass through bone transforms. UVs are
        // compared to 1e-6 because they come straight from fixed fractions.
        EXPECT_NEAR(v.x, x, 1e-3f) << what;
        EXPECT_NEAR(v.y, y, 1e-3f) << what;
        EXPECT_NEAR(v.u, u, 1e-6f) << what;
        EXPECT_NEAR(v.v, vv, 1e-6f) << what;
    }
};

// ---- Hooks -----------------------------------------------------------------------

TEST_F(SpineTest, ReadFileHookGivesTheWholeFileAndItsLength)
{
    WriteDataFile("a/text.json", "{\"x\":1}");
    WriteDataFile("a/empty.json", "");
    int length = -5;
    char* text = _spUtil_readFile("a/text.json", &length);
    ASSERT_NE(text, nullptr);
    // The length is the byte count of the file with no terminator included: 7 for {"x":1}.
    EXPECT_EQ(length, 7);
    EXPECT_EQ(std::string(text, size_t(length)), "{\"x\":1}");
    spMem_free(text);

    text = _spUtil_readFile("a/empty.json", &length);
    // An empty file still gives a non-null buffer, with length 0.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(length, 0);
    spMem_free(text);

    // The length is set to 9 first to show that a missing file, and then a null path, both reset
    // it to 0 while returning nullptr.
    length = 9;
    EXPECT_EQ(_spUtil_readFile("a/missing.json", &length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(_spUtil_readFile(nullptr, &length), nullptr);
    EXPECT_EQ(length, 0);
}

TEST_F(SpineTest, TextureHooksLoadPagesAndAcceptPagesWithoutTexture)
{
    WriteDataPng("pages/p.png", 32, 8, Fill(32, 8, Argb(255, 1, 2, 3)));
    spAtlasPage page{};
    // The page size is preset to 1 x 1 so the test can show that createTexture replaces it with
    // the picture's 32 x 8.
    page.width = 1;
    page.height = 1;
    _spAtlasPage_createTexture(&page, "pages/p.png");
    ASSERT_NE(page.rendererObject, nullptr);
    EXPECT_EQ(page.width, 32);
    EXPECT_EQ(page.height, 8);
    EXPECT_GE(static_cast<engImage*>(page.rendererObject)->GetHandle(), 0);
    _spAtlasPage_disposeTexture(&page);
    EXPECT_EQ(page.rendererObject, nullptr);

    spAtlasPage missing{};
    // When the picture cannot be loaded, the page keeps its preset width of 5 and gets no
    // rendererObject.
    missing.width = 5;
    _spAtlasPage_createTexture(&missing, "pages/none.png");
    EXPECT_EQ(missing.rendererObject, nullptr);
    EXPECT_EQ(missing.width, 5);
    // Disposing a page with no texture and disposing a null page must both return without effect.
    _spAtlasPage_disposeTexture(&missing);  // a page whose texture was never made
    _spAtlasPage_disposeTexture(nullptr);
}

// ---- Skeleton data ---------------------------------------------------------------------

TEST_F(SpineTest, PathIsStoredWithoutJsonAndInitedWhenTheFileExists)
{
    WriteAtlasCrawler();
    struct Case {
        const char* path;
        const char16_t* stored;
        bool inited;
    };
    // The stored path drops a trailing ".json" but keeps the caller's case. Inited follows whether
    // the file was found: "SPINE/Crawler.json" finds spine/crawler.json, while an empty path and a
    // missing file are not inited.
    const Case cases[] = {
        {"spine/crawler.json", u"spine/crawler", true},
        {"spine/crawler", u"spine/crawler", true},
        {"SPINE/Crawler.json", u"SPINE/Crawler", true},  // file names ignore case
        {"spine/missing.json", u"spine/missing", false},
        {"", u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engSpineSkeletonData data;
        data.Load(c.path);
        EXPECT_EQ(data.GetPath(), std::u16string(c.stored));
        EXPECT_EQ(data.IsInited() != 0, c.inited);
        // Data that is not inited neither precaches nor makes instances.
        if (!c.inited) {
            EXPECT_FALSE(data.Precache());
            EXPECT_EQ(data.CreateInstance(), nullptr);
        }
    }
}

TEST_F(SpineTest, LoadsWithItsAtlas)
{
    WriteAtlasCrawler();
    engSpineSkeletonData data;
    data.Load("spine/crawler.json");
    ASSERT_TRUE(data.Precache());
    EXPECT_TRUE(data.IsPrecached());
    EXPECT_TRUE(data.UsesAtlas());
    ASSERT_NE(data.GetSkeletonData(), nullptr);
    // These counts come from the copied spine/crawler.json.
    EXPECT_EQ(data.GetSkeletonData()->bonesCount, 8);
    EXPECT_EQ(data.GetSkeletonData()->slotsCount, 6);

    std::unique_ptr<engSpineInstance> inst(data.CreateInstance());
    ASSERT_NE(inst, nullptr);
    EXPECT_TRUE(inst->UsesAtlas());
    // Triangles are built by Update, so one zero-length step is needed before GetTriangles holds
    // anything.
    inst->Update(0.0f);

    // Every attachment of the default skin lies on the first page: all
    // triangles use its picture; the torso region covers pixels (0, 0) to
    // (20, 10) of the 64 x 64 page.
    auto* torso = reinterpret_cast<spRegionAttachment*>(
        spSkeleton_getAttachmentForSlotName(inst->GetSkeleton(), "torso", "torso"));
    ASSERT_NE(torso, nullptr);
    // With an atlas, the attachment points to an spAtlasRegion, and the engImage sits on that
    // region's page. This is why ImageOf is not used here.
    auto* region = static_cast<spAtlasRegion*>(torso->rendererObject);
    ASSERT_NE(region, nullptr);
    auto* page = static_cast<engImage*>(region->page->rendererObject);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetSize(), vec2<int>(64, 64));
    const auto& tris = inst->GetTriangles();
    // Seven triangles: torso 2, limb 2, flesh 1 and gem 2. The default skin shows no hat, and the
    // hitbox slot is never drawn.
    ASSERT_EQ(tris.size(), 7u);  // torso 2, limb 2, flesh 1, gem 2
    for (const auto& t : tris)
        EXPECT_EQ(t.triangle.handle, page->GetHandle());
    EXPECT_NEAR(tris[0].triangle.v[0].u, 0.0f, 1e-6f);  // bottom-left of the torso
    // The torso region is 10 pixels high on a 64-pixel page, so its bottom edge is at v = 10 / 64
    // = 0.15625.
    EXPECT_NEAR(tris[0].triangle.v[0].v, 10.0f / 64.0f, 1e-6f);
    EXPECT_NEAR(tris[0].triangle.v[2].u, 20.0f / 64.0f, 1e-6f);  // upper-right
    EXPECT_NEAR(tris[0].triangle.v[2].v, 0.0f, 1e-6f);

    // The second page carries the blue hat.
    inst->SetSkin("blue");
    inst->Update(0.0f);
    // The blue skin adds the hat's two triangles, making 9. Index 5 comes after torso 2, limb 2
    // and flesh 1, so it is the first hat triangle, which uses the second page.
    ASSERT_EQ(inst->GetTriangles().size(), 9u);
    EXPECT_NE(inst->GetTriangles()[5].triangle.handle, page->GetHandle());
    EXPECT_GE(inst->GetTriangles()[5].triangle.handle, 0);

    // The instance is released before the data it was made from is unprecached.
    inst.reset();
    data.Unprecache();
    EXPECT_FALSE(data.IsPrecached());
    EXPECT_EQ(data.GetSkeletonData(), nullptr);
    // Unprecache drops the skeleton data, and a later Precache loads it again from the files.
    ASSERT_TRUE(data.Precache());  // loads again
}

TEST_F(SpineTest, LoadsLoosePicturesWithoutAnAtlas)
{
    WriteLooseCrawler();
    engSpineSkeletonData data;
    data.Load("loose/crawler.json");
    ASSERT_TRUE(data.Precache());
    EXPECT_FALSE(data.UsesAtlas());
    std::unique_ptr<engSpineInstance> inst(data.CreateInstance());
    ASSERT_NE(inst, nullptr);
    EXPECT_FALSE(inst->UsesAtlas());

    // Each attachment holds its own picture, covering the whole of it.
    for (const auto& [slot, name, w, h] : std::vector<std::tuple<const char*, const char*, int, int>>{
             {"torso", "torso", 20, 10}, {"torso", "torso2", 10, 20}, {"limb", "limb", 16, 16},
             {"skin", "flesh", 16, 16}, {"gem", "gem", 16, 16}}) {
        SCOPED_TRACE(name);
        spAttachment* a = spSkeleton_getAttachmentForSlotName(inst->GetSkeleton(), slot, name);
        ASSERT_NE(a, nullptr);
        engImage* image = ImageOf(a);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->IsPrecached());
        EXPECT_EQ(image->GetSize(), vec2<int>(w, h));
    }
    auto* torso = reinterpret_cast<spRegionAttachment*>(
        spSkeleton_getAttachmentForSlotName(inst->GetSkeleton(), "torso", "torso"));
    // The four UV pairs in corner order BL, UL, UR, BR: (0, 1), (0, 0), (1, 0), (1, 1). They cover
    // the whole loose picture.
    const float uvs[8] = {0, 1, 0, 0, 1, 0, 1, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(torso->uvs[i], uvs[i]) << i;
    // The region size is taken as 20 x 10, the same as the torso picture written by
    // WriteLooseCrawler.
    EXPECT_EQ(torso->regionWidth, 20);
    EXPECT_EQ(torso->regionOriginalHeight, 10);
    auto* limb = reinterpret_cast<spMeshAttachment*>(
        spSkeleton_getAttachmentForSlotName(inst->GetSkeleton(), "limb", "limb"));
    EXPECT_EQ(limb->regionU2, 1.0f);
    EXPECT_EQ(limb->regionV2, 1.0f);
    // For a mesh attachment, the region's far corner is (1, 1), so the mesh UVs are not rescaled
    // into a sub-rectangle.
    EXPECT_FLOAT_EQ(limb->uvs[1], 1.0f);  // the mesh UVs span the whole picture
}

TEST_F(SpineTest, FailuresAreLoggedAndLeaveTheDataUnloaded)
{
    // A single catcher spans all four cases, so lines accumulate across them. Each check looks for
    // a message specific to its own case.
    SpineLogCatcher log;
    {
        SCOPED_TRACE("missing picture");
        // Only gem.png is missing. The JSON is found, so the data is inited, yet Precache fails
        // and logs both the image and the skeleton message.
        WriteLooseCrawler("gem");
        engSpineSkeletonData data;
        data.Load("loose/crawler.json");
        EXPECT_TRUE(data.IsInited());
        EXPECT_FALSE(data.Precache());
        EXPECT_EQ(data.CreateInstance(), nullptr);
        EXPECT_TRUE(log.Has("Spine: Can't load image loose/gem"));
        EXPECT_TRUE(log.Has("Spine: Can't load skeleton loose/crawler"));
    }
    {
        SCOPED_TRACE("broken JSON");
        // A JSON text cut off in the middle: the file exists, but parsing it fails.
        WriteDataFile("bad/bad.json", "{ \"bones\": [ { \"name\": ");
        engSpineSkeletonData data;
        data.Load("bad/bad.json");
        EXPECT_TRUE(data.IsInited());
        EXPECT_FALSE(data.Precache());
        EXPECT_FALSE(data.IsPrecached());
        EXPECT_TRUE(log.Has("Spine: Can't load skeleton bad/bad"));
    }
    {
        SCOPED_TRACE("attachment path leaving the folder");
        WriteDataPng("outside.png", 2, 2, Fill(2, 2, Argb(255, 9, 9, 9)));
        // outside.png does exist at the data root. The load fails because the attachment path
        // "../outside" leads out of the skeleton's folder, not because the picture is missing.
        WriteDataFile("esc/esc.json", R"({ "bones": [ { "name": "root" } ],
            "slots": [ { "name": "s", "bone": "root", "attachment": "a" } ],
            "skins": { "default": { "s": { "a": { "path": "../outside", "width": 2, "height": 2 } } } } })");
        engSpineSkeletonData data;
        data.Load("esc/esc.json");
        EXPECT_FALSE(data.Precache());
        EXPECT_TRUE(log.Has("Spine: Can't load skeleton esc/esc"));
    }
    {
        SCOPED_TRACE("an atlas the runtime rejects: loose pictures instead");
        WritePlate();
        // When the runtime rejects the atlas, loading falls back to the loose plate.png. Precache
        // then succeeds with UsesAtlas false.
        WriteDataFile("plate/plate.atlas", "../plate.png\nsize: 4,2\nformat: RGBA8888\n");
        engSpineSkeletonData data;
        data.Load("plate/plate.json");
        EXPECT_TRUE(data.Precache());
        EXPECT_FALSE(data.UsesAtlas());
    }
}

// ---- Instance ---------------------------------------------------------------------------

TEST_F(SpineTest, RegionCornersInEveryFlipOrder)
{
    WritePlate();
    engSpineSkeletonData data;
    data.Load("plate/plate.json");
    std::unique_ptr<engSpineInstance> inst(data.CreateInstance());
    ASSERT_NE(inst, nullptr);
    const int handle = ImageOf(spSkeleton_getAttachmentForSlotName(inst->GetSkeleton(), "plate", "plate"))->GetHandle();

    struct Case {
        bool flipX, flipY;
        Corner order[4];  // the two triangles are (0, 1, 2) and (0, 2, 3)
    };
    // Worked example: with no flip, vertex 0 is BL at (30 - 10, -(40 - 5)) = (20, -35). With flipX
    // alone, vertex 0 is UL at (-(30 - 10), -(40 + 5)) = (-20, -45). The UVs travel with their
    // corners.
    const Case cases[] = {
        {false, false, {kBL, kUL, kUR, kBR}},
        {true, false, {kUL, kBL, kBR, kUR}},
        {false, true, {kBR, kUR, kUL, kBL}},
        {true, true, {kUR, kBR, kBL, kUL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("flip ") + (c.flipX ? "x" : "-") + (c.flipY ? "y" : "-"));
        inst->SetFlip(c.flipX, c.flipY);
        inst->Update(0.0f);
        // World space is y-down: a corner lands at (fx (30 + ox), fy (40 + oy))
        // with fx = -1 when mirrored horizontally and fy = -1 unless mirrored
        // vertically.
        const float fx = c.flipX ? -1.0f : 1.0f;
        const float fy = c.flipY ? 1.0f : -1.0f;
        const auto& tris = inst->GetTriangles();
        ASSERT_EQ(tris.size(), 2u);
        // The quad's four corners are split into two triangles that share corners 0 and 2.
        const int pieces[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int t = 0; t < 2; ++t) {
            EXPECT_EQ(tris[size_t(t)].triangle.handle, handle);
            for (int k = 0; k < 3; ++k) {
                const Corner& corner = c.order[pieces[t][k]];
                ExpectVertex(tris[size_t(t)].triangle.v[k], fx * (30 + corner.ox), fy * (40 + corner.oy), corner.u,
                             corner.v, std::string("triangle ") + std::to_string(t) + " " + corner.name);
            }
        }
    }
}

TEST_F(SpineTest, ColourTransformAndDrawing)
{
    WritePlate();
    engSpineSkeletonData data;
    data.Load("plate/plate.json");
    std::unique_ptr<engSpineInstance> inst(data.CreateInstance());
    ASSERT_NE(inst, nullptr);

    // Skeleton colour x slot colour (magenta) x instance colour.
    inst->SetColor(TBaseColor<int>(200, 100, 50, 150));
    inst->SetPosition(100.0f, 50.0f);
    inst->SetScale(2.0f);
    inst->SetAngle(90.0f);
    inst->Update(0.0f);
    const auto& drawn = inst->GetDrawnTriangles();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].color, TBaseColor<int>(200, 0, 50, 150));
    // Rows (0, 2, 100) and (-2, 0, 50): the bottom-left corner (20, -35) of
    // skeleton space lands at (30, 10).
    ExpectVertex(inst->GetTriangles()[0].triangle.v[0], 20, -35, 0, 1, "skeleton space");
    ExpectVertex(drawn[0].triangle.v[0], 30, 10, 0, 1, "drawn");
    // The upper-right corner (40, -45) in skeleton space goes through the rows (0, 2, 100) and
    // (-2, 0, 50) to (2 * -45 + 100, -2 * 40 + 50) = (10, -30).
    ExpectVertex(drawn[0].triangle.v[2], 2 * -45 + 100, -2 * 40 + 50, 1, 0, "drawn upper-right");

    // Unrotated, unscaled, the plate covers (20, -45)..(40, -35) shifted by
    // the position (100, 100).
    inst->SetColor(TBaseColor<int>(255, 255, 255, 255));
    inst->SetPosition(100.0f, 100.0f);
    inst->SetScale(1.0f);
    inst->SetAngle(0.0f);
    inst->Update(0.0f);
    // The draw list is cleared so that only the records from this Draw are counted.
    engine->ClearDrawList();
    inst->Draw();
    const auto draws = DrawsOf("DrawTriangleTextured");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->color[0], 255);
    EXPECT_EQ(draws[0]->color[1], 0);
    EXPECT_EQ(draws[0]->color[2], 255);
    // The plate spans x 120..140 and y 55..65. (130, 60) is its centre and shows the white picture
    // times magenta; (145, 60) lies outside it.
    EXPECT_EQ(testsupport::HexArgb(PixelAt(130, 60)), testsupport::HexArgb(Argb(255, 255, 0, 255)));
    EXPECT_NE(testsupport::HexArgb(PixelAt(145, 60)), testsupport::HexArgb(Argb(255, 255, 0, 255)));

    // The drawn triangles are remade on every update, the transform only when changed.
    inst->SetPosition(110.0f, 100.0f);
    inst->Update(0.0f);
    // The bottom-left corner's x becomes 20 + 110 = 130. The new position alone reaches the drawn
    // triangles.
    EXPECT_NEAR(inst->GetDrawnTriangles()[0].triangle.v[0].x, 130.0f, 1e-4f);
}

TEST_F(SpineTest, TrianglesFollowTheDrawOrderOfTheAnimation)
{
    WriteLooseCrawler();
    engSpineSkeletonData data;
    data.Load("loose/crawler.json");
    std::unique_ptr<engSpineInstance> inst(data.CreateInstance());
    ASSERT_NE(inst, nullptr);
    inst->SetSkin("red");
    const int torso = HandleOf(*inst, "torso", "torso");
    const int limb = HandleOf(*inst, "limb", "limb");
    const int flesh = HandleOf(*inst, "skin", "flesh");
    const int hat = HandleOf(*inst, "hat", "hat");
    const int gem = HandleOf(*inst, "gem", "gem");
    for (int h : {torso, limb, flesh, hat, gem})
        ASSERT_GE(h, 0);

    struct Step {
        float dt;  // the animation's clock after the step: 0, 0.3, 0.6, 1.1
        std::vector<int> textures;
    };
    const Step steps[] = {
        // Setup order: torso, limb, skin, hat, hitbox (not drawn), gem.
        {0.0f, {torso, torso, limb, limb, flesh, hat, hat, gem, gem}},
        // Key 0.25: torso two places on, gem one back: limb, skin, torso, hat, gem, hitbox.
        {0.3f, {limb, limb, flesh, torso, torso, hat, hat, gem, gem}},
        // Key 0.5: hat three places back: hat, torso, limb, skin, hitbox, gem.
        {0.3f, {hat, hat, torso, torso, limb, limb, flesh, gem, gem}},
        // Key 1: the setup order again.
        {0.5f, {torso, torso, limb, limb, flesh, hat, hat, gem, gem}},
    };
    // The animation does not loop. Each step advances it by dt, then draws from a cleared list, so
    // every expected list shows the draw order at that moment.
    inst->SetAnimation("shuffle", false);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.dt);
        inst->Update(s.dt);
        engine->ClearDrawList();
        inst->Draw();
        EXPECT_EQ(DrawnTextures(), s.textures);
    }
}

TEST_F(SpineTest, MeshTrianglesWalkTheirIndices)
{
    WriteLooseCrawler();
    engSpineSkeletonData data;
    data.Load("loose/crawler.json");
    std::unique_ptr<engSpineInstance> inst(data.CreateInstance());
    ASSERT_NE(inst, nullptr);
    inst->Update(0.0f);
    spSkeleton* sk = inst->GetSkeleton();

    // Torso 2, then the mesh: indices (0, 1, 2) and (0, 2, 3) of its four vertices.
    spSlot* limbSlot = spSkeleton_findSlot(sk, "limb");
    auto* limb = reinterpret_cast<spMeshAttachment*>(limbSlot->attachment);
    // verticesCount counts floats, which are x and y pairs, so the buffer holds both coordinates
    // of every vertex.
    std::vector<float> world(size_t(limb->verticesCount));
    spMeshAttachment_computeWorldVertices(limb, limbSlot, world.data());
    const auto& tris = inst->GetTriangles();
    ASSERT_EQ(tris.size(), 7u);
    const int meshIndices[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 3; ++k) {
            const int i = meshIndices[t][k];
            // The mesh triangles come right after the torso's two, at indices 2 and 3. Each corner
            // takes its world position and its UV from the mesh vertex that its index names.
            ExpectVertex(tris[size_t(2 + t)].triangle.v[k], world[size_t(i * 2)], world[size_t(i * 2 + 1)],
                         limb->uvs[i * 2], limb->uvs[i * 2 + 1], "mesh " + std::to_string(t) + "/" + std::to_string(k));
        }
    }
    // The skinned mesh: one triangle over its three vertices; the first
    // follows the body alone at (5, 0).
    spSlot* skinSlot = spSkeleton_findSlot(sk, "skin");
    auto* flesh = reinterpret_cast<spSkinnedMeshAttachment*>(skinSlot->attachment);
    // Six UV values, so three vertices.
    ASSERT_EQ(flesh->uvsCount, 6);
    spBone* body = spSkeleton_findBone(sk, "body");
    float bx, by;
    // Vertex 0 is weighted to the body bone alone, so the body's local point (5, 0) in world space
    // must equal it.
    spBone_localToWorld(body, 5, 0, &bx, &by);
    ExpectVertex(tris[4].triangle.v[0], bx, by, 0, 0, "skinned vertex 0");
    std::vector<float> skinned(6);
    spSkinnedMeshAttachment_computeWorldVertices(flesh, skinSlot, skinned.data());
    for (int k = 0; k < 3; ++k)
        ExpectVertex(tris[4].triangle.v[k], skinned[size_t(k * 2)], skinned[size_t(k * 2 + 1)], flesh->uvs[k * 2],
                     flesh->uvs[k * 2 + 1], "skinned " + std::to_string(k));
}

// A mesh of n vertices on a fan; up to 1000 vertex values are drawn, larger
// meshes are left out whole.
TEST_F(SpineTest, LargeMeshesAreBoundedWithoutOverflow)
{
    // Builds a mesh of n vertices, laid out on a 50-wide grid, as a fan of triangles (0, i - 1, i)
    // for i from 2. That gives n - 2 triangles and 2n vertex values.
    auto meshJson = [](int n) {
        std::string uvs, verts, tris;
        for (int i = 0; i < n; ++i) {
            const std::string sep = i ? "," : "";
            uvs += sep + "0.5,0.5";
            verts += sep + std::to_string(i % 50) + "," + std::to_string(i / 50);
            if (i >= 2)
                tris += std::string(i > 2 ? "," : "") + "0," + std::to_string(i - 1) + "," + std::to_string(i);
        }
        return R"({ "bones": [ { "name": "root" } ],
            "slots": [ { "name": "s", "bone": "root", "attachment": "m" } ],
            "skins": { "default": { "s": { "m": { "type": "mesh", "uvs": [)" +
               uvs + R"(], "vertices": [)" + verts + R"(], "triangles": [)" + tris +
               R"(], "hull": 3, "width": 50, "height": 20 } } } } })";
    };
    struct Case {
        int vertices;
        size_t triangles;
    };
    // 500 vertices give 1000 values and 498 triangles. 501 vertices give 1002 values, which is
    // over the 1000 limit, so the whole mesh is left out and yields 0 triangles. 3 vertices give
    // one triangle.
    const Case cases[] = {{3, 1}, {500, 498}, {501, 0}, {2000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertices);
        const std::string folder = "mesh" + std::to_string(c.vertices);
        WriteDataFile(folder + "/m.json", meshJson(c.vertices));
        WriteDataPng(folder + "/m.png", 2, 2, Fill(2, 2, Argb(255, 255, 255, 255)));
        engSpineSkeletonData data;
        data.Load((folder + "/m.json").c_str());
        std::unique_ptr<engSpineInstance> inst(data.CreateInstance());
        ASSERT_NE(inst, nullptr);
        inst->Update(0.0f);
        EXPECT_EQ(inst->GetTriangles().size(), c.triangles);
    }
}

TEST_F(SpineTest, SkinsSwitchAndKeepTheirName)
{
    WriteLooseCrawler();
    engSpineSkeletonData data;
    data.Load("loose/crawler.json");
    std::unique_ptr<engSpineInstance> inst(data.CreateInstance());
    ASSERT_NE(inst, nullptr);
    spSkeleton* sk = inst->GetSkeleton();
    spSlot* hat = spSkeleton_findSlot(sk, "hat");
    spSlot* torso = spSkeleton_findSlot(sk, "torso");
    inst->Update(0.0f);
    // The default skin draws 7 triangles, as in LoadsWithItsAtlas.
    EXPECT_EQ(inst->GetTriangles().size(), 7u);

    inst->SetSkin("red");
    EXPECT_EQ(inst->GetSkinName(), "red");
    ASSERT_NE(sk->skin, nullptr);
    ASSERT_NE(hat->attachment, nullptr);
    inst->Update(0.0f);
    EXPECT_EQ(inst->GetTriangles().size(), 9u) << "the new skin shows without any other change";

    // The same name again does nothing: the slot keeps what was set on it.
    ASSERT_TRUE(spSkeleton_setAttachment(sk, "torso", "torso2"));
    inst->SetSkin("red");
    EXPECT_STREQ(torso->attachment->name, "torso2");

    // A name the data does not hold: no skin, setup pose.
    inst->SetSkin("green");
    // An unknown skin name leaves no skin, clears the hat and puts the torso back to its setup
    // attachment.
    EXPECT_EQ(sk->skin, nullptr);
    EXPECT_EQ(hat->attachment, nullptr);
    EXPECT_STREQ(torso->attachment->name, "torso");
}

TEST_F(SpineTest, AnimationsStartEndAndClear)
{
    WriteLooseCrawler();
    engSpineSkeletonData data;
    data.Load("loose/crawler.json");
    std::unique_ptr<engSpineInstance> inst(data.CreateInstance());
    ASSERT_NE(inst, nullptr);
    spBone* body = spSkeleton_findBone(inst->GetSkeleton(), "body");
    EXPECT_FALSE(inst->IsAnimating());

    // "lean" holds the body at -90 from its setup 90.
    inst->SetAnimation("lean", false);
    ASSERT_NE(inst->GetAnimationState(), nullptr);
    EXPECT_TRUE(inst->IsAnimating());
    // The setup rotation of 90 plus the animation's -90 gives 0, already applied by SetAnimation
    // before any Update.
    EXPECT_FLOAT_EQ(body->rotation, 0.0f) << "applied once at once";
    inst->Update(0.5f);
    EXPECT_TRUE(inst->IsAnimating());
    inst->Update(0.6f);  // past its end
    inst->Update(0.1f);  // the runtime clears the finished track
    EXPECT_FALSE(inst->IsAnimating());

    // An unknown name drops the old state and leaves the setup pose.
    inst->SetAnimation("lean", true);
    inst->Update(0.2f);
    inst->SetAnimation("nothing", true);
    EXPECT_EQ(inst->GetAnimationState(), nullptr);
    EXPECT_FALSE(inst->IsAnimating());
    // Dropping the state also puts the body back to its setup rotation of 90.
    EXPECT_FLOAT_EQ(body->rotation, 90.0f);

    inst->SetAnimation("lean", true);
    inst->Update(0.2f);
    // ClearAnimation both removes the state and restores the setup pose. A second call with no
    // state must do nothing.
    inst->ClearAnimation();
    EXPECT_EQ(inst->GetAnimationState(), nullptr);
    EXPECT_FLOAT_EQ(body->rotation, 90.0f);
    inst->ClearAnimation();  // nothing to clear
}

TEST_F(SpineTest, InstanceWithoutSkeletonDoesNothing)
{
    // An instance made with no skeleton data must take every setter, update and draw without
    // effect, and leave nothing to draw.
    engSpineInstance inst(nullptr, false);
    inst.SetFlip(true, true);
    inst.SetSkin("red");
    inst.SetAnimation("walk", true);
    inst.Update(0.1f);
    inst.Draw();
    EXPECT_FALSE(inst.IsAnimating());
    EXPECT_TRUE(inst.GetDrawnTriangles().empty());
}

}  // namespace

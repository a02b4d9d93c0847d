// Text atlas reading and the texture hooks.
#include "tests/spine/SpineTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace spinetest;

namespace {

// Paths passed to the create-texture hook, in call order.
std::vector<std::string> g_created;
// Textures handed to the dispose hook, with "(none)" for pages that never got one.
std::vector<std::string> g_disposed;
// When positive, the create hook overwrites the page size, to show that region UVs use the hook's
// size.
int g_forcedSize = 0;

// Pairs with RecordDispose: the page's renderer object becomes a heap string of the path, which
// the dispose hook logs and deletes.
void RecordCreate(spAtlasPage* page, const char* path)
{
    g_created.push_back(path);
    page->rendererObject = new std::string(path);
    if (g_forcedSize > 0)
        page->width = page->height = g_forcedSize;
}

void RecordDispose(spAtlasPage* page)
{
    // A null renderer object means the create hook never ran for this page; deleting a null
    // pointer does nothing.
    auto* texture = static_cast<std::string*>(page->rendererObject);
    g_disposed.push_back(texture ? *texture : std::string("(none)"));
    delete texture;
}

class AtlasTest : public ::testing::Test {
protected:
    // The hooks are process-wide, so they are installed and the logs reset before each test, then
    // removed in TearDown so other suites see the defaults.
    void SetUp() override
    {
        g_created.clear();
        g_disposed.clear();
        g_forcedSize = 0;
        spHooks_setCreateTexture(RecordCreate);
        spHooks_setDisposeTexture(RecordDispose);
    }
    void TearDown() override
    {
        spHooks_setCreateTexture(nullptr);
        spHooks_setDisposeTexture(nullptr);
    }
};

// Regions form a singly linked list through next.
int CountRegions(const spAtlas* atlas)
{
    int count = 0;
    for (const spAtlasRegion* region = atlas->regions; region; region = region->next)
        ++count;
    return count;
}

TEST_F(AtlasTest, ReadsPagesAndRegionsAndCallsTheTextureHooks)
{
    std::string path = DataDir() + "/crawler.atlas";
    spAtlas* atlas = spAtlas_createFromFile(path.c_str(), nullptr);
    ASSERT_NE(atlas, nullptr);

    // Two pages means two create calls, each with the page name joined to the atlas file's folder.
    ASSERT_EQ(g_created.size(), 2u);
    EXPECT_EQ(g_created[0], DataDir() + "/crawler.png");
    EXPECT_EQ(g_created[1], DataDir() + "/crawler2.png");

    const spAtlasPage* first = atlas->pages;
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "crawler.png");
    EXPECT_EQ(first->width, 64);
    EXPECT_EQ(first->height, 64);
    EXPECT_EQ(first->format, SP_ATLAS_RGBA8888);
    EXPECT_EQ(first->minFilter, SP_ATLAS_LINEAR);
    EXPECT_EQ(first->magFilter, SP_ATLAS_LINEAR);
    EXPECT_EQ(first->uWrap, SP_ATLAS_CLAMPTOEDGE);
    EXPECT_EQ(*static_cast<std::string*>(first->rendererObject), DataDir() + "/crawler.png");
    const spAtlasPage* second = first->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->minFilter, SP_ATLAS_NEAREST);
    EXPECT_EQ(second->uWrap, SP_ATLAS_REPEAT);
    EXPECT_EQ(second->vWrap, SP_ATLAS_REPEAT);
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(CountRegions(atlas), 7);

    const spAtlasRegion* torso = spAtlas_findRegion(atlas, "torso");
    ASSERT_NE(torso, nullptr);
    EXPECT_EQ(torso->page, first);
    EXPECT_FLOAT_EQ(torso->u, 0);
    EXPECT_FLOAT_EQ(torso->v, 0);
    // Torso is a 20 × 10 region at 0,0 on a 64-pixel page, so u2 = 20/64 and v2 = 10/64.
    EXPECT_FLOAT_EQ(torso->u2, 20 / 64.0f);
    EXPECT_FLOAT_EQ(torso->v2, 10 / 64.0f);

    // A rotated picture takes height x width pixels of the page.
    const spAtlasRegion* alt = spAtlas_findRegion(atlas, "torso-alt");
    ASSERT_NE(alt, nullptr);
    EXPECT_TRUE(alt->rotate);
    EXPECT_EQ(alt->width, 20);
    EXPECT_EQ(alt->height, 10);
    // Width 20 and height 10 are the unrotated size, but the rotated region spans 10 pixels in u
    // (20/64 to 30/64) and 20 in v.
    EXPECT_FLOAT_EQ(alt->u, 20 / 64.0f);
    EXPECT_FLOAT_EQ(alt->u2, 30 / 64.0f);
    EXPECT_FLOAT_EQ(alt->v2, 20 / 64.0f);

    const spAtlasRegion* gem = spAtlas_findRegion(atlas, "gem");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->originalWidth, 16);
    EXPECT_EQ(gem->originalHeight, 16);
    EXPECT_EQ(gem->offsetX, 4);
    EXPECT_EQ(gem->offsetY, 2);
    // -1 is the index of a region without one.
    EXPECT_EQ(gem->index, -1);

    // UVs are relative to the region's own page.
    const spAtlasRegion* blue = spAtlas_findRegion(atlas, "hat-blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->page, second);
    EXPECT_FLOAT_EQ(blue->v, 0.5f);
    EXPECT_FLOAT_EQ(blue->u2, 0.5f);
    EXPECT_FLOAT_EQ(blue->v2, 1.0f);

    EXPECT_EQ(spAtlas_findRegion(atlas, "missing"), nullptr);
    spAtlas_dispose(atlas);
    // The dispose hook runs once per page, first page first.
    ASSERT_EQ(g_disposed.size(), 2u);
    EXPECT_EQ(g_disposed[0], DataDir() + "/crawler.png");
}

TEST_F(AtlasTest, TextureHookSizeReplacesThePageSize)
{
    g_forcedSize = 128;
    // The hook turns the page into 128 × 128, so the region at 32,64 of size 32 gives u = 32/128 =
    // 0.25 and v2 = 96/128 = 0.75, not the 0.5 and 1.5 the written size of 64 would give.
    const std::string text = "page.png\nsize: 64,64\nr\n  xy: 32, 64\n  size: 32, 32\n";
    spAtlas* atlas = spAtlas_create(text.data(), static_cast<int>(text.size()), "dir", nullptr);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(g_created.at(0), "dir/page.png");
    EXPECT_FLOAT_EQ(atlas->regions->u, 0.25f);
    EXPECT_FLOAT_EQ(atlas->regions->v2, 0.75f);
    // Without an explicit original size, originalWidth equals the region's packed width of 32.
    EXPECT_EQ(atlas->regions->originalWidth, 32);
    spAtlas_dispose(atlas);
}

TEST_F(AtlasTest, MissingFileGivesNoAtlas)
{
    EXPECT_EQ(spAtlas_createFromFile((DataDir() + "/missing.atlas").c_str(), nullptr), nullptr);
    EXPECT_TRUE(g_created.empty());
}

struct DamagedAtlas {
    const char* label;
    const char* text;
};

// Derived from AtlasTest so the hooks are installed and the logs reset for every parameter.
class DamagedAtlasTest : public AtlasTest, public ::testing::WithParamInterface<DamagedAtlas> {};

TEST_P(DamagedAtlasTest, IsRejected)
{
    const std::string text = GetParam().text;
    spAtlas* atlas = spAtlas_create(text.data(), static_cast<int>(text.size()), "", nullptr);
    EXPECT_EQ(atlas, nullptr);
    // Every page that was started is handed to the dispose hook.
    EXPECT_GE(g_disposed.size(), g_created.size());
}

// Each entry breaks one rule of a one-page 16 × 16 atlas; the label becomes the test name. For
// example, xy 10 plus width 8 reaches 18, past 16, and the rotated 8 × 20 region needs 20 pixels
// on one axis.
const DamagedAtlas kDamagedAtlases[] = {
    {"RegionOutsidePage", "p.png\nsize: 16,16\nr\n  xy: 10, 0\n  size: 8, 8\n"},
    {"RotatedRegionOutsidePage", "p.png\nsize: 16,16\nr\n  rotate: true\n  xy: 0, 0\n  size: 8, 20\n"},
    {"ShortTuple", "p.png\nsize: 16,16\nr\n  xy: 1\n  size: 8, 8\n"},
    {"LongTuple", "p.png\nsize: 16,16\nr\n  xy: 1, 2, 3\n  size: 8, 8\n"},
    {"NotANumber", "p.png\nsize: 16,16\nr\n  xy: a, 0\n  size: 8, 8\n"},
    {"NegativeSize", "p.png\nsize: 16,16\nr\n  xy: 0, 0\n  size: -8, 8\n"},
    {"HugeNumber", "p.png\nsize: 16,16\nr\n  xy: 99999999999999999999, 0\n  size: 8, 8\n"},
    {"MissingXY", "p.png\nsize: 16,16\nr\n  size: 8, 8\n"},
    {"BadRotate", "p.png\nsize: 16,16\nr\n  rotate: maybe\n  xy: 0, 0\n  size: 8, 8\n"},
    {"UnknownPageSize", "p.png\nr\n  xy: 0, 0\n  size: 8, 8\n"},
    {"PageOutsideFolder", "../p.png\nsize: 16,16\nr\n  xy: 0, 0\n  size: 8, 8\n"},
    {"AbsolutePage", "/tmp/p.png\nsize: 16,16\nr\n  xy: 0, 0\n  size: 8, 8\n"},
    {"BackslashEscape", "a\\..\\..\\p.png\nsize: 16,16\nr\n  xy: 0, 0\n  size: 8, 8\n"},
    {"BadSplit", "p.png\nsize: 16,16\nr\n  xy: 0, 0\n  size: 8, 8\n  split: 1, 2\n"},
};

INSTANTIATE_TEST_SUITE_P(Atlas, DamagedAtlasTest, ::testing::ValuesIn(kDamagedAtlases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(AtlasTest, EveryTruncationEndsCleanly)
{
    const std::string text = ReadText(DataDir() + "/crawler.atlas");
    // Every prefix is tried, from the empty text to the whole file. A prefix that still yields an
    // atlas must keep its UVs within 0 to 1.
    for (size_t length = 0; length <= text.size(); ++length) {
        spAtlas* atlas = spAtlas_create(text.data(), static_cast<int>(length), "", nullptr);
        if (atlas) {
            for (const spAtlasRegion* region = atlas->regions; region; region = region->next) {
                EXPECT_GE(region->u, 0);
                EXPECT_LE(region->u2, 1);
                EXPECT_LE(region->v2, 1);
            }
        }
        // Dispose is called even when creation returned null.
        spAtlas_dispose(atlas);
    }
    // Every texture made was released once; pages cut off before their
    // texture was made reach the dispose hook without one.
    size_t released = 0;
    // Only real textures count, so each create must be matched by exactly one dispose.
    for (const std::string& texture : g_disposed)
        released += texture != "(none)";
    EXPECT_EQ(released, g_created.size());
}

TEST(SpineUtil, ContainedPaths)
{
    // Relative paths are accepted, and ".." inside a name such as "a..b" is allowed. Empty paths,
    // a leading slash or backslash, a drive prefix, and a ".." segment with either separator are
    // refused.
    EXPECT_TRUE(spUtil_isContainedPath("a.png"));
    EXPECT_TRUE(spUtil_isContainedPath("sub/a.png"));
    EXPECT_TRUE(spUtil_isContainedPath("a..b/c"));
    EXPECT_FALSE(spUtil_isContainedPath(""));
    EXPECT_FALSE(spUtil_isContainedPath("/a"));
    EXPECT_FALSE(spUtil_isContainedPath("\\a"));
    EXPECT_FALSE(spUtil_isContainedPath("c:/a"));
    EXPECT_FALSE(spUtil_isContainedPath(".."));
    EXPECT_FALSE(spUtil_isContainedPath("a/../../b"));
    EXPECT_FALSE(spUtil_isContainedPath("a\\..\\b"));
}

}  // namespace

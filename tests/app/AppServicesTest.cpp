// The application services the framework reads: block colours, the zoom,
// the spaceless-language flag and the reference-counted image.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/Language.h"
#include "app/Properties.h"
#include "app/Scale.h"
#include "app/iqMPImage.h"
#include "tests/support/TestSupport.h"

namespace {

// Builds a property entry from an id, a kind and the three values that the colour cases fill in.
PropertyEntry Entry(int32_t id, int32_t kind, double a, double b, double c)
{
    PropertyEntry e;
    e.id = id;
    e.kind = kind;
    e.values[0] = a;
    e.values[1] = b;
    e.values[2] = c;
    return e;
}

TEST(PropertiesTest, ColourOfTheColorProperty)
{
    struct Case {
        const char* name;
        std::vector<PropertyEntry> entries;
        TBaseColor3<int> expected;
    };
    // Kind 6 truncates each value toward zero, so 10.9 gives 10 and -3.5 gives -3. Kind 7
    // multiplies by 255 and then truncates, so 0.5 gives 127.5 and then 127, and 0.1 gives 25.5
    // and then 25. Any other kind, or no colour entry at all, gives white. Only the first colour
    // entry counts. Out-of-range values clamp to the int limits, and NaN becomes 0.
    const Case cases[] = {
        {"no property", {}, {255, 255, 255}},
        {"other ids only", {Entry(kPropertyDoor, 6, 1, 2, 3)}, {255, 255, 255}},
        {"numbers truncated", {Entry(kPropertyColor, 6, 10.9, -3.5, 300.2)}, {10, -3, 300}},
        {"floats times 255", {Entry(kPropertyColor, 7, 1.0, 0.5, 0.1)}, {255, 127, 25}},
        {"other kind", {Entry(kPropertyColor, 2, 1, 2, 3)}, {255, 255, 255}},
        {"first entry decides", {Entry(kPropertyColor, 5, 0, 0, 0), Entry(kPropertyColor, 6, 1, 2, 3)}, {255, 255, 255}},
        {"out of range", {Entry(kPropertyColor, 6, 1e20, std::nan(""), -1e20)}, {2147483647, 0, -2147483647 - 1}},
    };
    for (const Case& c : cases) {
        Properties p;
        for (const PropertyEntry& e : c.entries)
            p.Add(e);
        EXPECT_EQ(p.GetColor(), c.expected) << c.name;
    }
    EXPECT_EQ(kPropertyDoor, 28);
    EXPECT_EQ(kPropertyLadder, 67);
    EXPECT_EQ(kPropertyColor, 159);
}

TEST(LanguageTest, SpacelessLanguages)
{
    // The flag is a global shared by every test, so it must start false here, and the last call
    // below returns it to that state.
    EXPECT_FALSE(g_spacelessLanguage);
    struct Case {
        const char* name;
        bool spaceless;
    };
    // Matching is exact and case-sensitive, so "Japanese" and the empty name leave the flag false.
    const Case cases[] = {{"japanese", true}, {"korean", true}, {"chinese", true}, {"chinese_t", true},
                          {"english", false}, {"Japanese", false}, {"", false}};
    for (const Case& c : cases) {
        UpdateSpacelessLanguage(c.name);
        EXPECT_EQ(g_spacelessLanguage, c.spaceless) << c.name;
    }
    UpdateSpacelessLanguage("english");
}

TEST(ScaleTest, OneInstanceCreatedOnFirstUse)
{
    Scale* s = Scale::Instance();
    ASSERT_NE(s, nullptr);
    // Every call returns the same object, so a value set through one pointer is seen through a
    // fresh call. The scale is set back to 1 at the end because the instance outlives the test.
    EXPECT_EQ(Scale::Instance(), s);
    EXPECT_EQ(s->Get(), 1.0f);
    s->Set(2.0f);
    EXPECT_EQ(Scale::Instance()->Get(), 2.0f);
    s->Set(1.0f);
}

class MPImageTest : public EngineTest {};

TEST_F(MPImageTest, LoadsOnConstruction)
{
    // The test expects the name "gfx/mp" below to load this "gfx/_mp.png" file.
    WriteDataPng("gfx/_mp.png", 2, 2, std::vector<uint32_t>(4, testsupport::Argb(255, 1, 2, 3)));
    Ref<iqMPImage> image(new iqMPImage("gfx/mp"));
    EXPECT_TRUE(image->IsInited());
    EXPECT_TRUE(image->ZoomVariants().empty());
    // Wrapping the raw new in a Ref leaves exactly one reference.
    EXPECT_EQ(image->GetRefCount(), 1);
    ASSERT_TRUE(image->Precache());
    // Precache creates the texture, so the count taken here includes it.
    const int textures = engine->TextureCount();
    image.Reset();  // the last reference deletes it and its texture
    EXPECT_EQ(engine->TextureCount(), textures - 1);

    // A name with no file behind it still constructs, but the image is not inited.
    iqMPImage missing("gfx/none");
    EXPECT_FALSE(missing.IsInited());
}

}  // namespace

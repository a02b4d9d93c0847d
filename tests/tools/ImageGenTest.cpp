// The effect pictures that delvora_imagegen writes into the generated data
// folder: a soft dot, opaque white in the middle and clear at the edges.
#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <filesystem>

namespace {

TEST(ImageGen, SparkIsASoftWhiteDot)
{
    const std::filesystem::path path = std::filesystem::path(DELVORA_GENERATED_DATA) / "gfx/particles/spark.png";
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << path;
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    auto alpha = [&](int x, int y) { return int(px[(size_t(y) * w + x) * 4 + 3]); };
    EXPECT_GT(alpha(32, 32), 240);
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(0, 32), 0);
    // Falls off steadily from the middle outwards, the same in every direction.
    for (int x = 33; x < 63; ++x)
        EXPECT_LE(alpha(x, 32), alpha(x - 1, 32)) << x;
    EXPECT_EQ(alpha(40, 31), alpha(31, 40));
    for (int i = 0; i < w * h; ++i)
        EXPECT_EQ(px[i * 4], 255);
    stbi_image_free(px);
}

}  // namespace

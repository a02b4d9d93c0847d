// delvora_imagegen: small pictures for the game's effects, drawn from code.
//
//   delvora_imagegen --out <generated data folder>
//
// Writes gfx/particles/spark.png: a soft round white dot whose alpha falls
// off from the centre, the texture of the particle effects.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSparkSize = 64;

// Alpha of the dot at a distance d from the centre (in pixels) for radius r:
// a smooth fall-off, full at the centre and 0 at the rim.
uint8_t DotAlpha(double d, double r)
{
    const double t = std::clamp(1.0 - d / r, 0.0, 1.0);
    const double a = t * t * (3.0 - 2.0 * t);  // smoothstep
    return static_cast<uint8_t>(std::lround(a * 255.0));
}

bool WriteSpark(const std::filesystem::path& path)
{
    std::vector<uint8_t> rgba(size_t(kSparkSize) * kSparkSize * 4);
    const double c = (kSparkSize - 1) / 2.0;
    const double r = kSparkSize / 2.0;
    for (int y = 0; y < kSparkSize; ++y) {
        for (int x = 0; x < kSparkSize; ++x) {
            uint8_t* p = &rgba[(size_t(y) * kSparkSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = DotAlpha(std::hypot(x - c, y - c), r);
        }
    }
    return stbi_write_png(path.string().c_str(), kSparkSize, kSparkSize, 4, rgba.data(), kSparkSize * 4) != 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string out;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--out")
            out = argv[i + 1];
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: delvora_imagegen --out <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(out) / "gfx" / "particles";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !WriteSpark(folder / "spark.png")) {
        std::fprintf(stderr, "delvora_imagegen: cannot write %s\n", (folder / "spark.png").string().c_str());
        return 1;
    }
    return 0;
}

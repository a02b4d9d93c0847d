/*
 * Checks that the RGBA buffer size matches the stated dimensions, then hands it to stb_image_write
 * to save as a PNG.
 */
#include "PngWrite.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace fontgen {

bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    // For example, a 2 by 3 picture needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace fontgen

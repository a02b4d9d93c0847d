#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

// Writes an 8-bit RGBA picture of width*height pixels as PNG.
bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace fontgen

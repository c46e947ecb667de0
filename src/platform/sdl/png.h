// Screenshots written as PNG files through libpng.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tq::sdl {

// Writes `height` rows of `width` RGBA8 pixels, each row `stride` bytes
// apart, as a PNG file; false (and one log line) when it cannot.
bool write_png(const std::string& path, int width, int height, const uint8_t* rgba, size_t stride);

}  // namespace tq::sdl

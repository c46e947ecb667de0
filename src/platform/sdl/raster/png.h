// Screenshots written as PNG files through libpng.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tq::sdl {

// Writes `height` rows of `width` RGBA8 pixels, each row `stride` bytes
// apart, as a PNG file; false when it cannot, with the reason ("No such file
// or directory") in *why when given, for a caller that says it in its own
// line, else in one log line naming the file.
bool write_png(const std::string& path, int width, int height, const uint8_t* rgba, size_t stride,
               std::string* why = nullptr);

}  // namespace tq::sdl

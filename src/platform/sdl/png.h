// A small PNG writer for screenshots: RGBA8, filtered rows, a fixed-Huffman
// deflate. No image library, so screenshots work wherever SDL does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tq::sdl {

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t adler32(const uint8_t* data, size_t size, uint32_t adler = 1);

// A zlib stream (header, deflate blocks, Adler-32) of `data`.
std::vector<uint8_t> zlib_compress(const uint8_t* data, size_t size);

// A whole PNG file. `rgba` holds `height` rows of `width` RGBA pixels, each
// row `stride` bytes apart.
std::vector<uint8_t> encode_png(int width, int height, const uint8_t* rgba, size_t stride);

// Writes the file; false (and one log line) when it cannot.
bool write_png(const std::string& path, int width, int height, const uint8_t* rgba, size_t stride);

}  // namespace tq::sdl

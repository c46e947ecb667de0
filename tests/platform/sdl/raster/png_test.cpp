// The screenshot PNG writer: files decode back to exactly the pixels given,
// and bad input or a bad path fails with one log line.
#include "platform/sdl/raster/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/log.h"

namespace tq::sdl {
namespace {

struct Decoded {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // rows packed, 4 bytes a pixel
};

// Reads a PNG back as RGBA8 with libpng; the file's own format must already be RGBA8,
// so a writer that dropped the alpha channel or the bit depth fails.
bool decode(const std::string& path, Decoded& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    EXPECT_EQ(image.format, png_uint_32(PNG_FORMAT_RGBA)) << "stored format";
    image.format = PNG_FORMAT_RGBA;
    out.w = int(image.width);
    out.h = int(image.height);
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

TEST(Png, DecodesToTheSamePixels) {
    // A gradient, flat areas with a transparent half and noise; the stride is
    // wider than a row, as an SDL surface's may be, and its padding must not leak in.
    const int w = 37, h = 23;
    const size_t stride = size_t(w) * 4 + 12;
    std::vector<uint8_t> img(stride * h, 0xEE);
    std::mt19937 rng(3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.data() + size_t(y) * stride + size_t(x) * 4;
            if (y < 8) {
                p[0] = uint8_t(x * 7);
                p[1] = uint8_t(y * 11);
                p[2] = 200;
                p[3] = 255;
            } else if (y < 16) {
                p[0] = 10, p[1] = 20, p[2] = 30, p[3] = uint8_t(x < 18 ? 255 : 0);
            } else {
                for (int c = 0; c < 4; ++c) p[c] = uint8_t(rng());
            }
        }
    const std::string path = ::testing::TempDir() + "tq_png_test.png";
    std::remove(path.c_str());
    ASSERT_TRUE(write_png(path, w, h, img.data(), stride));
    Decoded d;
    ASSERT_TRUE(decode(path, d));
    ASSERT_EQ(d.w, w);
    ASSERT_EQ(d.h, h);
    ASSERT_EQ(d.rgba.size(), size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        ASSERT_EQ(0, std::memcmp(d.rgba.data() + size_t(y) * w * 4, img.data() + size_t(y) * stride,
                                 size_t(w) * 4))
            << "row " << y;
    std::remove(path.c_str());
}

TEST(Png, WriteFailsCleanlyOnBadInput) {
    tq::log().set_echo(false);
    tq::log().clear();
    const uint8_t px[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(write_png("/nonexistent-dir/shot.png", 1, 1, px, 4));
    EXPECT_TRUE(tq::log().contains("cannot write /nonexistent-dir/shot.png"));

    const std::string path = ::testing::TempDir() + "tq_png_never.png";
    std::remove(path.c_str());
    struct Case {
        const char* what;
        int w, h;
        const uint8_t* rgba;
        size_t stride;
    };
    for (const Case& c :
         {Case{"no width", 0, 5, px, 4}, Case{"negative height", 1, -1, px, 4},
          Case{"no pixels", 1, 1, nullptr, 4}, Case{"stride shorter than a row", 2, 1, px, 4}}) {
        tq::log().clear();
        EXPECT_FALSE(write_png(path, c.w, c.h, c.rgba, c.stride)) << c.what;
        EXPECT_TRUE(tq::log().contains("nothing to write")) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what << " left a file";
    }
}

}  // namespace
}  // namespace tq::sdl

// The tiles' colour rule and the high-contrast face.
#include "board/rules/tile_colour_rule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace tq::rules {
namespace {

// Scales each channel from 0..1 to 0..255 and rounds to nearest, so 0.5 becomes 127.5, then 128,
// printed as 80.
std::string hex(Rgb c) {
    auto byte = [](float v) { return int(std::lround(v * 255.0f)); };
    // Exactly full: the hash, six hex digits and the terminator. A channel above 1 would need a
    // third digit and snprintf would cut the text.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

TEST(TileRgb, TheFirstNumbersAsDrawn) {
    const std::pair<double, const char*> kFaces[] = {
        {2, "#79CB46"}, {4, "#44ABCA"}, {8, "#B543C9"}, {16, "#C88041"}, {32, "#3AC245"}};
    for (const auto& [number, face] : kFaces) EXPECT_EQ(hex(tile_rgb(number)), face) << number;
}

TEST(HsbToRgb, PrimariesGreyAndTheTurnsEnd) {
    EXPECT_EQ(hsb_to_rgb(0, 1, 1), (Rgb{1, 0, 0}));
    EXPECT_EQ(hsb_to_rgb(1.0f / 3, 1, 1), (Rgb{0, 1, 0}));
    EXPECT_EQ(hsb_to_rgb(2.0f / 3, 1, 1), (Rgb{0, 0, 1}));
    // Hue counts in turns, so 1 closes the circle on the same red as 0.
    EXPECT_EQ(hsb_to_rgb(1, 1, 1), (Rgb{1, 0, 0}));
    // With no saturation the hue drops out and every channel equals the brightness.
    EXPECT_EQ(hsb_to_rgb(0.4f, 0, 0.5f), (Rgb{0.5f, 0.5f, 0.5f}));
    // Past a full turn there is no hue: black.
    EXPECT_EQ(hsb_to_rgb(1.5f, 1, 1), (Rgb{0, 0, 0}));
}

TEST(HighContrast, EveryNumbersFaceReadsUnderWhiteTextInItsOwnHue) {
    const Rgb white{1, 1, 1};
    for (int k = 1; k <= 127; ++k) {
        const double number = std::ldexp(1.0, k);
        const Rgb base = tile_rgb(number), dark = tile_rgb_high_contrast(number);
        SCOPED_TRACE("2^" + std::to_string(k) + " " + hex(base) + " -> " + hex(dark));
        EXPECT_GE(contrast_ratio(white, dark), kHighContrastRatio);
        // Darkened, never lightened, and the channels keep their order.
        EXPECT_LE(dark.r, base.r + 0.5f / 255);
        // The slack is half of one 8-bit step, about 0.002.
        EXPECT_LE(dark.g, base.g + 0.5f / 255);
        EXPECT_LE(dark.b, base.b + 0.5f / 255);
        // If red is below green in the base, it must stay strictly below; a tie there would fail.
        EXPECT_EQ(base.r >= base.g, dark.r >= dark.g);
        EXPECT_EQ(base.g >= base.b, dark.g >= dark.b);
    }
}

TEST(ContrastRatio, TheEndsOfTheScale) {
    // (1 + 0.05) / (0 + 0.05) = 21; the swapped call below shows that argument order doesn't
    // matter.
    EXPECT_DOUBLE_EQ(contrast_ratio({1, 1, 1}, {0, 0, 0}), 21);
    EXPECT_DOUBLE_EQ(contrast_ratio({0, 0, 0}, {1, 1, 1}), 21);
    EXPECT_DOUBLE_EQ(contrast_ratio({0.3f, 0.6f, 0.1f}, {0.3f, 0.6f, 0.1f}), 1);
}

}  // namespace
}  // namespace tq::rules

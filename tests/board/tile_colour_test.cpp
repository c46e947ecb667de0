// Tile colours and the hue-saturation-brightness conversion.
#include "board/tile_colour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace tq {
namespace {

constexpr float kTol = 0.0015f;  // the sample channels are given to three places

void expect_rgb(Color c, float r, float g, float b, float tol = kTol) {
    EXPECT_NEAR(c.r, r, tol);
    EXPECT_NEAR(c.g, g, tol);
    EXPECT_NEAR(c.b, b, tol);
}

struct ColourCase {
    double value;
    float r, g, b;
    const char* hex;
};
void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.value << " -> " << c.hex;
}

class TileColourSamples : public ::testing::TestWithParam<ColourCase> {};

TEST_P(TileColourSamples, ChannelsAndHex) {
    const ColourCase& c = GetParam();
    const Color got = tile_colour(c.value);
    SCOPED_TRACE(testing::Message() << "value " << c.value);
    expect_rgb(got, c.r, c.g, c.b);
    EXPECT_EQ(got.a, 1.0f);
    EXPECT_EQ(colour_hex(got), c.hex);
}

INSTANTIATE_TEST_SUITE_P(Samples, TileColourSamples,
                         ::testing::Values(ColourCase{2, 0.474f, 0.796f, 0.274f, "#79CB46"},
                                           ColourCase{4, 0.268f, 0.670f, 0.792f, "#44ABCA"},
                                           ColourCase{8, 0.709f, 0.262f, 0.788f, "#B543C9"},
                                           ColourCase{16, 0.784f, 0.502f, 0.256f, "#C88041"},
                                           ColourCase{32, 0.228f, 0.760f, 0.272f, "#3AC245"},
                                           ColourCase{1024, 0.270f, 0.180f, 0.720f, "#452EB8"},
                                           ColourCase{2048, 0.756f, 0.215f, 0.332f, "#C13755"},
                                           // Saturation 1.05: the lowest channel clamps to 0.
                                           ColourCase{std::ldexp(1.0, 40), 0.312f, 0.000f, 0.480f,
                                                      "#50007A"},
                                           // Brightness 0.
                                           ColourCase{std::ldexp(1.0, 100), 0, 0, 0, "#000000"}));

// Brightness is the largest channel and saturation (max - min) / max, as long
// as nothing clamps; true for 2^k up to 2^34.
float brightness(Color c) {
    return std::max({c.r, c.g, c.b});
}
float saturation(Color c) {
    return (brightness(c) - std::min({c.r, c.g, c.b})) / brightness(c);
}

TEST(TileColour, FifthExponentsAreStrongerAndDarkerThanNeighbours) {
    for (int k = 5; k <= 30; k += 5) {
        const Color mid = tile_colour(std::ldexp(1.0, k));
        for (int n : {k - 1, k + 1}) {
            const Color side = tile_colour(std::ldexp(1.0, n));
            EXPECT_LT(brightness(mid), brightness(side) - 0.01f) << "2^" << k << " vs 2^" << n;
            EXPECT_GT(saturation(mid), saturation(side) + 0.01f) << "2^" << k << " vs 2^" << n;
        }
        // The closed forms: 0.65 + 0.01 k and 0.8 - 0.008 k.
        EXPECT_NEAR(saturation(mid), 0.65f + 0.01f * float(k), 0.002f) << "2^" << k;
        EXPECT_NEAR(brightness(mid), 0.8f - 0.008f * float(k), 0.002f) << "2^" << k;
    }
}

TEST(TileColour, OtherExponentsFollowTheGentleRamp) {
    for (int k : {1, 2, 3, 4, 6, 9, 13, 22, 34}) {
        const Color c = tile_colour(std::ldexp(1.0, k));
        EXPECT_NEAR(saturation(c), 0.65f + 0.006f * float(k), 0.002f) << "2^" << k;
        EXPECT_NEAR(brightness(c), 0.8f - 0.004f * float(k), 0.002f) << "2^" << k;
    }
}

TEST(TileColour, EveryNumberGivesAValidOpaqueColour) {
    for (int k = 1; k <= 127; ++k) {
        const Color c = tile_colour(std::ldexp(1.0, k));
        for (float ch : {c.r, c.g, c.b}) {
            EXPECT_GE(ch, 0.0f) << "2^" << k;
            EXPECT_LE(ch, 1.0f) << "2^" << k;
        }
        EXPECT_EQ(c.a, 1.0f) << "2^" << k;
    }
}

struct HsbCase {
    float h, s, b;
    float r, g, bl;
};
void PrintTo(const HsbCase& c, std::ostream* os) {
    *os << "hsb(" << c.h << ", " << c.s << ", " << c.b << ") -> rgb(" << c.r << ", " << c.g << ", "
        << c.bl << ")";
}

class HsbToColor : public ::testing::TestWithParam<HsbCase> {};

TEST_P(HsbToColor, Channels) {
    const HsbCase& c = GetParam();
    SCOPED_TRACE(testing::Message() << "h=" << c.h << " s=" << c.s << " b=" << c.b);
    const Color got = HSBColor::ToColor(HSBColor(c.h, c.s, c.b, 0.25f));
    expect_rgb(got, c.r, c.g, c.bl, 1e-5f);
    EXPECT_EQ(got.a, 0.25f);  // alpha passes through
}

INSTANTIATE_TEST_SUITE_P(
    Sectors, HsbToColor,
    ::testing::Values(
        // Full saturation and brightness through every sector, mid-sector and on boundaries.
        HsbCase{0.f, 1, 1, 1, 0, 0}, HsbCase{30.f / 360, 1, 1, 1, 0.5f, 0},
        HsbCase{60.f / 360, 1, 1, 1, 1, 0}, HsbCase{90.f / 360, 1, 1, 0.5f, 1, 0},
        HsbCase{120.f / 360, 1, 1, 0, 1, 0}, HsbCase{150.f / 360, 1, 1, 0, 1, 0.5f},
        HsbCase{180.f / 360, 1, 1, 0, 1, 1}, HsbCase{210.f / 360, 1, 1, 0, 0.5f, 1},
        HsbCase{240.f / 360, 1, 1, 0, 0, 1}, HsbCase{270.f / 360, 1, 1, 0.5f, 0, 1},
        HsbCase{300.f / 360, 1, 1, 1, 0, 1}, HsbCase{330.f / 360, 1, 1, 1, 0, 0.5f},
        HsbCase{1.f, 1, 1, 1, 0, 0},
        // Partial saturation lifts the floor to m = V (1 - S).
        HsbCase{30.f / 360, 0.5f, 0.8f, 0.8f, 0.6f, 0.4f},
        HsbCase{200.f / 360, 0.5f, 0.8f, 0.4f, 0.666667f, 0.8f},
        // No saturation: grey at the brightness, whatever the hue, even past a full turn.
        HsbCase{0.3f, 0, 0.6f, 0.6f, 0.6f, 0.6f}, HsbCase{1.5f, 0, 0.6f, 0.6f, 0.6f, 0.6f},
        // Past a full turn (with saturation): black.
        HsbCase{1.01f, 1, 1, 0, 0, 0}, HsbCase{2.f, 0.5f, 0.8f, 0, 0, 0},
        // Saturation above 1: m is negative and the lowest channel clamps to 0.
        HsbCase{0.f, 1.5f, 0.5f, 0.5f, 0, 0}, HsbCase{90.f / 360, 1.2f, 0.5f, 0.2f, 0.5f, 0},
        // Channels are clamped to 1 as well.
        HsbCase{0.f, 0, 1.5f, 1, 1, 1}, HsbCase{120.f / 360, 0.5f, 1.4f, 0.7f, 1, 0.7f}));

TEST(ColourHex, RoundsEachChannel) {
    EXPECT_EQ(colour_hex({0, 0, 0, 1}), "#000000");
    EXPECT_EQ(colour_hex({1, 1, 1, 1}), "#FFFFFF");
    EXPECT_EQ(colour_hex({0.5f, 0.2f, 0.998f, 0.3f}), "#8033FE");
}

}  // namespace
}  // namespace tq

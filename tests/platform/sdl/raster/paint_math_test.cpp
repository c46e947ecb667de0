// The painter's own rounding must agree with std::lround everywhere it is
// used: pixel edges and colour bytes decide which pixels a shape touches.
#include "platform/sdl/raster/paint_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tq::sdl {
namespace {

TEST(PaintMath, RoundsAsLroundDoes) {
    // Halves and their neighbours, either side of zero, small and large.
    for (float base = -4100; base <= 4100; base += 0.5f)
        for (float v : {std::nextafter(base, -1e9f), base, std::nextafter(base, 1e9f)})
            ASSERT_EQ(round_to_int(v), int(std::lround(v))) << v;
    // Every 1/1024 of a pixel across the window and far beyond it.
    for (int i = -4'000'000; i <= 4'000'000; ++i) {
        const float v = float(i) / 1024;
        ASSERT_EQ(round_to_int(v), int(std::lround(v))) << v;
    }
    struct Case {
        float v;
        int want;
    };
    const Case edges[] = {
        {0.49999997f, 0},      {-0.49999997f, 0},      {0.5f, 1},  {-0.5f, -1},
        {8388607.5f, 8388608}, {16777216.f, 16777216}, {-0.0f, 0}, {2e9f, 2000000000},
    };
    for (const Case& c : edges) EXPECT_EQ(round_to_int(c.v), c.want) << c.v;
}

}  // namespace
}  // namespace tq::sdl

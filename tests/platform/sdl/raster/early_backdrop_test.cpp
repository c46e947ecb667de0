// A backdrop worked out ahead of its first use is taken only for the
// background and size it was made for, and is then the very picture the
// painter would have worked out itself.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/raster/background_raster.h"
#include "platform/sdl/raster/painter_fixture.h"

namespace tq::sdl {
namespace {

using test::night_sky;
using test::three_bars;

constexpr int W = 120, H = 200;

// The night sky with bars repeated over it: its look depends on the icon too.
struct Sky {
    Background bg = night_sky();
    IconSet icons;
    Sky() {
        icons["bars"] = three_bars();
        bg.pattern = Background::Pattern{"bars", {1, 1, 1, 0.2f}, 0.25f, 0.6f, true, 15};
    }
};

TEST(EarlyBackdrop, TakenOnlyForWhatItWasMadeFor) {
    struct Case {
        const char* what;
        void (*change)(Sky&, int& w, int& h);
        bool taken;
    };
    const Case cases[] = {
        {"the same background at the same size", [](Sky&, int&, int&) {}, true},
        {"another width", [](Sky&, int& w, int&) { w += 1; }, false},
        {"another height", [](Sky&, int&, int& h) { h -= 8; }, false},
        {"another gradient", [](Sky& s, int&, int&) { s.bg.stops[0].color.r += 0.1f; }, false},
        {"another pattern icon", [](Sky& s, int&, int&) { s.icons["bars"].parts.pop_back(); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Sky made;
        EarlyBackdrop early(made.bg, made.icons, W, H);
        Sky asked;
        int w = W, h = H;
        c.change(asked, w, h);
        const auto px = early.take(asked.bg, asked.icons, w, h);
        ASSERT_EQ(px.has_value(), c.taken);
        if (px) {
            EXPECT_EQ(*px, rasterise_background(asked.bg, asked.icons, w, h));
            EXPECT_FALSE(early.take(asked.bg, asked.icons, w, h)) << "taken once";
        }
    }
}

TEST(EarlyBackdrop, ThePainterGetsTheRightPictureWhetherItMatchesOrNot) {
    const Sky sky;
    const std::vector<uint32_t> plain = rasterise_background(sky.bg, sky.icons, W, H);
    const std::vector<uint32_t> wider = rasterise_background(sky.bg, sky.icons, W + 4, H);
    ASSERT_NE(plain.size(), wider.size());

    rasterise_background_early(sky.bg, sky.icons, W, H);
    EXPECT_EQ(rasterise_background(sky.bg, sky.icons, W, H), plain);

    // Made for one size, asked for another: the one asked for.
    rasterise_background_early(sky.bg, sky.icons, W, H);
    EXPECT_EQ(rasterise_background(sky.bg, sky.icons, W + 4, H), wider);
    EXPECT_EQ(rasterise_background(sky.bg, sky.icons, W, H), plain);
}

TEST(EarlyBackdrop, WorkedOutInStepsItIsTheSamePictureOnceEveryStepIsDone) {
    const Sky sky;
    const std::vector<uint32_t> plain = rasterise_background(sky.bg, sky.icons, W, H);
    const int tall = 300;  // more than one step's rows, and not a whole number of them
    const std::vector<uint32_t> taller = rasterise_background(sky.bg, sky.icons, W, tall);

    EXPECT_FALSE(early_backdrop_step()) << "none started";
    rasterise_background_in_steps(sky.bg, sky.icons, W, tall);
    int steps = 1;
    while (early_backdrop_step()) ++steps;
    EXPECT_GT(steps, 1) << "a band at a time";
    EXPECT_EQ(rasterise_background(sky.bg, sky.icons, W, tall), taller);

    // Asked for before its last step, or for another size: worked out whole, as asked.
    rasterise_background_in_steps(sky.bg, sky.icons, W, tall);
    ASSERT_TRUE(early_backdrop_step());
    EXPECT_EQ(rasterise_background(sky.bg, sky.icons, W, tall), taller);
    EXPECT_FALSE(early_backdrop_step()) << "the unfinished one is dropped";
    rasterise_background_in_steps(sky.bg, sky.icons, W, tall);
    while (early_backdrop_step()) {
    }
    EXPECT_EQ(rasterise_background(sky.bg, sky.icons, W, H), plain);
}

TEST(EarlyBackdrop, VeryLargeScreensGetASmallerPictureOfTheSameShape) {
    const struct {
        int w, h, want_w, want_h;
    } cases[] = {
        {721, 1440, 721, 1440},
        {2400, 1350, 2400, 1350},
        {1170, 2532, 1109, 2400},
        {3840, 2160, 2400, 1350},
        {0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        const BackdropSize got = backdrop_size(c.w, c.h);
        EXPECT_EQ(got.w, c.want_w) << c.w << "x" << c.h;
        EXPECT_EQ(got.h, c.want_h) << c.w << "x" << c.h;
    }
}

}  // namespace
}  // namespace tq::sdl

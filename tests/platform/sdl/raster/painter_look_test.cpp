// The look the scene describes, drawn by the painter: the background's
// gradient, vignette, glow and pattern, switching it, the sprites' shadow
// colour, icons from the scene's own set, and the sparks' motion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/sdl/raster/painter_fixture.h"

namespace tq::sdl {
namespace {

using namespace test;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};

Background plain(Color c) {
    Background bg;
    bg.stops = {{0, c}};
    return bg;
}

TEST_F(PainterTest, WithoutABackgroundTheScreenIsBlack) {
    for (int y = 0; y < H; y += 7)
        for (int x = 0; x < W; x += 5)
            ASSERT_TRUE(near(backdrop_at(x, y), kBlack)) << x << "," << y;
}

TEST_F(PainterTest, BackgroundGradientFollowsItsStops) {
    const float quarter = 120.0f / float(H - 1);  // t at row 120
    const float s = quarter * quarter * (3 - 2 * quarter);
    struct Probe {
        int y;
        Color want;
    };
    struct Case {
        const char* what;
        std::vector<Background::Stop> stops;
        float curve;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"two stops, straight",
         {{0, kRed}, {1, kBlue}},
         0,
         {{0, kRed}, {H - 1, kBlue}, {120, {1 - quarter, 0, quarter, 1}}}},
        {"two stops, full curve: slower off the ends",
         {{0, kRed}, {1, kBlue}},
         1,
         {{0, kRed}, {H - 1, kBlue}, {120, {1 - s, 0, s, 1}}}},
        {"a middle stop is met exactly",
         {{0, kRed}, {0.5f, kGreen}, {1, kBlue}},
         0,
         {{0, kRed}, {int(std::lround(0.5f * (H - 1))), kGreen}, {H - 1, kBlue}}},
        {"before the first stop and after the last: their colours",
         {{0.3f, kRed}, {0.7f, kBlue}},
         0,
         {{0, kRed}, {100, kRed}, {H - 1, kBlue}, {380, kBlue}}},
        {"one stop: one colour", {{0.5f, kGreen}}, 0, {{0, kGreen}, {H - 1, kGreen}}},
    };
    for (const auto& c : cases) {
        Scene scene(nullptr);
        Background bg;
        bg.stops = c.stops;
        bg.curve = c.curve;
        add_background(scene, bg);
        paint(scene);
        for (const Probe& p : c.probes) {
            const SDL_Color got = at(W / 2, p.y);
            EXPECT_TRUE(near(got, p.want)) << c.what << ", row " << p.y << ": " << int(got.r) << " "
                                           << int(got.g) << " " << int(got.b);
        }
    }
}

TEST_F(PainterTest, VignetteDarkensTheSidesAndGlowLightsItsCentre) {
    {
        Scene scene(nullptr);
        Background bg = plain(kWhite);
        bg.vignette = 0.5f;
        add_background(scene, bg);
        paint(scene);
        EXPECT_TRUE(near(at(W / 2, 100), kWhite));
        EXPECT_TRUE(near(at(0, 100), {0.5f, 0.5f, 0.5f, 1}));
        EXPECT_TRUE(near(at(W - 1, 100), {0.5f, 0.5f, 0.5f, 1}));
    }
    {
        // A white glow over black, half the screen's width across, at its centre.
        Scene scene(nullptr);
        Background bg = plain(kBlack);
        bg.glow = Background::Glow{kWhite, {0.5f, 0.5f}, 0.5f, 1.0f, 1.0f};
        add_background(scene, bg);
        paint(scene);
        EXPECT_TRUE(near(at(W / 2, H / 2), kWhite));
        // Half way out: (1 - 1/2)^2 of the way to white.
        EXPECT_TRUE(near(at(W / 2 + 67, H / 2), {0.25f, 0.25f, 0.25f, 1}));
        EXPECT_TRUE(near(at(W / 2, H / 2 + 67), {0.25f, 0.25f, 0.25f, 1}));
        EXPECT_TRUE(near(at(W / 2, H / 2 + 140), kBlack));
        EXPECT_TRUE(near(at(W / 2, 10), kBlack));
    }
}

TEST_F(PainterTest, PatternDrawsItsIconInEveryCell) {
    // Cells of 54 pixels (a fifth of the width) with a square in the middle half.
    Icon square;
    IconPart box;
    box.kind = IconPart::Kind::Box;
    box.points = {{0, 0}};
    box.half = {1, 1};
    square.parts.push_back(box);
    struct Probe {
        int x, y;
        bool lit;
    };
    struct Case {
        const char* what;
        std::string icon;
        bool offset_rows;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"a grid",
         "square",
         false,
         {{27, 27, true}, {81, 27, true}, {27, 81, true}, {2, 2, false}, {54, 54, false}}},
        {"every other row shifted by half a cell",
         "square",
         true,
         {{27, 27, true}, {27, 81, false}, {0, 81, true}, {54, 81, true}, {2, 2, false}}},
        {"an icon the scene does not have: no pattern",
         "no such icon",
         false,
         {{27, 27, false}, {81, 81, false}}},
    };
    for (const auto& c : cases) {
        Scene scene(nullptr);
        scene.icons["square"] = square;
        Background bg = plain(kBlack);
        bg.pattern = Background::Pattern{c.icon, kWhite, 0.2f, 0.5f, c.offset_rows, 0};
        add_background(scene, bg);
        paint(scene);
        for (const Probe& p : c.probes)
            EXPECT_EQ(near(at(p.x, p.y), kWhite), p.lit) << c.what << " at " << p.x << "," << p.y;
        for (const Probe& p : c.probes)
            if (!p.lit) {
                EXPECT_TRUE(near(at(p.x, p.y), kBlack)) << c.what << " at " << p.x << "," << p.y;
            }
    }
}

TEST_F(PainterTest, TheLastActiveBackgroundShowsAndASwitchRepaints) {
    Scene scene(nullptr);
    // A panel in the background layer keeps a cached picture over the backdrop.
    Object& panel = add_sprite(scene, {0, 3, 0}, {2, 2}, kWhite);
    panel.sprite->layer = SortLayer::Background;
    Object& first = add_background(scene, plain(kRed));
    Object& second = add_background(scene, plain(kGreen));
    paint(scene);
    EXPECT_TRUE(near(at(20, 400), kGreen));
    EXPECT_TRUE(near(at(135, 127), kWhite));

    second.set_active(false);
    paint(scene);
    EXPECT_TRUE(near(at(20, 400), kRed));

    // A new theme is new data on the same object.
    first.background->stops = {{0, kBlue}};
    paint(scene);
    EXPECT_TRUE(near(at(20, 400), kBlue));
    EXPECT_TRUE(near(at(135, 127), kWhite));

    first.set_active(false);
    paint(scene);
    EXPECT_TRUE(near(at(20, 400), kBlack));
}

TEST_F(PainterTest, ShadowTakesTheSpritesColourAndBaseShade) {
    // A white 75-pixel key at the centre: its base shows in the few rows under
    // its bottom edge (row 277), its shadow a few rows further down.
    struct Case {
        Color shadow;
        float base_shade;
        Color base;
    };
    const std::vector<Case> cases = {
        {kRed, 0.5f, {0.5f, 0.5f, 0.5f, 1}},
        {kBlue, 1.0f, kWhite},
    };
    for (const auto& c : cases) {
        Scene scene(nullptr);
        Sprite& s = *add_sprite(scene, {}, {2, 2}, kWhite).sprite;
        s.shadow = true;
        s.shadow_color = c.shadow;
        s.base_shade = c.base_shade;
        paint(scene);
        EXPECT_TRUE(near(at(135, 280), c.base)) << "base shade " << c.base_shade;
        const SDL_Color below = at(135, 286);
        const bool red = c.shadow.r > 0;
        EXPECT_GT(red ? below.r : below.b, 30) << "base shade " << c.base_shade;
        EXPECT_LT(red ? below.b : below.r, 8) << "base shade " << c.base_shade;
        EXPECT_LT(below.g, 8);
    }
}

TEST_F(PainterTest, IconsComeFromTheScenesSetInTheirOwnColour) {
    // A 150-pixel key; its icon is 84 pixels across, 42 pixels per icon unit.
    Scene scene(nullptr);
    scene.icons["menu"] = three_bars();
    auto key = std::make_unique<Object>("key");
    key->image = Image{{0.1f, 0.1f, 0.2f, 1}, {600, 600}, 0.3f, 1, "menu", kRed};
    Image& image = *add_canvas(scene).add_child(std::move(key)).image;
    paint(scene);
    const Color panel{0.1f, 0.1f, 0.2f, 1};
    EXPECT_TRUE(near(at(115, 240), kRed));   // on the middle bar
    EXPECT_TRUE(near(at(115, 222), kRed));   // on the top bar
    EXPECT_TRUE(near(at(115, 231), panel));  // between them

    // New art under the same name is drawn, not an old mask.
    Icon upright;
    upright.parts.push_back(line_part({0, -0.6f}, {0, 0.6f}, 0.1f));
    scene.icons["menu"] = upright;
    paint(scene);
    EXPECT_TRUE(near(at(115, 240), panel));
    EXPECT_TRUE(near(at(135, 231), kRed));

    // Half the size: the bars end closer to the centre.
    scene.icons["menu"] = three_bars();
    image.icon_size = 0.28f;
    paint(scene);
    EXPECT_TRUE(near(at(130, 240), kRed));
    EXPECT_TRUE(near(at(115, 240), panel));
}

// Where the sparks' ink is: its mean row, and its farthest and nearest pixels
// from the burst.
struct Ink {
    int pixels = 0;
    double mean_y = 0;
    double reach = 0;
    double nearest = 1e9;
};

TEST_F(PainterTest, SparksMoveAsTheBurstDescribes) {
    auto ink_of = [&](ParticleBurst b) {
        Scene scene(nullptr);
        b.time = 0.3f;
        b.playing = true;
        auto o = std::make_unique<Object>("burst");
        o->particles = b;
        scene.add_root(std::move(o));
        paint(scene);
        Ink ink;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (!untouched(x, y)) {
                    ++ink.pixels;
                    ink.mean_y += y;
                    const double d = std::hypot(x - 135.0, y - 240.0);
                    ink.reach = std::max(ink.reach, d);
                    ink.nearest = std::min(ink.nearest, d);
                }
        if (ink.pixels) ink.mean_y /= ink.pixels;
        return ink;
    };
    // 2.6 units a second for 0.3 s: 29 pixels out, evenly round the burst.
    const ParticleBurst base{{1, 0.8f, 0.2f, 1}, 14, 0.55f, 2.6f, 0.16f};
    const Ink still = ink_of(base);
    ASSERT_GT(still.pixels, 14);
    EXPECT_NEAR(still.mean_y, 240, 2);
    EXPECT_NEAR(still.reach, 31, 3);

    ParticleBurst falling = base;
    falling.fall = 8;  // 0.5 * 8 * 2.6 * 0.3^2 units: 35 pixels down
    EXPECT_NEAR(ink_of(falling).mean_y, 275, 4);

    ParticleBurst dragged = base;
    dragged.drag = 1;  // 0.3 (1 - 0.3 / 1.1) s of flight: 21 pixels out
    EXPECT_NEAR(ink_of(dragged).reach, 23, 3);

    ParticleBurst haloed = base;
    haloed.halo_alpha = 0.4f;
    EXPECT_GT(ink_of(haloed).pixels, still.pixels * 2);

    // Speeds down to half: some sparks only got half as far.
    EXPECT_GT(still.nearest, 25);
    ParticleBurst spread = base;
    spread.speed_spread = 0.5f;
    const Ink s = ink_of(spread);
    EXPECT_LE(s.reach, still.reach + 1);
    EXPECT_LT(s.nearest, 22);
}

}  // namespace
}  // namespace tq::sdl

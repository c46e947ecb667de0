// The scene painter on SDL's software renderer: where things land, what is
// left out, in which order they stack; and screenshots with no display.
#include "platform/sdl/raster/painter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "platform/sdl/raster/painter_fixture.h"
#include "platform/sdl/raster/screenshot.h"

namespace tq::sdl {
namespace {

using namespace test;

TEST_F(PainterTest, BackdropIsADarkGradient) {
    Scene scene(nullptr);
    add_background(scene, night_sky());
    paint(scene);
    const SDL_Color top = at(W / 2, 2), bottom = at(W / 2, H - 3);
    EXPECT_EQ(top.a, 255);
    EXPECT_LT(top.r + top.g + top.b, 3 * 90);
    EXPECT_LT(bottom.r + bottom.g + bottom.b, 3 * 110);
    EXPECT_GT(top.b, top.r);                        // navy
    EXPECT_GT(bottom.r + bottom.b, top.r + top.b);  // lighter indigo below
}

TEST_F(PainterTest, RoundedSpriteLandsAtItsWorldPosition) {
    Scene scene(nullptr);
    // World (1, 1) is 37.5 pixels right of and above the centre; 2 x 2 units is 75 pixels.
    add_sprite(scene, {1, 1, 0}, {2, 2}, kRed, 0.3f);
    paint(scene);
    const int cx = 172, cy = 202;
    EXPECT_TRUE(near(at(cx, cy), kRed));
    EXPECT_TRUE(near(at(136, cy), kRed));  // just inside the left edge
    EXPECT_TRUE(near(at(cx, 166), kRed));  // just inside the top edge
    // The corners are rounded off: the bounding box's corner pixel is backdrop.
    EXPECT_TRUE(untouched(136, 166));
    EXPECT_TRUE(untouched(208, 238));
    EXPECT_TRUE(untouched(130, cy));
    EXPECT_TRUE(untouched(cx, 245));
    // The rounded edge is smoothed: some pixels on the curve are part red.
    int partial = 0;
    for (int y = 165; y < 180; ++y)
        for (int x = 134; x < 150; ++x) {
            const SDL_Color c = at(x, y), b = backdrop_at(x, y);
            if (c.r > b.r + 20 && c.r < 235) ++partial;
        }
    EXPECT_GT(partial, 3);
}

TEST_F(PainterTest, ScaleAndRotationFollowTheHierarchy) {
    Scene scene(nullptr);
    auto parent = std::make_unique<Object>("parent");
    parent->local_scale = {2, 2, 1};
    parent->rotation = 90;
    Object& p = scene.add_root(std::move(parent));
    auto bar = std::make_unique<Object>("bar");
    bar->sprite = Sprite{kBlue, {2, 0.2f}, 0.2f, Shape::RoundedRect, SortLayer::Default, 0, false};
    p.add_child(std::move(bar));
    paint(scene);
    // 4 x 0.4 units after scaling, standing upright after the turn.
    EXPECT_TRUE(near(at(135, 240 - 60), kBlue));
    EXPECT_TRUE(near(at(135, 240 + 60), kBlue));
    EXPECT_TRUE(untouched(135 + 60, 240));
    EXPECT_TRUE(untouched(135 - 60, 240));
}

TEST_F(PainterTest, InactiveObjectsDrawNothing) {
    Scene scene(nullptr);
    add_sprite(scene, {0, 0, 0}, {2, 2}, kRed).set_active(false);
    Object& parent = add_sprite(scene, {1, 1, 0}, {0.5f, 0.5f}, kBlue);
    auto child = std::make_unique<Object>("child");
    child->sprite = Sprite{kGreen, {1, 1}, 0.2f, Shape::Circle, SortLayer::Effects, 0, true};
    parent.add_child(std::move(child));
    parent.set_active(false);
    paint(scene);
    EXPECT_TRUE(all_untouched());
}

TEST_F(PainterTest, ClipAreaCutsTheSubtreeButNotItsNeighbours) {
    Scene scene(nullptr);
    // A board two units square at the origin, scaled by two: it clips to 4 x 4 units.
    auto board = std::make_unique<Object>("board");
    board->local_scale = {2, 2, 1};
    board->clip = Object::ClipArea{{0, 0}, {2, 2}};
    Object& b = scene.add_root(std::move(board));
    // A tile straddling the board's top edge (world y 2): only its lower half shows.
    auto tile = std::make_unique<Object>("tile");
    tile->local_position = {0, 1, 0};
    tile->sprite = Sprite{kRed, {0.5f, 0.5f}, 0, Shape::RoundedRect, SortLayer::Default, 0, true};
    b.add_child(std::move(tile));
    // The same shape outside any clip draws whole.
    add_sprite(scene, {3, 2, 0}, {1, 1}, kBlue, 0);
    paint(scene);
    const int edge = 240 - 75;  // world y 2
    EXPECT_TRUE(near(at(135, edge + 10), kRed));
    EXPECT_TRUE(untouched(135, edge - 10));
    EXPECT_EQ(changed_in(100, 0, 170, edge - 1), 0);  // nothing of the tile or its shadow above
    EXPECT_TRUE(near(at(135 + 112, edge - 10), kBlue));
    EXPECT_TRUE(near(at(135 + 112, edge + 10), kBlue));
}

TEST_F(PainterTest, WorldDrawablesStackByLayerThenOrderThenSceneOrder) {
    struct Case {
        const char* what;
        SortLayer first_layer;
        int first_order;
        SortLayer second_layer;
        int second_order;
        bool first_on_top;
    };
    const std::vector<Case> cases = {
        {"same layer and order: later wins", SortLayer::Default, 0, SortLayer::Default, 0, false},
        {"higher order wins", SortLayer::Default, 5, SortLayer::Default, 1, true},
        {"higher layer wins over order", SortLayer::TileLabel, -3, SortLayer::TileBg, 9, true},
        {"backdrop sits between tiles and labels", SortLayer::Backdrop, 0, SortLayer::TileBg, 0,
         true},
        {"labels over the backdrop", SortLayer::Backdrop, 0, SortLayer::TileLabel, 0, false},
    };
    for (const auto& c : cases) {
        Scene scene(nullptr);
        Sprite& first = *add_sprite(scene, {}, {2, 2}, kRed).sprite;
        first.layer = c.first_layer;
        first.order = c.first_order;
        Sprite& second = *add_sprite(scene, {}, {2, 2}, kBlue).sprite;
        second.layer = c.second_layer;
        second.order = c.second_order;
        paint(scene);
        EXPECT_TRUE(near(at(135, 240), c.first_on_top ? kRed : kBlue)) << c.what;
    }
}

TEST_F(PainterTest, CanvasDrawsOverTheWorldInTreeOrder) {
    Scene scene(nullptr);
    Object& canvas = add_canvas(scene);
    add_sprite(scene, {}, {3, 3}, kRed).sprite->layer = SortLayer::Effects;
    auto panel = std::make_unique<Object>("panel");
    panel->image = Image{kBlue, {200, 200}, 0.2f, 1, ""};
    Object& first = canvas.add_child(std::move(panel));
    auto over = std::make_unique<Object>("over");
    over->local_position = {100, 0, 0};
    over->image = Image{kGreen, {200, 200}, 0.2f, 1, ""};
    first.add_child(std::move(over));
    paint(scene);
    // Canvas units are a quarter pixel here: the panel is 50 pixels wide.
    EXPECT_TRUE(near(at(125, 240), kBlue));
    EXPECT_TRUE(near(at(150, 240), kGreen));  // the child is drawn after its parent
    EXPECT_TRUE(near(at(135, 275), kRed));    // world sprite outside the panels
}

TEST_F(PainterTest, ImageFillKeepsTheLeftPart) {
    struct Case {
        float fill;
        bool left, right;
    };
    for (const Case c : {Case{1, true, true}, Case{0.5f, true, false}, Case{0, false, false}}) {
        Scene scene(nullptr);
        auto bar = std::make_unique<Object>("bar");
        bar->image = Image{kGreen, {400, 200}, 0.1f, c.fill, ""};
        add_canvas(scene).add_child(std::move(bar));
        paint(scene);
        // 100 x 50 pixels around the centre.
        EXPECT_EQ(near(at(110, 240), kGreen), c.left) << "fill " << c.fill;
        EXPECT_EQ(near(at(131, 240), kGreen), c.left) << "fill " << c.fill;
        EXPECT_EQ(near(at(160, 240), kGreen), c.right) << "fill " << c.fill;
        if (!c.right) {
            EXPECT_TRUE(untouched(160, 240));
        }
    }
}

// An outlined image is only its rounded edge: a band inside the outline
// that follows the corners, nothing inside and nothing in the box's corners.
TEST_F(PainterTest, AnOutlineFollowsTheRoundedEdge) {
    struct Case {
        float corner;
        bool box_corner_drawn;
    };
    // 720 canvas units are 180 pixels about (135, 240); the band is 20 pixels.
    for (const Case c : {Case{0.5f, false}, Case{0.2f, false}, Case{0, true}}) {
        SCOPED_TRACE(c.corner);
        Scene scene(nullptr);
        auto ring = std::make_unique<Object>("ring");
        ring->image = Image{kGreen, {720, 720}, c.corner, 1, ""};
        ring->image->outline = 80;
        add_canvas(scene).add_child(std::move(ring));
        paint(scene);
        EXPECT_TRUE(untouched(135, 240)) << "the inside stays clear";
        EXPECT_TRUE(untouched(135, 175)) << "inside the band";
        EXPECT_TRUE(near(at(135, 160), kGreen)) << "on the band at the top";
        EXPECT_TRUE(near(at(215, 240), kGreen)) << "on the band at the right";
        EXPECT_EQ(!untouched(47, 152), c.box_corner_drawn) << "the box's very corner";
    }
    // A round one: on the band along the diagonal, clear just outside it.
    Scene scene(nullptr);
    auto ring = std::make_unique<Object>("ring");
    ring->image = Image{kGreen, {720, 720}, 0.5f, 1, ""};
    ring->image->outline = 80;
    add_canvas(scene).add_child(std::move(ring));
    paint(scene);
    EXPECT_TRUE(near(at(78, 183), kGreen));  // 80 pixels out along the diagonal
    EXPECT_TRUE(untouched(68, 173));         // 94 pixels out: past the edge
}

// Reduced motion's drawn transform is what is painted: a tile at rest shows
// unturned and unscaled, a sheet scaling as a fade shows full size, faded.
TEST_F(PainterTest, TheDrawnTransformIsWhatIsPainted) {
    auto paint_of = [this](Object::Drawn drawn, Vec3 scale, float turn) {
        Scene scene(nullptr);
        Object& o = add_sprite(scene, {0, 0, 0}, {2, 2}, kRed, 0);
        o.local_scale = scale;
        o.rotation = turn;
        o.drawn = drawn;
        paint(scene);
        return std::vector<uint8_t>(pixels(), pixels() + size_t(surface_->pitch) * H);
    };
    const auto at_rest = paint_of(Object::Drawn::AsIs, {1, 1, 1}, 0);
    EXPECT_EQ(paint_of(Object::Drawn::AtRest, {1.1f, 1.1f, 1}, 30), at_rest);
    EXPECT_NE(paint_of(Object::Drawn::AsIs, {1.1f, 1.1f, 1}, 30), at_rest);

    Scene scene(nullptr);
    auto sheet = std::make_unique<Object>("sheet");
    sheet->image = Image{kRed, {400, 400}, 0, 1, ""};
    sheet->local_scale = {0.5f, 0.5f, 1};
    sheet->drawn = Object::Drawn::ScaleAsFade;
    add_canvas(scene).add_child(std::move(sheet));
    paint(scene);
    // 100 pixels square about the centre, at half strength: 40 pixels out is inside.
    const SDL_Color c = at(175, 240), b = backdrop_at(175, 240);
    EXPECT_NEAR(c.r, int(b.r + (255 - b.r) * 0.5f + 0.5f), 3);
}

TEST_F(PainterTest, GroupAlphaFadesTheWholeSubtree) {
    for (float alpha : {0.0f, 0.5f, 1.0f}) {
        Scene scene(nullptr);
        auto group = std::make_unique<Object>("group");
        group->group_alpha = alpha;
        Object& g = scene.add_root(std::move(group));
        auto inner = std::make_unique<Object>("inner");
        inner->sprite =
            Sprite{kRed, {2, 2}, 0.2f, Shape::RoundedRect, SortLayer::Default, 0, false};
        g.add_child(std::move(inner));
        paint(scene);
        const SDL_Color c = at(135, 240), b = backdrop_at(135, 240);
        const int want = int(b.r + (255 - b.r) * alpha + 0.5f);
        EXPECT_NEAR(c.r, want, 3) << "alpha " << alpha;
    }
}

TEST_F(PainterTest, IconsDrawOnTheirPanel) {
    Scene plain(nullptr), icon(nullptr), unknown(nullptr);
    auto button = [](const char* name) {
        auto b = std::make_unique<Object>("button");
        b->image = Image{{0.16f, 0.18f, 0.36f, 1}, {600, 600}, 0.3f, 1, name};
        return b;
    };
    add_canvas(plain).add_child(button(""));
    icon.icons["menu"] = three_bars();
    add_canvas(icon).add_child(button("menu"));
    unknown.icons["menu"] = three_bars();
    add_canvas(unknown).add_child(button("no such glyph"));
    paint(plain);
    const std::vector<uint8_t> panel(pixels(), pixels() + backdrop_.size());
    paint(unknown);
    EXPECT_EQ(0, std::memcmp(panel.data(), pixels(), panel.size()));
    paint(icon);
    // The three bars are light on the dark button.
    int light = 0;
    for (int y = 200; y < 280; ++y)
        for (int x = 100; x < 170; ++x) light += at(x, y).r > 200 && at(x, y).g > 200;
    EXPECT_GT(light, 150);
}

TEST_F(PainterTest, SparksFlyWhileTheBurstIsAlive) {
    Scene scene(nullptr);
    auto o = std::make_unique<Object>("spark");
    o->particles = ParticleBurst{{1, 0.8f, 0.2f, 1},
                                 14,
                                 0.55f,
                                 2.6f,
                                 0.16f,
                                 0.2f,
                                 true,
                                 3,
                                 1,
                                 1.1f,
                                 0.5f,
                                 0.3f,
                                 0.6f,
                                 0.45f,
                                 0.4f};
    Object& spark = scene.add_root(std::move(o));
    paint(scene);
    EXPECT_GT(changed_in(95, 200, 175, 280), 30);
    // Flying out both ways, and nowhere far from the burst.
    EXPECT_GT(changed_in(95, 200, 130, 280), 5);
    EXPECT_GT(changed_in(140, 200, 175, 280), 5);
    EXPECT_EQ(changed_in(0, 0, W, 190), 0);
    spark.particles->time = 0.6f;  // past its life
    paint(scene);
    EXPECT_TRUE(all_untouched());
    spark.particles->time = 0.2f;
    spark.particles->playing = false;
    paint(scene);
    EXPECT_TRUE(all_untouched());
}

// On the canvas a burst flies in canvas units about its UI position, and the
// canvas group's alpha takes it out with the rest of its panel.
TEST_F(PainterTest, SparksOnTheCanvasFlyInCanvasUnits) {
    Scene scene(nullptr);
    auto canvas = std::make_unique<Object>("canvas");
    canvas->canvas_root = true;
    Object& root = scene.add_root(std::move(canvas));
    Object& shell = root.add_child(std::make_unique<Object>("shell"));
    // Canvas (0, 400) is pixel (135, 140) at a quarter pixel per canvas unit.
    shell.local_position = {0, 400, 0};
    ParticleBurst b;
    b.start_color = {1, 0.8f, 0.2f, 1};
    b.count = 16;
    b.lifetime = 1;
    b.speed = 400;  // 0.3 s out: 120 canvas units, 30 pixels
    b.size = 40;
    b.time = 0.3f;
    b.playing = true;
    shell.particles = b;
    paint(scene);
    EXPECT_GT(changed_in(100, 105, 170, 175), 40);
    EXPECT_EQ(changed_in(123, 128, 147, 152), 0) << "the sparks have left the centre";
    EXPECT_EQ(changed_in(0, 0, W, 95), 0);
    EXPECT_EQ(changed_in(0, 185, W, H), 0);
    root.group_alpha = 0.0f;
    paint(scene);
    EXPECT_TRUE(all_untouched());
}

TEST_F(PainterTest, TextIsCentredAndAligned) {
    if (!fonts_) GTEST_SKIP() << "no font on this machine";
    struct Case {
        TextAlign align;
        int ink_min_x, ink_max_x;  // where the ink may be, around the pivot at x 135
    };
    const std::vector<Case> cases = {
        {TextAlign::Center, 135 - 40, 135 + 40},
        {TextAlign::Left, 133, 135 + 80},
        {TextAlign::Right, 135 - 80, 137},
    };
    for (const auto& c : cases) {
        Scene scene(nullptr);
        auto o = std::make_unique<Object>("label");
        o->text = Text{"88", {1, 1, 1, 1}, 1.0f, c.align, 0, true, SortLayer::TileLabel, 0};
        scene.add_root(std::move(o));
        paint(scene);
        int min_x = W, max_x = -1, min_y = H, max_y = -1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (at(x, y).r > 128 && !untouched(x, y)) {
                    min_x = std::min(min_x, x), max_x = std::max(max_x, x);
                    min_y = std::min(min_y, y), max_y = std::max(max_y, y);
                }
        ASSERT_GE(max_x, 0) << "no ink";
        EXPECT_GE(min_x, c.ink_min_x);
        EXPECT_LE(max_x, c.ink_max_x);
        // The cap height is one unit, 37.5 pixels, centred on the pivot.
        EXPECT_NEAR(max_y - min_y + 1, 37.5, 3);
        EXPECT_NEAR((min_y + max_y) / 2.0, 240, 2);
        if (c.align == TextAlign::Center) {
            EXPECT_NEAR((min_x + max_x) / 2.0, 135, 2);
        }
    }
}

TEST_F(PainterTest, LongTextShrinksToItsWidth) {
    if (!fonts_) GTEST_SKIP() << "no font on this machine";
    Scene scene(nullptr);
    auto o = std::make_unique<Object>("label");
    o->text =
        Text{"524288", {1, 1, 1, 1}, 1.0f, TextAlign::Center, 2.0f, true, SortLayer::TileLabel, 0};
    scene.add_root(std::move(o));
    paint(scene);
    int min_x = W, max_x = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (at(x, y).r > 128 && !untouched(x, y))
                min_x = std::min(min_x, x), max_x = std::max(max_x, x);
    ASSERT_GE(max_x, 0);
    EXPECT_LE(max_x - min_x + 1, 75 + 1);  // 2 units
    EXPECT_GT(max_x - min_x + 1, 60);
}

TEST_F(PainterTest, WithoutAFontShapesStillDraw) {
    Painter bare(renderer_, std::nullopt);
    EXPECT_FALSE(bare.ok());
    EXPECT_NE(bare.error().find("fonts-dejavu-core"), std::string::npos);
    Scene scene(nullptr);
    add_sprite(scene, {}, {2, 2}, kRed);
    auto o = std::make_unique<Object>("label");
    o->text = Text{"2", {1, 1, 1, 1}, 1.0f, TextAlign::Center, 0, true, SortLayer::TileLabel, 0};
    scene.add_root(std::move(o));
    bare.paint(&scene, camera_, W, H);
    SDL_RenderFlush(renderer_);
    EXPECT_TRUE(near(at(135, 240), kRed));
}

TEST(Fonts, EnvironmentChoiceAndFallback) {
    tq::log().set_echo(false);
    const auto system = find_fonts(nullptr);
    if (!system) GTEST_SKIP() << "no font on this machine";
    setenv("TUMBLEQUIN_FONT", system->regular.c_str(), 1);
    auto chosen = find_fonts(nullptr);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->bold, system->regular);
    tq::log().clear();
    setenv("TUMBLEQUIN_FONT", "/nowhere/font.ttf", 1);
    auto fallback = find_fonts(nullptr);
    unsetenv("TUMBLEQUIN_FONT");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->bold, system->bold);
    EXPECT_TRUE(tq::log().contains("/nowhere/font.ttf"));
}

TEST(Screenshot, WritesTheCameraSizedPngWithoutADisplay) {
    tq::log().set_echo(false);
    if (!find_fonts(nullptr)) GTEST_SKIP() << "no font on this machine";
    MemoryStore store;
    SilentAudio audio;
    Engine engine(store, audio);
    engine.camera().screen_w = 90;
    engine.camera().screen_h = 160;
    engine.register_scene("one", [](Scene& s) {
        auto o = std::make_unique<Object>("tile");
        o->sprite = Sprite{kRed, {3, 3}, 0.2f, Shape::RoundedRect, SortLayer::TileBg, 0, true};
        auto label = std::make_unique<Object>("text");
        label->text =
            Text{"2", {1, 1, 1, 1}, 1.0f, TextAlign::Center, 0, true, SortLayer::TileLabel, 0};
        o->add_child(std::move(label));
        s.add_root(std::move(o));
    });
    engine.load_scene("one");
    const std::string path = ::testing::TempDir() + "tq_shot_test.png";
    std::remove(path.c_str());
    ASSERT_TRUE(write_screenshot(engine, path));
    std::ifstream f(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                                     std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(0, std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8));
    auto be32 = [&](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
               uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    EXPECT_EQ(be32(16), 90u);
    EXPECT_EQ(be32(20), 160u);
    std::remove(path.c_str());

    // A failure is one line: in the log, or in the caller's own line when it asks for
    // the reason, and then not in the log as well.
    tq::log().clear();
    EXPECT_FALSE(write_screenshot(engine, "/nonexistent-dir/x\x1b.png"));
    ASSERT_EQ(tq::log().lines().size(), 1u);
    EXPECT_EQ(tq::log().lines()[0],
              "screenshot: cannot write /nonexistent-dir/x\\x1b.png (No such file or directory)");
    tq::log().clear();
    std::string why;
    EXPECT_FALSE(write_screenshot(engine, "/nonexistent-dir/x.png", &why));
    EXPECT_EQ(why, "No such file or directory");
    engine.camera().screen_w = 0;
    EXPECT_FALSE(write_screenshot(engine, path, &why));
    EXPECT_EQ(why, "the camera has no usable screen size");
    EXPECT_TRUE(tq::log().lines().empty()) << tq::log().lines()[0];
    EXPECT_FALSE(write_screenshot(engine, path));
    EXPECT_EQ(tq::log().lines().size(), 1u);
}

}  // namespace
}  // namespace tq::sdl

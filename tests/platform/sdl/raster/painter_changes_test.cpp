// Painting only what changed: after every kind of change a frame painted
// over the previous one must equal, byte for byte, a frame painted whole on
// a fresh surface; and small changes must repaint only a small area.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/scene.h"
#include "platform/sdl/raster/painter.h"
#include "platform/sdl/raster/painter_board.h"

namespace tq::sdl {
namespace {

using test::Board;

constexpr int W = 270, H = 480;

// Painted through SDL's copies alone, or with small shapes blended straight
// into the pixels, as the window does.
struct Surface {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<Painter> painter = std::make_unique<Painter>(renderer, find_fonts(nullptr));
    explicit Surface(bool direct = true) {
        if (direct) painter->blend_into(surface);
    }
    ~Surface() {
        painter.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    std::vector<uint32_t> pixels() {
        SDL_RenderFlush(renderer);
        std::vector<uint32_t> out(size_t(W) * H);
        for (int y = 0; y < H; ++y)
            std::memcpy(&out[size_t(y) * W],
                        static_cast<const char*>(surface->pixels) + y * surface->pitch, W * 4);
        return out;
    }
};

// The pixels a whole paint of the scene makes on a fresh surface.
std::vector<uint32_t> whole_paint(const Scene& scene, const Camera& camera, bool direct) {
    Surface fresh(direct);
    fresh.painter->paint(&scene, camera, W, H);
    return fresh.pixels();
}

// How many pixels two pictures of the window differ in.
long differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    long n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST(PainterChanges, EveryKindOfChangePaintsExactlyWhatAWholePaintWould) {
    struct Step {
        const char* what;
        std::function<void(Board&)> change;
        bool small;  // touches only a small part of the screen
    };
    const std::vector<Step> steps = {
        {"nothing", [](Board&) {}, true},
        {"a tile moves", [](Board& b) { b.tiles[0]->local_position.x += 0.13f; }, true},
        {"a tile turns", [](Board& b) { b.tiles[1]->rotation = 7; }, true},
        {"a label changes", [](Board& b) { b.labels[2]->text->value = "1K"; }, true},
        {"a tile changes colour",
         [](Board& b) {
             b.tiles[3]->sprite->color = {0.1f, 0.5f, 0.9f, 1};
         },
         true},
        {"a tile grows",
         [](Board& b) {
             b.tiles[0]->local_scale = {1.2f, 1.2f, 1};
         },
         true},
        {"a tile slides out of the clip area",
         [](Board& b) { b.tiles[1]->local_position.y = 2.2f; }, true},
        {"the copy flies over a tile",
         [](Board& b) {
             b.flyer->local_position = {-0.6f, 1.2f, 0};
         },
         true},
        {"a tile rises above the copy",
         [](Board& b) {
             b.tiles[0]->sprite->layer = SortLayer::Effects;
             b.tiles[0]->sprite->order = 1;
         },
         true},
        {"the copy goes below the tiles",
         [](Board& b) { b.flyer->sprite->layer = SortLayer::Background; }, false},
        {"the copy comes back on top",
         [](Board& b) { b.flyer->sprite->layer = SortLayer::Effects; }, false},
        {"a tile goes away", [](Board& b) { b.tiles[2]->set_active(false); }, true},
        {"it comes back", [](Board& b) { b.tiles[2]->set_active(true); }, true},
        {"sparks fly on", [](Board& b) { b.burst->particles->time = 0.25f; }, true},
        {"sparks are done", [](Board& b) { b.burst->particles->time = 1; }, true},
        {"sparks fly on in the clip area's corner",
         [](Board& b) { b.clipped_burst->particles->time = 0.2f; }, true},
        {"and fade there", [](Board& b) { b.clipped_burst->particles->time = 0.45f; }, true},
        {"the score changes", [](Board& b) { b.score->text->value = "4096"; }, true},
        {"the panel fades", [](Board& b) { b.panel->image->color.a = 0.4f; }, true},
        {"two tiles swap places",
         [](Board& b) { std::swap(b.tiles[0]->local_position, b.tiles[3]->local_position); }, true},
        {"the background changes",
         [](Board& b) {
             b.back->background->stops[0].color = {0.4f, 0.1f, 0.1f, 1};
         },
         false},
    };
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "blended straight into the pixels" : "through SDL's copies");
        Board board;
        Surface kept(direct);  // painted over, frame after frame, as a window is
        const auto& first = kept.painter->paint_changes(&board.scene, board.camera, W, H);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0].w * first[0].h, W * H) << "the first frame is painted whole";
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.change(board);
            const std::vector<SDL_Rect> painted =
                kept.painter->paint_changes(&board.scene, board.camera, W, H);
            ASSERT_EQ(kept.pixels(), whole_paint(board.scene, board.camera, direct));
            long area = 0;
            for (const SDL_Rect& r : painted) area += long(r.w) * r.h;
            if (std::string(step.what) == "nothing") {
                EXPECT_EQ(area, 0);
            }
            if (step.small) {
                EXPECT_LT(area, W * H / 4);
            }
        }
    }
}

// A small mark moving across one drawable of every kind, so that the
// damaged area crosses its edge: the drawable is cut at the area's edge,
// the area stays small, and the pixels are those of a whole paint. Where
// SDL's copies are used alone (no pixels at hand) areas grow instead, and
// still paint the same pixels.
TEST(PainterChanges, EveryKindOfDrawCutAtADamagedAreaPaintsWhatAWholePaintWould) {
    auto sprite = [](Color c, Vec2 size, float corner, Shape shape, SortLayer layer, bool shadow) {
        return Sprite{c, size, corner, shape, layer, 0, shadow};
    };
    auto add = [](Object& parent, const char* name, Vec3 at) -> Object& {
        auto o = std::make_unique<Object>(name);
        o->local_position = at;
        return parent.add_child(std::move(o));
    };
    auto canvas = [](Board& b) -> Object& { return *b.scene.find("canvas"); };
    struct Kind {
        const char* what;
        // Adds the drawable (if the board has none of its kind) and says where
        // its edge is, in world units.
        std::function<Vec2(Board&)> make;
    };
    const std::vector<Kind> kinds = {
        {"a tile on its shadow and darker base",
         [](Board& b) {
             const Vec3 p = b.tiles[0]->local_position;
             return Vec2{p.x + 0.4f, p.y - 0.42f};
         }},
        {"a turned tile",
         [](Board& b) {
             b.tiles[1]->rotation = 23;
             const Vec3 p = b.tiles[1]->local_position;
             return Vec2{p.x + 0.45f, p.y};
         }},
        {"a number on a tile, blended from its coverage",
         [](Board& b) {
             const Vec3 p = b.tiles[2]->local_position;
             return Vec2{p.x + 0.06f, p.y + 0.08f};
         }},
        {"a turned number",
         [](Board& b) {
             b.tiles[3]->rotation = -31;
             const Vec3 p = b.tiles[3]->local_position;
             return Vec2{p.x + 0.05f, p.y + 0.1f};
         }},
        {"a large number, stretched from the nearest size kept",
         [&](Board& b) {
             Object& big = add(canvas(b), "big", {0, -330, 0});
             big.text = Text{"88", {1, 0.9f, 0.3f, 0.9f}, 430, TextAlign::Center, 0,
                             true, SortLayer::Default,    0};
             return Vec2{0.3f, -2.2f};
         }},
        {"a large soft disc, its masks stretched by SDL",
         [&](Board& b) {
             Object& disc = add(*b.scene.roots().front(), "disc", {0.9f, -0.4f, 0});
             disc.sprite = sprite({0.3f, 0.9f, 0.6f, 0.8f}, {4.6f, 4.6f}, 0.5f, Shape::Circle,
                                  SortLayer::Effects, true);
             return Vec2{0.9f + 1.6f, -0.4f + 1.6f};
         }},
        {"sparks",
         [](Board& b) {
             b.burst->particles->time = 0.2f;
             return Vec2{-1.0f + 0.35f, -2.5f + 0.2f};
         }},
        {"sparks cut by the clip area's edge",
         [](Board& b) {
             b.clipped_burst->particles->time = 0.2f;
             return Vec2{1.55f, 2.05f};
         }},
        {"the dimming over the whole board, with a tile raised above it",
         [&](Board& b) {
             Object& dim = add(*b.scene.roots().front(), "dim", {0, 0, 0});
             dim.sprite = sprite({0, 0, 0, 0.62f}, {7.4f, 13}, 0, Shape::RoundedRect,
                                 SortLayer::Effects, false);
             b.tiles[0]->sprite->layer = SortLayer::Effects;
             b.tiles[0]->sprite->order = 2;
             const Vec3 p = b.tiles[0]->local_position;
             return Vec2{p.x - 0.4f, p.y + 0.1f};
         }},
        {"a panel on the canvas",
         [](Board&) {
             return Vec2{600.0f / 2 / 150, 760.0f / 150 - 0.55f};
         }},
        {"a bar filled in part",
         [&](Board& b) {
             Object& bar = add(canvas(b), "bar", {-100, 300, 0});
             bar.image = Image{{0.9f, 0.5f, 0.1f, 1}, {500, 90}, 0.5f, 0.55f, ""};
             return Vec2{(-100 - 250 + 500 * 0.55f) / 150, 300.0f / 150};
         }},
        {"an icon",
         [&](Board& b) {
             Icon cross;
             for (const float y : {0.7f, -0.7f}) {
                 IconPart stroke;
                 stroke.points = {{-0.7f, -y}, {0.7f, y}};
                 stroke.round = 0.2f;
                 cross.parts.push_back(stroke);
             }
             b.scene.icons["cross"] = cross;
             Object& button = add(canvas(b), "button", {250, -650, 0});
             button.image = Image{{0.2f, 0.3f, 0.8f, 1}, {170, 170}, 0.3f, 1, "cross"};
             button.image->icon_size = 0.9f;
             return Vec2{250.0f / 150 + 0.25f, -650.0f / 150 + 0.3f};
         }},
    };
    // The mark's steps about the edge, in world units.
    const Vec2 steps[] = {{-0.12f, -0.1f}, {0, 0}, {0.1f, 0.07f}, {0.2f, -0.04f}};
    for (const bool direct : {false, true})
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(testing::Message()
                         << kind.what << (direct ? ", blended into the pixels" : ", through SDL"));
            Board board;
            const Vec2 edge = kind.make(board);
            Object& mark = add(*board.scene.roots().front(), "mark", {edge.x, edge.y, 0});
            mark.sprite = sprite({1, 1, 1, 0.55f}, {0.14f, 0.14f}, 0.3f, Shape::RoundedRect,
                                 SortLayer::Effects, false);
            mark.sprite->order = 9;
            Surface kept(direct);
            kept.painter->paint_changes(&board.scene, board.camera, W, H);
            for (const Vec2& step : steps) {
                mark.local_position = {edge.x + step.x, edge.y + step.y, 0};
                const std::vector<SDL_Rect> painted =
                    kept.painter->paint_changes(&board.scene, board.camera, W, H);
                const long differ =
                    differing(kept.pixels(), whole_paint(board.scene, board.camera, direct));
                EXPECT_EQ(differ, 0) << "pixels differ with the mark at step " << step.x;
                if (differ) break;
                long area = 0;
                for (const SDL_Rect& r : painted) area += long(r.w) * r.h;
                EXPECT_GT(area, 0);
                // The mark's old and new place, not the whole of what it crosses.
                if (direct) {
                    EXPECT_LT(area, 800) << "mark at step " << step.x;
                }
            }
        }
}

// A panel's shade over the whole window, fading in and out over a board
// with a dialog on it, and a second one beneath it as a panel over a panel
// has: what lies beneath a shade is kept between frames while it stays as it
// was, and every frame must still equal a whole paint, also when something
// beneath changes under a still or a fading shade.
TEST(PainterChanges, AShadeOverEverythingPaintsWhatAWholePaintWould) {
    struct Step {
        const char* what;
        std::function<void(Board&, Object& shade, Object& dialog, Object& lower)> change;
    };
    auto darken = [](float a) {
        return [a](Board&, Object& shade, Object&, Object&) { shade.image->color.a = a; };
    };
    const std::vector<Step> steps = {
        {"the shade comes",
         [](Board&, Object& shade, Object&, Object&) { shade.set_active(true); }},
        {"it darkens", darken(0.25f)},
        {"and darkens", darken(0.4f)},
        {"the dialog grows",
         [](Board&, Object&, Object& dialog, Object&) {
             dialog.local_scale = {0.8f, 0.8f, 1};
         }},
        {"a tile beneath moves as it darkens",
         [](Board& b, Object& shade, Object&, Object&) {
             b.tiles[0]->local_position.x += 0.2f;
             shade.image->color.a = 0.5f;
         }},
        {"the dialog grows on",
         [](Board&, Object&, Object& d, Object&) {
             d.local_scale = {1, 1, 1};
         }},
        {"a tile beneath turns under the still shade",
         [](Board& b, Object&, Object&, Object&) { b.tiles[1]->rotation = 11; }},
        {"and its number changes",
         [](Board& b, Object&, Object&, Object&) { b.labels[1]->text->value = "64"; }},
        {"the score beneath it changes",
         [](Board& b, Object&, Object&, Object&) { b.score->text->value = "4096"; }},
        {"the shade lightens", darken(0.3f)},
        {"the background changes beneath it",
         [](Board& b, Object&, Object&, Object&) {
             b.back->background->stops[0].color = {0.4f, 0.1f, 0.1f, 1};
         }},
        {"and lightens", darken(0.15f)},
        {"the shade shrinks to the window's size, with round corners",
         [](Board&, Object& shade, Object&, Object&) {
             shade.image->size = {1080, 1920};
             shade.image->corner = 0.1f;
         }},
        {"and darkens there", darken(0.3f)},
        {"the dialog slides near its left edge, between the corners",
         [](Board&, Object&, Object& dialog, Object&) {
             dialog.local_position = {-100, -520, 0};
         }},
        {"and grows back",
         [](Board&, Object& shade, Object&, Object&) {
             shade.image->size = {6000, 6000};
             shade.image->corner = 0;
         }},
        {"a second shade comes beneath it",
         [](Board&, Object&, Object&, Object& lower) { lower.set_active(true); }},
        {"the one beneath darkens",
         [](Board&, Object&, Object&, Object& lower) { lower.image->color.a = 0.35f; }},
        {"both fade",
         [](Board&, Object& shade, Object&, Object& lower) {
             lower.image->color.a = 0.2f;
             shade.image->color.a = 0.1f;
         }},
        {"a tile beneath both moves",
         [](Board& b, Object&, Object&, Object&) { b.tiles[3]->local_position.x -= 0.15f; }},
        {"the one on top darkens", darken(0.45f)},
        {"the one beneath goes",
         [](Board&, Object&, Object&, Object& lower) { lower.set_active(false); }},
        {"the shade goes",
         [](Board&, Object& shade, Object&, Object&) { shade.set_active(false); }},
        {"a tile moves with no shade",
         [](Board& b, Object&, Object&, Object&) { b.tiles[2]->local_position.y += 0.1f; }},
    };
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "blended straight into the pixels" : "through SDL's copies");
        Board board;
        Object& canvas = *board.scene.find("canvas");
        Object& lower = canvas.add_child(std::make_unique<Object>("lower shade"));
        lower.image = Image{{0.1f, 0, 0.2f, 0.5f}, {6000, 6000}, 0, 1, ""};
        lower.set_active(false);
        Object& shade = canvas.add_child(std::make_unique<Object>("shade"));
        shade.image = Image{{0, 0, 0, 0.1f}, {6000, 6000}, 0, 1, ""};
        shade.set_active(false);
        Object& dialog = shade.add_child(std::make_unique<Object>("dialog"));
        dialog.local_position = {0, -520, 0};  // below the tiles, so they show
        dialog.local_scale = {0.5f, 0.5f, 1};
        dialog.image = Image{{0.9f, 0.9f, 0.95f, 1}, {700, 500}, 0.2f, 1, ""};
        Object& words = dialog.add_child(std::make_unique<Object>("words"));
        words.text = Text{"Sure?", {0.1f, 0.1f, 0.1f, 1}, 70, TextAlign::Center, 0,
                          true,    SortLayer::Default,    0};
        Surface kept(direct);
        kept.painter->paint_changes(&board.scene, board.camera, W, H);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.change(board, shade, dialog, lower);
            kept.painter->paint_changes(&board.scene, board.camera, W, H);
            const long differ =
                differing(kept.pixels(), whole_paint(board.scene, board.camera, direct));
            EXPECT_EQ(differ, 0);
        }
    }
}

// The backdrop and the background layer are kept in one picture between
// frames (on this renderer as packed pixels); whatever it is kept in, the
// screen must look as it would with the board's underlay drawn straight
// over the backdrop, every frame, in every corner.
TEST(PainterChanges, TheKeptBackgroundLooksAsIfDrawnStraight) {
    Board cached, straight;
    Object* under = straight.scene.find("under");
    ASSERT_NE(under, nullptr);
    // The lowest of the other layers, below everything in it: drawn right
    // after the backdrop, as the background layer is.
    under->sprite->layer = SortLayer::Default;
    under->sprite->order = -1000;
    Surface a, b;
    a.painter->paint_changes(&cached.scene, cached.camera, W, H);
    b.painter->paint_changes(&straight.scene, straight.camera, W, H);
    ASSERT_EQ(a.pixels(), b.pixels());
    // Small repaints at odd places and widths: the edges and corners of the
    // screen and of the kept picture.
    const Vec3 places[] = {{-2.05f, 3.2f, 0},
                           {2.11f, -3.3f, 0},
                           {0.03f, 0.01f, 0},
                           {-2.3f, -3.55f, 0},
                           {2.3f, 3.55f, 0}};
    for (const Vec3& at : places)
        for (Board* board : {&cached, &straight}) {
            board->flyer->local_position = at;
            board->flyer->local_scale = {0.02f + 0.05f * std::fabs(at.x), 0.3f, 1};
        }
    for (const Vec3& at : places) {
        SCOPED_TRACE(testing::Message() << "flyer at " << at.x << ", " << at.y);
        for (Board* board : {&cached, &straight}) board->flyer->local_position = at;
        a.painter->paint_changes(&cached.scene, cached.camera, W, H);
        b.painter->paint_changes(&straight.scene, straight.camera, W, H);
        ASSERT_EQ(a.pixels(), b.pixels());
    }
}

// Six columns of eight shadowed tiles with their numbers, a little apart,
// on a board over a backdrop, a panel above: as the armed hammer wobbles it.
struct WobblingBoard {
    Scene scene{nullptr};
    Camera camera;
    std::vector<Object*> tiles;
    WobblingBoard() {
        camera.screen_w = float(W);
        camera.screen_h = float(H);
        camera.ortho_size = 6.4f;
        auto bg = std::make_unique<Object>("backdrop");
        bg->background = Background{};
        bg->background->stops = {{0, {0.1f, 0.1f, 0.3f, 1}}, {1, {0.3f, 0.1f, 0.4f, 1}}};
        scene.add_root(std::move(bg));
        auto under = std::make_unique<Object>("under");
        under->sprite = Sprite{{0.2f, 0.2f, 0.5f, 0.9f},
                               {5.0f, 6.6f},
                               0.05f,
                               Shape::RoundedRect,
                               SortLayer::Background,
                               0,
                               false};
        scene.add_root(std::move(under));
        auto canvas = std::make_unique<Object>("canvas");
        canvas->canvas_root = true;
        Object& c = scene.add_root(std::move(canvas));
        auto p = std::make_unique<Object>("score panel");
        p->local_position = {0, 820, 0};
        p->image = Image{{0.1f, 0.1f, 0.2f, 0.8f}, {600, 160}, 0.25f, 1, ""};
        c.add_child(std::move(p));
        for (int i = 0; i < 48; ++i) {
            auto t = std::make_unique<Object>("tile");
            t->local_position = {-2.1f + 0.85f * float(i % 6), 2.8f - 0.85f * float(i / 6), 0};
            t->sprite = Sprite{{0.9f, 0.2f + 0.015f * float(i), 0.3f, 1},
                               {0.4f, 0.4f},
                               0.2f,
                               Shape::RoundedRect,
                               SortLayer::TileBg,
                               0,
                               true};
            Object& tile = scene.add_root(std::move(t));
            auto l = std::make_unique<Object>("label");
            l->text = Text{std::to_string(2 << (i % 7)),
                           {1, 1, 1, 1},
                           0.2f,
                           TextAlign::Center,
                           0.36f,
                           true,
                           SortLayer::TileLabel,
                           1};
            tile.add_child(std::move(l));
            tiles.push_back(&tile);
        }
    }
    void turn(int frame, float extra = 0) {
        // Each tile's own turns, out of step with the others, a cycle of six.
        const float swing[] = {0, 4.6f, -3.2f, 7.9f, -6.4f, 2.1f};
        for (size_t i = 0; i < tiles.size(); ++i)
            tiles[i]->rotation = swing[(size_t(frame) + i) % 6] + extra;
    }
};

// Every tile turning every frame: the tiles are painted, not the whole
// window, with a whole paint's pixels, also once every turn has been drawn
// before; and a turn that crosses no whole degree paints nothing.
TEST(PainterChanges, AWobblingBoardRepaintsItsTilesAloneAndOnlyAtWholeDegrees) {
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "blended straight into the pixels" : "through SDL's copies");
        WobblingBoard board;
        Surface kept(direct);
        kept.painter->paint_changes(&board.scene, board.camera, W, H);
        for (int frame = 1; frame <= 12; ++frame) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            board.turn(frame);
            const std::vector<SDL_Rect> painted =
                kept.painter->paint_changes(&board.scene, board.camera, W, H);
            ASSERT_EQ(kept.pixels(), whole_paint(board.scene, board.camera, direct));
            if (!direct) continue;  // there areas grow to whole items
            long area = 0;
            for (const SDL_Rect& r : painted) area += long(r.w) * r.h;
            EXPECT_GT(area, 0);
            EXPECT_LT(area, W * H / 2) << "the tiles' area, not the whole window";
            for (const SDL_Rect& r : painted) EXPECT_GT(r.y, 60) << "the score panel left alone";
        }
        board.turn(12, 0.3f);  // 4.6 -> 4.9, -3.2 -> -2.9, ...: the same whole degrees
        EXPECT_TRUE(kept.painter->paint_changes(&board.scene, board.camera, W, H).empty());
        EXPECT_EQ(kept.pixels(), whole_paint(board.scene, board.camera, direct));
    }
}

TEST(PainterChanges, InvalidateAndANewSizePaintEverything) {
    Board board;
    Surface kept;
    kept.painter->paint_changes(&board.scene, board.camera, W, H);
    EXPECT_TRUE(kept.painter->paint_changes(&board.scene, board.camera, W, H).empty());
    kept.painter->invalidate();
    const auto& again = kept.painter->paint_changes(&board.scene, board.camera, W, H);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].w * again[0].h, W * H);
    // A whole paint() in between leaves nothing to trust either.
    kept.painter->paint(&board.scene, board.camera, W, H);
    const auto& after = kept.painter->paint_changes(&board.scene, board.camera, W, H);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].w * after[0].h, W * H);
}

// A first paint split in steps (the backdrop, then what rests on it, then
// the rest) paints what one whole paint would, and still does when the
// scene or the size changed between the steps and the paint.
TEST(PainterChanges, APaintPreparedAheadPaintsWhatAWholePaintWould) {
    struct Case {
        const char* what;
        bool backdrop_first;
        std::function<void(Board&)> between;  // after the steps, before the paint
        int prepared_w;                       // the size the steps were made for
    };
    const std::vector<Case> cases = {
        {"both steps, nothing changes", true, [](Board&) {}, W},
        {"what rests on the backdrop alone", false, [](Board&) {}, W},
        {"a tile moves", true, [](Board& b) { b.tiles[0]->local_position.x += 0.3f; }, W},
        {"what rests on the backdrop changes colour", true,
         [](Board& b) {
             b.scene.find("under")->sprite->color = {0.7f, 0.2f, 0.2f, 1};
         },
         W},
        {"the background changes", true,
         [](Board& b) {
             b.back->background->stops[0].color = {0.4f, 0.1f, 0.1f, 1};
         },
         W},
        {"made for another size", true, [](Board&) {}, W / 2},
    };
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "blended straight into the pixels" : "through SDL's copies");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Board board;
            Surface stepped(direct);
            if (c.backdrop_first) stepped.painter->prepare_backdrop(&board.scene, c.prepared_w, H);
            stepped.painter->prepare(&board.scene, board.camera, c.prepared_w, H);
            c.between(board);
            const auto& painted = stepped.painter->paint_changes(&board.scene, board.camera, W, H);
            ASSERT_EQ(painted.size(), 1u);
            EXPECT_EQ(painted[0].w * painted[0].h, W * H) << "the first frame is painted whole";
            Surface whole(direct);
            whole.painter->paint(&board.scene, board.camera, W, H);
            EXPECT_EQ(stepped.pixels(), whole.pixels());
        }
    }
    // No scene (or no size) to prepare for: nothing is made, nothing breaks.
    Surface empty;
    empty.painter->prepare_backdrop(nullptr, W, H);
    empty.painter->prepare(nullptr, Camera{}, W, H);
    Board board;
    empty.painter->prepare(&board.scene, board.camera, 0, H);
}

}  // namespace
}  // namespace tq::sdl

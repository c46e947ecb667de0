// A small board for the painter's tests, as a scene: a backdrop, a clip
// area holding shadowed tiles with numbers and sparks in its corner, a
// flying copy above them, a burst, and a canvas with a panel and a score.
#pragma once

#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/scene.h"

namespace tq::sdl::test {

// Builds a whole scene in its constructor and keeps raw pointers to the parts a test will want to
// change before painting again. The scene owns the objects: each is filled in through a
// unique_ptr, moved into its parent, and from then on reached by the reference that add_root or
// add_child returns. The pointers therefore last no longer than the Board. The underlay and the
// canvas have no pointer here; tests look them up by name with scene.find, so those names must
// stay.
struct Board {
    Scene scene{nullptr};
    Camera camera;
    Object* tiles[4] = {};
    Object* labels[4] = {};
    Object* flyer = nullptr;
    Object* burst = nullptr;
    Object* clipped_burst = nullptr;
    Object* panel = nullptr;
    Object* score = nullptr;
    Object* back = nullptr;

    explicit Board(int w = 270, int h = 480) {
        camera.screen_w = float(w);
        camera.screen_h = float(h);
        // Half the height in view: 12.8 units over 480 pixels is 37.5 pixels a unit, so 270 pixels
        // show 7.2 units across.
        camera.ortho_size = 6.4f;
        auto bg = std::make_unique<Object>("backdrop");
        bg->background = Background{};
        bg->background->stops = {{0, {0.1f, 0.1f, 0.3f, 1}}, {1, {0.3f, 0.1f, 0.4f, 1}}};
        // Must stay the first root: tests hang extra objects, placed in world units, on
        // scene.roots().front().
        back = &scene.add_root(std::move(bg));

        auto board = std::make_unique<Object>("board");
        board->clip = Object::ClipArea{{0, 0}, {3.2f, 4.4f}};
        Object& b = scene.add_root(std::move(board));
        auto under = std::make_unique<Object>("under");
        // As large as the clip area, so it fills it, and on the Background layer, beneath the
        // tiles.
        under->sprite = Sprite{{0.2f, 0.2f, 0.5f, 0.9f},
                               {3.2f, 4.4f},
                               0.05f,
                               Shape::RoundedRect,
                               SortLayer::Background,
                               0,
                               false};
        b.add_child(std::move(under));
        for (int i = 0; i < 4; ++i) {
            auto t = std::make_unique<Object>("tile");
            // Two by two: x is -0.75 or 0.75, y is 1.1 or -1.1; i = 2 gives (-0.75, -1.1).
            t->local_position = {-0.75f + 1.0f * float(i % 2) * 1.5f,
                                 1.1f - 1.1f * float(i / 2) * 2, 0};
            t->sprite = Sprite{{0.9f, 0.3f + 0.15f * float(i), 0.2f, 1},
                               {0.8f, 0.8f},
                               0.2f,
                               Shape::RoundedRect,
                               SortLayer::TileBg,
                               0,
                               true};
            Object& tile = b.add_child(std::move(t));
            auto l = std::make_unique<Object>("label");
            l->text = Text{std::to_string(2 << i),
                           {1, 1, 1, 1},
                           0.24f,
                           TextAlign::Center,
                           0.68f,
                           true,
                           SortLayer::TileLabel,
                           1};
            // A child of its tile, so the number moves, turns and grows with it.
            labels[i] = &tile.add_child(std::move(l));
            tiles[i] = &tile;
        }
        auto f = std::make_unique<Object>("flyer");
        f->local_position = {1.5f, -2.5f, 0};
        f->sprite = Sprite{{0.2f, 0.8f, 0.4f, 1},
                           {0.8f, 0.8f},
                           0.2f,
                           Shape::RoundedRect,
                           SortLayer::Effects,
                           0,
                           true};
        // A root, not a child of the board, so the clip area does not cut it although it reaches
        // past that area's corner at (1.6, -2.2).
        flyer = &scene.add_root(std::move(f));
        auto s = std::make_unique<Object>("sparks");
        s->local_position = {-1, -2.5f, 0};
        s->particles = ParticleBurst{};
        s->particles->start_color = {1, 0.8f, 0.2f, 1};
        s->particles->playing = true;
        s->particles->time = 0.1f;
        s->particles->seed = 9;
        s->particles->halo_alpha = 0.5f;
        s->particles->core_light = 0.6f;
        burst = &scene.add_root(std::move(s));
        // Sparks in the clip area's corner, cut by its edge.
        auto cs = std::make_unique<Object>("clipped sparks");
        cs->local_position = {1.4f, 2.0f, 0};
        // Copied once the first burst is filled in, so it starts with the same time and glow; only
        // seed and colour differ.
        cs->particles = *burst->particles;
        cs->particles->seed = 4;
        cs->particles->start_color = {0.3f, 0.9f, 1, 1};
        clipped_burst = &b.add_child(std::move(cs));

        auto canvas = std::make_unique<Object>("canvas");
        canvas->canvas_root = true;
        Object& c = scene.add_root(std::move(canvas));
        auto p = std::make_unique<Object>("panel");
        // Canvas units, 150 to a world unit at this camera: 760 is about 5.07 up, well above the
        // clip area's top at 2.2.
        p->local_position = {0, 760, 0};
        p->image = Image{{0.1f, 0.1f, 0.2f, 0.8f}, {600, 200}, 0.25f, 1, ""};
        panel = &c.add_child(std::move(p));
        auto sc = std::make_unique<Object>("score");
        sc->local_position = {0, 760, 0};
        sc->text = Text{"120", {1, 1, 1, 1}, 60, TextAlign::Center, 0, true, SortLayer::Default, 0};
        score = &c.add_child(std::move(sc));
    }
};

}  // namespace tq::sdl::test

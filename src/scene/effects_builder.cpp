/*
 * Hands Grid two functions that build a flying tile copy and a spark burst, along with the scene
 * objects meant to hold them.
 */
#include "board/grid.h"
#include "effects/explosion.h"
#include "effects/fake_tile.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "scene/look.h"

namespace tq::scene {

using kit::child;
using kit::make_object;

namespace {

// A flying copy draws above the board.
std::unique_ptr<Object> fake_tile_template() {
    auto root = make_object("fake_tile");
    FakeTile& f = root->add<FakeTile>();
    // Fills f.text through its last argument; face and number both go on the Effects layer, where
    // board tiles use TileBg.
    Object& bg = tile_face(*root, SortLayer::Effects, SortLayer::Effects, f.text);
    f.tile_bg = &bg;
    f.spriteRenderer = &bg;
    return root;
}

std::unique_ptr<Object> spark_template() {
    auto root = make_object("spark");
    Object& burst = child(*root, "upgrade_go");
    burst.particles = look::sparks();
    // The component sits on the root and points at the child that carries the particles.
    Explosion& e = root->add<Explosion>();
    e.upgrade_go = &burst;
    return root;
}

}  // namespace

void build_effects(Scene& scene, Grid& grid) {
    auto fakes = make_object("fake_tiles");
    // Tagged before the move, which leaves the local pointer empty.
    fakes->add_tag("scale");
    Object& fake_parent = scene.add_root(std::move(fakes));
    auto sparks = make_object("sparks");
    sparks->add_tag("scale");
    Object& spark_parent = scene.add_root(std::move(sparks));

    // The functions are stored, not their results: each call builds a new object that its caller
    // owns.
    grid.fake_tile_template = fake_tile_template;
    grid.explosion_template = spark_template;
    grid.fake_tiles_parent = &fake_parent;
    grid.explosion_parent = &spark_parent;
}

}  // namespace tq::scene

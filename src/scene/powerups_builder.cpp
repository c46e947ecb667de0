// The power-up row: in the strip below the board, above the banner, where a
// thumb reaches it without covering a tile. The hammer on the left; the
// clear-one-number bar, which is its own button, on the right.
#include "board/grid.h"
#include "powerups/add_fill.h"
#include "powerups/powerup_gate.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "scene/palette.h"

namespace tq::scene {

namespace {
// Canvas units, measured from the centre with the bottom edge at -960: the
// banner takes the bottom 96, the row sits on it, clear of the board above.
constexpr float kRowY = -817;
constexpr float kRowHeight = 84;
// The row spans the board's width, -469 to 469.
constexpr Vec2 kHammerAt{-384, kRowY};
constexpr Vec2 kHammerSize{170, kRowHeight};
constexpr Vec2 kBarAt{92.5f, kRowY};
constexpr Vec2 kBarSize{753, kRowHeight};
constexpr float kBarPad = 8;
}  // namespace

void build_powerups(Scene& scene, Grid& grid, AddFill& add_fill) {
    Object& row = kit::anchored_group(kit::canvas(scene), "powerups", Anchor::Bottom);
    Grid* g = &grid;
    PowerupGate& gate = row.add<PowerupGate>();
    gate.buttons.push_back(&kit::button(row, {"hammer", kHammerAt, kHammerSize, palette::kButton,
                                              "hammer", [g] { g->hammer_watch_ad(); }}));

    Button& clear = kit::button(row, {"clear-number", kBarAt, kBarSize, palette::kButton, "",
                                      [g] { g->remove_tiles_watch_ad(); }});
    gate.buttons.push_back(&clear);
    Object& bar = clear.object();
    // The fill drains to the left when the power-up is used.
    Object& filling = kit::panel(bar, {"clear_fill",
                                       {0, 0},
                                       {kBarSize.x - 2 * kBarPad, kBarSize.y - 2 * kBarPad},
                                       palette::kTileFallback,
                                       0.25f});
    kit::label(bar, {"clear_label", {-280, 0}, N_("CLEAR"), palette::kScore, 30, 160});
    add_fill.filling = &filling;
    add_fill.text = &kit::label(
        bar, {"clear_number", {70, 0}, "", palette::kScore, 40, 420, TextAlign::Center, false});
}

}  // namespace tq::scene

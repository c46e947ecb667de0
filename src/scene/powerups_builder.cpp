// The power-up row: in the strip below the board, above the banner, where a
// thumb reaches it without covering a tile. The hammer and the undo on the
// left; the clear-one-number bar, which is its own button, on the right.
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
// 144 units tall: 48 dp on a phone 360 dp wide, a thumb's width.
constexpr float kRowY = -790;
constexpr float kRowHeight = 144;
// The row spans the board's width, -469 to 469.
constexpr Vec2 kHammerAt{-384, kRowY};
constexpr Vec2 kHammerSize{170, kRowHeight};
constexpr Vec2 kUndoAt{-199, kRowY};
constexpr Vec2 kUndoSize{170, kRowHeight};
constexpr Vec2 kBarAt{184.5f, kRowY};
constexpr Vec2 kBarSize{569, kRowHeight};
constexpr float kBarPad = 8;
}  // namespace

void build_powerups(Scene& scene, Grid& grid, AddFill& add_fill) {
    Object& row = kit::anchored_group(kit::canvas(scene), "powerups", Anchor::Bottom);
    Grid* g = &grid;
    PowerupGate& gate = row.add<PowerupGate>();
    gate.buttons.push_back(&kit::button(row, {"hammer", kHammerAt, kHammerSize, palette::kButton,
                                              "hammer", [g] { g->hammer_watch_ad(); }}));

    gate.undo = &kit::button(row, {"undo", kUndoAt, kUndoSize, palette::kButton, "",
                                   [g] { g->undo_watch_ad(); }, 0.3f, N_("UNDO"), 26});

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
    kit::label(bar, {"clear_label", {-185, 0}, N_("CLEAR"), palette::kScore, 30, 170});
    add_fill.filling = &filling;
    add_fill.text = &kit::label(
        bar, {"clear_number", {80, 0}, "", palette::kScore, 40, 330, TextAlign::Center, false});
}

}  // namespace tq::scene

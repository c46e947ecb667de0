// The power-up row: in the strip below the board, above the banner, where a
// thumb reaches it without covering a tile. The hammer and the undo on the
// left; the clear-one-number bar, which is its own button, on the right.
#include "board/grid.h"
#include "powerups/add_fill.h"
#include "powerups/powerup_gate.h"
#include "powerups/powerup_table.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "scene/palette.h"
#include "services/watch_ad.h"

namespace tq::scene {

namespace {
// Canvas units, measured from the centre with the bottom edge at -960: the
// banner takes the bottom 96, the row sits on it, clear of the board above.
// 144 units tall: 48 dp on a phone 360 dp wide, a thumb's width.
constexpr float kRowY = -790;
constexpr float kRowHeight = 144;
constexpr float kBarPad = 8;

// Each row power-up's button, left to right: the row spans the board's
// width, -469 to 469.
struct Slot {
    PowerupId id;
    Vec2 at;
    Vec2 size;
    const char* caption = "";
    float caption_size = 46;
};
constexpr Slot kSlots[] = {
    {PowerupId::Hammer, {-384, kRowY}, {170, kRowHeight}},
    {PowerupId::Undo, {-199, kRowY}, {170, kRowHeight}, N_("UNDO"), 26},
    {PowerupId::ClearNumber, {184.5f, kRowY}, {569, kRowHeight}},
};

// The clear-one-number bar's face: its fill, which drains to the left when
// the power-up is used, its caption and the number it would clear.
void build_clear_bar(Object& bar, Vec2 size, AddFill& add_fill) {
    Object& filling = kit::panel(bar, {"clear_fill",
                                       {0, 0},
                                       {size.x - 2 * kBarPad, size.y - 2 * kBarPad},
                                       palette::kTileFallback,
                                       0.25f});
    kit::label(bar, {"clear_label", {-185, 0}, N_("CLEAR"), palette::kScore, 30, 170});
    add_fill.filling = &filling;
    add_fill.text = &kit::label(
        bar, {"clear_number", {80, 0}, "", palette::kScore, 40, 330, TextAlign::Center, false});
}
}  // namespace

void build_powerups(Scene& scene, Grid& grid, AddFill& add_fill) {
    Object& row = kit::anchored_group(kit::canvas(scene), "powerups", Anchor::Bottom);
    Grid* board = &grid;
    PowerupGate& gate = row.add<PowerupGate>();
    for (const Slot& slot : kSlots) {
        const Powerup& p = powerup(slot.id);
        Button& b = kit::button(row, {p.button, slot.at, slot.size, palette::kButton, p.icon,
                                      [board, &p] { watch_ad(board->engine(), p); }, 0.3f,
                                      slot.caption, slot.caption_size});
        gate.buttons.push_back({&b, &p});
        if (p.id == PowerupId::ClearNumber) build_clear_bar(b.object(), slot.size, add_fill);
    }
}

}  // namespace tq::scene

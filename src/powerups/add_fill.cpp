/*
 * Recolours and tweens the bar; the clearing itself runs as a routine on the grid.
 */
#include "powerups/add_fill.h"

#include <algorithm>

#include "board/grid.h"
#include "board/notation.h"
#include "board/tile.h"
#include "board/tile_colour.h"

namespace tq {

namespace {
constexpr float kFillSeconds = 0.5f;
}  // namespace

void AddFill::set_current_number(double c) {
    current_number = c;
    if (text && text->text) text->text->value = ChangeNumber(c);
    const bool high = Tile::high_contrast_look && Tile::high_contrast_look();
    if (filling && filling->image) filling->image->color = tile_face_colour(c, high);
    engine().mark_changed();
}

void AddFill::remove_tiles() {
    if (filling) engine().tweens().fill(*filling, 0.0f, kFillSeconds);
    // Passed by value, so a refresh during the routine's one-second wait does not change the
    // target.
    if (Grid* g = Grid::instance) g->start_routine(g->remove_tiles_routine(current_number));
}

void AddFill::add_fill_amount(float k) {
    if (!filling || !filling->image || total == 0) return;
    // At total 10, a fill of 0.95 plus k = 1 gives 1.05, held to 1.
    const float to = std::clamp(filling->image->fill_amount + k / total, 0.0f, 1.0f);
    engine().tweens().fill(*filling, to, kFillSeconds);
}

}  // namespace tq

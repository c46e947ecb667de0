// Clearing one number: every tile holding it bursts and the board refills.
#include "board/grid.h"
#include "board/tile.h"
#include "effects/explosion.h"

namespace tq {

void Grid::remove_tiles(double number_value) {
    start_routine(remove_tiles_routine(number_value));
}

Routine Grid::remove_tiles_routine(double number_value) {
    // The number is fixed now; the board is read after the wait, so a merge in
    // between changes which tiles still hold it.
    co_await wait_seconds(1.0);
    for (int i = 0; i < ROWS; ++i)
        for (int j = 0; j < COLUMNS; ++j) {
            Tile* t = gridTiles[size_t(j)][size_t(i)];
            if (t->number_value != number_value) continue;
            t->object().set_active(false);
            const Color c = t->spriteRenderer && t->spriteRenderer->sprite
                                ? t->spriteRenderer->sprite->color
                                : Color{};
            Explosion::CreateExplosion(c, t->object().world_position());
        }
    CollapseGrid();
}

}  // namespace tq

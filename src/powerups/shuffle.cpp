// The sort-shuffle: the board's numbers laid out again in ascending order, row
// by row from the top left, so equal numbers end up side by side. No tile
// moves; each takes a new number with a burst in its new colour.
#include "board/grid.h"
#include "board/rules/shuffle_order.h"
#include "board/tile.h"
#include "effects/explosion.h"

namespace tq {

void Grid::ShuffleGrid() {
    shuffle_routine = start_routine(ShuffleGrid_routine());
}

Routine Grid::ShuffleGrid_routine() {
    co_await wait_seconds(1.0);
    const rules::Board sorted = rules::sort_shuffled(numbers());
    for (int i = 0; i < ROWS; ++i)
        for (int j = 0; j < COLUMNS; ++j) {
            Tile* t = tile_at(j, i);
            t->SetTileData(sorted.at(j, i));
            Explosion::CreateExplosion(t->face_colour(), t->object().world_position());
        }
    // A board at rest with new numbers: saved, scanned for a move (a sorted
    // board may still have none) and previewed.
    run_after_landing_actions();
}

}  // namespace tq

// The sort-shuffle: the board's numbers laid out again in ascending order, row
// by row from the top left, so equal numbers end up side by side. No tile
// moves; each takes a new number with a burst in its new colour.
#include <algorithm>
#include <vector>

#include "board/grid.h"
#include "board/tile.h"
#include "effects/explosion.h"

namespace tq {

void Grid::ShuffleGrid() {
    shuffle_routine = start_routine(ShuffleGrid_routine());
}

Routine Grid::ShuffleGrid_routine() {
    co_await wait_seconds(1.0);
    std::vector<Tile*> tiles;
    for (const std::vector<Tile*>& column : gridTiles)
        for (Tile* t : column) tiles.push_back(t);
    std::stable_sort(tiles.begin(), tiles.end(), [](const Tile* a, const Tile* b) {
        return a->number_value < b->number_value;
    });
    std::vector<double> values;
    values.reserve(tiles.size());
    for (const Tile* t : tiles) values.push_back(t->number_value);
    for (int i = 0; i < ROWS; ++i)
        for (int j = 0; j < COLUMNS; ++j) {
            Tile* t = gridTiles[size_t(j)][size_t(i)];
            t->SetTileData(values[size_t(i * COLUMNS + j)]);
            const Color c = t->spriteRenderer && t->spriteRenderer->sprite
                                ? t->spriteRenderer->sprite->color
                                : Color{};
            Explosion::CreateExplosion(c, t->object().world_position());
        }
    // A board at rest with new numbers: saved, scanned for a move (a sorted
    // board may still have none) and previewed.
    run_after_landing_actions();
}

}  // namespace tq

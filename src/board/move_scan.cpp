/*
 * Searches the board for a remaining move by growing a group from one cell after another, as a
 * routine spread over frames. check_movable() restarts the search and cancel_hint() drops it. The
 * scan ends quietly at the first group of two or more, and calls Grid::finished_animation() when
 * it reaches the last cell. Visit marks live on the tiles themselves, so they outlast a scan and
 * must be cleared through PlayableTiles.
 */
#include "board/move_scan.h"

#include "board/grid.h"
#include "board/tile.h"

namespace tq {

void HintManager::awake() {
    claim_instance();
}

void HintManager::check_movable() {
    engine().routines().stop(check_routine);
    // A stopped routine cannot reset this flag itself, and scan() returns at once while it is set.
    scanning = false;
    check_routine = start_routine(scan());
}

void HintManager::cancel_hint() {
    engine().routines().stop(check_routine);
    scanning = false;
}

void HintManager::remove_playables() {
    for (Tile* t : PlayableTiles) t->visited = false;
    PlayableTiles.clear();
}

// The starting cell is not counted up front but reached again from a matching neighbour, so a lone
// tile gives 0 and a pair gives 2.
int HintManager::recursive_distribution(int x, int y) {
    int sum = 0;
    const int columns = int(gridTiles.size());
    const int rows = int(gridTiles[0].size());
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if ((dx == 0) == (dy == 0)) continue;  // the cell itself and diagonals
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= columns || ny >= rows) continue;
            Tile* t = gridTiles[size_t(nx)][size_t(ny)];
            if (t->number_value != type_c || t->visited) continue;
            t->visited = true;
            PlayableTiles.push_back(t);
            sum += 1 + recursive_distribution(nx, ny);
        }
    return sum;
}

Routine HintManager::scan() {
    if (scanning) co_return;
    scanning = true;
    gridTiles = Grid::instance->gridTiles;
    const int columns = Grid::instance->COLUMNS;
    const int last = Grid::instance->ROWS * columns - 1;
    counter = 0;
    // A scan that found a move leaves its group marked; without this, the new scan would skip
    // those tiles and miss their group.
    remove_playables();
    type_c = gridTiles[0][0]->number_value;
    int count = recursive_distribution(0, 0);
    for (;;) {
        if (count >= 2) {
            scanning = false;
            co_return;
        }
        counter += 1;
        // The live board: a change of it stops the scan (the collapse does)
        // and the landing starts a new one.
        gridTiles = Grid::instance->gridTiles;
        // Cells are numbered row by row: with 5 columns, 7 is column 2, row 1.
        const int cx = counter % columns, cy = counter / columns;
        remove_playables();
        type_c = gridTiles[size_t(cx)][size_t(cy)]->number_value;
        count = recursive_distribution(cx, cy);
        // On an unchanged board, a pair that includes the last cell would already have been found
        // from its other tile.
        if (counter == last) {
            Grid::instance->finished_animation();
            counter = 0;
        }
        co_await next_frame();
    }
}

}  // namespace tq

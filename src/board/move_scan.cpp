/*
 * Looks for a move in reading order, stopping at the first cell whose group can merge and ending
 * the game once the last cell has failed.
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
    // Stopping the routine leaves the flag as it was, and a new scan returns at once while it is
    // set.
    scanning = false;
    check_routine = start_routine(scan());
}

void HintManager::cancel_hint() {
    engine().routines().stop(check_routine);
    scanning = false;
}

bool HintManager::movable_at(int i) {
    Grid* g = Grid::instance;
    const rules::Board& board = g->numbers();
    rules::find_group(board, board.reading_cell(i), group_);
    PlayableTiles.clear();
    if (!rules::can_merge(group_)) return false;
    for (const rules::Cell c : group_.cells) PlayableTiles.push_back(g->tile_at(c));
    return true;
}

Routine HintManager::scan() {
    if (scanning) co_return;
    scanning = true;
    const int last = Grid::instance->ROWS * Grid::instance->COLUMNS - 1;
    counter = 0;
    bool movable = movable_at(0);
    for (;;) {
        if (movable) {
            scanning = false;
            co_return;
        }
        counter += 1;
        // The live board: a change of it stops the scan (the collapse does)
        // and the landing starts a new one.
        movable = movable_at(counter);
        // There is no need to test movable here: a group holding the last cell has an earlier
        // member, where the scan would have stopped.
        if (counter == last) {
            Grid::instance->finished_animation();
            counter = 0;
        }
        co_await next_frame();
    }
}

}  // namespace tq

// The undo: one move taken back, board and score, the power-up row's third
// button, from the note the board keeps (board/undo_note.cpp). What the move
// sent or showed stays: the best score, the highest number, a celebration and
// a leaderboard report are never taken back.
#include <cmath>
#include <string>

#include "board/game_manager.h"
#include "board/grid.h"
#include "board/tile.h"

namespace tq {

void Grid::take_back_move() {
    GameManager* gm = GameManager::instance;
    if (!undo_ready_ || !gm || gm->leaving()) return;
    if (!gm->board_takes_powerups() || !settled()) {
        // Over a panel or mid-move: taken back once the board rests in play.
        if (gm->state != GameManager::State::GameOver) undo_granted = true;
        return;
    }
    undo_granted = false;
    SettingsStore& store = engine().store();
    std::vector<double> cells;
    for (const Cell& cell : gridIndexes) {
        const double v = store.get_float(Grid::undo_key(cell.column, cell.row), 0);
        // A damaged note takes nothing back.
        if (!is_tile_number(v)) {
            engine().log().line("undo: " + Grid::undo_key(cell.column, cell.row) +
                                " is not a tile number; the move stays");
            undo_ready_ = false;
            undo_spent_ = true;
            Save();
            return;
        }
        cells.push_back(v);
    }
    if (gm->mallet_active) disarm_hammer();
    size_t i = 0;
    for (const Cell& cell : gridIndexes) {
        Tile* t = gridTiles[size_t(cell.column)][size_t(cell.row)];
        t->object().set_active(true);
        t->SetTileData(cells[i++]);
    }
    gm->score = 0;
    gm->add_score(std::max<int64_t>(0, store.get_int("undo_score", 0)));
    undo_ready_ = false;
    undo_spent_ = true;
    // Saved at once, with the note cleared in the same batch; then the scan
    // and the preview see the board that is back.
    run_after_landing_actions();
    engine().mark_changed();
}

}  // namespace tq

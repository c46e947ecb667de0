// The undo: one move taken back, board and score, the power-up row's third
// button. What the move sent or showed stays: the best score, the highest
// number, a celebration and a leaderboard report are never taken back.
#include <cmath>
#include <string>

#include "board/game_manager.h"
#include "board/grid.h"
#include "board/tile.h"

namespace tq {

namespace {
std::string undo_key(int column, int row) {
    return "undo_" + std::to_string(column) + "_" + std::to_string(row);
}
}  // namespace

void Grid::note_move() {
    UndoNote note;
    note.score = GameManager::instance ? GameManager::instance->score : 0;
    for (const Cell& cell : gridIndexes) {
        const Tile* t = gridTiles[size_t(cell.column)][size_t(cell.row)];
        // A cell still empty from the last move: the board is not one to go back to.
        if (!t->shown() || !is_tile_number(t->number_value)) {
            undo_pending_.reset();
            return;
        }
        note.cells.push_back(t->number_value);
    }
    undo_pending_ = std::move(note);
}

void Grid::save_undo(StoreBatch& batch) {
    if (undo_pending_) {
        size_t i = 0;
        for (const Cell& cell : gridIndexes)
            batch.set_float(undo_key(cell.column, cell.row), undo_pending_->cells[i++]);
        batch.set_int("undo_score", undo_pending_->score);
        batch.set_int("undo_available", 1);
        undo_pending_.reset();
        undo_ready_ = true;
        undo_spent_ = false;
    } else if (undo_spent_) {
        batch.set_int("undo_available", 0);
        undo_spent_ = false;
    }
}

void Grid::load_undo(bool saved_board) {
    SettingsStore& store = engine().store();
    undo_ready_ = saved_board && store.get_int("undo_available", 0) == 1;
    // A fresh board: nothing before it to go back to.
    if (!saved_board && store.get_int("undo_available", 0) != 0) store.set_int("undo_available", 0);
}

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
        const double v = store.get_float(undo_key(cell.column, cell.row), 0);
        // A damaged note takes nothing back.
        if (!is_tile_number(v)) {
            engine().log().line("undo: " + undo_key(cell.column, cell.row) +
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

// The undo's note: a move about to change the board notes the board and the
// score before it, and the note is stored with the board the move leaves (the
// power-up that takes it back is powerups/undo.cpp).
#include <string>

#include "board/game_manager.h"
#include "board/grid.h"
#include "board/tile.h"

namespace tq {

std::string Grid::undo_key(int column, int row) {
    return "undo_" + std::to_string(column) + "_" + std::to_string(row);
}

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

}  // namespace tq

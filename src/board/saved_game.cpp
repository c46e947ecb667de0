// The saved game: the board and score in the settings store, one float per
// cell (a 64-bit float, so no number is ever narrowed), and the flag that says whether
// a later launch may resume it.
#include "board/game_manager.h"
#include "board/grid.h"
#include "board/notation.h"
#include "board/tile.h"

namespace tq {

std::string Grid::cell_key(int column, int row) {
    return "grid_" + std::to_string(column) + "_" + std::to_string(row);
}

void Grid::Save() {
    // A finished game stays unsaved until Continue, and a board on its way out
    // for a new game is never saved.
    if (const GameManager* gm = GameManager::instance;
        gm && (gm->leaving() || gm->state == GameManager::State::GameOver))
        return;
    // One batch: a crash never leaves a board that mixes two moves.
    StoreBatch batch;
    batch.set_int("score", GameManager::instance ? GameManager::instance->score : 0);
    for (const Cell& cell : gridIndexes)
        batch.set_float(cell_key(cell.column, cell.row),
                        gridTiles[size_t(cell.column)][size_t(cell.row)]->number_value);
    batch.set_int("saved_game", 1);
    engine().store().write(batch);
}

void Grid::Load() {
    SettingsStore& store = engine().store();
    if (store.get_int("saved_game", 0) == 0) return;
    if (GameManager::instance) GameManager::instance->add_score(store.get_int("score", 0));
    for (const Cell& cell : gridIndexes) {
        Tile* tile = gridTiles[size_t(cell.column)][size_t(cell.row)];
        const std::string key = cell_key(cell.column, cell.row);
        double stored = store.get_float(key, tile->number_value);
        // As a missing key does, anything but a tile number keeps the generated one.
        if (!is_tile_number(stored)) {
            engine().log().line("saved game: " + key + " holds " + default_double_text(stored) +
                                ", not a tile number; the cell keeps the number generated for it");
            stored = tile->number_value;
        }
        tile->SetTileData(stored);
    }
}

void Grid::set_numbers(const std::vector<std::vector<double>>& values) {
    for (const Cell& cell : gridIndexes)
        gridTiles[size_t(cell.column)][size_t(cell.row)]->SetTileData(
            values[size_t(cell.column)][size_t(cell.row)]);
}

}  // namespace tq

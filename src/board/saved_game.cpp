// The saved game: the board and score in the settings store, one float per
// cell, and the flag that says whether a later launch may resume it.
#include "board/game_manager.h"
#include "board/grid.h"
#include "board/tile.h"

namespace tq {

std::string Grid::cell_key(int column, int row) {
    return "grid_" + std::to_string(column) + "_" + std::to_string(row);
}

void Grid::Save() {
    // One batch: a crash never leaves a board that mixes two moves.
    StoreBatch batch;
    batch.set_int("score", GameManager::instance ? GameManager::instance->score : 0);
    for (const Cell& cell : gridIndexes)
        batch.set_float(cell_key(cell.column, cell.row),
                        float(gridTiles[size_t(cell.column)][size_t(cell.row)]->number_value));
    batch.set_int("saved_game", 1);
    engine().store().write(batch);
}

void Grid::Load() {
    SettingsStore& store = engine().store();
    if (store.get_int("saved_game", 0) == 0) return;
    if (GameManager::instance) GameManager::instance->add_score(store.get_int("score", 0));
    for (const Cell& cell : gridIndexes) {
        Tile* tile = gridTiles[size_t(cell.column)][size_t(cell.row)];
        const float stored =
            store.get_float(cell_key(cell.column, cell.row), float(tile->number_value));
        tile->SetTileData(double(stored));
    }
}

void Grid::set_numbers(const std::vector<std::vector<double>>& values) {
    for (const Cell& cell : gridIndexes)
        gridTiles[size_t(cell.column)][size_t(cell.row)]->SetTileData(
            values[size_t(cell.column)][size_t(cell.row)]);
}

}  // namespace tq

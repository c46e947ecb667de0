#include "board/grid.h"

#include <cmath>

#include "board/game_manager.h"
#include "board/hint_manager.h"
#include "board/previewer.h"
#include "board/tile.h"

namespace tq {

void Grid::awake() {
    claim_instance();
}

void Grid::BuildSuffledIndexes() {
    gridTiles.clear();
    gridIndexes.clear();
    Scene& scene = *object().scene();
    for (int column = 0; column < COLUMNS; ++column) {
        std::vector<Tile*> list;
        for (int row = 0; row < ROWS; ++row) {
            gridIndexes.push_back({row, column});
            // Made under the board container, which is still unscaled at the
            // origin here, so placing it by world position keeps the same spot.
            Object& copy = scene.instantiate(gridTileGO, tiles_parent);
            Tile* tile = copy.get<Tile>();
            tile->SetTilePosition(this, column, row);
            list.push_back(tile);
        }
        gridTiles.push_back(std::move(list));
    }
}

void Grid::BuildGrid() {
    SettingsStore& store = engine().store();
    isTutorial = store.get_int("tutorial", 1) == 1;
    for (const Cell& cell : gridIndexes) {
        float e = float(get_color(cell.column, cell.row));
        if (e <= 1 && isTutorial) e = 2;
        const double value = double(std::pow(2.0f, e));
        gridTiles[size_t(cell.column)][size_t(cell.row)]->SetTileData(value);
    }
    if (isTutorial && tutorial_go) {
        // The tutorial places its own tiles once it exists.
    } else {
        Load();
    }
    if (HintManager::instance) HintManager::instance->check_movable();
    if (Previewer::instance) Previewer::instance->check_preview();
    Save();
}

double Grid::get_color(int x, int y) {
    Random& rng = engine().random();
    for (;;) {
        const float r1 = rng.range(0.0f, 99999.0f);
        const float r2 = rng.range(0.0f, 99999.0f);
        const float n = 10.0f * perlin_noise(r1 + scale * (float(x) / float(COLUMNS)),
                                             r2 + scale * (float(y) / float(ROWS)));
        const int e = int(std::ceil(std::fmod(n, 4.0f)));
        if (e != 0) return double(e);
    }
}

void Grid::ResetGrid() {
    for (const Cell& cell : gridIndexes)
        gridTiles[size_t(cell.column)][size_t(cell.row)]->inList = false;
}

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

void Grid::remove_tile(Tile*) {
    if (GameManager::instance) GameManager::instance->mallet_active = false;
}

}  // namespace tq

#include "board/grid.h"

#include <cmath>

#include "board/game_manager.h"
#include "board/merge_preview.h"
#include "board/move_scan.h"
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
    // Once the tutorial's overlay exists (a new game) it places its own tiles
    // on the fresh board instead of a saved game.
    if (isTutorial && tutorial_go && events.tutorial_waiting && events.tutorial_waiting()) {
        // A new game's board, as one loaded with no saved game: the finished
        // game's undo note is not offered with it.
        load_undo(false);
        events.tutorial_board.raise();
    } else {
        Load();
    }
    built_ = true;
    run_after_landing_actions();
}

void Grid::run_after_landing_actions() {
    Save();
    if (HintManager::instance) HintManager::instance->check_movable();
    if (Previewer::instance) Previewer::instance->check_preview();
}

bool Grid::settled() const {
    const bool scanning = HintManager::instance && HintManager::instance->scanning;
    // Continue's sort-shuffle, running or about to start now that play is on.
    const GameManager* gm = GameManager::instance;
    const bool shuffling = engine().routines().running(shuffle_routine) ||
                           (shuffle_granted && gm && gm->board_takes_powerups());
    return total_count_tile == 0 && total_count_fake_tile == 0 && !collapse_pending() &&
           !scanning && !shuffling;
}

double Grid::get_color(int x, int y) {
    Random& rng = engine().random();
    for (;;) {
        // Fresh offsets for each draw move every cell to its own place in the noise, so
        // neighbouring cells don't share one smooth patch.
        const float r1 = rng.range(0.0f, 99999.0f);
        const float r2 = rng.range(0.0f, 99999.0f);
        const float n = 10.0f * perlin_noise(r1 + scale * (float(x) / float(COLUMNS)),
                                             r2 + scale * (float(y) / float(ROWS)));
        // The remainder is below 4, so the exponent is at most 4 and the tile at most 16: n = 6.3
        // leaves 2.3, rounds up to 3 and makes an 8. A zero is drawn again, since it would make a
        // tile of 1.
        const int e = int(std::ceil(std::fmod(n, 4.0f)));
        if (e != 0) return double(e);
    }
}

const rules::Board& Grid::numbers() {
    const int columns = int(gridTiles.size());
    const int rows = columns > 0 ? int(gridTiles[0].size()) : 0;
    if (numbers_.columns() != columns || numbers_.rows() != rows) numbers_.reshape(columns, rows);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) numbers_.at(c, r) = tile_at(c, r)->number_value;
    return numbers_;
}

}  // namespace tq

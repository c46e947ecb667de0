// Clearing one number: every tile holding it bursts and the board refills.
#include "board/game_manager.h"
#include "board/grid.h"
#include "board/tile.h"
#include "effects/explosion.h"

namespace tq {

void Grid::remove_tiles(double number_value) {
    start_routine(remove_tiles_routine(number_value));
}

Routine Grid::remove_tiles_routine(double number_value) {
    // The number is fixed now; the board is read after the wait, so a merge in
    // between changes which tiles still hold it.
    co_await wait_seconds(1.0);
    // A board that cannot take it now (the game ended, a panel came up, a new
    // game is on its way) keeps it for when play resumes.
    if (GameManager* gm = GameManager::instance; gm && !gm->board_takes_powerups()) {
        if (!gm->leaving()) {
            clear_granted = true;
            clear_granted_number = number_value;
        }
        co_return;
    }
    note_move();
    for (int i = 0; i < ROWS; ++i)
        for (int j = 0; j < COLUMNS; ++j) {
            Tile* t = gridTiles[size_t(j)][size_t(i)];
            if (t->number_value != number_value) continue;
            t->object().set_active(false);
            const Color c = t->face_colour();
            Explosion::CreateExplosion(c, t->object().world_position());
        }
    CollapseGrid();
}

}  // namespace tq

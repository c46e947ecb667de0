// The controller's flow side: entering play, game over, the celebration.
// The menu, results and celebration panels arrive with the screens; until
// then these do the board-side part of their job.
#include "board/game_manager.h"
#include "board/grid.h"
#include "board/hint_manager.h"

namespace tq {

void GameManager::enter_game() {
    state = State::Playing;
}

void GameManager::open_winlost() {
    // The finished game is not offered again, and nothing keeps scanning it.
    engine().store().set_int("saved_game", 0);
    if (HintManager::instance) HintManager::instance->cancel_hint();
    if (Grid::instance) Grid::instance->cancel_collapse();
}

void GameManager::open_high_number_panel(double) {}

}  // namespace tq

#include "powerups/powerup_gate.h"

#include "board/game_manager.h"
#include "board/grid.h"
#include "engine/button.h"

namespace tq {

void PowerupGate::update() {
    const GameManager* gm = GameManager::instance;
    const bool open = gm && gm->board_takes_powerups();
    for (Button* b : buttons)
        if (b) b->set_enabled(open);
    if (open && Grid::instance) Grid::instance->apply_granted_powerups();
}

}  // namespace tq

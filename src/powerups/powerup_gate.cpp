/*
 * Each update sets the buttons from the board's state, then has the grid apply waiting grants.
 */
#include "powerups/powerup_gate.h"

#include "board/game_manager.h"
#include "board/grid.h"
#include "engine/button.h"
#include "powerups/powerup_table.h"

namespace tq {

void PowerupGate::update() {
    const GameManager* gm = GameManager::instance;
    const bool open = gm && gm->board_takes_powerups();
    for (const Gated& g : buttons)
        if (g.button)
            g.button->set_enabled(open &&
                                  (!g.powerup || !g.powerup->available || g.powerup->available()));
    // Repeated on every open update, since a waiting undo stays flagged until the board settles.
    if (open && Grid::instance) Grid::instance->apply_granted_powerups();
}

}  // namespace tq

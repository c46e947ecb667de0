/*
 * Toggles the exit dialog through GameManager on a back press, reading open or closed from the
 * panel itself.
 */
#include "flow/exit_check.h"

#include "board/game_manager.h"
#include "engine/engine.h"

namespace tq {

void ExitCheck::update() {
    if (!engine().input().back_pressed) return;
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    if (gm->exit_panel && gm->exit_panel->active_in_hierarchy())
        gm->close_exit();
    else
        gm->open_exit();
}

}  // namespace tq

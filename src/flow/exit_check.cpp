/*
 * Hands a back press on to the game manager, if there is one.
 */
#include "flow/exit_check.h"

#include "board/game_manager.h"
#include "engine/engine.h"

namespace tq {

void ExitCheck::update() {
    if (!engine().input().back_pressed) return;
    if (GameManager* gm = GameManager::instance) gm->back_key();
}

}  // namespace tq

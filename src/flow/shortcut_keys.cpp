/*
 * Passes each shortcut among the frame's keys to the game manager, in the order they came. Other
 * keys are ignored, and without a game manager nothing is read at all.
 */
#include "flow/shortcut_keys.h"

#include "board/game_manager.h"
#include "engine/engine.h"

namespace tq {

void ShortcutKeys::update() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    for (Key k : engine().input().keys) {
        switch (k) {
            case Key::F1:
                gm->help_key();
                break;
            case Key::CtrlN:
                gm->new_game_key();
                break;
            case Key::CtrlQ:
                gm->quit_key();
                break;
            default:
                break;
        }
    }
}

}  // namespace tq

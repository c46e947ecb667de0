// The desktop's shortcut keys, read once a frame after the back key: F1 opens
// help, Ctrl+N takes the menu's way to a new game and Ctrl+Q quits as the exit
// panel's QUIT does (the board is saved). Each acts on what is on top
// (GameManager::help_key, new_game_key, quit_key); a house advert's card takes
// every key while it is up, so none of them reaches the game under it.
#pragma once

#include "engine/object.h"

namespace tq {

class ShortcutKeys : public Component {
  public:
    ShortcutKeys() { wants_update = true; }
    void update() override;
};

}  // namespace tq

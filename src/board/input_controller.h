// Turns the release of a touch or of the mouse button into a tap. A release
// the UI took (a shown control or a panel's sheet under it) reaches the board
// only as the tap's sound.
#pragma once

#include "engine/engine.h"
#include "engine/object.h"

namespace tq {

class GameManager;

class InputController : public Component {
  public:
    InputController() { wants_update = true; }
    void update() override;
    GameManager* game = nullptr;
};

}  // namespace tq

// The power-up row's gate: its buttons act only while the board can take
// them (playing, nothing over the board, not the tutorial's first step) and
// their power-up can act (the undo: a move to take back); otherwise they
// show faded and a press does nothing. A power-up earned while the board
// could not take it is applied as soon as it can again.
#pragma once

#include <vector>

#include "engine/object.h"

namespace tq {

class Button;
struct Powerup;

class PowerupGate : public Component {
  public:
    PowerupGate() { wants_update = true; }
    void update() override;

    struct Gated {
        Button* button = nullptr;
        const Powerup* powerup = nullptr;
    };
    std::vector<Gated> buttons;
};

}  // namespace tq

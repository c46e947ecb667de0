// The power-up row's gate: the hammer and the clear-number buttons act only
// while the board can take them (playing, nothing over the board, not the
// tutorial's first step); otherwise they show faded and a press does
// nothing. A power-up earned while the board could not take it is applied
// as soon as it can again.
#pragma once

#include <vector>

#include "engine/object.h"

namespace tq {

class Button;

class PowerupGate : public Component {
  public:
    PowerupGate() { wants_update = true; }
    void update() override;

    std::vector<Button*> buttons;
};

}  // namespace tq

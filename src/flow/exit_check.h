// The back key (Escape on the desktop) opens the exit panel, or closes it
// when it is already up.
#pragma once

#include "engine/object.h"

namespace tq {

class ExitCheck : public Component {
  public:
    ExitCheck() { wants_update = true; }
    void update() override;
};

}  // namespace tq

// The back key (Escape on the desktop) acts on the top of the panel stack:
// it opens the exit panel over whatever is up, or closes it when it is on top.
#pragma once

#include "engine/object.h"

namespace tq {

class ExitCheck : public Component {
  public:
    ExitCheck() { wants_update = true; }
    void update() override;
};

}  // namespace tq

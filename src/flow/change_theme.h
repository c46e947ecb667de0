// The background theme: the one the player chose is shown from the start,
// and the theme control steps to the next, wrapping round; the choice is
// stored in "bg".
#pragma once

#include <vector>

#include "engine/look.h"
#include "engine/object.h"

namespace tq {

class ChangeTheme : public Component {
  public:
    void start() override;
    void set_next_bg();

    std::vector<Background> bg_sprites;  // the themes, in the order the control steps
    Object* bg_image = nullptr;          // shows the current theme
    int current_bg = 0;

  private:
    void show();
};

}  // namespace tq

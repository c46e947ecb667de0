// The rate-the-game prompt: the results side opens it at a game over during
// the second start of the game scene; its answers store whether it may come
// back, and the yes answer opens the game's store page and resumes the game.
#pragma once

#include "engine/singleton.h"

namespace tq {

// A second copy removes only itself.
class Rate : public Singleton<Rate, SecondCopy::RemoveComponent> {
  public:
    void awake() override;

    void open_rate();
    void close_rate();
    void rate_yes();
    void rate_later();
    void rate_never();
    // The menu's rate control: the store page and nothing else.
    void rate();

  private:
    void open_store_page();
};

}  // namespace tq

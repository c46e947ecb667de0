// Move detection: a scan of one cell per frame for a group of two or more
// equal neighbours; none left ends the game.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/singleton.h"

namespace tq {

class Tile;

// A second copy removes itself.
class HintManager : public Singleton<HintManager, SecondCopy::RemoveComponent> {
  public:
    void awake() override;

    void check_movable();
    void cancel_hint();
    void remove_playables();
    int recursive_distribution(int x, int y);

    std::vector<std::vector<Tile*>> gridTiles;
    std::vector<Tile*> PlayableTiles;
    double type_c = 0;
    RoutineHandle check_routine;
    bool scanning = false;

  private:
    Routine scan();
    int counter = 0;
};

}  // namespace tq

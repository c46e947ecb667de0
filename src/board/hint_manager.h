// Move detection: a scan of one cell per frame for a group of two or more
// equal neighbours; none left ends the game.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace tq {

class Tile;

class HintManager : public Component {
  public:
    ~HintManager() override;
    void awake() override;

    void check_movable();
    void cancel_hint();
    void remove_playables();
    int recursive_distribution(int x, int y);

    std::vector<std::vector<Tile*>> gridTiles;
    static HintManager* instance;
    std::vector<Tile*> PlayableTiles;
    double type_c = 0;
    RoutineHandle check_routine;
    bool scanning = false;
    // Which cell the running scan examined last (for dumps and tests).
    int last_counter() const { return counter; }

  private:
    Routine scan();
    bool is_duplicate = false;
    int counter = 0;
};

}  // namespace tq

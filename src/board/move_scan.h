// Move detection: a scan of one cell per frame for a group of two or more
// equal neighbours; none left ends the game.
#pragma once

#include <vector>

#include "board/rules/groups.h"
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

    std::vector<Tile*> PlayableTiles;  // the group the scan found a move in
    RoutineHandle check_routine;
    bool scanning = false;

  private:
    Routine scan();
    // Whether the tile at reading index i of the board as it stands now can
    // merge; when it can, its group goes to PlayableTiles.
    bool movable_at(int i);

    rules::Group group_;
    int counter = 0;
};

}  // namespace tq

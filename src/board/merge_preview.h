// The merge preview: every member of a group shows, in its corner, the
// number the group would merge into.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/singleton.h"

namespace tq {

class Tile;

// A second copy removes itself.
class Previewer : public Singleton<Previewer, SecondCopy::RemoveComponent> {
  public:
    void awake() override;

    void check_preview();
    void reset_group_ids();
    void remove_playables();
    int recursive_distribution(int x, int y);
    void set_preview();
    std::string ChangeNumber(double amount) const;

    std::vector<std::vector<Tile*>> gridTiles;
    std::vector<Tile*> PlayableTiles;
    double type_c = 0;
    int group_id = 0;
};

}  // namespace tq

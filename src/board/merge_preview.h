// The merge preview: every member of a group shows, in its corner, the
// number the group would merge into.
#pragma once

#include <string>
#include <vector>

#include "board/rules/groups.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/singleton.h"

namespace tq {

// A second copy removes itself.
class Previewer : public Singleton<Previewer, SecondCopy::RemoveComponent> {
  public:
    void awake() override;

    // Every tile of a group shows what the group merges into, a lone tile a
    // blank; the add-fill bar gets the board's smallest number.
    void check_preview();
    std::string ChangeNumber(double amount) const;

  private:
    rules::Groups groups_;
    std::vector<std::string> shown_;  // by the reading index of a group's first cell
};

}  // namespace tq

// Routes the frame's input snapshot to the UI: a release goes to the topmost
// shown target under the point (tree order is drawing order, so the last hit
// wins). It only reads the snapshot; per-frame components such as the board's
// input controller read the same snapshot on their own.
#pragma once

#include <string_view>
#include <vector>

#include "engine/button.h"
#include "engine/input.h"
#include "engine/object.h"

namespace tq {

class Scene;
struct Camera;

// The topmost shown target whose hit rect holds the point, or null.
UiTarget* ui_target_at(const Scene& scene, const Camera& cam, Vec2 point);
// Every shown button, in drawing order.
std::vector<Button*> shown_buttons(const Scene& scene);
// The shown button called name, or null.
Button* shown_button(const Scene& scene, std::string_view name);

// Offers one frame's input to the UI. Touches follow the first touch only, and
// a mouse press and release in the same frame make no release, as for the board.
// Returns the target that took a release this frame, or null.
UiTarget* route_ui_input(const Scene& scene, const Camera& cam, const InputSnapshot& in);

// The scene's router: runs the routing every frame. Add it before the
// components that read the board's taps so the UI is offered a release first;
// a release a control or a sheet took is marked in the snapshot
// (`release_taken`), so the board leaves it alone.
class UiRouter : public Component {
  public:
    UiRouter() { wants_update = true; }
    void update() override;
};

}  // namespace tq

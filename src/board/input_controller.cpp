#include "board/input_controller.h"

#include "board/game_manager.h"

namespace tq {

void InputController::update() {
    const InputSnapshot& in = engine().input();
    if (!game) return;
    if (!in.touches.empty()) {
        const Touch& first = in.touches.front();
        if (first.phase == TouchPhase::Ended || first.phase == TouchPhase::Canceled)
            game->HandleTouchUp(first.position, !in.release_taken);
        return;
    }
    // A press and a release in the same frame make no tap.
    if (in.mouse_pressed) return;
    if (in.mouse_released) game->HandleTouchUp(in.mouse_position, !in.release_taken);
}

}  // namespace tq

/*
 * Steps the engine while checking Grid::instance before each frame; no grid counts as at rest.
 */
#include "app/finish_move.h"

#include <cmath>

#include "board/grid.h"

namespace tq::app {

bool finish_move(Engine& engine, double max_seconds) {
    auto at_rest = [] { return !Grid::instance || Grid::instance->settled(); };
    if (at_rest()) return false;
    // Rounded up; the default 20 seconds allows 1200 frames.
    const int limit = int(std::ceil(max_seconds * 60));
    for (int i = 0; i < limit && !at_rest(); ++i) {
        // Cleared every frame, so waiting input cannot reach the step.
        engine.input().clear();
        engine.frame(1.0 / 60.0);
    }
    if (!at_rest()) engine.log().line("quit: the board did not come to rest; its last save stands");
    return true;
}

}  // namespace tq::app

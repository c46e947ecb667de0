// Ending the process in the middle of a move: the move runs to its end at
// once, undrawn, so the board settles as it would have and saves itself.
#pragma once

#include "engine/engine.h"

namespace tq::app {

// Steps 1/60 s frames with no input until the board is at rest (at most
// max_seconds of game time). True when a move was in flight.
bool finish_move(Engine& engine, double max_seconds = 20);

}  // namespace tq::app

// What the player did this frame, filled by the backend before the frame runs.
#pragma once

#include <vector>

#include "engine/math.h"

namespace tq {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    long long id = 0;
    Vec2 position;  // screen pixels, origin top left
    TouchPhase phase = TouchPhase::Began;
};

struct InputSnapshot {
    std::vector<Touch> touches;
    bool mouse_pressed = false;   // button 0 went down this frame
    bool mouse_released = false;  // button 0 went up this frame
    Vec2 mouse_position;          // screen pixels, origin top left
    bool back_pressed = false;    // the back key (Escape on the desktop)

    bool any() const { return !touches.empty() || mouse_pressed || mouse_released || back_pressed; }
    void clear() { *this = InputSnapshot{}; }
};

}  // namespace tq

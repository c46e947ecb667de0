// What the player did this frame, filled by the backend before the frame runs.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/math.h"

namespace tq {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    long long id = 0;
    Vec2 position;  // screen pixels, origin top left
    TouchPhase phase = TouchPhase::Began;
};

// The keys the game plays with; the backend names each in its own terms.
enum class Key { Left, Right, Up, Down, Return, Space, Tab, Escape, F11 };

struct InputSnapshot {
    std::vector<Touch> touches;
    bool mouse_pressed = false;   // button 0 went down this frame
    bool mouse_released = false;  // button 0 went up this frame
    Vec2 mouse_position;          // screen pixels, origin top left
    bool mouse_moved = false;     // the pointer moved this frame
    bool back_pressed = false;    // the back key (Escape on the desktop)
    std::vector<Key> keys;        // went down this frame (or repeated), in order
    // The UI took this frame's release (a control or a panel's sheet was under
    // it): the board does not see it as a tap.
    bool release_taken = false;

    bool key(Key k) const { return std::find(keys.begin(), keys.end(), k) != keys.end(); }
    // The player used a finger or the mouse this frame.
    bool pointer_used() const {
        return !touches.empty() || mouse_pressed || mouse_released || mouse_moved;
    }
    bool any() const {
        return !touches.empty() || mouse_pressed || mouse_released || back_pressed || !keys.empty();
    }
    void clear() { *this = InputSnapshot{}; }
};

}  // namespace tq

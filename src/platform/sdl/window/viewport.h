// Where the 9:16 game sits inside the window, and how window points map to it.
#pragma once

#include "engine/math.h"

namespace tq::sdl {

// A rectangle in renderer output pixels.
struct Viewport {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Viewport&) const = default;
};

// The largest 9:16 rectangle centred in an output of out_w x out_h pixels;
// the rest is letterbox.
Viewport fit_portrait(int out_w, int out_h);

// Window points (what SDL's mouse events report) to game viewport pixels.
// On a HiDPI screen the output has more pixels than the window has points.
struct ScreenMap {
    int window_w = 1, window_h = 1;  // points
    int output_w = 1, output_h = 1;  // pixels
    Viewport game;

    static ScreenMap make(int window_w, int window_h, int output_w, int output_h);
    Vec2 window_to_game(float x, float y) const;
    // Touch positions come normalised to the window, 0..1.
    Vec2 finger_to_game(float nx, float ny) const;
};

}  // namespace tq::sdl

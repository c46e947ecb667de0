/*
 * Fits a 9:16 box into the output, then maps mouse and touch points through output pixels to
 * offsets from that box's corner.
 */
#include "platform/sdl/window/viewport.h"

namespace tq::sdl {

Viewport fit_portrait(int out_w, int out_h) {
    if (out_w <= 0 || out_h <= 0) return {};
    Viewport v;
    // 1920x1080 compares 30720 > 9720, so h is 1080, w is 607 (607.5 cut) and x is 656.
    if (long(out_w) * 16 > long(out_h) * 9) {  // wider than 9:16: bars left and right
        v.h = out_h;
        v.w = int(long(out_h) * 9 / 16);
    } else {
        v.w = out_w;
        v.h = int(long(out_w) * 16 / 9);
    }
    // A 1x1 output would otherwise round w down to 0.
    if (v.w < 1) v.w = 1;
    if (v.h < 1) v.h = 1;
    v.x = (out_w - v.w) / 2;
    v.y = (out_h - v.h) / 2;
    return v;
}

ScreenMap ScreenMap::make(int window_w, int window_h, int output_w, int output_h) {
    ScreenMap m;
    // At least 1, because window_to_game divides by it.
    m.window_w = window_w > 0 ? window_w : 1;
    m.window_h = window_h > 0 ? window_h : 1;
    m.output_w = output_w > 0 ? output_w : 1;
    m.output_h = output_h > 0 ? output_h : 1;
    m.game = fit_portrait(m.output_w, m.output_h);
    return m;
}

Vec2 ScreenMap::window_to_game(float x, float y) const {
    const float sx = float(output_w) / float(window_w), sy = float(output_h) / float(window_h);
    // Not clamped: a point on the left bar gets a negative x.
    return {x * sx - float(game.x), y * sy - float(game.y)};
}

Vec2 ScreenMap::finger_to_game(float nx, float ny) const {
    return {nx * float(output_w) - float(game.x), ny * float(output_h) - float(game.y)};
}

}  // namespace tq::sdl

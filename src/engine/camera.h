// The orthographic main camera: screen pixels to world units and back.
#pragma once

#include "engine/math.h"
#include "engine/ui_canvas.h"

namespace tq {

struct Camera {
    float ortho_size = 6.4f;  // half the visible height, world units
    float screen_w = 1080, screen_h = 1920;

    float pixels_per_unit() const { return screen_h * 0.5f / ortho_size; }

    // Screen origin is the top left corner, y down; world y is up.
    Vec3 screen_to_world(Vec2 p) const {
        const float ppu = pixels_per_unit();
        return {(p.x - screen_w * 0.5f) / ppu, (screen_h * 0.5f - p.y) / ppu, 0};
    }
    Vec2 world_to_screen(Vec3 w) const {
        const float ppu = pixels_per_unit();
        return {screen_w * 0.5f + w.x * ppu, screen_h * 0.5f - w.y * ppu};
    }

    // Window pixels per UI canvas unit; positions go through ui_canvas.h,
    // which knows the anchors.
    float canvas_scale() const { return UiCanvas{screen_w, screen_h}.scale(); }
};

}  // namespace tq

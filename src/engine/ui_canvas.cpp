/*
 * Joins scene objects to the arithmetic of UiCanvas: each call builds a canvas from the camera's
 * current window size, so no layout is kept across a resize, and places the object under its own
 * or inherited anchor.
 */
#include "engine/ui_canvas.h"

#include "engine/camera.h"
#include "engine/object.h"

namespace tq {

UiCanvas ui_canvas(const Camera& cam) {
    return {cam.screen_w, cam.screen_h};
}

Anchor anchor_of(const Object& o) {
    for (const Object* p = &o; p; p = p->parent())
        if (p->anchor) return *p->anchor;
    return Anchor::Center;
}

Vec2 ui_screen_position(const Object& o, const Camera& cam) {
    const Vec3 wp = o.world_position();
    return ui_canvas(cam).to_screen({wp.x, wp.y}, anchor_of(o));
}

Vec2 ui_drawn_screen_position(const Object& o, const Camera& cam) {
    const Vec3 wp = o.drawn_world_position();
    return ui_canvas(cam).to_screen({wp.x, wp.y}, anchor_of(o));
}

PixelRect ui_screen_rect(const Object& o, Vec2 size, const Camera& cam) {
    // Takes the plain world position, not the drawn one that ui_drawn_screen_position uses.
    const Vec3 wp = o.world_position(), ws = o.world_scale();
    return ui_canvas(cam).rect_to_screen({wp.x, wp.y}, {size.x * ws.x, size.y * ws.y},
                                         anchor_of(o));
}

}  // namespace tq

// The UI canvas: every UI rect is laid out on one portrait reference canvas of
// 1080 x 1920 units, scaled uniformly into the window. An anchor pins a subtree
// to the window's top or bottom edge, so the top bar and the bottom strip keep
// to their edges on any aspect ratio; everything else stays about the centre.
#pragma once

#include "engine/math.h"

namespace tq {

class Object;
struct Camera;

enum class Anchor { Center, Top, Bottom };

// A rectangle in window pixels, origin top left, y down.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

struct UiCanvas {
    static constexpr float kWidth = 1080, kHeight = 1920;
    float screen_w = kWidth, screen_h = kHeight;

    // Window pixels per canvas unit: the whole reference canvas fits.
    float scale() const {
        const float sx = screen_w / kWidth, sy = screen_h / kHeight;
        return sx < sy ? sx : sy;
    }
    // Canvas points are measured from the reference centre, y up. Under a top
    // anchor the reference top edge lies on the window's top edge; under a
    // bottom anchor the reference bottom edge on the window's bottom edge.
    Vec2 to_screen(Vec2 p, Anchor anchor = Anchor::Center) const {
        const float s = scale();
        const float x = screen_w * 0.5f + p.x * s;
        switch (anchor) {
            case Anchor::Top:
                return {x, (kHeight * 0.5f - p.y) * s};
            case Anchor::Bottom:
                return {x, screen_h - (p.y + kHeight * 0.5f) * s};
            case Anchor::Center:
                break;
        }
        return {x, screen_h * 0.5f - p.y * s};
    }
    // A canvas rect given by its centre and size.
    PixelRect rect_to_screen(Vec2 centre, Vec2 size, Anchor anchor = Anchor::Center) const {
        const Vec2 c = to_screen(centre, anchor);
        const float s = scale();
        const float w = (size.x < 0 ? -size.x : size.x) * s,
                    h = (size.y < 0 ? -size.y : size.y) * s;
        return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
    }
};

UiCanvas ui_canvas(const Camera& cam);
// The anchor in force for a UI object: its own or its nearest ancestor's.
Anchor anchor_of(const Object& o);
// Where a UI object's position lands in the window.
Vec2 ui_screen_position(const Object& o, const Camera& cam);
// Where the painter draws a UI object: its drawn position (Object::drawn).
Vec2 ui_drawn_screen_position(const Object& o, const Camera& cam);
// A canvas-sized rect about a UI object (scaled with it) in window pixels.
PixelRect ui_screen_rect(const Object& o, Vec2 size, const Camera& cam);

}  // namespace tq

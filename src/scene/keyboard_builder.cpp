// The keyboard's two rings: a warm one round the board's cursor cell and a
// white one round the control in focus. Each is an outline on the canvas
// that follows the rounded corners of what it rings, hidden until a key
// shows it.
#include "board/keyboard_play.h"
#include "scene/builders.h"
#include "scene/kit.h"

namespace tq::scene {

namespace {

Object& ring(Object& canvas, const char* name, Color color) {
    Object& r = kit::child(canvas, name);
    Image img;
    img.color = color;
    img.size = {10, 10};
    img.outline = 10;
    r.image = img;
    r.set_active(false);
    return r;
}

}  // namespace

void build_keyboard_rings(Scene& scene, KeyboardPlay& keys) {
    Object& canvas = kit::canvas(scene);
    keys.cursor_ring = &ring(canvas, "keyboard_cursor", {1.0f, 0.84f, 0.35f, 1});
    keys.focus_ring = &ring(canvas, "keyboard_focus", {1, 1, 1, 0.95f});
    keys.ring_thickness = 10;
    keys.cursor_gap = 2;
    keys.focus_gap = 8;
}

}  // namespace tq::scene

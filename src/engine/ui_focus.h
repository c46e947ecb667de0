// Keyboard focus among the UI's controls: which ones the keys can reach,
// Tab and the arrows from one to the next, and the ring drawn round the one
// in focus.
#pragma once

#include <vector>

#include "engine/button.h"
#include "engine/input.h"
#include "engine/ui_canvas.h"

namespace tq {

class Scene;
struct Camera;

// Shown, enabled controls with some size whose centre a release would
// reach (nothing on top of them, no open backdrop over them), in reading
// order: rows from the top of the window, each row from the left.
std::vector<Button*> reachable_buttons(const Scene& scene, const Camera& cam);

// The control focus moves to from `current` for a key. With no control in
// focus yet, Tab or an arrow picks the one nearest the window's middle.
// Then Tab takes the next in reading order, round to the first; an arrow the
// nearest one that way, favouring those in line; with none that way, it
// stays. Null for other keys or no controls.
Button* next_focus(const std::vector<Button*>& reachable, Button* current, Key key,
                   const Camera& cam);

// Lays a ring round a window rect that has rounded corners of `radius`
// window pixels: the ring object sits on the canvas about the rect's centre,
// and its image, an outline `thickness` wide, keeps `gap` clear of the rect
// all round, its corners drawn about the same centres as the rect's (so a
// round control gets a round ring). `thickness` and `gap` are canvas units.
void place_ring(Object& ring, const PixelRect& around, float radius, const Camera& cam,
                float thickness, float gap);
// The rounded corners' radius of a control where it is drawn, window pixels.
float corner_radius(const Button& b, const Camera& cam);

}  // namespace tq

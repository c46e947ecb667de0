#include "engine/ui_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui_router.h"

namespace tq {

namespace {

Vec2 centre_of(const PixelRect& r) {
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

Vec2 direction_of(Key key) {
    switch (key) {
        case Key::Left:
            return {-1, 0};
        case Key::Right:
            return {1, 0};
        case Key::Up:
            return {0, -1};  // window y points down
        case Key::Down:
            return {0, 1};
        default:
            return {0, 0};
    }
}

}  // namespace

std::vector<Button*> reachable_buttons(const Scene& scene, const Camera& cam) {
    std::vector<Button*> out;
    for (Button* b : shown_buttons(scene)) {
        if (!b->enabled || !b->raycast_target) continue;
        const PixelRect r = b->screen_rect(cam);
        if (r.w < 1 || r.h < 1) continue;
        if (ui_target_at(scene, cam, centre_of(r)) != b) continue;
        out.push_back(b);
    }
    // Reading order: rows from the top, each from the left. A control whose
    // centre lies within half the row's first height of that row's top
    // centre shares its row.
    std::stable_sort(out.begin(), out.end(), [&cam](Button* a, Button* b) {
        return centre_of(a->screen_rect(cam)).y < centre_of(b->screen_rect(cam)).y;
    });
    for (size_t first = 0; first < out.size();) {
        const PixelRect top = out[first]->screen_rect(cam);
        const float limit = centre_of(top).y + top.h * 0.5f;
        size_t end = first + 1;
        while (end < out.size() && centre_of(out[end]->screen_rect(cam)).y <= limit) ++end;
        std::stable_sort(
            out.begin() + long(first), out.begin() + long(end), [&cam](Button* a, Button* b) {
                return centre_of(a->screen_rect(cam)).x < centre_of(b->screen_rect(cam)).x;
            });
        first = end;
    }
    return out;
}

Button* next_focus(const std::vector<Button*>& reachable, Button* current, Key key,
                   const Camera& cam) {
    if (reachable.empty()) return nullptr;
    // Until it is found in the list, current is only compared, so null or a button no longer
    // reachable takes the first-key path below.
    const auto at = std::find(reachable.begin(), reachable.end(), current);
    const Vec2 d = direction_of(key);
    if (key != Key::Tab && d.x == 0 && d.y == 0) return nullptr;
    if (at == reachable.end()) {
        // The first key lands on the control nearest the middle of the window,
        // where an open panel's own controls are.
        Button* nearest = reachable.front();
        float best = std::numeric_limits<float>::max();
        for (Button* b : reachable) {
            const Vec2 p = centre_of(b->screen_rect(cam));
            const float dx = p.x - cam.screen_w * 0.5f, dy = p.y - cam.screen_h * 0.5f;
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                nearest = b;
            }
        }
        return nearest;
    }
    // Tab follows the list order and wraps from the last button to the first.
    if (key == Key::Tab) return at + 1 == reachable.end() ? reachable.front() : *(at + 1);
    const Vec2 from = centre_of(current->screen_rect(cam));
    // Focus stays put when nothing lies in that direction.
    Button* best = current;
    float best_cost = std::numeric_limits<float>::max();
    for (Button* b : reachable) {
        if (b == current) continue;
        const Vec2 p = centre_of(b->screen_rect(cam));
        const float dx = p.x - from.x, dy = p.y - from.y;
        const float along = dx * d.x + dy * d.y;
        if (along < 1) continue;  // not that way
        const float across = std::fabs(dx * d.y - dy * d.x);
        // Sideways distance counts double: a button 100 px ahead and 10 aside costs 120 and beats
        // one 80 ahead and 40 aside at 160.
        const float cost = along + 2 * across;
        if (cost < best_cost) {
            best_cost = cost;
            best = b;
        }
    }
    return best;
}

void place_ring(Object& ring, const PixelRect& around, float radius, const Camera& cam,
                float thickness, float gap) {
    const UiCanvas canvas = ui_canvas(cam);
    const float s = canvas.scale();
    if (s <= 0) return;
    // Window pixels to canvas units about the reference centre, y up.
    const float cx = (around.x + around.w * 0.5f - canvas.screen_w * 0.5f) / s;
    const float cy = (canvas.screen_h * 0.5f - (around.y + around.h * 0.5f)) / s;
    const float out = gap + thickness;
    const Vec2 size{around.w / s + 2 * out, around.h / s + 2 * out};
    ring.local_position = {cx, cy, 0};
    if (!ring.image) ring.image = Image{};
    ring.image->size = size;
    ring.image->outline = thickness;
    // The control's corners grown by the ring's distance, as a share of the
    // ring's shorter side, which is how an image gives its corners.
    const float shorter = std::min(size.x, size.y);
    const float r = std::max(radius, 0.0f) / s + out;
    ring.image->corner = shorter > 0 ? std::min(r / shorter, 0.5f) : 0;
}

float corner_radius(const Button& b, const Camera& cam) {
    const Object& o = b.object();
    if (!o.image) return 0;
    const PixelRect r = ui_screen_rect(o, o.image->size, cam);
    return std::clamp(o.image->corner, 0.0f, 0.5f) * std::min(r.w, r.h);
}

}  // namespace tq

/*
 * Turns one frame's input into at most one press or release on the UI. UiRouter::update hands the
 * engine's snapshot to route_ui_input, which picks touch or mouse and calls down_at, release_at or
 * cancel_all. These find their controls afresh by walking the scene's shown objects. The pressed
 * state is asked of the buttons themselves, so nothing is carried here between frames.
 */
#include "engine/ui_router.h"

#include <exception>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace tq {

namespace {

// Pre-order over the shown objects: parents before children, siblings in order.
// An object on its way out (destroyed, gone at the end of the frame) is not shown.
template <class F>
void walk_shown(const Object& o, F& f) {
    // Returning before the children hides the whole subtree of an inactive or destroyed object.
    if (!o.active_self() || o.destroyed()) return;
    f(o);
    for (const auto& c : o.children()) walk_shown(*c, f);
}

template <class F>
void walk_shown(const Scene& scene, F&& f) {
    for (const auto& r : scene.roots()) walk_shown(*r, f);
}

UiTarget* release_at(const Scene& scene, const Camera& cam, Vec2 point) {
    UiTarget* hit = ui_target_at(scene, cam, point);
    // The target is fixed before any callback runs. A button pressed earlier but not hit now is
    // cancelled, even when the release lands on nothing; the hit itself is left to on_release.
    for (Button* b : shown_buttons(scene))
        if (b != hit && b->pressed()) b->on_cancel();
    if (!hit) return nullptr;
    // A control that throws is logged and still returned as the hit, so the exception does not
    // leave the frame's routing.
    try {
        hit->on_release();
    } catch (const std::exception& e) {
        log().line(std::string("a control's operation failed: ") + e.what());
    } catch (...) {
        log().line("a control's operation failed");
    }
    return hit;
}

void cancel_all(const Scene& scene) {
    for (Button* b : shown_buttons(scene))
        if (b->pressed()) b->on_cancel();
}

void down_at(const Scene& scene, const Camera& cam, Vec2 point) {
    if (UiTarget* hit = ui_target_at(scene, cam, point)) hit->on_down();
}

}  // namespace

UiTarget* ui_target_at(const Scene& scene, const Camera& cam, Vec2 point) {
    UiTarget* top = nullptr;
    walk_shown(scene, [&](const Object& o) {
        if (!o.is_ui()) return;
        // Later matches overwrite earlier ones, so a child beats its parent and a later sibling an
        // earlier one.
        for (UiTarget* t : o.get_all<UiTarget>())
            if (!t->removed() && t->raycast_target && t->screen_rect(cam).contains(point)) top = t;
    });
    return top;
}

std::vector<Button*> shown_buttons(const Scene& scene) {
    std::vector<Button*> out;
    walk_shown(scene, [&](const Object& o) {
        if (!o.is_ui()) return;
        for (Button* b : o.get_all<Button>())
            if (!b->removed()) out.push_back(b);
    });
    return out;
}

Button* shown_button(const Scene& scene, std::string_view name) {
    for (Button* b : shown_buttons(scene))
        if (b->name == name) return b;
    return nullptr;
}

UiTarget* route_ui_input(const Scene& scene, const Camera& cam, const InputSnapshot& in) {
    // Any touch shuts out the mouse for this frame, even in a phase that does nothing.
    if (!in.touches.empty()) {
        const Touch& first = in.touches.front();
        switch (first.phase) {
            case TouchPhase::Began:
                down_at(scene, cam, first.position);
                break;
            case TouchPhase::Ended:
                return release_at(scene, cam, first.position);
            case TouchPhase::Canceled:
                cancel_all(scene);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                break;
        }
        return nullptr;
    }
    if (in.mouse_pressed) {
        if (!in.mouse_released) down_at(scene, cam, in.mouse_position);
        return nullptr;
    }
    if (in.mouse_released) return release_at(scene, cam, in.mouse_position);
    return nullptr;
}

void UiRouter::update() {
    Scene* s = object().scene();
    if (!s) return;
    InputSnapshot& in = engine().input();
    const UiTarget* hit = route_ui_input(*s, engine().camera(), in);
    if (hit && !hit->passes_to_board) in.release_taken = true;
}

}  // namespace tq

/*
 * Sizes hit areas and keeps the pressed look of buttons. Going down darkens the image; release,
 * cancel or disabling restores it through set_pressed(), which remembers the resting colour.
 */
#include "engine/button.h"

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace tq {

Vec2 UiTarget::hit_size() const {
    if (size.x != 0 || size.y != 0) return size;
    if (object().image) return object().image->size;
    return {0, 0};
}

PixelRect UiTarget::screen_rect(const Camera& cam) const {
    return ui_screen_rect(object(), hit_size(), cam);
}

void Button::set_pressed(bool pressed) {
    // A repeated press must stop here, or the darkened colour would be saved as the resting one
    // and the image would never return to its own.
    if (pressed == pressed_) return;
    pressed_ = pressed;
    Object& o = object();
    if (!o.image) return;
    if (o.scene() && o.scene()->engine()) o.scene()->engine()->mark_changed();
    if (pressed) {
        rest_color_ = o.image->color;
        o.image->color = {rest_color_.r * pressed_tint, rest_color_.g * pressed_tint,
                          rest_color_.b * pressed_tint, rest_color_.a};
    } else {
        o.image->color = rest_color_;
    }
}

void Button::set_enabled(bool on) {
    if (enabled == on) return;
    enabled = on;
    if (!on) set_pressed(false);
    object().group_alpha = on ? 1.0f : kDisabledAlpha;
    if (object().scene() && object().scene()->engine()) object().scene()->engine()->mark_changed();
}

void Button::on_down() {
    if (enabled) set_pressed(true);
}

void Button::on_release() {
    set_pressed(false);
    // The look is restored first, so the callback finds the button unpressed. One disabled while
    // held does not click.
    if (enabled && on_click) on_click();
}

void Button::on_cancel() {
    set_pressed(false);
}

}  // namespace tq

// UI targets on the canvas: something a release can land on. A plain target
// only swallows the release (a backdrop behind an open panel); a button is a
// named control with one bound operation.
#pragma once

#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui_canvas.h"

namespace tq {

struct Camera;

class UiTarget : public Component {
  public:
    // Hit rect in canvas units about the object's position, scaled with it.
    // Zero: the size of the object's image.
    Vec2 size{0, 0};
    // Off: releases pass through as if the target were not there.
    bool raycast_target = true;
    // On: it keeps the release from the controls beneath, but the board still
    // takes it as a tap (the shade around the exit panel).
    bool passes_to_board = false;

    bool shown() const { return object().active_in_hierarchy(); }
    Vec2 hit_size() const;
    PixelRect screen_rect(const Camera& cam) const;

    // A finger or the mouse went down over it.
    virtual void on_down() {}
    // The release landed on it; it is the topmost target there.
    virtual void on_release() {}
    // The touch ended elsewhere or was cancelled.
    virtual void on_cancel() {}
};

class Button : public UiTarget {
  public:
    std::string name;  // the control's name: what `press NAME` and the dump use
    bool enabled = true;
    std::function<void()> on_click;
    // The pressed look: the image's colour darkened by this factor while held.
    float pressed_tint = 0.72f;

    bool pressed() const { return pressed_; }
    // A disabled control stays shown and keeps its releases, faded, doing nothing.
    void set_enabled(bool on);
    void on_down() override;
    void on_release() override;
    void on_cancel() override;

  private:
    void set_pressed(bool pressed);

    bool pressed_ = false;
    Color rest_color_;
};

// How faded a disabled control is drawn.
inline constexpr float kDisabledAlpha = 0.4f;

}  // namespace tq

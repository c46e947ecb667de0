/*
 * Runs a panel's opening and closing tweens, by scale or by alpha. An opening panel is made active
 * before its tween starts, and a closing one goes inactive only when its tween completes, so it
 * can be seen for the whole motion.
 */
#include "flow/panel_motion.h"

namespace tq::panels {

void grow_open(Engine& engine, Object& panel, float seconds) {
    engine.tweens().kill(&panel);
    panel.set_active(true);
    engine.tweens().scale(panel, 1.0f, seconds).set_ease(Ease::OutBack);
    engine.mark_changed();
}

void shrink_closed(Engine& engine, Object& panel, float seconds, std::function<void()> then) {
    engine.tweens().kill(&panel);
    // The callback keeps a bare pointer, so the panel must still exist when the tween ends.
    Object* p = &panel;
    engine.tweens()
        .scale(panel, 0.0f, seconds)
        .set_ease(Ease::InBack)
        .on_complete([p, then = std::move(then)] {
            p->set_active(false);
            if (then) then();
        });
    engine.mark_changed();
}

void fade_open(Engine& engine, Object& panel, float seconds) {
    engine.tweens().kill(&panel);
    // A panel with no alpha yet starts from 0; one closed halfway keeps the alpha it had reached.
    if (!panel.group_alpha) panel.group_alpha = 0.0f;
    panel.set_active(true);
    engine.tweens().alpha(panel, 1.0f, seconds).set_ease(Ease::OutBack);
    engine.mark_changed();
}

void fade_closed(Engine& engine, Object& panel, float seconds, std::function<void()> then) {
    engine.tweens().kill(&panel);
    // With no alpha set, the panel counts as fully opaque.
    if (!panel.group_alpha) panel.group_alpha = 1.0f;
    Object* p = &panel;
    engine.tweens()
        .alpha(panel, 0.0f, seconds)
        .set_ease(Ease::InBack)
        .on_complete([p, then = std::move(then)] {
            p->set_active(false);
            if (then) then();
        });
    engine.mark_changed();
}

}  // namespace tq::panels

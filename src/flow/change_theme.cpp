#include "flow/change_theme.h"

#include "engine/engine.h"
#include "services/analytics_events.h"

namespace tq {

void ChangeTheme::start() {
    const int64_t stored = engine().store().get_int("bg", 0);
    const int64_t n = int64_t(bg_sprites.size());
    // A stored index from a build with more themes, or a damaged one, wraps
    // into the list; a negative one counts as the first theme.
    current_bg = stored < 0 || n == 0 ? 0 : int(stored % n);
    show();
}

void ChangeTheme::set_next_bg() {
    if (bg_sprites.empty()) return;
    ++current_bg;
    events::send(events::NextTheme(current_bg));  // before the wrap: the last of n sends n
    current_bg %= int(bg_sprites.size());
    show();
    engine().store().set_int("bg", current_bg);
}

void ChangeTheme::show() {
    if (!bg_image || bg_sprites.empty()) return;
    bg_image->background = bg_sprites[size_t(current_bg)];
    engine().mark_changed();
}

}  // namespace tq

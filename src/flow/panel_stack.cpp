/*
 * Keeps the registered panels and a list of the open ones, the latest at the back, and turns
 * opening and closing into motion of each panel's sheet and shade. A panel must be added before it
 * can be opened. It leaves the open list as soon as close() is called, so top() and holds_play()
 * stop counting it while its sheet is still going away. The leaderboard screen is asked directly
 * for its state and goes before whatever the list holds.
 */
#include "flow/panel_stack.h"

#include <algorithm>

#include "engine/button.h"
#include "engine/engine.h"
#include "flow/panel_motion.h"
#include "services/leaderboard_screen.h"

namespace tq {

namespace {

constexpr float kShadeFade = 0.5f;

// The leaderboard screen is the services' own: over everything while it is up.
bool leaderboard_up() {
    return LeaderboardScreen::instance && LeaderboardScreen::instance->is_open();
}

// Asks whether the screen's object is active, where leaderboard_up() asks the screen for its own
// open state.
bool leaderboard_shown() {
    const LeaderboardScreen* ls = LeaderboardScreen::instance;
    return ls && ls->screen && ls->screen->active_in_hierarchy();
}

}  // namespace

void PanelStack::add(PanelId id, const Panel& panel) {
    // Adding an id again replaces its panel and leaves the open list alone, so each id has one
    // entry.
    if (Entry* e = entry(id)) {
        e->panel = panel;
        return;
    }
    panels_.push_back({id, panel});
}

bool PanelStack::has(PanelId id) const {
    return entry(id) != nullptr;
}

const PanelStack::Panel* PanelStack::find(PanelId id) const {
    const Entry* e = entry(id);
    return e ? &e->panel : nullptr;
}

PanelStack::Entry* PanelStack::entry(PanelId id) {
    for (Entry& e : panels_)
        if (e.id == id) return &e;
    return nullptr;
}

const PanelStack::Entry* PanelStack::entry(PanelId id) const {
    for (const Entry& e : panels_)
        if (e.id == id) return &e;
    return nullptr;
}

void PanelStack::shade_on(const Panel& p) {
    Object* s = p.shade;
    if (!s) return;
    // Stops a fade-out still running, whose callback would hide the shade again.
    engine().tweens().kill(s);
    s->set_active(true);
    if (UiTarget* t = s->get<UiTarget>()) t->raycast_target = true;
    if (p.shade_alpha > 0) engine().tweens().alpha(*s, p.shade_alpha, kShadeFade);
}

void PanelStack::shade_off(const Panel& p) {
    Object* s = p.shade;
    if (!s) return;
    engine().tweens().kill(s);
    // The shade stops taking taps at once, while it is still fading.
    if (UiTarget* t = s->get<UiTarget>()) t->raycast_target = false;
    // shade_on() starts no fade for such a shade, so there is none to undo.
    if (p.shade_alpha <= 0) {
        s->set_active(false);
        return;
    }
    engine().tweens().alpha(*s, 0.0f, kShadeFade).on_complete([s] { s->set_active(false); });
}

void PanelStack::open(PanelId id, float seconds) {
    Entry* e = entry(id);
    if (!e) return;
    // Opening a panel that is already open moves it to the top, so an id is listed at most once.
    open_.erase(std::remove(open_.begin(), open_.end(), id), open_.end());
    open_.push_back(id);
    Panel& p = e->panel;
    if (p.root) {
        p.root->set_active(true);
        // Keeps the drawing order in step with the open list.
        p.root->bring_to_front();
    }
    shade_on(p);
    if (Object* sheet = p.sheet) switch (p.motion) {
            case Motion::Grow:
                panels::grow_open(engine(), *sheet, seconds);
                break;
            case Motion::Fade:
                panels::fade_open(engine(), *sheet, seconds);
                break;
            case Motion::Show:
                engine().tweens().kill(sheet);
                sheet->set_active(true);
                break;
        }
    engine().mark_changed();
}

void PanelStack::raise(PanelId id) {
    Entry* e = entry(id);
    // Only an open panel moves; raising a closed one does not open it.
    if (!e || !is_open(id)) return;
    open_.erase(std::remove(open_.begin(), open_.end(), id), open_.end());
    open_.push_back(id);
    if (e->panel.root) e->panel.root->bring_to_front();
    engine().mark_changed();
}

// For a panel that is not registered, has no sheet or uses Motion::Show, `then` runs before this
// returns. Otherwise it waits for the tween, and is dropped if the panel is opened again first.
// Whether the panel is open is not checked, so callers that care ask is_open() themselves.
void PanelStack::close(PanelId id, float seconds, std::function<void()> then) {
    Entry* e = entry(id);
    if (!e) {
        if (then) then();
        return;
    }
    open_.erase(std::remove(open_.begin(), open_.end(), id), open_.end());
    Panel& p = e->panel;
    shade_off(p);
    Object* sheet = p.sheet;
    // With no sheet to move, only the shade goes; the root stays active.
    if (!sheet) {
        if (then) then();
        return;
    }
    switch (p.motion) {
        case Motion::Grow:
            panels::shrink_closed(engine(), *sheet, seconds, std::move(then));
            break;
        case Motion::Fade:
            panels::fade_closed(engine(), *sheet, seconds, std::move(then));
            break;
        case Motion::Show:
            engine().tweens().kill(sheet);
            sheet->set_active(false);
            if (then) then();
            break;
    }
    engine().mark_changed();
}

bool PanelStack::is_open(PanelId id) const {
    if (id == PanelId::Leaderboard) return leaderboard_up();
    return std::find(open_.begin(), open_.end(), id) != open_.end();
}

// Stays true while a closing sheet still shrinks or fades, when is_open() is already false. A
// panel without a sheet is judged by its root.
bool PanelStack::shown(PanelId id) const {
    if (id == PanelId::Leaderboard) return leaderboard_shown();
    const Entry* e = entry(id);
    if (!e) return false;
    const Object* o = e->panel.sheet ? e->panel.sheet : e->panel.root;
    return o && o->active_in_hierarchy() && !o->destroyed();
}

std::optional<PanelId> PanelStack::top() const {
    if (leaderboard_up()) return PanelId::Leaderboard;
    if (open_.empty()) return std::nullopt;
    return open_.back();
}

bool PanelStack::holds_play() const {
    if (leaderboard_up()) return true;
    // One holder anywhere in the list is enough: the exit panel does not hold play, but opened
    // over the menu it leaves play held.
    return std::any_of(open_.begin(), open_.end(),
                       [](PanelId id) { return panel_name(id).holds_play; });
}

// Wider than holds_play(): the exit panel counts here too, and of the listed panels only the
// tutorial does not.
bool PanelStack::over_board() const {
    if (leaderboard_up()) return true;
    return std::any_of(open_.begin(), open_.end(),
                       [](PanelId id) { return id != PanelId::Tutorial; });
}

}  // namespace tq

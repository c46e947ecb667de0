/*
 * Turns SDL events into one frame's input snapshot and a set of requests to the loop. A frame
 * calls begin_frame(), then handle() for each new event, then end_frame(). The snapshot holds one
 * mouse press or release and one entry per finger, so an event that does not fit goes into held_,
 * and begin_frame() replays it ahead of the next frame's events. Mouse and touch hold back
 * separately, so one does not delay the other.
 */
#include "platform/sdl/window/input_events.h"

#include <algorithm>

namespace tq::sdl {

namespace {

// The pointer goes stale once a touch is appended to the snapshot, so use it before any push_back.
Touch* find_touch(InputSnapshot& in, long long id) {
    for (auto& t : in.touches)
        if (t.id == id) return &t;
    return nullptr;
}

}  // namespace

void InputTranslator::begin_frame(InputSnapshot& in, const ScreenMap& map) {
    in.clear();
    holding_mouse_ = holding_touch_ = false;
    std::vector<SDL_Event> replay;
    // Swapped out first because handle() may hold events back again while the replay runs. Press,
    // release, press, release in one frame thus spread over four frames, one to each.
    replay.swap(held_);
    // Only mouse and finger events are ever held, and those make no loop requests, so nothing is
    // lost here.
    LoopRequests ignored;
    for (const SDL_Event& e : replay) handle(e, map, in, ignored);
}

void InputTranslator::handle(const SDL_Event& e, const ScreenMap& map, InputSnapshot& in,
                             LoopRequests& req) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            req.quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    req.resized = true;
                    req.redraw = true;
                    req.whole = true;
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    req.moved = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    req.redraw = true;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    req.quit = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    req.hidden = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Kept as a list, not a flag, so that a loss and a gain within one frame are
                    // both seen in order.
                    req.focus.push_back(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            req.device_reset = true;
            req.redraw = true;
            req.whole = true;
            break;
        case SDL_KEYDOWN:
            key_down(e, in);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            // Mouse events made up from touches would count every tap twice.
            if ((e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID)
                break;
            mouse_button(e, map, in);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            // The reverse of the mouse case: touches SDL makes up from the mouse would count a
            // click twice.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            finger(e, map, in);
            break;
        default:
            break;
    }
}

void InputTranslator::key_down(const SDL_Event& e, InputSnapshot& in) {
    const SDL_Keycode sym = e.key.keysym.sym;
    if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
        // A held key goes back once, not once per repeat.
        if (e.key.repeat) return;
        in.back_pressed = true;
        in.keys.push_back(Key::Escape);
        return;
    }
    // Control with N or Q: a new game or quit, once however long it is held.
    // Other modifiers with them (Shift, Alt) are left to the desktop.
    const Uint16 mods = e.key.keysym.mod;
    // With Shift, Alt or the desktop key added, the press falls through to the table below, which
    // has no N or Q, and is dropped.
    if ((sym == SDLK_n || sym == SDLK_q) && (mods & KMOD_CTRL) &&
        !(mods & (KMOD_ALT | KMOD_SHIFT | KMOD_GUI))) {
        if (!e.key.repeat) in.keys.push_back(sym == SDLK_n ? Key::CtrlN : Key::CtrlQ);
        return;
    }
    // The arrows and Tab repeat while held, to run the cursor along; a
    // held Enter, Space, F1 or F11 acts once.
    static const std::pair<SDL_Keycode, Key> kKeys[] = {
        {SDLK_LEFT, Key::Left},       {SDLK_RIGHT, Key::Right},
        {SDLK_UP, Key::Up},           {SDLK_DOWN, Key::Down},
        {SDLK_TAB, Key::Tab},         {SDLK_RETURN, Key::Return},
        {SDLK_KP_ENTER, Key::Return}, {SDLK_SPACE, Key::Space},
        {SDLK_F11, Key::F11},         {SDLK_F1, Key::F1}};
    for (const auto& [code, k] : kKeys) {
        if (code != sym) continue;
        const bool repeats =
            k == Key::Left || k == Key::Right || k == Key::Up || k == Key::Down || k == Key::Tab;
        if (e.key.repeat && !repeats) return;
        in.keys.push_back(k);
        return;
    }
}

void InputTranslator::mouse_button(const SDL_Event& e, const ScreenMap& map, InputSnapshot& in) {
    // Once one event waits, all later mouse events must wait behind it. A motion let through would
    // move the position away from where this frame's click happened.
    if (holding_mouse_) {
        held_.push_back(e);
        return;
    }
    if (e.type == SDL_MOUSEMOTION) {
        in.mouse_position = map.window_to_game(float(e.motion.x), float(e.motion.y));
        in.mouse_moved = true;
        return;
    }
    if (e.button.button != SDL_BUTTON_LEFT) return;
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    // One press and one release per frame, press first: anything else waits.
    if (in.mouse_pressed || in.mouse_released) {
        holding_mouse_ = true;
        held_.push_back(e);
        return;
    }
    // Taken from the button event itself, so a click without a preceding motion still lands in the
    // right place.
    in.mouse_position = map.window_to_game(float(e.button.x), float(e.button.y));
    (down ? in.mouse_pressed : in.mouse_released) = true;
}

void InputTranslator::finger(const SDL_Event& e, const ScreenMap& map, InputSnapshot& in) {
    // One waiting event holds back those of every finger, which keeps their order.
    if (holding_touch_) {
        held_.push_back(e);
        return;
    }
    // The id, not the place in the list, ties a finger's events together across frames.
    const long long id = (long long)e.tfinger.fingerId;
    const Vec2 p = map.finger_to_game(e.tfinger.x, e.tfinger.y);
    Touch* seen = find_touch(in, id);
    if (e.type == SDL_FINGERMOTION) {
        if (!fingers_.count(id)) return;  // went down before we were watching
        fingers_[id] = p;
        if (seen)
            seen->position = p;  // keeps Began if it went down this frame
        else
            in.touches.push_back({id, p, TouchPhase::Moved});
        return;
    }
    // A tap whose down and up arrive together reports Began now and Ended next frame. Until the up
    // is replayed the finger stays in fingers_ and counts as down.
    if (seen) {  // a finger goes down or up once per frame; the rest waits
        holding_touch_ = true;
        held_.push_back(e);
        return;
    }
    if (e.type == SDL_FINGERDOWN) {
        fingers_[id] = p;
        in.touches.push_back({id, p, TouchPhase::Began});
    } else {
        if (!fingers_.erase(id)) return;  // its press was never seen
        in.touches.push_back({id, p, TouchPhase::Ended});
    }
}

void InputTranslator::end_frame(InputSnapshot& in) {
    // Run this after the frame's last event, or a finger could be listed as Stationary and then
    // have its real event held back. A lifted finger has already left fingers_, so it is not
    // reported again after Ended.
    for (const auto& [id, pos] : fingers_)
        if (!find_touch(in, id)) in.touches.push_back({id, pos, TouchPhase::Stationary});
}

}  // namespace tq::sdl

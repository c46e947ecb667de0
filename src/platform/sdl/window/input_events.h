// SDL events to the engine's input snapshot: mouse, touch, the game's keys, and
// the window events the loop cares about.
#pragma once

#include <SDL.h>

#include <map>
#include <vector>

#include "engine/input.h"
#include "platform/sdl/window/viewport.h"

namespace tq::sdl {

// What an event asks of the frame loop, besides input.
struct LoopRequests {
    bool quit = false;
    bool redraw = false;  // shown again or uncovered: its pixels go to the screen again
    bool whole = false;   // and every one of them is to be painted anew
    bool resized = false;
    bool moved = false;         // the window moved on the desktop
    bool device_reset = false;  // textures were lost with the render device
    bool hidden = false;        // minimised or hidden: nothing to draw into
    std::vector<bool> focus;    // the input focus gained (true) or lost, in order
};

class InputTranslator {
  public:
    // Clears the snapshot and replays the events held back from the last frame.
    void begin_frame(InputSnapshot& in, const ScreenMap& map);
    void handle(const SDL_Event& e, const ScreenMap& map, InputSnapshot& in, LoopRequests& req);
    // Fingers that are down but sent nothing this frame are reported Stationary.
    void end_frame(InputSnapshot& in);
    // A release that came in the same frame as its press waits for the next
    // frame, so that a quick click or tap still counts; the loop must not sleep.
    bool has_held() const { return !held_.empty(); }
    size_t fingers_down() const { return fingers_.size(); }

  private:
    void key_down(const SDL_Event& e, InputSnapshot& in);
    void mouse_button(const SDL_Event& e, const ScreenMap& map, InputSnapshot& in);
    void finger(const SDL_Event& e, const ScreenMap& map, InputSnapshot& in);

    std::map<long long, Vec2> fingers_;  // down, with their last position
    std::vector<SDL_Event> held_;
    bool holding_mouse_ = false, holding_touch_ = false;
};

}  // namespace tq::sdl

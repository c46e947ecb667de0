// The window's clock: how long to sleep before the next frame, and how much
// time that frame advances the game by.
#pragma once

#include <cstdint>

namespace tq::sdl {

struct Wait {
    enum Kind { None, Input, Timed } kind = None;
    int ms = 0;          // for Timed
    double planned = 0;  // seconds the engine asked to sleep, for Timed
};

struct FrameSteps {
    double catch_up = 0;  // run first, without the input
    double dt = 0;
};

class FrameClock {
  public:
    // Longest step a frame takes after a stall, so animations do not jump.
    static constexpr double kMaxStep = 0.1;

    FrameClock(uint64_t frequency, uint64_t start)
        : freq_(frequency ? frequency : 1), start_(start) {}
    double seconds(uint64_t counter) const { return double(counter - start_) / double(freq_); }

    // `wake` is Engine::next_wake(): negative to sleep until input, positive
    // to sleep that long, 0 for the next frame at `fps` (the first one at once).
    Wait plan(double wake, int fps, double now) const;

    // The step(s) for the frame after `w` ended at `counter`. After sleeping
    // for input nothing was waiting on the clock, so the frame is one frame
    // long; after a timed sleep the sleep itself is owed to the routines. When
    // input comes with a long step, the step is split so that animations the
    // input starts begin at their first frame. The first frame is one frame long.
    FrameSteps steps(const Wait& w, int fps, uint64_t counter, bool input);

  private:
    uint64_t freq_, start_;
    double last_ = 0;
    bool started_ = false;  // the first frame has been stepped
};

}  // namespace tq::sdl

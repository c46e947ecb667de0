#include "platform/sdl/window/frame_clock.h"

#include <algorithm>
#include <cmath>

namespace tq::sdl {

namespace {
double period(int fps) {
    return 1.0 / double(std::clamp(fps, 1, 240));
}
}  // namespace

Wait FrameClock::plan(double wake, int fps, double now) const {
    if (wake < 0) return {Wait::Input, 0, 0};
    if (wake > 0) return {Wait::Timed, std::max(1, int(std::ceil(wake * 1000))), wake};
    // The first frame is due at once: nothing was drawn before it to pace against.
    if (!started_) return {};
    // Next frame: without vsync (or with a lower target rate) wait out the rest of the period.
    const double early = last_ + period(fps) - now;
    const int ms = int(early * 1000);
    if (ms >= 1) return {Wait::Timed, ms, early};
    return {};
}

FrameSteps FrameClock::steps(const Wait& w, int fps, uint64_t counter, bool input) {
    const double now = seconds(counter);
    if (!started_) {
        // One frame long, as if the window had opened a frame ago.
        started_ = true;
        last_ = now;
        return {0, period(fps)};
    }
    const double elapsed = std::max(0.0, now - last_);
    last_ = now;
    const double frame = period(fps);
    double cap = kMaxStep;
    if (w.kind == Wait::Input) cap = frame;
    if (w.kind == Wait::Timed) cap = std::max(kMaxStep, w.planned + frame);
    const double owed = std::min(elapsed, cap);
    if (input && owed > 1.5 * frame) return {owed - frame, frame};
    return {0, owed};
}

}  // namespace tq::sdl

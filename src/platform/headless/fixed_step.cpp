#include "platform/headless/fixed_step.h"

#include <cmath>

#include "platform/headless/recorded_audio.h"

namespace tq {

void FixedStep::step() {
    if (before_frame) before_frame();
    // Sounds of the coming frame are stamped with its number and time.
    if (audio_) audio_->set_time(engine_.frame_count() + 1, engine_.time() + kDt);
    engine_.frame(kDt);
    engine_.input().clear();
}

std::optional<int64_t> FixedStep::frames_for(double s) {
    // The range test comes before the conversion, which is undefined out of range.
    if (!(s >= 0)) return std::nullopt;  // also NaN
    const double n = std::ceil(s * 60.0 - 1e-6);
    if (!(n <= double(kMaxFrames))) return std::nullopt;
    return n < 0 ? 0 : int64_t(n);
}

bool FixedStep::seconds(double s) {
    const std::optional<int64_t> n = frames_for(s);
    if (!n) return false;
    frames(*n);
    return true;
}

}  // namespace tq

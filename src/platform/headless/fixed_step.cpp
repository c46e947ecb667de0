#include "platform/headless/fixed_step.h"

#include <cmath>

#include "platform/headless/recorded_audio.h"

namespace tq {

void FixedStep::step() {
    // Sounds of the coming frame are stamped with its number and time.
    if (audio_) audio_->set_time(engine_.frame_count() + 1, engine_.time() + kDt);
    engine_.frame(kDt);
    engine_.input().clear();
}

void FixedStep::seconds(double s) {
    const int n = int(std::ceil(s * 60.0 - 1e-6));
    frames(n < 0 ? 0 : n);
}

}  // namespace tq

// The headless clock: every frame is exactly 1/60 s, so every timing of the
// game is reproducible.
#pragma once

#include "engine/engine.h"

namespace tq {

class RecordedAudio;

class FixedStep {
  public:
    static constexpr double kDt = 1.0 / 60.0;
    FixedStep(Engine& engine, RecordedAudio* audio) : engine_(engine), audio_(audio) {}
    // Runs one frame with whatever input is in the snapshot, then clears it.
    void step();
    void frames(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // Whole frames covering at least `seconds`.
    void seconds(double seconds);

  private:
    Engine& engine_;
    RecordedAudio* audio_;
};

}  // namespace tq

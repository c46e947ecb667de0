// The headless clock: every frame is exactly 1/60 s, so every timing of the
// game is reproducible.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/engine.h"

namespace tq {

class RecordedAudio;

class FixedStep {
  public:
    static constexpr double kDt = 1.0 / 60.0;
    // The most frames one call runs: over 190 days of game time, far beyond any script,
    // and small enough that counts and times stay exact in a 64-bit float.
    static constexpr int64_t kMaxFrames = 1'000'000'000LL;

    FixedStep(Engine& engine, RecordedAudio* audio) : engine_(engine), audio_(audio) {}
    // Runs one frame with whatever input is in the snapshot, then clears it.
    void step();
    // Stops early once the stop check (if any) says so.
    void frames(int64_t n) {
        for (int64_t i = 0; i < n && !stopped(); ++i) step();
    }
    // Whole frames covering at least `seconds`; nullopt for a time that is negative,
    // not finite, or more than kMaxFrames frames.
    static std::optional<int64_t> frames_for(double seconds);
    // Runs frames_for(seconds) frames; false (and no frame) when that has no value.
    bool seconds(double seconds);

    // Asked before every frame of frames() and seconds(): a quit that must
    // not wait for a long wait to run out.
    void set_stop(std::function<bool()> stop) { stop_ = std::move(stop); }
    bool stopped() const { return stop_ && stop_(); }
    // Runs before every frame, as the backend fills its input: the scripted
    // services resolve what is due in the coming frame.
    std::function<void()> before_frame;

  private:
    std::function<bool()> stop_;
    Engine& engine_;
    RecordedAudio* audio_;
};

}  // namespace tq

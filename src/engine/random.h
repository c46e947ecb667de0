// The engine's random generator and 2D gradient noise.
#pragma once

#include <cstdint>

namespace tq {

class Random {
  public:
    explicit Random(uint64_t seed = 1) { set_seed(seed); }
    void set_seed(uint64_t seed);

    // Uniform float in [lo, hi], both bounds included.
    float range(float lo, float hi);
    // Uniform integer in [lo, hi), the upper bound excluded; lo when hi <= lo.
    int range(int lo, int hi);
    uint32_t next_u32();

  private:
    uint64_t state_[2];
};

// Two-dimensional gradient (Perlin) noise with values in [0, 1].
float perlin_noise(float x, float y);

}  // namespace tq

// Small colour and hash helpers the painter's files share.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/math.h"

namespace tq::sdl {

inline constexpr float kPi = 3.14159265358979f;

inline uint32_t mix_hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A number in [0, 1) that depends only on its arguments.
inline float unit_hash(uint32_t seed, uint32_t i, uint32_t salt) {
    return float(mix_hash(seed * 0x9E3779B9u ^ (i * 0x85EBCA6Bu + salt)) >> 8) / float(1u << 24);
}

// std::lround for a float (halves away from zero) without the library
// call, which the shapes make several of per box.
inline int round_to_int(float v) {
    if (!(std::fabs(v) < 1e9f)) return int(std::lround(v));
    const int t = int(v);             // towards zero
    const float rest = v - float(t);  // exact
    return rest >= 0.5f ? t + 1 : rest <= -0.5f ? t - 1 : t;
}

// Turned things are drawn at whole degrees. A tile that wobbles then finds
// its turned coverage made before instead of working it out every frame,
// and a frame in which its turn crossed no whole degree repaints nothing.
// Half a degree at most is a third of a pixel at a tile's corner.
inline float drawn_rotation(float degrees) {
    return std::fabs(degrees) < 1e6f ? std::round(degrees) : degrees;
}

inline Color scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
inline Color mixed(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace tq::sdl

// The steps of the short number notation (1K, 524K, 1M, ... WTF) and the
// score weight each gives a number.
#pragma once

#include <array>
#include <cstdint>

namespace tq::rules {

// One step of the notation: a number at or above `threshold` is written in
// units of it with `suffix`, and weighs `weight` in the score.
struct NotationStep {
    double threshold;
    const char* suffix;
    int64_t weight;
};

// Largest first. From 1e12 up the thresholds are the nearest single-precision
// values, used exactly as stored: they give the same texts as exact powers of
// ten for 2..2^127.
inline constexpr std::array<NotationStep, 11> kNotationSteps{{
    {9.9999999449572729e32, "WTF", 10000000000LL},
    {1.0000000150474662e30, "WOW", 1000000000LL},
    {9.9999998848415475e26, "#", 100000000LL},
    {1.0000000138484279e24, "$", 10000000LL},
    {1.0000000200408773e21, "!", 1000000LL},
    {9.9999998430674944e17, "?", 100000LL},
    {999999986991104.0, "Q", 10000LL},
    {999999995904.0, "T", 1000LL},
    {1000000000.0, "B", 100LL},
    {1000000.0, "M", 10LL},
    {1000.0, "K", 1LL},
}};

// How a number is written: `units` (a whole number of the step's threshold,
// or the number itself below 1000) followed by `suffix`.
struct Notation {
    double units;
    const char* suffix;
};
Notation notation(double amount);

// The weight of a number in the score: 1 below 2^20, then ten times more at
// each notation step, up to 10^10.
int64_t score_weight(double value);

}  // namespace tq::rules

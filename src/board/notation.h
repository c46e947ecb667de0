// The short number notation (1K, 524K, 1M, ... WTF) and the score format.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tq {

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

// Every number the game shows goes through here, so a tile, its flying copy,
// its preview and the clear bar always agree.
std::string ChangeNumber(double amount);

// The weight of a number in the score: 1 below 2^20, then ten times more at
// each notation step, up to 10^10.
int64_t score_weight(double value);

// A score with thousands separators: 1234567 -> "1,234,567".
std::string format_score(int64_t score);
// A 64-bit float the same way, rounded to a whole number first (halves away
// from zero): the best score, which the store keeps as a float. Every digit
// of a large value is printed (2^64 -> "18,446,744,073,709,551,616").
std::string format_whole(double value);

// The default text of a 64-bit float: shortest round-trip form, plain digits
// for whole numbers below 1e15.
std::string default_double_text(double v);

// The default text of a 32-bit float: its shortest round-trip digits, plain
// from 1e-4 up to below 1e7 (12345 -> "12345"), otherwise with an exponent
// (16777216 -> "1.6777216E+07"). No digit grouping.
std::string default_float_text(float v);

}  // namespace tq

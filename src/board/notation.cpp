/*
 * Builds the game's number texts: default forms for floats and doubles, the short notation, and
 * whole numbers with thousands separators. The functions that take a float or double directly
 * spell out NaN and the infinities before any digit work.
 */
#include "board/notation.h"

#include <array>
#include <cmath>

#include "engine/number_text.h"

namespace tq {

std::string default_double_text(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Below 1e15 a whole double is exact and fits a long long, so the cast loses nothing.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return shortest_text(v);
}

std::string default_float_text(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Negative zero compares equal to 0 as well, so it prints without a sign.
    if (v == 0) return "0";
    const std::string sci = shortest_scientific_text(v);
    const size_t e_at = sci.find('e');
    // The exponent picks the form: 1.5e-7 has -7, outside -4 to 6, and becomes "1.5E-07", padded
    // to two digits.
    const int exponent = std::stoi(sci.substr(e_at + 1));
    if (exponent > -5 && exponent < 7) return shortest_fixed_text(v);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    std::string out = sci.substr(0, e_at) + (exponent < 0 ? "E-" : "E+");
    if (magnitude < 10) out += '0';
    return out + std::to_string(magnitude);
}

std::string ChangeNumber(double amount) {
    const rules::Notation n = rules::notation(amount);
    return default_double_text(n.units) + n.suffix;
}

namespace {

// Digits grouped in threes from the right, with the sign in front.
std::string grouped(const std::string& digits, bool negative) {
    std::string out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // With 7 digits, commas go in before indexes 1 and 4, where 6 and 3 digits remain.
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[size_t(i)]);
    }
    return negative ? "-" + out : out;
}

}  // namespace

std::string format_score(int64_t score) {
    const bool negative = score < 0;
    // Work in unsigned so that the most negative score still prints.
    const uint64_t v = negative ? uint64_t(0) - uint64_t(score) : uint64_t(score);
    return grouped(std::to_string(v), negative);
}

std::string format_whole(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Halves round away from zero; every whole double then prints exactly.
    const double whole = std::round(value);
    // The sign comes from the rounded value, so -0.4 prints "0" and not "-0".
    return grouped(whole_digits(std::fabs(whole)), whole < 0);
}

}  // namespace tq

#include "board/notation.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tq {

namespace {
struct Step {
    double threshold;
    const char* suffix;
};
// From 1e12 up these are the nearest single-precision values, used exactly
// as stored: they give the same texts as exact powers of ten for 2..2^127.
constexpr std::array<Step, 11> kSteps{{
    {9.9999999449572729e32, "WTF"},
    {1.0000000150474662e30, "WOW"},
    {9.9999998848415475e26, "#"},
    {1.0000000138484279e24, "$"},
    {1.0000000200408773e21, "!"},
    {9.9999998430674944e17, "?"},
    {999999986991104.0, "Q"},
    {999999995904.0, "T"},
    {1000000000.0, "B"},
    {1000000.0, "M"},
    {1000.0, "K"},
}};
}  // namespace

std::string default_double_text(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
        return std::string(buf, r.ptr);
    }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string ChangeNumber(double amount) {
    for (const Step& s : kSteps)
        if (amount >= s.threshold)
            return default_double_text(std::floor(amount / s.threshold)) + s.suffix;
    return default_double_text(amount);
}

std::string format_score(int64_t score) {
    const bool negative = score < 0;
    // Work in unsigned so that the most negative score still prints.
    uint64_t v = negative ? uint64_t(0) - uint64_t(score) : uint64_t(score);
    std::string digits = std::to_string(v);
    std::string out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[size_t(i)]);
    }
    return negative ? "-" + out : out;
}

}  // namespace tq

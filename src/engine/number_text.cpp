#include "engine/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tq {

namespace {

// A number as its decimal digits: d.ddd times ten to `exponent`.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Reads back what "%.*e" wrote: [-]d[.ddd]e(+|-)dd.
Decimal from_scientific(const char* s) {
    Decimal d;
    if (*s == '-') {
        d.negative = true;
        ++s;
    }
    for (; *s != 'e'; ++s)
        if (*s != '.') d.digits.push_back(*s);
    d.exponent = std::atoi(s + 1);
    return d;
}

bool reads_back(const char* text, double v) {
    return std::strtod(text, nullptr) == v;
}
bool reads_back(const char* text, float v) {
    return std::strtof(text, nullptr) == v;
}

// Rounds to ever more digits until the text reads back as `v`: the first that
// does is the shortest, and the nearest of its length. 17 digits always
// read back for a double, 9 for a float.
template <typename T>
Decimal shortest_decimal(T v, int most_digits) {
    char buf[64];
    for (int n = 1;; ++n) {
        std::snprintf(buf, sizeof buf, "%.*e", n - 1, double(v));
        if (n == most_digits || reads_back(buf, v)) return from_scientific(buf);
    }
}

// A whole number is written with all of its digits, as printf writes it
// (1e20f -> "100000002004087734272"), a fraction with the shortest ones.
std::string fixed(const Decimal& d, double v) {
    const int n = int(d.digits.size());
    if (d.exponent >= n - 1) return whole_digits(v);
    std::string out = d.negative ? "-" : "";
    if (d.exponent < 0) {
        out += "0.";
        out.append(size_t(-d.exponent - 1), '0');
        out += d.digits;
    } else {
        out.append(d.digits, 0, size_t(d.exponent + 1));
        out += '.';
        out.append(d.digits, size_t(d.exponent + 1));
    }
    return out;
}

std::string scientific(const Decimal& d) {
    std::string out = d.negative ? "-" : "";
    out += d.digits[0];
    if (d.digits.size() > 1) {
        out += '.';
        out.append(d.digits, 1);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", d.exponent < 0 ? '-' : '+',
                  d.exponent < 0 ? -d.exponent : d.exponent);
    return out + exp;
}

template <typename T>
std::string special(T v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    return v < 0 ? "-inf" : "inf";
}

std::string shortest(const Decimal& d, double v) {
    std::string f = fixed(d, v);
    std::string s = scientific(d);
    return f.size() <= s.size() ? f : s;
}

}  // namespace

std::string shortest_text(double v) {
    if (!std::isfinite(v)) return special(v);
    return shortest(shortest_decimal(v, 17), v);
}

std::string shortest_text(float v) {
    if (!std::isfinite(v)) return special(v);
    return shortest(shortest_decimal(v, 9), double(v));
}

std::string shortest_fixed_text(float v) {
    if (!std::isfinite(v)) return special(v);
    return fixed(shortest_decimal(v, 9), double(v));
}

std::string shortest_scientific_text(float v) {
    if (!std::isfinite(v)) return special(v);
    return scientific(shortest_decimal(v, 9));
}

std::string whole_digits(double v) {
    char buf[400];  // the largest double has 309 digits
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

bool parse_decimal(std::string_view text, double& out) {
    if (text.empty() || text.front() == '+') return false;
    // strtod also reads leading spaces, a plus sign and hexadecimal.
    for (const char c : text)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 'x' ||
            c == 'X' || c == '\0')
            return false;
    const std::string s(text);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return false;
    // Past the largest double, or so small that it reads as zero.
    if (errno == ERANGE && (v == 0 || std::isinf(v))) return false;
    out = v;
    return true;
}

}  // namespace tq

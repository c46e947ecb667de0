// Numbers as text and back without the floating-point std::to_chars and
// std::from_chars, which not every standard library has (libc++ 14, the web
// build's, has neither): printf and strtod do the work, with the results
// std::to_chars and std::from_chars give.
#pragma once

#include <string>
#include <string_view>

namespace tq {

// The shortest digits that read back as exactly `v`: the plain std::to_chars
// text, fixed or with an exponent, whichever is shorter (fixed on a tie):
// 0.1 -> "0.1", 1e300 -> "1e+300", 0.001 -> "0.001", 0.0001 -> "1e-04".
std::string shortest_text(double v);
std::string shortest_text(float v);

// The same digits always written fixed: 1e-05f -> "0.00001"; a whole number
// with every digit it has, as printf writes it (1e20f -> "100000002004087734272").
std::string shortest_fixed_text(float v);
// The same digits always with an exponent: 16777216.0f -> "1.6777216e+07".
std::string shortest_scientific_text(float v);

// A finite double rounded to a whole number, every digit written
// (2^64 -> "18446744073709551616"); halves go to even, as printf rounds.
std::string whole_digits(double v);

// A decimal number written as std::from_chars reads it, the whole text and
// nothing else: an optional minus, digits with an optional point, an optional
// exponent. No plus, no spaces, no hexadecimal. False for anything else and for
// a value too large or too small to hold (one that would read as infinity or as
// zero); "inf" and "nan" read but are not finite.
bool parse_decimal(std::string_view text, double& out);

}  // namespace tq

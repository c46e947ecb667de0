// The short number notation (1K, 524K, 1M, ... WTF) and the score format.
#pragma once

#include <cstdint>
#include <string>

#include "board/rules/notation_steps.h"

namespace tq {

// The notation's steps, their suffixes and their score weights.
using rules::kNotationSteps;
using rules::NotationStep;
using rules::score_weight;

// Every number the game shows goes through here, so a tile, its flying copy,
// its preview and the clear bar always agree.
std::string ChangeNumber(double amount);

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

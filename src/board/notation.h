// The short number notation (1K, 524K, 1M, ... WTF) and the score format.
#pragma once

#include <cstdint>
#include <string>

namespace tq {

// Every number the game shows goes through here, so a tile, its flying copy,
// its preview and the clear bar always agree.
std::string ChangeNumber(double amount);

// A score with thousands separators: 1234567 -> "1,234,567".
std::string format_score(int64_t score);

// The default text of a 64-bit float: shortest round-trip form, plain digits
// for whole numbers below 1e15.
std::string default_double_text(double v);

}  // namespace tq

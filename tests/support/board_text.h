// Boards written as text, the one form every test and script uses: one row
// per line, top row first, numbers separated by spaces. On a single script
// line the rows are separated by " / " instead.
#pragma once

#include <string>

namespace tq::test {

inline constexpr int kColumns = 6;
inline constexpr int kRows = 8;

// A board as numbers, v[column][row].
struct Board {
    double v[kColumns][kRows] = {};

    double& at(int c, int r) { return v[c][r]; }
    double at(int c, int r) const { return v[c][r]; }

    // Every number round-trips: "%.17g".
    std::string text() const;
    // Reads text() back; a missing number reads as 0, extra ones are ignored.
    static Board parse(const std::string& text);

    bool operator==(const Board&) const = default;
};

// The script's `board` command for a board written as text.
std::string board_line(const std::string& text);

}  // namespace tq::test

// Boards for the rules' tests, written as text: one row per line, top row
// first, numbers separated by spaces; any size.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board/rules/board.h"

namespace tq::rules::test {

inline Board board(std::string_view text) {
    std::vector<std::vector<double>> rows;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream numbers(line);
        std::vector<double> row;
        for (double v; numbers >> v;) row.push_back(v);
        if (!row.empty()) rows.push_back(row);
    }
    Board b(rows.empty() ? 0 : int(rows[0].size()), int(rows.size()));
    for (int r = 0; r < b.rows(); ++r)
        for (int c = 0; c < b.columns(); ++c) b.at(c, r) = rows[size_t(r)].at(size_t(c));
    return b;
}

// The board written back the same way, for messages and expected grids.
inline std::string text(const Board& b) {
    std::ostringstream out;
    for (int r = 0; r < b.rows(); ++r) {
        for (int c = 0; c < b.columns(); ++c) out << (c ? " " : "") << b.at(c, r);
        out << "\n";
    }
    return out.str();
}

}  // namespace tq::rules::test

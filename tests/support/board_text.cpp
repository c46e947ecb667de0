/*
 * Writes a board as text, reads it back and turns such text into one script line, walking
 * v[column][row] row by row because the text runs across rows.
 */
#include "support/board_text.h"

#include <cstdio>
#include <sstream>

namespace tq::test {

std::string Board::text() const {
    std::string s;
    // Large enough: %.17g needs at most 24 characters, plus the space and the closing null.
    char buf[40];
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            std::snprintf(buf, sizeof buf, "%s%.17g", c ? " " : "", v[c][r]);
            s += buf;
        }
        s += '\n';
    }
    return s;
}

Board Board::parse(const std::string& text) {
    Board b;
    std::istringstream lines(text);
    int r = 0;
    for (std::string line; r < kRows && std::getline(lines, line);) {
        std::istringstream words(line);
        int c = 0;
        for (double x; c < kColumns && words >> x; ++c) b.at(c, r) = x;
        // A line without a leading number, such as a blank one, does not use up a row.
        if (c > 0) ++r;
    }
    return b;
}

std::string board_line(const std::string& text) {
    std::string s = "board";
    std::istringstream lines(text);
    bool first = true;
    for (std::string line; std::getline(lines, line);) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!first) s += " /";
        first = false;
        s += ' ';
        s += line;
    }
    return s;
}

}  // namespace tq::test

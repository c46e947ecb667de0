// Board fixtures and what a board should show: pure functions of a Board.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/notation.h"
#include "support/board_text.h"

namespace tq::test {

// A pair in the top left corner and nothing else to merge.
constexpr const char* kTopLeftPair =
    "2 2 4 16 2 4\n"
    "4 16 2 4 16 2\n"
    "16 2 4 16 2 4\n"
    "2 4 16 2 4 16\n"
    "4 16 2 4 16 2\n"
    "16 2 4 16 2 4\n"
    "2 4 16 2 4 16\n"
    "4 16 2 4 16 2\n";

// Every cell a 2: wherever a tap reaches the board, the whole board merges.
constexpr const char* kAllTwos =
    "2 2 2 2 2 2\n2 2 2 2 2 2\n2 2 2 2 2 2\n2 2 2 2 2 2\n"
    "2 2 2 2 2 2\n2 2 2 2 2 2\n2 2 2 2 2 2\n2 2 2 2 2 2\n";

// Two 512s at the top left make the first number above 1000; the 2s below
// keep the game going.
constexpr const char* kCelebrate =
    "512 512 4 8 16 32\n2 2 2 2 2 2\n2 2 2 2 2 2\n2 2 2 2 2 2\n"
    "2 2 2 2 2 2\n2 2 2 2 2 2\n2 2 2 2 2 2\n2 2 2 2 2 2\n";

// No two equal neighbours anywhere: the move scan ends the game.
constexpr const char* kNoMoves =
    "2 4 2 4 2 4\n"
    "4 2 4 2 4 2\n"
    "2 4 2 4 2 4\n"
    "4 2 4 2 4 2\n"
    "2 4 2 4 2 4\n"
    "4 2 4 2 4 2\n"
    "2 4 2 4 2 4\n"
    "4 2 4 2 4 2\n";

// No two orthogonal neighbours are equal, but every tile has equal diagonal
// neighbours: a board without a move. 8 never appears on it.
inline Board diagonal_board() {
    static const double kValues[] = {2, 4, 16};
    Board b;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) b.at(c, r) = kValues[(c + r) % 3];
    return b;
}

// Every cell a different power of two: 2^1 at the top left, row by row.
inline Board distinct_board() {
    Board b;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) b.at(c, r) = double(2ull << (r * kColumns + c));
    return b;
}

// The first n cells in row-major order: a connected group for n <= 48.
inline std::vector<std::pair<int, int>> first_cells(int n) {
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < n; ++i) cells.push_back({i % kColumns, i / kColumns});
    return cells;
}

// Unordered equal orthogonal pairs, as "c,r-c,r" strings, to pin down a fixture.
inline std::set<std::string> equal_pairs(const Board& b) {
    std::set<std::string> out;
    auto name = [](int c, int r, int c2, int r2) {
        return std::to_string(c) + "," + std::to_string(r) + "-" + std::to_string(c2) + "," +
               std::to_string(r2);
    };
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            if (c + 1 < kColumns && b.at(c, r) == b.at(c + 1, r)) out.insert(name(c, r, c + 1, r));
            if (r + 1 < kRows && b.at(c, r) == b.at(c, r + 1)) out.insert(name(c, r, c, r + 1));
        }
    return out;
}

// Size of the orthogonal equal-number group through (c, r).
inline int group_size(const Board& b, int c, int r) {
    bool seen[kColumns][kRows] = {};
    std::vector<std::pair<int, int>> todo{{c, r}};
    seen[c][r] = true;
    int n = 0;
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        ++n;
        const int d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (auto& o : d) {
            const int nx = x + o[0], ny = y + o[1];
            if (nx < 0 || ny < 0 || nx >= kColumns || ny >= kRows || seen[nx][ny]) continue;
            if (b.at(nx, ny) != b.at(x, y)) continue;
            seen[nx][ny] = true;
            todo.push_back({nx, ny});
        }
    }
    return n;
}

// What the corner of (c, r) should say on board b: the group's merge result, or a blank.
inline std::string expected_preview(const Board& b, int c, int r) {
    int n = group_size(b, c, r);
    if (n < 2) return " ";
    double v = b.at(c, r);
    for (; n >= 2; n /= 2) v += v;
    return ChangeNumber(v);
}

}  // namespace tq::test

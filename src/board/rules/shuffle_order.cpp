/*
 * Reads the numbers out, sorts them and writes them into a new board of the same shape, leaving
 * the given board as it was.
 */
#include "board/rules/shuffle_order.h"

#include <algorithm>

namespace tq::rules {

Board sort_shuffled(const Board& board) {
    std::vector<double> numbers;
    numbers.reserve(size_t(board.cells()));
    for (int i = 0; i < board.cells(); ++i) numbers.push_back(board.at(board.reading_cell(i)));
    std::sort(numbers.begin(), numbers.end());
    Board out(board.columns(), board.rows());
    for (int i = 0; i < board.cells(); ++i) out.at(out.reading_cell(i)) = numbers[size_t(i)];
    return out;
}

}  // namespace tq::rules

/*
 * Finds groups of equal neighbouring tiles and works out what a group merges into and scores. A
 * recursive flood marks cells in Group::seen and lists them in Group::cells; measure_groups runs
 * it once per group across the board. The doubling and scoring functions need only a size and a
 * number.
 */
#include "board/rules/groups.h"

#include <cmath>

#include "board/rules/notation_steps.h"

namespace tq::rules {

namespace {

void join(const Board& board, Cell c, Group& group) {
    group.seen[size_t(board.reading_index(c))] = 1;
    group.cells.push_back(c);
}

bool seen(const Board& board, Cell c, const Group& group) {
    return group.seen[size_t(board.reading_index(c))] != 0;
}

void gather(const Board& board, Cell at, double number, Group& group) {
    for (size_t i = 0; i < kNeighbourSteps.size(); ++i) {
        // Halfway round, the cell itself: only the start can be out of the
        // group here, when nothing to its left or above brought it in.
        if (i == 2 && !seen(board, at, group)) join(board, at, group);
        const Cell n{at.column + kNeighbourSteps[i].column, at.row + kNeighbourSteps[i].row};
        // The bounds test comes first, so at() is asked only for cells on the board. The seen test
        // ends the recursion.
        if (!board.contains(n) || board.at(n) != number || seen(board, n, group)) continue;
        join(board, n, group);
        gather(board, n, number, group);
    }
}

}  // namespace

void find_group(const Board& board, Cell start, Group& group) {
    group.cells.clear();
    // Cleared before the bounds check, so a start off the board leaves an empty group, which
    // can_merge refuses.
    group.seen.assign(size_t(board.cells()), 0);
    if (!board.contains(start)) return;
    gather(board, start, board.at(start), group);
}

Group find_group(const Board& board, Cell start) {
    Group group;
    find_group(board, start, group);
    return group;
}

void measure_groups(const Board& board, Groups& groups) {
    const size_t cells = size_t(board.cells());
    groups.first.assign(cells, -1);
    groups.size.assign(cells, 0);
    for (int i = 0; i < board.cells(); ++i) {
        // Going up in reading order, the first unmarked cell has its group's lowest index, so i
        // can name the group, and its other cells need no flood of their own.
        if (groups.first[size_t(i)] != -1) continue;
        find_group(board, board.reading_cell(i), groups.scratch);
        const int size = int(groups.scratch.cells.size());
        for (const Cell c : groups.scratch.cells) {
            groups.first[size_t(board.reading_index(c))] = i;
            groups.size[size_t(board.reading_index(c))] = size;
        }
    }
}

int doublings(int size) {
    int k = 0;
    // A size of 5 goes 5, 2, 1 and counts two doublings.
    for (; size >= kSmallestGroup; size /= 2) ++k;
    return k;
}

double doubled(double number) {
    const double twice = 2 * number;
    return std::isfinite(twice) ? twice : number;
}

double merged_number(double number, int size) {
    for (int k = doublings(size); k > 0; --k) number = doubled(number);
    return number;
}

int64_t group_score(int size, double number) {
    // Three tiles of 2 score 3 * 3 * 1 = 9.
    return int64_t(size) * int64_t(size) * score_weight(number);
}

double smallest_number(const Board& board) {
    // An empty board answers 0, which is no tile's number.
    if (board.cells() == 0) return 0;
    double least = board.at(board.reading_cell(0));
    for (int i = 1; i < board.cells(); ++i) {
        const double v = board.at(board.reading_cell(i));
        if (v < least) least = v;
    }
    return least;
}

}  // namespace tq::rules

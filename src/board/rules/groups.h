// Groups: the equal neighbours a tap merges, their size, what they merge into
// and what they score. One flood fill and one neighbour test serve the tap,
// the preview and the move scan.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/rules/board.h"

namespace tq::rules {

// The neighbours of a cell, in the order the flood takes them: left, up,
// down, right. Corner to corner is no neighbour.
inline constexpr std::array<Cell, 4> kNeighbourSteps{{{-1, 0}, {0, -1}, {0, 1}, {1, 0}}};

// A group needs this many tiles to merge; a lone tile only shakes.
inline constexpr int kSmallestGroup = 2;

// A group and the flood's scratch. Kept by the caller and handed back each
// time, so finding a group allocates nothing once the board's size is known.
struct Group {
    std::vector<Cell> cells;  // in the order the flood reaches them
    std::vector<unsigned char> seen;
};

// The group holding `start`: every cell joined to it through equal
// neighbours. The cells come in the flood's order, which is the order the
// merged tiles burst and fly: depth first by kNeighbourSteps; the start joins
// when a neighbour reaches back to it, or (with no equal tile to its left or
// above) just before the flood goes down and right.
void find_group(const Board& board, Cell start, Group& group);
Group find_group(const Board& board, Cell start);

// The verdict on a group, for the tap and the move scan: it merges, or its
// tile only shakes.
inline bool can_merge(const Group& group) {
    return group.cells.size() >= size_t(kSmallestGroup);
}

// Every cell's group at once, for the preview.
struct Groups {
    std::vector<int> first;  // by reading index: the reading index of the group's first cell
    std::vector<int> size;   // by reading index: how many tiles the group holds
    Group scratch;
};
void measure_groups(const Board& board, Groups& groups);

// How often the tapped tile doubles for a group of `size`: once for every
// power of two the size holds (2-3 once, 4-7 twice, 8-15 three times, ...).
int doublings(int size);

// The number a group of `size` tiles of `number` merges into. A doubling that
// would leave the finite numbers is not made, as on the tile itself.
double merged_number(double number, int size);

// One doubling of a tile's number; the largest finite number stays.
double doubled(double number);

// The score of merging a group: its size squared times its number's weight.
int64_t group_score(int size, double number);

// The smallest number on the board (the add-fill bar's number).
double smallest_number(const Board& board);

}  // namespace tq::rules

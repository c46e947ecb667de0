// The sort-shuffle's layout: the board's numbers again, smallest first in
// reading order, so equal numbers end up side by side.
#pragma once

#include <vector>

#include "board/rules/board.h"

namespace tq::rules {

Board sort_shuffled(const Board& board);

}  // namespace tq::rules

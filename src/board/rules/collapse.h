// The collapse of a column: the tiles left drop to the bottom and the cells
// emptied by a merge come back at the top as refills.
#pragma once

#include <vector>

namespace tq::rules {

// Which tile each row of a column takes when its gaps close: order[new row]
// is the old row, top row first. `shown[row]` says whether that row's tile is
// still on the board. The tiles still shown keep their order at the bottom;
// the emptied ones come back at the top, the lowest first (in row 0). `order`
// is the caller's, so a collapse allocates nothing once it has the column's size.
void collapse_order(const std::vector<bool>& shown, std::vector<int>& order);

}  // namespace tq::rules

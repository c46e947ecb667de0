/*
 * Builds a column's new row order in two passes: shown {1, 0, 1, 0} gives {3, 1, 0, 2}, hidden
 * rows upward, then shown rows downward.
 */
#include "board/rules/collapse.h"

#include <cstddef>

namespace tq::rules {

void collapse_order(const std::vector<bool>& shown, std::vector<int>& order) {
    const int rows = int(shown.size());
    order.clear();
    for (int r = rows - 1; r >= 0; --r)
        if (!shown[size_t(r)]) order.push_back(r);
    for (int r = 0; r < rows; ++r)
        if (shown[size_t(r)]) order.push_back(r);
}

}  // namespace tq::rules

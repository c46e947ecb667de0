// The collapse of a column: the tiles left drop, the emptied ones come back
// on top as refills.
#include "board/rules/collapse.h"

#include <gtest/gtest.h>

#include <string>

namespace tq::rules {
namespace {

struct CollapseCase {
    const char* column;  // top row first: '#' a tile still shown, '.' one merged away
    std::vector<int> order;
};

void PrintTo(const CollapseCase& c, std::ostream* os) {
    *os << c.column;
}

const CollapseCase kColumns[] = {
    {"####", {0, 1, 2, 3}},
    {"#.##", {1, 0, 2, 3}},
    {"###.", {3, 0, 1, 2}},
    {".###", {0, 1, 2, 3}},
    // Two gaps: the lower gap's tile is the top refill.
    {"#.#.", {3, 1, 0, 2}},
    {"..##", {1, 0, 2, 3}},
    {"....", {3, 2, 1, 0}},
    {"#..#.##.", {7, 4, 2, 1, 0, 3, 5, 6}},
    {"", {}},
};

class CollapseOrder : public ::testing::TestWithParam<CollapseCase> {};

TEST_P(CollapseOrder, RefillsOnTopAndTheRestInOrderBelow) {
    const CollapseCase& c = GetParam();
    std::vector<bool> shown;
    for (const char* p = c.column; *p; ++p) shown.push_back(*p == '#');
    std::vector<int> order{9, 9, 9};  // whatever the caller's buffer held before
    collapse_order(shown, order);
    EXPECT_EQ(order, c.order);
}

INSTANTIATE_TEST_SUITE_P(Columns, CollapseOrder, ::testing::ValuesIn(kColumns));

}  // namespace
}  // namespace tq::rules

// The sort-shuffle's layout.
#include "board/rules/shuffle_order.h"

#include <gtest/gtest.h>

#include "board/rules/rules_boards.h"

namespace tq::rules {
namespace {

using test::board;

TEST(SortShuffled, SmallestFirstInReadingOrder) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case kCases[] = {
        {"8 2\n4 2\n16 2\n", "2 2\n2 4\n8 16\n"},
        // Reading order runs along the rows, not down the columns.
        {"16 8 4\n2 32 2\n", "2 2 4\n8 16 32\n"},
        {"2.5 1024 3\n", "2.5 3 1024\n"},
        {"4 4\n4 4\n", "4 4\n4 4\n"},
    };
    for (const Case& c : kCases) {
        const Board got = sort_shuffled(board(c.before));
        EXPECT_EQ(got, board(c.after)) << test::text(got);
    }
}

}  // namespace
}  // namespace tq::rules

// Groups: which tiles a tap takes and in what order, every cell's group for
// the preview, and what a group merges into and scores.
#include "board/rules/groups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <utility>

#include "board/rules/rules_boards.h"

namespace tq::rules {
namespace {

using test::board;

std::vector<std::pair<int, int>> cells_of(const Group& g) {
    std::vector<std::pair<int, int>> out;
    for (const Cell c : g.cells) out.emplace_back(c.column, c.row);
    return out;
}

struct GroupCase {
    const char* what;
    const char* board;
    Cell tapped;
    std::vector<std::pair<int, int>> group;  // (column, row) in the flood's order
};

void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.what;
}

const char* const kRing =
    "2 2 2\n"
    "4 4 2\n"
    "2 2 2\n";

const GroupCase kGroups[] = {
    {"a lone tile is a group of one", "2 4\n4 8\n", {0, 0}, {{0, 0}}},
    {"corner to corner is no neighbour", "2 4\n4 2\n", {1, 1}, {{1, 1}}},
    {"a pair from its left tile", "2 2\n4 8\n", {0, 0}, {{0, 0}, {1, 0}}},
    // The left neighbour is taken first and reaches back to the tapped tile.
    {"a pair from its right tile", "2 2\n4 8\n", {1, 0}, {{0, 0}, {1, 0}}},
    {"a column pair from below", "4 2\n4 8\n", {0, 1}, {{0, 0}, {0, 1}}},
    // Nothing equal to the left or above: the tapped tile comes first, then
    // the flood goes right and round.
    {"a ring from its lower left end",
     kRing,
     {0, 2},
     {{0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}}},
    // From the other end the flood runs left first and the tapped tile joins
    // only when its left neighbour reaches back to it.
    {"a ring from its upper right end",
     kRing,
     {2, 0},
     {{1, 0}, {0, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}}},
    {"the middle of the ring is its own pair", kRing, {1, 1}, {{0, 1}, {1, 1}}},
    {"numbers that are not powers of two merge as they stand",
     "2.5 2.5 3\n",
     {0, 0},
     {{0, 0}, {1, 0}}},
    {"nearly equal is not equal", "2 2.0000000000000004\n", {0, 0}, {{0, 0}}},
    {"a cell off the board has no group", "2 2\n", {2, 0}, {}},
};

class FindGroup : public ::testing::TestWithParam<GroupCase> {};

TEST_P(FindGroup, TakesTheEqualNeighboursInTheFloodsOrder) {
    const GroupCase& c = GetParam();
    const Board b = board(c.board);
    EXPECT_EQ(cells_of(find_group(b, c.tapped)), c.group) << test::text(b);
}

INSTANTIATE_TEST_SUITE_P(Boards, FindGroup, ::testing::ValuesIn(kGroups));

TEST(FindGroup, ReusedScratchGivesTheSameAnswerOnAnotherBoard) {
    Group g;
    find_group(board(kRing), {0, 0}, g);
    ASSERT_EQ(g.cells.size(), 7u);
    // A smaller board after a bigger one: nothing of the first flood is left.
    find_group(board("2 2\n"), {1, 0}, g);
    EXPECT_EQ(cells_of(g), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
}

// Random boards of few numbers, so groups of every shape come up: a group is
// the same set from each of its cells, the groups cover the board once, and
// a tile can merge exactly when an equal tile is beside it.
TEST(FindGroup, GroupsPartitionTheBoardOnRandomBoards) {
    std::mt19937 rng(20);
    for (int round = 0; round < 200; ++round) {
        const int columns = 1 + int(rng() % 7), rows = 1 + int(rng() % 9);
        Board b(columns, rows);
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r) b.at(c, r) = double(2 << (rng() % 3));
        SCOPED_TRACE(test::text(b));
        for (int i = 0; i < b.cells(); ++i) {
            const Cell start = b.reading_cell(i);
            const Group g = find_group(b, start);
            std::set<int> members;
            for (const Cell c : g.cells) {
                EXPECT_EQ(b.at(c), b.at(start));
                EXPECT_TRUE(members.insert(b.reading_index(c)).second) << "twice in its group";
            }
            ASSERT_TRUE(members.count(i)) << "the start is in its own group";
            for (const Cell c : g.cells) {
                std::set<int> again;
                for (const Cell d : find_group(b, c).cells) again.insert(b.reading_index(d));
                EXPECT_EQ(again, members);
            }
            bool beside = false;
            for (const Cell step : kNeighbourSteps) {
                const Cell n{start.column + step.column, start.row + step.row};
                beside = beside || (b.contains(n) && b.at(n) == b.at(start));
            }
            EXPECT_EQ(can_merge(g), beside);
        }
    }
}

TEST(MeasureGroups, EveryCellGetsItsGroupsFirstCellAndSize) {
    const Board b = board(
        "8 8 4\n"
        "2 8 4\n"
        "2 2 16\n");
    Groups groups;
    measure_groups(b, groups);
    EXPECT_EQ(groups.size, (std::vector<int>{3, 3, 2, 3, 3, 2, 3, 3, 1}));
    EXPECT_EQ(groups.first, (std::vector<int>{0, 0, 2, 3, 0, 2, 3, 3, 8}));

    // Measured again on a changed board, nothing of the first answer is left.
    measure_groups(board("4 4\n"), groups);
    EXPECT_EQ(groups.size, (std::vector<int>{2, 2}));
    EXPECT_EQ(groups.first, (std::vector<int>{0, 0}));
}

TEST(Doublings, OnceForEveryPowerOfTwoInTheSize) {
    const std::pair<int, int> kCases[] = {{0, 0},  {1, 0},  {2, 1}, {3, 1},  {4, 2},
                                          {5, 2},  {7, 2},  {8, 3}, {15, 3}, {16, 4},
                                          {31, 4}, {32, 5}, {48, 5}};
    for (const auto& [size, doublings_wanted] : kCases)
        EXPECT_EQ(doublings(size), doublings_wanted) << "a group of " << size;
}

TEST(MergedNumber, DoublesAndStopsAtTheLargestFiniteNumber) {
    const double top = std::ldexp(1.0, 1023);
    const double largest = std::numeric_limits<double>::max();
    struct Case {
        double number;
        int size;
        double merged;
    };
    const Case kCases[] = {
        {8, 2, 16},
        {8, 3, 16},
        {8, 4, 32},
        {8, 7, 32},
        {8, 8, 64},
        {512, 2, 1024},
        {3, 2, 6},
        {2.5, 4, 10},
        {std::ldexp(1.0, 1022), 4, top},
        {top, 2, top},
        {largest, 16, largest},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(merged_number(c.number, c.size), c.merged) << c.size << " x " << c.number;
    EXPECT_EQ(doubled(top), top);
    EXPECT_EQ(doubled(2), 4);
}

TEST(GroupScore, TheSizeSquaredTimesTheNumbersWeight) {
    struct Case {
        int size;
        double number;
        int64_t score;
    };
    const Case kCases[] = {
        {2, 8, 4},
        {5, 524288, 25},            // 2^19: still weight 1
        {3, 1048576, 90},           // 2^20 is one M: weight 10
        {4, 1e33, 160000000000LL},  // WTF: 10^10
        {48, std::ldexp(1.0, 1023), 48LL * 48 * 10000000000LL},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(group_score(c.size, c.number), c.score) << c.size << " x " << c.number;
}

TEST(SmallestNumber, TheLeastOnTheBoard) {
    EXPECT_EQ(smallest_number(board("8 4\n16 2.5\n")), 2.5);
    EXPECT_EQ(smallest_number(board("8\n")), 8);
    EXPECT_EQ(smallest_number(Board{}), 0);
}

}  // namespace
}  // namespace tq::rules

// The sort-shuffle: a second after it starts, the board's numbers stand in
// ascending order from the top left, each tile with a burst; the previews and
// the saved board follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/tile_colour.h"
#include "powerups/powerup_support.h"
#include "support/boards.h"
#include "support/observers.h"

namespace tq::test {
namespace {

// The same numbers, sorted, laid out row by row from the top left.
Board sorted(const Board& b) {
    std::vector<double> v;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) v.push_back(b.at(c, r));
    std::sort(v.begin(), v.end());
    Board out;
    for (int i = 0; i < kColumns * kRows; ++i) out.at(i % kColumns, i / kColumns) = v[size_t(i)];
    return out;
}

struct ShuffleCase {
    const char* name;
    Board board;
};

void PrintTo(const ShuffleCase& c, std::ostream* os) {
    *os << c.name;
}

Board mixed_board() {
    return Board::parse(
        "2 4 2 8 4 2\n"
        "16 2 8 4 32 4\n"
        "4 64 2 16 8 2\n"
        "8 2 4 2 4 128\n"
        "2 8 16 4 2 8\n"
        "4 2 8 2 16 4\n"
        "256 4 2 8 4 2\n"
        "2 16 4 2 8 32\n");
}

Board one_number_board() {
    Board b;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) b.at(c, r) = 8;
    return b;
}

const ShuffleCase kCases[] = {
    {"mixed numbers", mixed_board()},
    {"every tile one number", one_number_board()},
    {"every number distinct", distinct_board()},
};

class SortShuffle : public ::testing::TestWithParam<ShuffleCase> {};

TEST_P(SortShuffle, LaysTheNumbersOutInAscendingOrderOneSecondLaterWithABurstEach) {
    const Board before = GetParam().board;
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(before));
    h.services().analytics.take_events();
    h.grid().ShuffleGrid();
    h.frames(59);
    EXPECT_EQ(h.board(), before) << "nothing moves for a second";
    h.frames(1);
    EXPECT_EQ(h.board(), sorted(before));
    EXPECT_EQ(h.board().at(kColumns - 1, kRows - 1),
              *std::max_element(&before.v[0][0], &before.v[0][0] + 48));
    // Every tile went through SetTileData (one event each) and burst in its new colour.
    EXPECT_EQ(events_starting(h, "TileNumber:"), kColumns * kRows);
    const std::vector<Burst> bursts = fresh_bursts(h);
    EXPECT_EQ(bursts.size(), size_t(kColumns * kRows)) << "all in the same frame";
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            const Color want = tile_colour(sorted(before).at(c, r));
            EXPECT_EQ(h.tile(c, r).spriteRenderer->sprite->color, want);
            const Vec3 at = h.tile(c, r).object().world_position();
            EXPECT_TRUE(std::any_of(bursts.begin(), bursts.end(),
                                    [&](const Burst& b) { return b.colour == want && b.at == at; }))
                << "no burst in the new colour at " << c << "," << r;
        }
    EXPECT_EQ(h.grid().total_count_tile, 0) << "the shuffle counts no animation";
}

TEST_P(SortShuffle, PreviewsAndTheSavedBoardFollowTheSortedNumbers) {
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(GetParam().board));
    ASSERT_TRUE(h.settle());
    // In play, as after Continue (a board without a move has ended by now, and
    // a finished game is never saved).
    h.game().state = GameManager::State::Playing;
    h.grid().ShuffleGrid();
    h.seconds(1);
    const Board now = h.board();
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            EXPECT_EQ(preview_of(h, c, r), expected_preview(now, c, r)) << c << "," << r;
            EXPECT_EQ(double(h.store().get_float(Grid::cell_key(c, r), -1)), now.at(c, r));
        }
    EXPECT_EQ(h.store().get_int("saved_game", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Boards, SortShuffle, ::testing::ValuesIn(kCases));

TEST(SortShuffleMoves, ASortedBoardWithoutAMoveEndsTheGame) {
    // One pair of 64s, side by side: a move. Sorted, they land at the end of the
    // top row and the start of the next, apart, and nothing else is equal. The
    // sorted board is scanned like any board at rest: no move, game over.
    Board b = distinct_board();
    b.at(5, 1) = 64;  // below the 64 at (5, 0)
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(b));
    h.game().state = GameManager::State::Playing;
    h.grid().ShuffleGrid();
    h.seconds(1);
    ASSERT_TRUE(h.settle());
    ASSERT_EQ(h.board(), sorted(b));
    EXPECT_TRUE(equal_pairs(h.board()).empty());
    EXPECT_EQ(h.game().state, GameManager::State::GameOver) << "at rest in play with no move";
    h.seconds(3);
    EXPECT_TRUE(h.panels().is_open(PanelId::Results));
    EXPECT_EQ(h.store().get_int("saved_game", -1), 0);
}

TEST(SortShuffleMoves, TwoStartsWithinASecondBothRun) {
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(mixed_board()));
    h.services().analytics.take_events();
    h.grid().ShuffleGrid();
    h.frames(30);
    h.grid().ShuffleGrid();
    h.frames(30);
    EXPECT_EQ(events_starting(h, "TileNumber:"), kColumns * kRows);
    h.frames(30);
    EXPECT_EQ(events_starting(h, "TileNumber:"), kColumns * kRows);
    EXPECT_EQ(h.board(), sorted(mixed_board()));
}

}  // namespace
}  // namespace tq::test

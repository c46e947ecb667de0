// Clearing one number: the bar shows the smallest number on the board in its
// colour; its reward removes every tile holding that number a second later,
// the bar drains, and the refilled board sets the bar again.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/notation.h"
#include "board/tile_colour.h"
#include "powerups/add_fill.h"
#include "powerups/powerup_support.h"
#include "support/boards.h"

namespace tq::test {
namespace {

// Scans the board as one flat run of kColumns * kRows doubles from v[0][0], so it relies on v
// being stored without gaps and does not care about rows or columns.
double smallest(const Board& b) {
    return *std::min_element(&b.v[0][0], &b.v[0][0] + kColumns * kRows);
}

// Compares doubles exactly, which holds for the small whole numbers on these boards.
int holding(const Board& b, double n) {
    return int(std::count(&b.v[0][0], &b.v[0][0] + kColumns * kRows, n));
}

// Goes through AddFill::instance, so call it only while a GameHarness with a board is alive.
void expect_bar_shows(double n) {
    const AddFill& bar = *AddFill::instance;
    EXPECT_EQ(bar.current_number, n);
    EXPECT_EQ(bar.text->text->value, ChangeNumber(n));
    EXPECT_EQ(bar.filling->image->color, tile_colour(n));
}

struct ClearCase {
    const char* name;
    const char* board;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const ClearCase& c, std::ostream* os) {
    *os << c.name;
}

const ClearCase kClears[] = {
    // Three 2s, none beside another: cleared all the same.
    {"three lone 2s",
     "2 4 8 4 8 4\n"
     "8 16 4 16 4 16\n"
     "4 8 2 8 16 8\n"
     "16 4 8 4 8 4\n"
     "8 16 4 16 4 16\n"
     "4 8 16 8 16 8\n"
     "16 4 8 32 32 2\n"
     "8 16 4 16 4 16\n"},
    {"every tile one number",
     "8 8 8 8 8 8\n8 8 8 8 8 8\n8 8 8 8 8 8\n8 8 8 8 8 8\n"
     "8 8 8 8 8 8\n8 8 8 8 8 8\n8 8 8 8 8 8\n8 8 8 8 8 8\n"},
};

class ClearNumber : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearNumber, RemovesEveryTileOfTheSmallestNumberASecondAfterTheRewardWhileTheBarDrains) {
    GameHarness h(5);
    const Board before = Board::parse(GetParam().board);
    ASSERT_TRUE(h.set_board(before));
    const double n = smallest(before);
    expect_bar_shows(n);
    h.frames(2);
    ASSERT_NO_FATAL_FAILURE(watch_for(h, "clear-number"));
    // The default of -1 keeps a key that was never written from passing as a stored 0.
    EXPECT_EQ(h.store().get_int("remove_tiles_reward", -1), 0);
    h.frames(15);
    const float half_way = AddFill::instance->filling->image->fill_amount;
    // Taken 15 frames into a 30-frame drain; only the open range is checked, so the curve of the
    // drain is left free.
    EXPECT_GT(half_way, 0.0f);
    EXPECT_LT(half_way, 1.0f);
    h.frames(15);
    EXPECT_EQ(AddFill::instance->filling->image->fill_amount, 0.0f) << "drained in 0.5 s";
    EXPECT_EQ(h.board(), before) << "the board waits a second";
    // 15 + 15 + 29 makes 59 frames, one short of a second at 60 a second; the single frame that
    // follows is the one that must clear.
    h.frames(29);
    EXPECT_EQ(fresh_bursts(h).size(), 0u);
    h.frames(1);
    // Two checks together pin the exact set: each hidden tile held n, and as many are hidden as
    // held n. For the board of 8s that means all of them.
    int hidden = 0;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (!h.tile(c, r).shown()) {
                ++hidden;
                EXPECT_EQ(before.at(c, r), n) << c << "," << r;
            }
    EXPECT_EQ(hidden, holding(before, n));
    const std::vector<Burst> bursts = fresh_bursts(h);
    EXPECT_EQ(int(bursts.size()), holding(before, n));
    for (const Burst& b : bursts) EXPECT_EQ(b.colour, tile_colour(n));
    EXPECT_EQ(h.game().score, 0) << "clearing scores nothing";

    ASSERT_TRUE(h.settle());
    // The expected number is worked out again from the refilled board, since n may be gone from it
    // or a new tile may be smaller.
    expect_bar_shows(smallest(h.board()));
    EXPECT_EQ(AddFill::instance->filling->image->fill_amount, 0.0f) << "nothing refills the bar";
}

INSTANTIATE_TEST_SUITE_P(Boards, ClearNumber, ::testing::ValuesIn(kClears));

TEST(ClearNumberOperation, RemovesEveryTileOfTheGivenNumberWhateverTheBarShows) {
    GameHarness h(5);
    const Board before = Board::parse(kClears[0].board);
    ASSERT_TRUE(h.set_board(before));
    // Called directly, with no reward. The board holds fourteen 8s, so fourteen tiles must hide,
    // while the bar stays on 2, still the smallest.
    h.grid().remove_tiles(8);
    h.seconds(1);
    int hidden = 0;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (!h.tile(c, r).shown()) {
                ++hidden;
                EXPECT_EQ(before.at(c, r), 8);
            }
    EXPECT_EQ(hidden, holding(before, 8));
    expect_bar_shows(2);
}

// Tiles are matched when the wait ends, not when the removal is asked for: 32 + 32 becomes 64 at
// column 3, row 6 during the wait, so nothing there equals 32 any more.
TEST(ClearNumberOperation, AMergeDuringTheWaitChangesWhichTilesStillHoldTheNumber) {
    GameHarness h(5);
    ASSERT_TRUE(h.set_board(Board::parse(kClears[0].board)));
    h.grid().remove_tiles(32);  // the pair of 32s
    h.tap(3, 6);                // merges them into a 64 first
    ASSERT_TRUE(h.settle());
    h.seconds(1);
    ASSERT_TRUE(h.settle());
    EXPECT_GT(h.game().score, 0);
    EXPECT_EQ(h.board().at(3, 6), 64) << "the merged tile no longer held 32";
}

}  // namespace
}  // namespace tq::test

// The game's own notion of a board at rest, which the driver's `settle` and
// the tests wait for: no animation counted, no collapse pending, no move scan
// running.
#include <gtest/gtest.h>

#include "board/move_scan.h"
#include "support/boards.h"
#include "support/observers.h"

namespace tq::test::scenario {
namespace {

TEST(ScenarioSettled, AScanThatFindsAMoveAtOnceLeavesTheBoardAtRest) {
    Board b = diagonal_board();
    b.at(1, 0) = b.at(0, 0);
    GameHarness h(1);
    ASSERT_TRUE(h.set_board(b.text()));
    EXPECT_TRUE(h.grid().settled());
}

TEST(ScenarioSettled, ARunningScanIsNotAtRest) {
    Board b = diagonal_board();
    b.at(4, 7) = b.at(5, 7);
    GameHarness h(1);
    ASSERT_TRUE(h.set_board(b.text()));
    for (int f = 0; f < 46; ++f) {
        ASSERT_TRUE(HintManager::instance->scanning);
        EXPECT_FALSE(h.grid().settled()) << "frame " << f;
        h.frames(1);
    }
    EXPECT_FALSE(HintManager::instance->scanning);
    EXPECT_TRUE(h.grid().settled());
}

TEST(ScenarioSettled, AShakeIsNotAtRestUntilItEnds) {
    Board b = diagonal_board();
    b.at(1, 0) = b.at(0, 0);
    GameHarness h(1);
    ASSERT_TRUE(h.set_board(b.text()));
    h.tap(3, 4);  // a lone tile
    ASSERT_EQ(h.grid().total_count_tile, 1);
    EXPECT_FALSE(h.grid().settled());
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.grid().total_count_tile, 0);
}

// Through a merge: copies flying, then the collapse waiting, then the
// landings, then the new scan; at rest only when all of them are done.
TEST(ScenarioSettled, AMergeIsAtRestOnlyAfterTheLandingAndTheNewScan) {
    Board b = diagonal_board();
    b.at(1, 0) = b.at(0, 0);
    GameHarness h(1);
    ASSERT_TRUE(h.set_board(b.text()));
    h.tap(0, 0);
    bool saw_copies = false, saw_pending_only = false, saw_landing = false;
    int frames = 0;
    while (!h.grid().settled() && frames < 600) {
        const Grid& g = h.grid();
        saw_copies |= g.total_count_fake_tile > 0;
        saw_pending_only |=
            g.total_count_fake_tile == 0 && g.total_count_tile == 0 && g.collapse_pending();
        saw_landing |= g.total_count_tile > 0 && !g.collapse_pending();
        h.frames(1);
        ++frames;
    }
    EXPECT_TRUE(saw_copies);
    EXPECT_TRUE(saw_pending_only);
    EXPECT_TRUE(saw_landing);
    ASSERT_TRUE(h.grid().settled()) << "still moving after " << frames << " frames";
    EXPECT_TRUE(h.grid().updateOn);
    EXPECT_FALSE(h.grid().collapse_pending());
    EXPECT_FALSE(HintManager::instance->scanning);
}

}  // namespace
}  // namespace tq::test::scenario

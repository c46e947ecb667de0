// The move scan walks one cell a frame: how soon it finds the last move, or
// ends the game, and how the end of the game shows on the board.
#include "board/move_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/boards.h"
#include "support/observers.h"

namespace tq::test::scenario {
namespace {

using State = GameManager::State;

std::set<const Tile*> playable(const HintManager& hm) {
    return {hm.PlayableTiles.begin(), hm.PlayableTiles.end()};
}

TEST(ScenarioMoveScan, PairInTheFirstTwoCellsEndsTheScanAtOnce) {
    Board b = diagonal_board();
    b.at(1, 0) = b.at(0, 0);
    ASSERT_EQ(equal_pairs(b), (std::set<std::string>{"0,0-1,0"}));
    GameHarness h(1);
    ASSERT_TRUE(h.set_board(b.text()));

    // No frame has run since the board was laid.
    EXPECT_FALSE(HintManager::instance->scanning);
    EXPECT_EQ(playable(*HintManager::instance),
              (std::set<const Tile*>{&h.tile(0, 0), &h.tile(1, 0)}));
}

TEST(ScenarioMoveScan, PairInTheLastTwoCellsIsFoundWithoutEndingTheGame) {
    Board b = diagonal_board();
    b.at(4, 7) = b.at(5, 7);
    ASSERT_EQ(equal_pairs(b), (std::set<std::string>{"4,7-5,7"}));
    GameHarness h(1);
    ASSERT_TRUE(h.set_board(b.text()));
    ASSERT_TRUE(HintManager::instance->scanning);

    int frames = 0;
    while (HintManager::instance->scanning && frames < 200) {
        h.frames(1);
        ++frames;
        ASSERT_EQ(h.game().state, State::Playing) << "after " << frames << " frames";
    }
    // Cell 46 is examined 45 frames in; the next frame sees its pair.
    EXPECT_EQ(frames, 46);
    EXPECT_EQ(playable(*HintManager::instance),
              (std::set<const Tile*>{&h.tile(4, 7), &h.tile(5, 7)}));
    h.frames(120);
    EXPECT_EQ(h.game().state, State::Playing);
    EXPECT_EQ(h.store().get_int("saved_game", -1), 1);
}

TEST(ScenarioMoveScan, NoMoveEndsTheGameFortySixFramesAfterTheScanStarts) {
    const Board b = diagonal_board();
    ASSERT_TRUE(equal_pairs(b).empty());
    GameHarness h(1);
    ASSERT_TRUE(h.set_board(b.text()));
    ASSERT_TRUE(HintManager::instance->scanning);

    h.frames(45);
    EXPECT_EQ(h.game().state, State::Playing);
    h.frames(1);
    EXPECT_EQ(h.game().state, State::GameOver);
}

TEST(ScenarioMoveScan, GameOverPulsesTheBoardRowByRowFromTheTop) {
    GameHarness h(1);
    ASSERT_TRUE(h.set_board(diagonal_board().text()));
    h.frames(46);
    ASSERT_EQ(h.game().state, State::GameOver);

    // Per row: the frame its tiles first grow, and the largest scale they reach.
    std::vector<int> first_grown(kRows, -1);
    std::vector<float> peak(kRows, 1.0f);
    for (int f = 0; f <= 60; ++f) {
        if (f > 0) h.frames(1);
        for (int r = 0; r < kRows; ++r) {
            const float s = h.tile(0, r).object().local_scale.x;
            for (int c = 1; c < kColumns; ++c)
                ASSERT_FLOAT_EQ(h.tile(c, r).object().local_scale.x, s)
                    << "row " << r << ", frame " << f;
            if (s > 1.0f && first_grown[size_t(r)] < 0) first_grown[size_t(r)] = f;
            peak[size_t(r)] = std::max(peak[size_t(r)], s);
        }
    }
    // Row 0 starts in the game-over frame itself; each next row 0.05 s (3 frames) later.
    for (int r = 0; r < kRows; ++r) {
        EXPECT_EQ(first_grown[size_t(r)], 3 * r) << "row " << r;
        EXPECT_NEAR(peak[size_t(r)], 1.1f, 1e-5) << "row " << r;
        EXPECT_NEAR(h.tile(0, r).object().local_scale.x, 1.0f, 1e-5) << "back to size, row " << r;
    }
}

TEST(ScenarioMoveScan, ResultsCloseTheSavedGameAfterThePulse) {
    GameHarness h(1);
    ASSERT_TRUE(h.set_board(diagonal_board().text()));
    h.frames(46);
    ASSERT_EQ(h.game().state, State::GameOver);
    // Eight rows at 0.05 s, then a second.
    h.seconds(0.4 + 1.0 - 0.1);
    EXPECT_EQ(h.store().get_int("saved_game", -1), 1);
    h.seconds(0.2);
    EXPECT_EQ(h.store().get_int("saved_game", -1), 0);
    EXPECT_FALSE(HintManager::instance->scanning);
}

// Every number different, but a vertical pair at the bottom of column 5.
// Tapping its lower tile leaves no move unless the one refill copies a
// neighbour of the top of column 5.
TEST(ScenarioMoveScan, LastMergeWithoutAMoveLeftEndsTheGameAfterSettling) {
    Board b = distinct_board();
    b.at(5, 6) = b.at(5, 7);
    ASSERT_EQ(equal_pairs(b), (std::set<std::string>{"5,6-5,7"}));
    int ended = 0;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        GameHarness h(seed);
        ASSERT_TRUE(h.set_board(b.text()));
        h.tap(5, 7);
        const RefillDraw d = predict_refill(h.engine().random(), h.board(), h.game().max_value);
        // After the collapse (5,0) holds the refill; its neighbours are (4,0) and the old (5,0).
        const bool move_left = d.value == b.at(4, 0) || d.value == b.at(5, 0);
        ASSERT_TRUE(h.settle()) << "seed " << seed;
        EXPECT_EQ(h.tile(5, 0).number_value, d.value);
        if (move_left) {
            EXPECT_EQ(h.game().state, State::Playing) << "seed " << seed;
        } else {
            EXPECT_EQ(h.game().state, State::GameOver) << "seed " << seed;
            EXPECT_EQ(h.store().get_int("saved_game", -1), 0);
            ++ended;
        }
    }
    EXPECT_GT(ended, 0);
}

// The only pair is two 1K at the bottom left, with a 2K above the right one.
// Merging them drops the 2K beside the new 2K: the board has a move again,
// in cells a scan started before the tap may already have passed.
Board pair_rebuilt_by_the_merge() {
    Board b = distinct_board();
    b.at(0, 7) = 1024;
    b.at(1, 7) = 1024;
    b.at(1, 6) = 2048;
    return b;
}

TEST(ScenarioMoveScan, AMergeStopsTheRunningScan) {
    const Board b = pair_rebuilt_by_the_merge();
    ASSERT_EQ(equal_pairs(b), (std::set<std::string>{"0,7-1,7"}));
    GameHarness h(1);
    ASSERT_TRUE(h.set_board(b.text()));
    h.frames(30);
    ASSERT_TRUE(HintManager::instance->scanning);
    h.tap(0, 7);
    EXPECT_FALSE(HintManager::instance->scanning);
    ASSERT_TRUE(h.grid().collapse_pending());
}

// However long after the scan started the tap comes, the old scan never
// judges the board the merge changed: the game goes on with the new 2K pair.
TEST(ScenarioMoveScan, AMoveMadeDuringTheScanNeverEndsTheGame) {
    const Board b = pair_rebuilt_by_the_merge();
    ASSERT_EQ(equal_pairs(b), (std::set<std::string>{"0,7-1,7"}));
    for (int gap = 0; gap <= 45; ++gap) {
        SCOPED_TRACE("tap " + std::to_string(gap) + " frames after the scan started");
        GameHarness h(1);
        ASSERT_TRUE(h.set_board(b.text()));
        h.frames(gap);
        h.tap(0, 7);
        ASSERT_TRUE(h.settle());
        EXPECT_EQ(h.game().state, State::Playing);
        EXPECT_EQ(h.tile(0, 7).number_value, 2048);
        EXPECT_EQ(h.tile(1, 7).number_value, 2048);
        // Long enough for a game over to reach the results.
        h.seconds(2);
        EXPECT_EQ(h.game().state, State::Playing);
        EXPECT_EQ(h.store().get_int("saved_game", -1), 1);
    }
}

}  // namespace
}  // namespace tq::test::scenario

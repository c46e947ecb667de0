// Power-ups and games that meet: a power-up whose moment has passed does
// nothing to a finished game and is kept for Continue; a new game asked for
// at any frame is new; a release in the frame an advert's card closes is the
// card's; a celebration and a game over meet; a paid double is stored at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/tile.h"
#include "engine/main_queue.h"
#include "powerups/powerup_support.h"
#include "support/boards.h"
#include "support/dump_json.h"
#include "support/observers.h"

namespace tq::test {
namespace {

using State = GameManager::State;

bool any_hidden_tile(GameHarness& h) {
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (!h.tile(c, r).shown()) return true;
    return false;
}

int close_icons(GameHarness& h) {
    int n = 0;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (h.tile(c, r).close_go && h.tile(c, r).close_go->active_in_hierarchy()) ++n;
    return n;
}

// A rewarded video plays: its lines come into the log.
void expect_video(GameHarness& h) {
    h.expect_log("HandleRewardedAdOpening event received");
    h.expect_log("HandleRewardedAdRewarded event received for 1 power-up");
    h.expect_log("HandleRewardedAdClosed event received");
}

void close_any_card(GameHarness& h) {
    if (h.services().ads.showing()) {
        ASSERT_TRUE(h.run("ad-end close"));
    }
}

// A clear asked for in play, then the game ends on a board without a move
// while the video runs (`frames 8`) or while the clear waits (`frames 20`,
// 60 for the video and its second): the finished board stays as it is, the
// results come, and the clear waits for Continue.
TEST(FinishedGame, AClearWhoseMomentHasPassedWaitsForContinue) {
    for (int frames : {8, 20, 70}) {
        SCOPED_TRACE(frames);
        GameHarness h(4);
        expect_video(h);
        h.store().inner.set_int("tutorial", 0);
        h.start_at_menu();
        ASSERT_TRUE(h.run("begin\npress clear-number\nframes " + std::to_string(frames)));
        ASSERT_TRUE(h.set_board(kNoMoves));
        ASSERT_TRUE(h.settle()) << "something stays pending under the results";
        EXPECT_EQ(h.game().state, State::GameOver);
        h.seconds(3);
        ASSERT_TRUE(h.settle());
        EXPECT_EQ(h.board_text(), Board::parse(kNoMoves).text()) << "the finished board changed";
        EXPECT_FALSE(any_hidden_tile(h));
        EXPECT_EQ(h.store().get_int("saved_game", -1), 0);
        EXPECT_TRUE(h.panels().is_open(PanelId::Results));
        EXPECT_TRUE(h.grid().clear_granted) << "the reward was lost";
        // Continue: the sorted board, then the kept clear on it.
        ASSERT_NO_FATAL_FAILURE(close_any_card(h));
        ASSERT_TRUE(h.run("press results-continue\nframes 60\nwait 3"));
        ASSERT_NO_FATAL_FAILURE(close_any_card(h));
        ASSERT_TRUE(h.settle());
        EXPECT_FALSE(h.grid().clear_granted);
        EXPECT_FALSE(any_hidden_tile(h));
        EXPECT_FALSE(h.panels().is_open(PanelId::Results));
        EXPECT_NE(h.board_text(), Board::parse(kNoMoves).text());
        EXPECT_EQ(h.store().get_int("saved_game", -1), h.game().state == State::GameOver ? 0 : 1);
    }
}

// An armed hammer does not strike a finished game: it is put away at the
// game over and armed again after Continue.
TEST(FinishedGame, AnArmedHammerIsPutAwayAtTheGameOverAndBackAfterContinue) {
    GameHarness h(4);
    h.store().inner.set_int("tutorial", 0);
    ASSERT_TRUE(h.set_board(kTopLeftPair));
    h.frames(2);  // the adverts load
    ASSERT_NO_FATAL_FAILURE(watch_for(h, "hammer"));
    ASSERT_TRUE(h.game().mallet_active);
    ASSERT_EQ(close_icons(h), kColumns * kRows);
    ASSERT_TRUE(h.set_board(kNoMoves));
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.game().state, State::GameOver);
    EXPECT_FALSE(h.game().mallet_active);
    EXPECT_EQ(close_icons(h), 0) << "close icons under the results";
    EXPECT_TRUE(h.grid().hammer_granted);
    h.seconds(3);
    ASSERT_NO_FATAL_FAILURE(close_any_card(h));
    h.tap(2, 3);  // under the results
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.board_text(), Board::parse(kNoMoves).text());
    ASSERT_TRUE(h.run("press results-continue\nframes 60\nwait 1"));
    ASSERT_NO_FATAL_FAILURE(close_any_card(h));
    EXPECT_EQ(h.game().state, State::Playing);
    EXPECT_TRUE(h.game().mallet_active);
    EXPECT_FALSE(h.grid().hammer_granted);
}

// A new game asked for in any frame of a move (the merge, the landing, the
// scan after it) starts from a fresh board at score 0, straight into play.
TEST(FinishedGame, ANewGameInAnyFrameOfAMoveIsNew) {
    for (int k = 0; k <= 60; ++k) {
        SCOPED_TRACE(k);
        GameHarness h(6);
        h.store().inner.set_int("tutorial", 0);
        ASSERT_TRUE(h.set_board(kTopLeftPair));
        h.tap(0, 0);
        ASSERT_GT(h.game().score, 0);
        h.frames(k);
        // Asked inside the frame, before its routines run, as a press is.
        GameHarness* harness = &h;
        h.engine().main_queue().post([harness] { harness->game().new_game(); });
        h.frames(1);
        EXPECT_EQ(h.game().score, 0);
        EXPECT_FALSE(h.panels().is_open(PanelId::AreYouSure));
        EXPECT_FALSE(h.panels().is_open(PanelId::Menu));
        EXPECT_NE(h.board_text(), Board::parse(kTopLeftPair).text());
        h.seconds(0.6);
        EXPECT_EQ(h.game().state, State::Playing);
        EXPECT_EQ(h.store().get_int("score", -1), 0);
    }
}

// The rewarded card closes by itself in the frame the player taps: that
// release was meant for the card and merges nothing.
TEST(FinishedGame, AReleaseInTheFrameACardClosesIsTheCards) {
    GameHarness h(4);
    expect_video(h);
    h.store().inner.set_int("tutorial", 0);
    h.start_at_menu();
    ASSERT_TRUE(h.run("begin"));
    ASSERT_TRUE(h.set_board(kTopLeftPair));
    ASSERT_TRUE(h.run("press clear-number\nframes 59"));
    ASSERT_TRUE(h.services().ads.showing());
    h.tap(0, 0);
    EXPECT_FALSE(h.services().ads.showing());
    EXPECT_EQ(h.game().score, 0) << "the tap merged under the card";
    h.tap(0, 0);
    EXPECT_GT(h.game().score, 0) << "the next tap is the board's";
}

// The last move makes a new highest number and ends the game: the
// celebration closes into the results, its double shows there, and the
// doubled score is stored at once.
TEST(FinishedGame, ADoubleOnTheLastMovesCelebrationShowsInTheResults) {
    Board b = diagonal_board();
    b.at(5, 0) = 512;
    b.at(5, 1) = 512;
    int ended = 0;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        GameHarness h(seed);
        h.store().inner.set_int("tutorial", 0);
        ASSERT_TRUE(h.set_board(b));
        h.tap(5, 1);
        const RefillDraw d = predict_refill(h.engine().random(), h.board(), h.game().max_value);
        if (d.value == 4 || d.value == 1024) continue;  // the refill makes a move
        ++ended;
        expect_video(h);
        h.seconds(4);
        ASSERT_NO_FATAL_FAILURE(close_any_card(h));
        ASSERT_EQ(h.game().state, State::GameOver);
        ASSERT_EQ(h.panels().top(), PanelId::Celebration);
        const int64_t score = h.game().score;
        ASSERT_TRUE(h.run("press celebration-double\nframes 60"));
        ASSERT_NO_FATAL_FAILURE(close_any_card(h));
        EXPECT_EQ(h.game().score, 2 * score);
        EXPECT_EQ(h.store().get_int("score", -1), 2 * score) << "stored at once";
        h.seconds(1);
        EXPECT_EQ(h.game().state, State::GameOver);
        EXPECT_EQ(h.panels().top(), PanelId::Results);
        EXPECT_EQ(parse_json(h.driver().dump_json()).at("texts").at("score_final"),
                  format_score(2 * score));
        EXPECT_EQ(h.store().get_float("high_score", 0), float(2 * score));
        EXPECT_EQ(h.store().get_int("saved_game", -1), 0);
    }
    EXPECT_GT(ended, 0);
}

// A paid double in play is stored the moment it lands: a quit before the
// next move keeps it.
TEST(FinishedGame, APaidDoubleIsStoredAtOnce) {
    GameHarness h(3);
    expect_video(h);
    h.store().inner.set_int("tutorial", 0);
    ASSERT_TRUE(
        h.set_board("512 512 4 8 16 32\n2 2 2 2 2 2\n2 2 2 2 2 2\n2 2 2 2 2 2\n"
                    "2 2 2 2 2 2\n2 2 2 2 2 2\n2 2 2 2 2 2\n2 2 2 2 2 2\n"));
    h.tap(0, 0);
    h.seconds(1.5);
    ASSERT_NO_FATAL_FAILURE(close_any_card(h));
    ASSERT_TRUE(h.panels().is_open(PanelId::Celebration));
    const int64_t score = h.game().score;
    ASSERT_GT(score, 0);
    ASSERT_TRUE(h.run("press celebration-double\nframes 60"));
    EXPECT_EQ(h.game().score, 2 * score);
    EXPECT_EQ(h.store().get_int("score", -1), 2 * score);
}

}  // namespace
}  // namespace tq::test

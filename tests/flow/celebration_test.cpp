// The celebration of a new highest number above 1000, played through taps:
// when it opens, what it shows, what it never celebrates, its close and the
// score doubling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/tile_colour.h"
#include "effects/fake_tile.h"
#include "support/boards.h"
#include "support/observers.h"

namespace tq::test::scenario {
namespace {

// The interstitial the celebration shows as it opens covers the panel until
// the player closes it.
void close_interstitial(GameHarness& h) {
    if (h.services().ads.showing()) {
        ASSERT_TRUE(h.run("ad-end close"));
    }
}

using State = GameManager::State;

bool panel_up(GameHarness& h) {
    return shown(h.panel(PanelId::Celebration));
}

double copy_number(GameHarness& h) {
    return h.game().highest_new_tile->number_value;
}

int count(const std::vector<std::string>& clips, const std::string& name) {
    int n = 0;
    for (const auto& c : clips) n += c == name ? 1 : 0;
    return n;
}

// A board without a move (diagonal_board has only 2, 4 and 16), with `n`
// tiles of `number` along the top row from the left, and a spare pair of 8s
// at the bottom right so the game goes on after the merge.
Board board_with(int n, double number) {
    Board b = diagonal_board();
    for (int c = 0; c < n; ++c) b.at(c, 0) = number;
    b.at(4, 7) = 8;
    b.at(5, 7) = 8;
    return b;
}

TEST(ScenarioCelebration, ANewHighestNumberOpensThePanelNineTenthsOfASecondAfterTheMerge) {
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(board_with(2, 512)));
    ASSERT_EQ(h.game().max_value, 512);
    clip_names(h);

    h.tap(1, 0);
    EXPECT_EQ(h.tile(1, 0).number_value, 1024);
    EXPECT_EQ(h.game().max_value, 1024);
    EXPECT_EQ(h.store().get_float("max_value", 0), 1024.0f);

    h.seconds(0.85);
    EXPECT_FALSE(panel_up(h));
    EXPECT_EQ(h.game().state, State::Playing);
    EXPECT_EQ(count(clip_names(h), "winning"), 0);

    h.seconds(0.1);
    ASSERT_TRUE(panel_up(h));
    EXPECT_EQ(h.game().state, State::Pause);
    EXPECT_TRUE(shown(h.shade(PanelId::Celebration))) << "the backdrop is behind it";
    EXPECT_EQ(count(clip_names(h), "winning"), 1);
    const FakeTile& copy = *h.game().highest_new_tile;
    EXPECT_EQ(copy.number_value, 1024);
    EXPECT_EQ(copy.text_ui->text->value, "1K");
    EXPECT_EQ(copy.image->image->color, tile_colour(1024));

    // Grown to full size half a second after it opened.
    h.seconds(0.5);
    EXPECT_NEAR(h.panel(PanelId::Celebration)->local_scale.x, 1, 1e-5);
    // Taps on the board are dropped while it is up.
    const Board before = h.board();
    h.tap(5, 7);
    EXPECT_EQ(h.board(), before);
}

// A merge from 512 to 2048 passes two new highest numbers: each starts its
// own routine, both open the panel in the same frame, and the later number shows.
TEST(ScenarioCelebration, AMergeThroughTwoNewHighestNumbersOpensThePanelTwice) {
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(board_with(4, 512)));
    clip_names(h);

    h.tap(3, 0);
    ASSERT_EQ(h.tile(3, 0).number_value, 2048);
    h.seconds(0.85);
    EXPECT_FALSE(panel_up(h));
    const int opened_in = frames_until_after_routines(h, [&] { return panel_up(h); });
    ASSERT_GT(opened_in, 0);
    const std::vector<RecordedAudio::Played> played = h.audio().take_played();
    std::vector<uint64_t> winning_frames;
    for (const auto& p : played)
        if (p.clip == "winning") winning_frames.push_back(p.frame);
    ASSERT_EQ(winning_frames.size(), 2u);
    EXPECT_EQ(winning_frames[0], winning_frames[1]);
    EXPECT_EQ(copy_number(h), 2048);
    EXPECT_EQ(h.store().get_float("max_value", 0), 2048.0f);

    ASSERT_NO_FATAL_FAILURE(close_interstitial(h));
    ASSERT_TRUE(h.run("press celebration-close"));
    h.seconds(0.6);
    EXPECT_FALSE(panel_up(h));
    EXPECT_EQ(h.game().state, State::Playing);
}

// Only a number above the game's highest so far, and above 1000, is celebrated.
TEST(ScenarioCelebration, OnlyANewHighestNumberAboveAThousandIsCelebrated) {
    const struct {
        const char* what;
        double pair;       // the pair merged at the top left
        double elsewhere;  // a lone number at (3, 3) that counts as reached, or 0
        float stored_max;  // "max_value" when the game starts
        bool celebrated;
    } kCases[] = {
        {"1024 above 512", 512, 0, 0, true},
        {"2048 above a stored 1024", 1024, 0, 1024, true},
        {"1024 when 1024 is on the board", 512, 1024, 0, false},
        {"1024 when the game reached 1024 before", 512, 0, 1024, false},
        {"2048 when the game reached 4096 before", 1024, 0, 4096, false},
        {"512, a new highest but not above 1000", 256, 0, 0, false},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        GameHarness h(5);
        h.store().inner.set_float("max_value", k.stored_max);
        Board b = board_with(2, k.pair);
        if (k.elsewhere > 0) b.at(3, 3) = k.elsewhere;
        ASSERT_TRUE(h.set_board(b));
        clip_names(h);

        h.tap(1, 0);
        bool ever_up = false;
        for (int f = 0; f < 120; ++f) {
            h.frames(1);
            ever_up = ever_up || panel_up(h);
        }
        EXPECT_EQ(ever_up, k.celebrated);
        EXPECT_EQ(count(clip_names(h), "winning"), k.celebrated ? 1 : 0);
        EXPECT_EQ(h.game().state, k.celebrated ? State::Pause : State::Playing);
        const double highest = std::max({2 * k.pair, k.elsewhere, double(k.stored_max)});
        EXPECT_EQ(h.game().max_value, highest);
        EXPECT_EQ(h.store().get_float("max_value", 0), float(highest));
    }
}

// Numbers set while the menu is up, as a saved game loads at the start, raise
// the game's highest number without a celebration.
TEST(ScenarioCelebration, ASavedGameLoadedBehindTheMenuIsNotCelebrated) {
    GameHarness h(6);
    Board b = board_with(2, 512);
    b.at(3, 3) = 2048;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            h.store().inner.set_float(Grid::cell_key(c, r), float(b.at(c, r)));
    h.store().inner.set_int("saved_game", 1);
    h.start_at_menu();
    ASSERT_TRUE(shown(h.panel(PanelId::Menu)));
    EXPECT_EQ(h.board(), b);
    EXPECT_EQ(h.game().max_value, 2048);
    EXPECT_EQ(h.store().get_float("max_value", 0), 2048.0f);

    h.seconds(2);
    EXPECT_FALSE(panel_up(h));
    EXPECT_EQ(count(clip_names(h), "winning"), 0);
    // Continued, the 1024 the pair makes is below what the game has reached.
    ASSERT_TRUE(h.run("press continue"));
    h.seconds(0.6);
    ASSERT_EQ(h.game().state, State::Playing);
    h.tap(1, 0);
    h.seconds(2);
    EXPECT_FALSE(panel_up(h));
    EXPECT_EQ(h.game().state, State::Playing);
}

// After a relaunch the first celebration needs a number above the stored
// "max_value", whatever the restored board holds.
TEST(ScenarioCelebration, AfterARelaunchTheStoredHighestNumberCounts) {
    const struct {
        const char* what;
        double pair;
        float stored_max;
        bool celebrated;
    } kCases[] = {
        {"1024 from a pair of 512, stored 1024", 512, 1024, false},
        {"2048 from a pair of 1024, stored 1024", 1024, 1024, true},
        {"1024 from a pair of 512, stored 512", 512, 512, true},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        GameHarness h(7);
        const Board b = board_with(2, k.pair);
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r)
                h.store().inner.set_float(Grid::cell_key(c, r), float(b.at(c, r)));
        h.store().inner.set_int("saved_game", 1);
        h.store().inner.set_float("max_value", k.stored_max);
        h.start_at_menu();
        ASSERT_TRUE(h.run("press continue"));
        h.seconds(0.6);
        ASSERT_EQ(h.game().state, State::Playing);

        h.tap(1, 0);
        h.seconds(1);
        EXPECT_EQ(panel_up(h), k.celebrated);
    }
}

// The close: the backdrop and the panel go, and play returns when the
// panel's shrinking ends, half a second after the press.
TEST(ScenarioCelebration, ClosingGivesPlayBackWhenThePanelHasShrunk) {
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(board_with(2, 512)));
    h.tap(1, 0);
    h.seconds(1.5);
    ASSERT_TRUE(panel_up(h));

    ASSERT_NO_FATAL_FAILURE(close_interstitial(h));
    ASSERT_TRUE(h.run("press celebration-close"));
    EXPECT_EQ(h.game().state, State::Pause);
    h.seconds(0.4);
    EXPECT_EQ(h.game().state, State::Pause);
    EXPECT_TRUE(panel_up(h)) << "still shrinking";
    h.seconds(0.15);
    EXPECT_EQ(h.game().state, State::Playing);
    EXPECT_FALSE(panel_up(h));
    EXPECT_FALSE(shown(h.shade(PanelId::Celebration)));
    EXPECT_EQ(h.panel(PanelId::Celebration)->local_scale.x, 0);
    // The board takes taps again.
    h.tap(5, 7);
    EXPECT_EQ(h.tile(5, 7).number_value, 16);
}

TEST(ScenarioCelebration, DoublingTheScoreAddsItToItselfAndCloses) {
    const struct {
        int64_t score;
        int64_t doubled;
        const char* shown;
    } kCases[] = {{0, 0, "0"}, {4, 8, "8"}, {600, 1200, "1,200"}};
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.score);
        GameHarness h(3);
        ASSERT_TRUE(h.set_board(board_with(2, 512)));
        h.tap(1, 0);  // scores 4
        h.seconds(1.5);
        ASSERT_TRUE(panel_up(h));
        h.game().add_score(k.score - h.game().score);
        ASSERT_EQ(h.game().score, k.score);

        h.game().multiply_score();

        EXPECT_EQ(h.game().score, k.doubled);
        EXPECT_EQ(score_text(h), k.shown);
        h.seconds(0.55);
        EXPECT_FALSE(panel_up(h));
        EXPECT_EQ(h.game().state, State::Playing);
    }
}

// The last move of a game makes a new highest number: the celebration and the
// game over each run their course without looking at the other, and play
// state only comes back when the celebration closes.
TEST(ScenarioCelebration, TheLastMoveOfAGameCelebratesAndEndsTheGame) {
    // The only pair is 512s at the top of column 5; the merge leaves the
    // refill at (5, 0) beside a 4 at (4, 0) and the new 1024 at (5, 1).
    Board b = diagonal_board();
    b.at(5, 0) = 512;
    b.at(5, 1) = 512;
    ASSERT_EQ(equal_pairs(b), (std::set<std::string>{"5,0-5,1"}));
    int ended = 0;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        GameHarness h(seed);
        ASSERT_TRUE(h.set_board(b));
        h.tap(5, 1);
        const RefillDraw d = predict_refill(h.engine().random(), h.board(), h.game().max_value);
        if (d.value == 4 || d.value == 1024) continue;  // the refill makes a move
        ++ended;
        std::vector<State> states{h.game().state};
        bool up_at_game_over = false;
        for (int f = 0; f < 240; ++f) {
            h.frames(1);
            if (h.game().state != states.back()) {
                states.push_back(h.game().state);
                if (h.game().state == State::GameOver) up_at_game_over = panel_up(h);
            }
        }
        EXPECT_EQ(states, (std::vector<State>{State::Playing, State::Pause, State::GameOver}));
        EXPECT_TRUE(up_at_game_over);
        EXPECT_TRUE(panel_up(h));
        EXPECT_EQ(h.store().get_int("saved_game", -1), 0) << "the results have run";
        EXPECT_TRUE(shown(h.panel(PanelId::Results))) << "the results open under the celebration";

        ASSERT_NO_FATAL_FAILURE(close_interstitial(h));
        ASSERT_TRUE(h.run("press celebration-close"));
        h.seconds(0.45);
        EXPECT_EQ(h.game().state, State::GameOver);
        h.seconds(0.1);
        EXPECT_EQ(h.game().state, State::GameOver) << "the celebration closes into the results";
        EXPECT_FALSE(panel_up(h));
        EXPECT_TRUE(shown(h.panel(PanelId::Results))) << "the results stay up";
        EXPECT_EQ(h.panels().top(), PanelId::Results);
    }
    EXPECT_GT(ended, 0);
}

}  // namespace
}  // namespace tq::test::scenario

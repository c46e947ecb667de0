// The statistics through the driver: scripted games played to their end
// leave exactly what they did in the dump's `statistics`, across a relaunch,
// with the daily streak following the local clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/game_manager.h"
#include "flow/panel_stack.h"
#include "support/boards.h"
#include "support/dump_json.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

using State = GameManager::State;

Json statistics(GameHarness& h) {
    return parse_json(h.driver().dump_json()).at("statistics");
}

// What the games did, counted by the test as it plays them.
struct Tally {
    int64_t games = 0, best = 0, sum = 0, merges = 0, biggest = 0, longest = 0;
    double highest = 0;
    int64_t moves = 0;  // of the board in play

    // The dump's "statistics" these games should leave.
    Json expected(int64_t streak, int64_t longest_streak) const {
        return Json{{"games", games},
                    {"best", best},
                    {"highest", highest},
                    {"average", games ? sum / games : 0},
                    {"merges", merges},
                    {"biggest_group", biggest},
                    {"longest_game", longest},
                    {"streak", streak},
                    {"longest_streak", longest_streak}};
    }
};

// One merge: the first group in column order, tapped where the test can
// tell what it makes. False when the board holds none.
bool merge_once(GameHarness& h, Tally& t) {
    const Board b = h.board();
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            const int n = group_size(b, c, r);
            if (n < 2) continue;
            h.tap(c, r);
            ++t.merges;
            ++t.moves;
            t.biggest = std::max<int64_t>(t.biggest, n);
            t.longest = std::max(t.longest, t.moves);
            t.highest = std::max(t.highest, b.at(c, r) * std::exp2(std::floor(std::log2(n))));
            EXPECT_TRUE(h.settle());
            // A celebration of a big number holds play until it is closed.
            if (h.panels().is_open(PanelId::Celebration)) {
                const std::string close = h.services().ads.showing() ? "ad-end close\n" : "";
                if (const testing::AssertionResult ran =
                        h.run(close + "press celebration-close\nwait 0.5");
                    !ran) {
                    ADD_FAILURE() << ran.message();
                    return false;
                }
            }
            return true;
        }
    return false;
}

// Plays the board in play to its game over and closes what comes up over the results.
void play_to_the_end(GameHarness& h, Tally& t) {
    for (int i = 0; i < 400 && h.game().state == State::Playing; ++i) {
        if (!merge_once(h, t)) h.frames(120);  // the move scan ends it
    }
    for (int i = 0; i < 300 && !h.panels().is_open(PanelId::Results); ++i) h.frames(1);
    ASSERT_EQ(h.game().state, State::GameOver);
    if (h.services().ads.showing()) {
        ASSERT_TRUE(h.run("ad-end close"));
    }
    ++t.games;
    t.sum += h.game().score;
    t.best = std::max(t.best, h.game().score);
    t.moves = 0;
}

void copy_keys(const std::vector<StoreEntry>& keys, SettingsStore& into) {
    for (const StoreEntry& e : keys) {
        if (std::holds_alternative<int64_t>(e.value))
            into.set_int(e.key, std::get<int64_t>(e.value));
        else
            into.set_float(e.key, std::get<double>(e.value));
    }
}

void quiet_start(GameHarness& h, const char* clock) {
    h.store().inner.set_int("tutorial", 0);
    h.store().inner.set_int("rate", 1);  // no rating prompt over the results
    ASSERT_TRUE(h.run(std::string("clock ") + clock));
    h.start();
}

TEST(ScenarioStatistics, ScriptedGamesLeaveWhatTheyDidAcrossRelaunchesAndDays) {
    Tally t;
    std::vector<StoreEntry> keys;
    {
        GameHarness h(21);
        ASSERT_NO_FATAL_FAILURE(quiet_start(h, "2027-01-02T10:00:00"));
        EXPECT_EQ(statistics(h), t.expected(0, 0));
        ASSERT_NO_FATAL_FAILURE(play_to_the_end(h, t));
        ASSERT_GT(t.merges, 3);
        EXPECT_EQ(statistics(h), t.expected(1, 1));
        ASSERT_TRUE(h.run("wait 0.5\npress results-new-game\nwait 0.6"));
        ASSERT_EQ(h.game().state, State::Playing);
        ASSERT_NO_FATAL_FAILURE(play_to_the_end(h, t));
        EXPECT_EQ(statistics(h), t.expected(1, 1));
        // Shown on the panel as well.
        ASSERT_TRUE(
            h.run("wait 0.5\npress results-new-game\nwait 0.6\npress menu\nad-end close\nwait 0.5\n"
                  "press statistics\nwait 0.5"));
        EXPECT_TRUE(h.panels().is_open(PanelId::Statistics));
        ASSERT_TRUE(h.run("press statistics-close\nwait 0.5"));
        EXPECT_FALSE(h.panels().is_open(PanelId::Statistics));
        keys = h.store().entries();
    }
    ASSERT_EQ(t.games, 2);
    {
        // The next day: a merge carries the streak on.
        GameHarness h(22);
        copy_keys(keys, h.store().inner);
        ASSERT_NO_FATAL_FAILURE(quiet_start(h, "2027-01-03T09:00:00"));
        EXPECT_EQ(statistics(h), t.expected(1, 1));
        ASSERT_TRUE(merge_once(h, t));
        EXPECT_EQ(statistics(h), t.expected(2, 2));
        keys = h.store().entries();
    }
    // Two days missed: the streak is over until the next merge starts another.
    GameHarness h(23);
    copy_keys(keys, h.store().inner);
    ASSERT_NO_FATAL_FAILURE(quiet_start(h, "2027-01-06T09:00:00"));
    t.moves = 1;  // the saved board from the day before goes on
    EXPECT_EQ(statistics(h), t.expected(0, 2));
    ASSERT_TRUE(merge_once(h, t));
    EXPECT_EQ(statistics(h), t.expected(1, 2));
}

// A board continued after its game over and ended again is one game, with its last score.
TEST(ScenarioStatistics, AContinuedBoardCountsOnceWithItsLastScore) {
    GameHarness h(5);
    ASSERT_NO_FATAL_FAILURE(quiet_start(h, "2027-01-02T10:00:00"));
    Tally t;
    ASSERT_TRUE(h.set_board(kNoMoves));
    for (int i = 0; i < 300 && !h.panels().is_open(PanelId::Results); ++i) h.frames(1);
    ASSERT_EQ(h.game().state, State::GameOver);
    if (h.services().ads.showing()) {
        ASSERT_TRUE(h.run("ad-end close"));
    }
    for (const char* line :
         {"HandleRewardedAdOpening", "HandleRewardedAdRewarded", "HandleRewardedAdClosed"})
        h.expect_log(line);
    ASSERT_TRUE(h.run("wait 0.5\npress results-continue\nad-end reward\nwait 1"));
    ASSERT_EQ(h.game().state, State::Playing) << h.output();
    const int64_t first = h.game().score;
    t.games = 1;
    ASSERT_NO_FATAL_FAILURE(play_to_the_end(h, t));
    t.games = 1;
    t.sum = h.game().score;
    EXPECT_GT(h.game().score, first);
    EXPECT_EQ(statistics(h), t.expected(1, 1));
}

}  // namespace
}  // namespace tq::test

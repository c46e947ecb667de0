// The undo through its button and rewarded video: the last move taken back
// after a merge and after a clear, refused with no move to take back, kept
// across a relaunch, never past a new game, and never taking back what the
// move showed or sent (the celebration, the records).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/game_manager.h"
#include "board/grid.h"
#include "engine/button.h"
#include "engine/ui_router.h"
#include "flow/panel_stack.h"
#include "powerup_support.h"
#include "powerups/add_fill.h"
#include "support/boards.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

using State = GameManager::State;

// One pair, (2, 3) and (2, 4), on a board without any other move.
Board one_pair() {
    Board b = diagonal_board();
    b.at(2, 3) = b.at(2, 4) = 8;
    return b;
}

bool undo_enabled(GameHarness& h) {
    const Button* b = shown_button(*h.engine().scene(), "undo");
    return b && b->enabled;
}

std::vector<StoreEntry> board_keys(GameHarness& h) {
    std::vector<StoreEntry> out;
    for (const StoreEntry& e : h.store().entries())
        if (e.key.rfind("grid_", 0) == 0 || e.key == "score") out.push_back(e);
    return out;
}

void copy_keys(const std::vector<StoreEntry>& keys, SettingsStore& into) {
    for (const StoreEntry& e : keys) {
        if (std::holds_alternative<int64_t>(e.value))
            into.set_int(e.key, std::get<int64_t>(e.value));
        else
            into.set_float(e.key, std::get<double>(e.value));
    }
}

bool same(const std::vector<StoreEntry>& a, const std::vector<StoreEntry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].value != b[i].value) return false;
    return true;
}

// In play, the adverts loaded.
void start_without_tutorial(GameHarness& h) {
    h.store().inner.set_int("tutorial", 0);
    h.start();
    ASSERT_TRUE(h.run("wait 0.5"));
}

TEST(ScenarioUndo, TakesBackTheLastMoveOnceAfterAMergeOrAClear) {
    struct Case {
        const char* what;
        const char* move;  // a tap, or the clear's button
    };
    const Case cases[] = {{"a merge", "tap 2 4"}, {"a clear", "clear"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h(9);
        ASSERT_NO_FATAL_FAILURE(start_without_tutorial(h));
        Board b = one_pair();
        ASSERT_TRUE(h.set_board(b));
        const std::string before = h.board_text();
        const int64_t score_before = h.game().score;
        const std::vector<StoreEntry> keys_before = board_keys(h);
        if (std::string(c.move) == "clear") {
            // The bar's number is on the board: every 8 of it goes.
            ASSERT_GT(AddFill::instance->current_number, 0);
            ASSERT_NO_FATAL_FAILURE(watch_for(h, "clear-number"));
            ASSERT_TRUE(h.run("wait 1.2"));  // the clear waits a second
        } else {
            ASSERT_TRUE(h.run(c.move));
        }
        ASSERT_TRUE(h.settle());
        ASSERT_NE(h.board_text(), before) << "the move changed nothing";
        EXPECT_TRUE(undo_enabled(h));

        ASSERT_NO_FATAL_FAILURE(watch_for(h, "undo"));
        ASSERT_TRUE(h.settle());
        EXPECT_EQ(h.board_text(), before);
        EXPECT_EQ(h.game().score, score_before);
        EXPECT_TRUE(same(board_keys(h), keys_before)) << "saved at once, as it was";
        EXPECT_EQ(h.store().inner.get_int("undo_available", -1), 0);
        EXPECT_EQ(h.game().state, State::Playing);
        // Once per move: the button is off until the next move.
        EXPECT_FALSE(undo_enabled(h));
        ASSERT_TRUE(h.run("press undo"));
        h.frames(kVideoFrames);
        EXPECT_EQ(h.board_text(), before);
        EXPECT_EQ(events_starting(h, "RewardedVideo:Undo"), 1);
    }
}

TEST(ScenarioUndo, IsRefusedBeforeTheFirstMoveAndAfterANewGame) {
    GameHarness h(9);
    ASSERT_NO_FATAL_FAILURE(start_without_tutorial(h));
    ASSERT_TRUE(h.set_board(one_pair()));
    const std::string before = h.board_text();
    EXPECT_FALSE(undo_enabled(h));
    ASSERT_TRUE(h.run("press undo"));
    h.frames(kVideoFrames);  // no video: the harness fails on its log lines
    EXPECT_EQ(h.board_text(), before);
    EXPECT_EQ(events_starting(h, "RewardedVideo:Undo"), 0);

    // A merge, then a new game: nothing before the fresh board to go back to.
    h.tap(2, 4);
    ASSERT_TRUE(h.settle());
    ASSERT_TRUE(undo_enabled(h));
    h.game().new_game();
    h.frames(1);
    ASSERT_TRUE(h.run("wait 0.6"));
    ASSERT_TRUE(h.settle());
    EXPECT_FALSE(h.grid().can_take_back());
    EXPECT_FALSE(undo_enabled(h));
    EXPECT_EQ(h.store().inner.get_int("undo_available", -1), 0);
}

TEST(ScenarioUndo, ANoteAndATakeBackBothSurviveARelaunch) {
    std::vector<StoreEntry> keys;
    std::string before, after;
    {
        GameHarness h(9);
        ASSERT_NO_FATAL_FAILURE(start_without_tutorial(h));
        ASSERT_TRUE(h.set_board(one_pair()));
        before = h.board_text();
        h.tap(2, 4);
        ASSERT_TRUE(h.settle());
        after = h.board_text();
        keys = h.store().entries();
    }
    {
        // The move's note came back with its board.
        GameHarness h(10);
        copy_keys(keys, h.store().inner);
        h.store().inner.set_int("tutorial", 0);
        h.start_at_menu();
        ASSERT_TRUE(h.run("press continue\nwait 0.6"));
        ASSERT_EQ(h.game().state, State::Playing);
        ASSERT_EQ(h.board_text(), after);
        EXPECT_TRUE(undo_enabled(h));
        ASSERT_NO_FATAL_FAILURE(watch_for(h, "undo"));
        ASSERT_TRUE(h.settle());
        EXPECT_EQ(h.board_text(), before);
        EXPECT_EQ(h.game().score, 0);
        keys = h.store().entries();
    }
    // The board taken back is the one saved: the next launch finds it, with no undo left.
    GameHarness h(11);
    copy_keys(keys, h.store().inner);
    h.store().inner.set_int("tutorial", 0);
    h.start_at_menu();
    ASSERT_TRUE(h.run("press continue\nwait 0.6"));
    EXPECT_EQ(h.board_text(), before);
    EXPECT_FALSE(undo_enabled(h));
}

// A merge into 2048 opens the celebration and stores the highest number;
// taking it back leaves both as they were, and merging into 2048 again opens
// no second celebration.
TEST(ScenarioUndo, NeverTakesBackACelebrationOrARecordAlreadySent) {
    GameHarness h(9);
    ASSERT_TRUE(h.run("sign-in ok"));
    ASSERT_NO_FATAL_FAILURE(start_without_tutorial(h));
    Board b = diagonal_board();
    b.at(2, 3) = b.at(2, 4) = 1024;
    b.at(0, 7) = b.at(1, 7) = 8;  // a move left afterwards
    ASSERT_TRUE(h.set_board(b));
    const std::string before = h.board_text();
    h.tap(2, 4);
    ASSERT_TRUE(h.settle());
    ASSERT_TRUE(h.run("wait 2"));
    ASSERT_TRUE(h.panels().is_open(PanelId::Celebration));
    if (h.services().ads.showing()) {
        ASSERT_TRUE(h.run("ad-end close"));
    }
    ASSERT_TRUE(h.run("press celebration-close\nwait 0.6"));
    ASSERT_EQ(h.game().state, State::Playing);

    ASSERT_NO_FATAL_FAILURE(watch_for(h, "undo"));
    ASSERT_TRUE(h.settle());
    ASSERT_EQ(h.board_text(), before);
    EXPECT_EQ(h.game().max_value, 2048);
    EXPECT_EQ(h.store().inner.get_float("highest_number", 0), 2048);
    EXPECT_FALSE(h.panels().shown(PanelId::Celebration));

    h.tap(2, 4);
    ASSERT_TRUE(h.settle());
    ASSERT_TRUE(h.run("wait 2"));
    EXPECT_FALSE(h.panels().is_open(PanelId::Celebration)) << "celebrated once";
}

}  // namespace
}  // namespace tq::test

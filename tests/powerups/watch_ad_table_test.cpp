// Every watch-ad control against the names the outside world keeps: the
// analytics id its press sends and the reward flag it stores (a flag left
// from an earlier launch still pays out, so neither may be renamed), and the
// reward reaching that power-up and no other. The cases are written out
// here, not read from the power-up table, so renaming a row fails.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/game_manager.h"
#include "flow/names.h"
#include "flow/panel_stack.h"
#include "powerups/add_fill.h"
#include "powerups/powerup_support.h"
#include "powerups/powerup_table.h"
#include "support/boards.h"
#include "support/observers.h"

namespace tq::test {
namespace {

using State = GameManager::State;

void start_without_tutorial(GameHarness& h) {
    h.store().inner.set_int("tutorial", 0);
    h.start();
    ASSERT_TRUE(h.run("wait 0.5"));
}

void close_interstitial(GameHarness& h) {
    if (h.services().ads.showing()) {
        ASSERT_TRUE(h.run("ad-end close"));
    }
}

// One pair of 8s, (2, 3) and (2, 4), on a board with no other move.
Board one_pair() {
    Board b = diagonal_board();
    b.at(2, 3) = b.at(2, 4) = 8;
    return b;
}

struct WatchAdCase {
    const char* control;
    const char* event;
    const char* flag;
    // Brings the control up and able to act; returns what the reward should show.
    std::function<std::function<void(GameHarness&)>(GameHarness&)> setup;
};

// Each setup asserts with EXPECT (it returns a value); the test stops on a failure in it.
const WatchAdCase kCases[] = {
    {"hammer", "RewardedVideo:Hammer", "hammer_reward",
     [](GameHarness& h) {
         EXPECT_TRUE(h.set_board(kTopLeftPair));
         h.frames(2);
         return std::function<void(GameHarness&)>(
             [](GameHarness& h) { EXPECT_TRUE(h.game().mallet_active) << "the hammer is armed"; });
     }},
    {"clear-number", "RewardedVideo:RemoveTiles", "remove_tiles_reward",
     [](GameHarness& h) {
         EXPECT_TRUE(h.set_board(kTopLeftPair));
         h.frames(2);
         return std::function<void(GameHarness&)>([](GameHarness& h) {
             h.frames(30);
             EXPECT_EQ(AddFill::instance->filling->image->fill_amount, 0.0f) << "the bar drained";
         });
     }},
    {"undo", "RewardedVideo:Undo", "undo_reward",
     [](GameHarness& h) {
         EXPECT_TRUE(h.set_board(one_pair()));
         const std::string before = h.board_text();
         h.tap(2, 4);
         EXPECT_TRUE(h.settle());
         EXPECT_NE(h.board_text(), before);
         return std::function<void(GameHarness&)>([before](GameHarness& h) {
             EXPECT_TRUE(h.settle());
             EXPECT_EQ(h.board_text(), before) << "the merge was taken back";
         });
     }},
    {"results-continue", "RewardedVideo:Continue", "continue_reward",
     [](GameHarness& h) {
         EXPECT_TRUE(h.set_board(kNoMoves));
         for (int i = 0; i < 300 && !shown(h.panel(PanelId::Results)); ++i) h.frames(1);
         EXPECT_TRUE(shown(h.panel(PanelId::Results))) << "the results panel never opened";
         close_interstitial(h);
         return std::function<void(GameHarness&)>([](GameHarness& h) {
             h.frames(30);
             EXPECT_EQ(h.game().state, State::Playing) << "play goes on with this board";
             EXPECT_FALSE(shown(h.panel(PanelId::Results)));
         });
     }},
    {"celebration-double", "RewardedVideo:2xScore", "2xScore",
     [](GameHarness& h) {
         Board b = diagonal_board();
         b.at(0, 0) = b.at(1, 0) = 512;
         b.at(4, 7) = b.at(5, 7) = 8;
         EXPECT_TRUE(h.set_board(b));
         h.tap(1, 0);
         h.seconds(1.5);
         EXPECT_TRUE(shown(h.panel(PanelId::Celebration)));
         close_interstitial(h);
         const int64_t score = h.game().score;
         EXPECT_GT(score, 0);
         return std::function<void(GameHarness&)>([score](GameHarness& h) {
             EXPECT_EQ(h.game().score, 2 * score) << "the score doubled";
         });
     }},
};

std::vector<std::string> rewarded_video_events(GameHarness& h) {
    std::vector<std::string> out;
    for (const std::string& e : h.services().analytics.take_events())
        if (e.rfind("RewardedVideo:", 0) == 0) out.push_back(e);
    return out;
}

TEST(WatchAdControls, EachSendsItsEventStoresOnlyItsFlagAndItsRewardReachesItsPowerUp) {
    for (const WatchAdCase& c : kCases) {
        SCOPED_TRACE(c.control);
        GameHarness h(9);
        ASSERT_NO_FATAL_FAILURE(start_without_tutorial(h));
        const auto expect_reward = c.setup(h);
        if (::testing::Test::HasFailure()) return;
        // Flags left over from videos that never paid: the press clears them.
        for (const WatchAdCase& other : kCases) h.store().set_int(other.flag, 1);
        rewarded_video_events(h);

        h.expect_log("HandleRewardedAdOpening event received");
        h.expect_log("HandleRewardedAdRewarded event received for 1 power-up");
        h.expect_log("HandleRewardedAdClosed event received");
        ASSERT_TRUE(h.run(std::string("press ") + c.control));
        EXPECT_EQ(rewarded_video_events(h), std::vector<std::string>{c.event});
        for (const WatchAdCase& other : kCases)
            EXPECT_EQ(h.store().get_int(other.flag, -1), &other == &c ? 1 : 0) << other.flag;

        h.frames(kVideoFrames);
        EXPECT_EQ(h.store().get_int(c.flag, -1), 0) << "the reward took its flag";
        expect_reward(h);
    }
}

// The power-up table holds the same rows as the cases above, each button a
// control of the registry in its place: a power-up added without its case
// (or its control) fails here.
TEST(WatchAdControls, ThePowerUpTableHasARowForEachCaseAndNoOther) {
    ASSERT_EQ(powerups().size(), std::size(kCases));
    for (const WatchAdCase& c : kCases) {
        SCOPED_TRACE(c.control);
        const Powerup* p = powerup_for_button(c.control);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->analytics_id, c.event);
        EXPECT_STREQ(p->reward_flag, c.flag);
        EXPECT_EQ(&powerup(p->id), p);
        EXPECT_NE(p->grant, nullptr);
        const ControlName* control = control_name(c.control);
        ASSERT_NE(control, nullptr);
        const bool on_row = p->place == PowerupPlace::Row;
        EXPECT_EQ(control->place == Place::PowerUps, on_row);
        if (!on_row) {
            const PanelId panel =
                p->place == PowerupPlace::Results ? PanelId::Results : PanelId::Celebration;
            EXPECT_EQ(control->panel, panel);
        }
    }
}

}  // namespace
}  // namespace tq::test

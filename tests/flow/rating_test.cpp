// The rating prompt's three answers: what each stores, whether it opens the
// store page, and what is left on screen. (When it is offered is a matter
// of the results; see results_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/game_manager.h"
#include "flow/rate.h"
#include "services/build_config.h"
#include "support/boards.h"
#include "support/dump_json.h"
#include "support/game_harness.h"
#include "support/observers.h"

namespace tq::test {
namespace {

using State = GameManager::State;

const Object* rating(GameHarness& h) {
    return Rate::instance ? h.panel(PanelId::Rating) : nullptr;
}

Json urls(GameHarness& h) {
    return parse_json(h.driver().dump_json()).at("urls");
}

// Starts the game scene as the `session`-th start with "rate" as given, plays
// into a board with no move and waits for the results.
void game_over(GameHarness& h, int session, int rate) {
    h.store().inner.set_int("Session", session - 1);
    h.store().inner.set_int("rate", rate);
    h.start_at_menu();
    ASSERT_TRUE(h.run("begin"));
    ASSERT_TRUE(h.set_board(kNoMoves));
    for (int i = 0; i < 300 && !shown(h.panel(PanelId::Results)); ++i) h.frames(1);
    ASSERT_TRUE(shown(h.panel(PanelId::Results))) << "no results";
    ASSERT_EQ(h.game().state, State::GameOver);
    // The game over's interstitial covers the prompt until the player closes it.
    if (h.services().ads.showing()) {
        ASSERT_TRUE(h.run("ad-end close"));
    }
}

TEST(Rating, YesStoresItOpensTheStorePageAndResumesTheFinishedGame) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(game_over(h, 2, 0));
    ASSERT_TRUE(shown(rating(h)));
    h.seconds(0.5);
    urls(h);
    ASSERT_TRUE(h.run("press rate-yes"));
    EXPECT_FALSE(shown(rating(h)));
    EXPECT_EQ(h.store().get_int("rate", -1), 1);
    EXPECT_EQ(urls(h), Json::array({build_config::kStorePage}));
    EXPECT_EQ(h.store().get_int("saved_game", -1), 1) << "the finished game counts as saved again";
    h.seconds(0.45);
    EXPECT_FALSE(shown(h.panel(PanelId::Results)));
    EXPECT_EQ(h.game().state, State::Playing) << "the finished game resumes";

    // The next game over of this start asks no more.
    ASSERT_TRUE(h.set_board(kNoMoves));
    for (int i = 0; i < 300 && !shown(h.panel(PanelId::Results)); ++i) h.frames(1);
    ASSERT_TRUE(shown(h.panel(PanelId::Results)));
    EXPECT_FALSE(shown(rating(h)));
}

TEST(Rating, LaterAndNeverCloseThePromptAndLeaveTheResultsUp) {
    struct Case {
        const char* answer;
        int rate_after;
    };
    for (const Case& c : {Case{"rate-later", 0}, Case{"rate-never", 1}}) {
        SCOPED_TRACE(c.answer);
        GameHarness h;
        ASSERT_NO_FATAL_FAILURE(game_over(h, 2, 0));
        h.seconds(0.5);
        urls(h);
        ASSERT_TRUE(h.run(std::string("press ") + c.answer));
        EXPECT_FALSE(shown(rating(h)));
        EXPECT_EQ(h.store().get_int("rate", -1), c.rate_after);
        EXPECT_EQ(urls(h), Json::array());
        h.seconds(1);
        EXPECT_TRUE(shown(h.panel(PanelId::Results)));
        EXPECT_EQ(h.game().state, State::GameOver);
    }
}

}  // namespace
}  // namespace tq::test

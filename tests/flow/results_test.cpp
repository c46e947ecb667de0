// A game over as a player meets it: the results panel with the final and best
// score, a new best with its banner, green lines, fireworks, firecracker and
// leaderboard report, the rating prompt of the second start, New game, and
// resuming the finished board.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "board/game_manager.h"
#include "board/grid.h"
#include "board/notation.h"
#include "board/tile.h"
#include "engine/button.h"
#include "flow/rate.h"
#include "services/build_config.h"
#include "support/boards.h"
#include "support/dump_json.h"
#include "support/game_harness.h"
#include "support/observers.h"

namespace tq::test {
namespace {

using State = GameManager::State;
using Report = ScriptedGameServices::Report;

constexpr Color kGreen{84 / 255.0f, 195 / 255.0f, 92 / 255.0f, 1};

std::string text_of(const Object* o) {
    return o && o->text ? o->text->value : "<no text>";
}

// The player, past the tutorial, continues a saved game worth `score` from the menu, and the
// board then holds no move: the move scan ends the game. Returns once the
// results panel has begun to open (the board's pulse and a second's pause).
void continue_into_game_over(GameHarness& h, int64_t score) {
    h.store().inner.set_int("tutorial", 0);  // finished: the saved game is loaded
    h.store().inner.set_int("saved_game", 1);
    h.store().inner.set_int("score", score);
    h.start_at_menu();
    ASSERT_TRUE(h.run("press continue\nwait 0.6"));
    ASSERT_EQ(h.game().state, State::Playing);
    ASSERT_EQ(h.game().score, score);
    ASSERT_TRUE(h.set_board(kNoMoves));
    for (int i = 0; i < 300 && !shown(h.panel(PanelId::Results)); ++i) h.frames(1);
    ASSERT_TRUE(shown(h.panel(PanelId::Results))) << "the results panel never opened";
    ASSERT_EQ(h.game().state, State::GameOver);
    // The game over's interstitial covers the panel until the player closes it.
    if (h.services().ads.showing()) {
        ASSERT_TRUE(h.run("ad-end close"));
    }
}

int lit(GameHarness& h) {
    int n = 0;
    for (const Object* f : h.game().fireworks) n += f->active_self();
    return n;
}

TEST(Results, TheBestScoreIsBeatenOnlyByAHigherScore) {
    struct Case {
        const char* what;
        std::optional<float> stored;  // "high_score" before the game; none on a fresh install
        int64_t score;
        bool new_best;
        const char* best_text;
        float best_stored;  // "high_score" afterwards
    };
    const Case cases[] = {
        {"a first game over on a fresh install", {}, 1234, true, "1,234", 1234},
        {"a score of 0 on a fresh install", {}, 0, false, "0", 0},
        {"a score equal to the best", 5000, 5000, false, "5,000", 5000},
        {"a score below the best", 9000, 5000, false, "9,000", 9000},
        {"a score one above the best", 5000, 5001, true, "5,001", 5001},
        // A float keeps 20000001 as 20000000: the new best shows exactly this
        // time, and the stored float from then on.
        {"a best beyond a float's digits", {}, 20000001, true, "20,000,001", 20000000},
        {"below the stored float, above the score it came from", 20000000, 19999999, false,
         "20,000,000", 20000000},
        {"above the stored float it rounds to", 20000000, 20000001, true, "20,000,001", 20000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        if (c.stored) h.store().inner.set_float("high_score", *c.stored);
        h.services().games.sign_in_now();
        ASSERT_NO_FATAL_FAILURE(continue_into_game_over(h, c.score));
        h.seconds(4);
        GameManager& gm = h.game();

        EXPECT_EQ(text_of(gm.score_final_text), format_score(c.score));
        EXPECT_EQ(text_of(gm.highscore_text), c.best_text);
        EXPECT_EQ(text_of(gm.new_high_score_text), c.new_best ? "NEW HIGH SCORE" : "GAME OVER");
        EXPECT_EQ(h.store().get_float("high_score", -1),
                  c.stored || c.new_best ? c.best_stored : -1)
            << "written only when beaten";
        EXPECT_EQ(h.store().float_writes("high_score").size(), c.new_best ? 1u : 0u);
        for (const Object* line : {gm.bg_line_0, gm.bg_line_1})
            EXPECT_EQ(line->image->color == kGreen, c.new_best) << line->name();
        EXPECT_EQ(lit(h), c.new_best ? int(gm.fireworks.size()) : 0);
        const std::vector<std::string> clips = clip_names(h.audio().all_played());
        for (const char* clip : {"winning", "firecracker"})
            EXPECT_EQ(std::count(clips.begin(), clips.end(), clip) > 0, c.new_best) << clip;
        const std::vector<Report> want_reports =
            c.new_best
                ? std::vector<Report>{{build_config::kHighScoreLeaderboard, int64_t(c.best_stored)}}
                : std::vector<Report>{};
        std::vector<Report> best_reports;
        for (const Report& r : h.services().games.take_reports())
            if (r.board == build_config::kHighScoreLeaderboard) best_reports.push_back(r);
        EXPECT_EQ(best_reports, want_reports);
    }
}

// The steps around the panel: the finished game is no longer offered, the
// event goes out, the backdrop comes up, and the panel fades in with an
// overshoot to full alpha in 0.4 s; play stays over while it is up.
TEST(Results, TheGameOverOpensThePanelOverTheBackdrop) {
    GameHarness h;
    h.store().inner.set_float("max_value", 2048);
    ASSERT_NO_FATAL_FAILURE(continue_into_game_over(h, 300));
    GameManager& gm = h.game();
    EXPECT_EQ(h.store().get_int("saved_game", -1), 0);
    std::vector<std::string> sent = h.services().analytics.take_events();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "LostMaxValue:2K"), 1);
    EXPECT_TRUE(shown(h.shade(PanelId::Results)));
    EXPECT_TRUE(h.shade(PanelId::Results)->get<UiTarget>()->raycast_target);
    float peak = 0;
    for (int i = 0; i < 24; ++i) {  // 0.4 s
        h.frames(1);
        peak = std::max(peak, h.panel(PanelId::Results)->group_alpha.value_or(-1));
    }
    EXPECT_FLOAT_EQ(*h.panel(PanelId::Results)->group_alpha, 1);
    EXPECT_GT(peak, 1) << "an OutBack fade overshoots";
    h.seconds(5);
    EXPECT_EQ(gm.state, State::GameOver);
    EXPECT_TRUE(shown(h.panel(PanelId::Results)));
    EXPECT_FALSE(shown(h.panel(PanelId::Menu)));
}

// The k-th firework goes off 0.1 k (k - 1) s after the first, each as a
// fresh burst; every wait may end up to a frame late.
TEST(Results, FireworksGoOffOneByOneWithLongerWaits) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(continue_into_game_over(h, 800));
    GameManager& gm = h.game();
    ASSERT_GE(gm.fireworks.size(), 5u);
    std::vector<double> at(gm.fireworks.size(), -1);
    const double opened = h.engine().time();
    EXPECT_EQ(lit(h), 1) << "the first goes off with the panel";
    for (int frame = 0; frame < 6 * 60; ++frame) {
        for (size_t k = 0; k < gm.fireworks.size(); ++k) {
            const Object* f = gm.fireworks[k];
            if (at[k] < 0 && f->active_in_hierarchy()) {
                at[k] = h.engine().time() - opened;
                EXPECT_TRUE(f->particles->alive()) << "firework " << k << " did not burst";
            }
        }
        h.frames(1);
    }
    for (size_t k = 0; k < at.size(); ++k) {
        const double want = 0.1 * double(k) * (double(k) - 1);
        EXPECT_GE(at[k], want - 1e-9) << "firework " << k;
        EXPECT_LE(at[k], want + double(k) / 60 + 1e-9) << "firework " << k;
    }
}

// Once the last firework has faded the game needs no frame: with a new best it
// wakes only for the firecracker's next crack, without one not at all.
TEST(Results, TheGameGoesIdleOnceTheFireworksEnd) {
    for (const bool new_best : {true, false}) {
        SCOPED_TRACE(new_best ? "a new best" : "no new best");
        GameHarness h;
        h.store().inner.set_float("high_score", 1000);
        ASSERT_NO_FATAL_FAILURE(continue_into_game_over(h, new_best ? 1001 : 1000));
        h.frames(30);
        if (new_best) {
            EXPECT_EQ(h.engine().next_wake(), 0) << "fireworks in the air";
        }
        h.seconds(5);
        for (const Object* f : h.game().fireworks) EXPECT_FALSE(f->particles->alive());
        if (new_best) {
            EXPECT_GT(h.engine().next_wake(), 0);
            EXPECT_LE(h.engine().next_wake(), 3.2);
        } else {
            EXPECT_LT(h.engine().next_wake(), 0) << "nothing left to wake for";
        }
    }
}

TEST(Results, TheDumpShowsTheResultsTextsWhileThePanelIsUp) {
    GameHarness h;
    h.store().inner.set_float("high_score", 1500000);
    ASSERT_NO_FATAL_FAILURE(continue_into_game_over(h, 1234567));
    ASSERT_TRUE(h.run("dump"));
    const Json dump = parse_json(h.output());
    EXPECT_EQ(dump.at("texts"), json(R"({"score_final":"1,234,567","high_score":"1,500,000",)"
                                     R"("new_high_score":"GAME OVER","menu_high_score":null})"));
    EXPECT_EQ(dump.at("panels").at("results"), true);
}

// The second start of the scene asks for a rating at a game over until it
// is answered for good; a rating panel comes up over the results.
TEST(Results, TheRatingPromptComesOnlyInTheSecondStart) {
    struct Case {
        const char* what;
        int sessions_before;  // "Session" before this start
        int rate;
        bool prompt;
    };
    const Case cases[] = {
        {"the first start", 0, 0, false},
        {"the second start", 1, 0, true},
        {"the second start after a yes or never", 1, 1, false},
        {"the third start", 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        h.store().inner.set_int("Session", c.sessions_before);
        h.store().inner.set_int("rate", c.rate);
        ASSERT_NO_FATAL_FAILURE(continue_into_game_over(h, 50));
        EXPECT_EQ(shown(h.panel(PanelId::Rating)), c.prompt);
        EXPECT_TRUE(shown(h.panel(PanelId::Results)));
    }
}

TEST(Results, RateNeverClosesThePromptAndLeavesTheGameOver) {
    GameHarness h;
    h.store().inner.set_int("Session", 1);
    ASSERT_NO_FATAL_FAILURE(continue_into_game_over(h, 50));
    ASSERT_TRUE(h.run("wait 0.5\npress rate-never\nwait 1"));
    EXPECT_EQ(h.store().get_int("rate", 0), 1);
    EXPECT_EQ(h.game().state, State::GameOver);
    EXPECT_TRUE(shown(h.panel(PanelId::Results)));
    EXPECT_EQ(h.store().get_int("saved_game", -1), 0);
}

// Later stores nothing: resumed by the continue reward, the same start asks
// again at its next game over.
TEST(Results, RateLaterAsksAgainAtTheNextGameOverOfTheSameStart) {
    GameHarness h;
    h.store().inner.set_int("Session", 1);
    ASSERT_NO_FATAL_FAILURE(continue_into_game_over(h, 50));
    ASSERT_TRUE(h.run("wait 0.5\npress rate-later"));
    EXPECT_FALSE(shown(h.panel(PanelId::Rating)));
    EXPECT_EQ(h.store().get_int("rate", -1), -1) << "nothing stored";
    h.game().close_winlost_panel();  // what the continue reward does
    ASSERT_TRUE(h.run("wait 0.5"));
    ASSERT_EQ(h.game().state, State::Playing);
    ASSERT_TRUE(h.set_board(kNoMoves));
    for (int i = 0; i < 300 && !shown(h.panel(PanelId::Results)); ++i) h.frames(1);
    EXPECT_TRUE(shown(h.panel(PanelId::Results)));
    EXPECT_TRUE(shown(h.panel(PanelId::Rating)));
}

// Rating yes resumes the finished board, as the continue reward does: the
// fires go out at once, the panel fades out in 0.4 s and play resumes. The
// fireworks still to come go off anyway and stay until the next time they
// are put out; the banner and the green lines stay for this scene.
TEST(Results, ResumingPutsOutTheFiresAndReturnsToPlay) {
    GameHarness h;
    h.store().inner.set_int("Session", 1);
    ASSERT_NO_FATAL_FAILURE(continue_into_game_over(h, 4000));
    GameManager& gm = h.game();
    ASSERT_EQ(gm.fireworks.size(), 7u);
    ASSERT_TRUE(h.run("wait 0.7"));
    ASSERT_EQ(lit(h), 4) << "0, 0, 0.2 and 0.6 s";
    ASSERT_TRUE(h.run("press rate-yes"));
    h.audio().take_played();  // the press's tap
    EXPECT_EQ(lit(h), 0);
    EXPECT_EQ(h.store().get_int("saved_game", -1), 1);
    EXPECT_FALSE(h.shade(PanelId::Results)->get<UiTarget>()->raycast_target)
        << "the backdrop lets go";
    EXPECT_EQ(gm.state, State::GameOver);
    h.frames(20);
    EXPECT_EQ(gm.state, State::GameOver) << "play resumes when the fade ends";
    EXPECT_TRUE(shown(h.panel(PanelId::Results)));
    h.frames(5);
    EXPECT_EQ(gm.state, State::Playing);
    EXPECT_FALSE(shown(h.panel(PanelId::Results)));
    EXPECT_FLOAT_EQ(*h.panel(PanelId::Results)->group_alpha, 0);

    h.seconds(6);
    for (size_t k = 0; k < gm.fireworks.size(); ++k)
        EXPECT_EQ(gm.fireworks[k]->active_self(), k >= 4) << "firework " << k;
    EXPECT_EQ(clip_names(h), std::vector<std::string>{}) << "the firecracker was stopped";
    EXPECT_EQ(text_of(gm.new_high_score_text), "NEW HIGH SCORE");
    EXPECT_EQ(gm.bg_line_0->image->color, kGreen);
}

// New game on the results panel starts a fresh board straight away; a later
// launch offers no finished game on the menu.
TEST(Results, NewGameStartsAFreshBoardAndTheFinishedOneIsNotOffered) {
    {
        GameHarness h;
        ASSERT_NO_FATAL_FAILURE(continue_into_game_over(h, 700));
        ASSERT_TRUE(h.run("wait 0.5\npress results-new-game"));
        EXPECT_EQ(h.store().get_int("Session", 0), 2);
        EXPECT_EQ(h.game().score, 0);
        EXPECT_FALSE(shown(h.panel(PanelId::Results)));
        EXPECT_FALSE(shown(h.panel(PanelId::Menu)));
        ASSERT_TRUE(h.run("wait 0.5"));
        EXPECT_EQ(h.game().state, State::Playing);
    }
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(continue_into_game_over(h, 700));
    h.reload();  // the next launch finds what the game over stored
    h.frames(1);
    EXPECT_TRUE(shown(h.panel(PanelId::Menu)));
    EXPECT_FALSE(shown(h.game().cont_go));
    EXPECT_EQ(h.game().score, 0) << "the finished game was loaded again";
}

// What the store holds after each of its writes, from `calls` on, for a store
// that held `seed` before them.
std::vector<MemoryStore> stored_states(const std::vector<StoreEntry>& seed,
                                       const std::vector<StoreCall>& calls) {
    MemoryStore state;
    for (const StoreEntry& e : seed) {
        if (std::holds_alternative<int64_t>(e.value))
            state.set_int(e.key, std::get<int64_t>(e.value));
        else
            state.set_float(e.key, std::get<double>(e.value));
    }
    std::vector<MemoryStore> out;
    for (const StoreCall& c : calls) {
        if (c.op == StoreOp::SetInt)
            state.set_int(c.key, std::get<int64_t>(c.value));
        else if (c.op == StoreOp::SetFloat)
            state.set_float(c.key, std::get<double>(c.value));
        else if (c.op == StoreOp::Batch) {
            StoreBatch b;
            for (const StoreEntry& e : c.batch) {
                if (std::holds_alternative<int64_t>(e.value))
                    b.set_int(e.key, std::get<int64_t>(e.value));
                else
                    b.set_float(e.key, std::get<double>(e.value));
            }
            state.write(b);
        } else {
            continue;
        }
        out.push_back(state);
    }
    return out;
}

// New game on the results panel, with the tutorial finished or never finished
// (its first step comes back with the fresh board): at every moment a kill
// could come, a board offered for resuming is a whole one, and the finished
// game's undo note is never offered with the new board.
TEST(Results, EveryBoardANewGameStoresIsWholeAndCarriesNoEarlierUndo) {
    for (const int tutorial : {0, 1}) {
        SCOPED_TRACE(tutorial ? "the tutorial never finished" : "the tutorial finished");
        GameHarness h;
        ASSERT_NO_FATAL_FAILURE(continue_into_game_over(h, 700));
        // The finished game's last move left a note to take back.
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < 8; ++r)
                h.store().inner.set_float("undo_" + std::to_string(c) + "_" + std::to_string(r), 4);
        h.store().inner.set_int("undo_score", 650);
        h.store().inner.set_int("undo_available", 1);
        // 1: the player played on without ever finishing the tutorial's steps.
        h.store().inner.set_int("tutorial", tutorial);
        const std::vector<StoreEntry> before = h.store().entries();
        h.store().calls.clear();
        ASSERT_TRUE(h.run("wait 0.5\npress results-new-game\nframes 3\nwait 0.1"));
        ASSERT_TRUE(h.settle());
        ASSERT_TRUE(h.run("wait 0.5"));
        ASSERT_EQ(h.game().state, State::Playing);
        EXPECT_EQ(h.grid().tutorial_go != nullptr && shown(h.grid().tutorial_go), tutorial == 1);

        const std::vector<MemoryStore> states = stored_states(before, h.store().calls);
        ASSERT_FALSE(states.empty());
        for (size_t i = 0; i < states.size(); ++i) {
            SCOPED_TRACE("after write " + std::to_string(i));
            MemoryStore s = states[i];
            if (s.get_int("saved_game", 0) != 1) continue;
            for (const Grid::Cell& cell : h.grid().cells()) {
                const std::string key = Grid::cell_key(cell.column, cell.row);
                EXPECT_TRUE(is_tile_number(s.get_float(key, 0))) << key << " is not a tile";
            }
            EXPECT_NE(s.get_int("undo_available", 0), 1) << "the finished game's undo is offered";
        }
        // The last save is the board in play.
        MemoryStore last = states.back();
        EXPECT_EQ(last.get_int("saved_game", 0), 1);
        for (const Grid::Cell& cell : h.grid().cells())
            EXPECT_EQ(last.get_float(Grid::cell_key(cell.column, cell.row), 0),
                      h.tile(cell.column, cell.row).number_value);
        EXPECT_FALSE(h.grid().can_take_back());
    }
}

}  // namespace
}  // namespace tq::test

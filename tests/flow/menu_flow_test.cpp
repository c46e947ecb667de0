// The way from the menu into play and back, through the controls a player
// presses: Play, Continue, the are-you-sure and exit panels, the backdrop,
// a new game reloading the scene, the back key, and quitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/game_manager.h"
#include "engine/button.h"
#include "engine/ui_router.h"
#include "support/boards.h"
#include "support/game_harness.h"
#include "support/observers.h"

namespace tq::test {
namespace {

using State = GameManager::State;

// Taking the events empties the recorder, so a bare call drops whatever has been sent so far, and
// the next call returns just what came after it. Tests that compare exact lists make the bare call
// after their setup; without it the events of the start would be mixed into the result.
std::vector<std::string> events(GameHarness& h) {
    return h.services().analytics.take_events();
}

TEST(MenuFlow, TheSceneOpensOnTheMenuAndTheBoardWaits) {
    GameHarness h;
    h.start_at_menu();
    ASSERT_TRUE(h.set_board(kTopLeftPair));
    EXPECT_EQ(h.game().state, State::Pause);
    EXPECT_TRUE(shown(h.panel(PanelId::Menu)));
    EXPECT_FALSE(shown(h.game().cont_go)) << "nothing to continue on a fresh install";
    for (Object* p : {h.panel(PanelId::AreYouSure), h.panel(PanelId::Exit), h.shade(PanelId::Exit)})
        EXPECT_FALSE(shown(p)) << p->name();
    h.tap(0, 0);
    // The board is left to come to rest before the tile is read, so a merge that did start would
    // show. The pair of 2s at the top left would leave a 4 here, as later tests in play do, so a 2
    // proves the tap was not taken.
    h.settle();
    EXPECT_EQ(h.tile(0, 0).number_value, 2) << "a tap behind the menu reached the board";
}

// Play and Continue both leave the menu at once and start play half a second later.
TEST(MenuFlow, PlayAndContinueStartPlayHalfASecondLater) {
    struct Case {
        const char* what;
        int saved_game;  // stored before the start
        // Control names pressed in order. The events below are those of the whole sequence, not of
        // its last press.
        std::vector<const char*> presses;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        // On a fresh install Play starts the tutorial first, which reports its tiles.
        {"play on a fresh install",
         0,
         {"play"},
         {"TileNumber:2", "TileNumber:2", "TileNumber:8", "TileNumber:2", "TileNumber:2",
          "TileNumber:4", "Start:Play"}},
        {"the menu's continue button", 1, {"continue"}, {"Start:Continue"}},
        {"play with a saved game, then continue", 1, {"play", "continue-game"}, {"Start:Continue"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        // This must be stored before the start, because the start decides from it whether Continue
        // is offered, which is checked right after the menu is up.
        h.store().inner.set_int("saved_game", c.saved_game);
        h.start_at_menu();
        EXPECT_EQ(shown(h.game().cont_go), c.saved_game == 1);
        events(h);
        for (const char* name : c.presses) {
            ASSERT_TRUE(h.run(std::string("press ") + name));
            // This compares pointers, not text. The last element is the same pointer as back(), so
            // no wait follows the last press and the half second below is counted from it. With
            // play, then continue-game, the wait comes after play alone. A row naming the same
            // control twice could skip a wait, since equal literals may share one address.
            if (name != c.presses.back()) h.seconds(0.5);  // the panel grows open
        }
        EXPECT_EQ(events(h), c.events);
        EXPECT_FALSE(shown(h.panel(PanelId::Menu)));
        EXPECT_EQ(h.game().state, State::Pause);
        // The two waits bracket the half second: at 0.45 s play must not have begun, at 0.55 s it
        // must have. A delay that drifts outside that span either way fails one of the two checks.
        h.seconds(0.45);
        EXPECT_EQ(h.game().state, State::Pause) << "play began before half a second";
        h.seconds(0.1);
        EXPECT_EQ(h.game().state, State::Playing);
        // Brings the time to about 1.05 s after the press, so the question panel and its shade
        // have finished closing before they are checked.
        h.seconds(0.5);
        EXPECT_FALSE(shown(h.panel(PanelId::AreYouSure)));
        EXPECT_FALSE(shown(h.shade(PanelId::AreYouSure)));
    }
}

TEST(MenuFlow, PlayWithASavedGameAsksFirstAndChangesNothingElse) {
    GameHarness h;
    h.store().inner.set_int("saved_game", 1);
    h.start_at_menu();
    events(h);
    ASSERT_TRUE(h.run("press play"));
    EXPECT_TRUE(events(h).empty()) << "the question sends nothing";
    EXPECT_TRUE(shown(h.panel(PanelId::AreYouSure)));
    EXPECT_TRUE(shown(h.shade(PanelId::AreYouSure)));
    EXPECT_TRUE(shown(h.panel(PanelId::Menu))) << "the menu waits behind the question";
    h.seconds(1);
    EXPECT_EQ(h.game().state, State::Pause);
    EXPECT_EQ(h.panel(PanelId::AreYouSure)->local_scale.x, 1);
    // The backdrop covers the menu: its Play no longer answers.
    const PixelRect r = shown_button(*h.engine().scene(), "play")->screen_rect(h.engine().camera());
    // The tap goes to the centre of Play's rectangle as a plain screen point, so it lands on
    // whatever is on top there and not on the button by name.
    ASSERT_TRUE(
        h.run("tap-screen " + std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2)));
    EXPECT_TRUE(events(h).empty());
    // The fallback of -1 differs from both stored values, so a key that had been removed would
    // fail here instead of passing as 0 or 1.
    EXPECT_EQ(h.store().get_int("saved_game", -1), 1);
}

TEST(MenuFlow, TheMenuButtonPausesAtOnceAndOffersTheGameAgain) {
    GameHarness h;
    h.store().inner.set_int("tutorial", 0);  // finished: no tutorial gates the taps
    h.start_at_menu();
    ASSERT_TRUE(h.set_board(kTopLeftPair));
    ASSERT_TRUE(h.run("begin"));
    ASSERT_EQ(h.game().state, State::Playing);
    EXPECT_FALSE(shown(h.game().cont_go));
    events(h);
    ASSERT_TRUE(h.run("press menu"));
    EXPECT_EQ(events(h), std::vector<std::string>{"Clicked:Menu"});
    ASSERT_TRUE(h.run("ad-end close"));  // the menu's interstitial
    EXPECT_EQ(h.game().state, State::Pause);
    EXPECT_TRUE(shown(h.panel(PanelId::Menu)));
    EXPECT_TRUE(shown(h.game().cont_go)) << "the board was saved, so it may be resumed";
    h.tap(0, 0);
    h.settle();
    EXPECT_EQ(h.tile(0, 0).number_value, 2) << "a paused board took a tap";
    // Play now asks first; Continue resumes the same board.
    ASSERT_TRUE(h.run("press play\nwait 0.5\npress continue-game\nad-end close\nwait 0.6"));
    EXPECT_EQ(h.game().state, State::Playing);
    h.tap(0, 0);
    h.settle();
    // The 2 and its neighbour merge into 4. This shows both that the board takes taps again and
    // that it is the same board as before the menu, since a fresh one need not have this pair.
    EXPECT_EQ(h.tile(0, 0).number_value, 4);
}

TEST(MenuFlow, TheContinueButtonAfterAGameOverFollowsWhatWasShown) {
    struct Case {
        const char* what;
        int saved_game;
        bool continue_shown;
    };
    const Case cases[] = {
        {"never shown: the finished game is not offered", 0, false},
        {"shown since the start: it stays", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        h.store().inner.set_int("saved_game", c.saved_game);
        h.start_at_menu();
        ASSERT_TRUE(h.run("begin"));
        ASSERT_TRUE(h.set_board(kNoMoves));
        h.seconds(3);
        ASSERT_EQ(h.game().state, State::GameOver);
        // Both rows have the flag at 0 by now, whatever they started with. The different results
        // below therefore come from whether Continue was shown at the start, not from what is
        // stored at this point.
        ASSERT_EQ(h.store().get_int("saved_game", -1), 0);
        // The results panel may cover the top bar: the menu operation itself.
        h.game().menu();
        EXPECT_EQ(h.game().state, State::Pause);
        EXPECT_EQ(shown(h.game().cont_go), c.continue_shown);
    }
}

TEST(MenuFlow, ANewGameReloadsTheSceneAndGoesStraightIntoPlay) {
    GameHarness h;
    h.store().inner.set_int("tutorial", 0);  // finished: no tutorial gates the taps
    h.store().inner.set_int("saved_game", 1);
    // A leftover record far above what a fresh board holds. If the new game failed to clear it,
    // the check for at most 16 below would find 512.
    h.store().inner.set_float("max_value", 512);
    h.start_at_menu();
    EXPECT_EQ(h.store().get_int("Session", 0), 1);
    ASSERT_TRUE(h.set_board(kTopLeftPair));
    ASSERT_TRUE(h.run("begin\ntap 0 0\nsettle"));
    ASSERT_GT(h.game().score, 0);
    ASSERT_TRUE(
        h.run("press menu\nad-end close\npress play\nwait 0.5"));  // past the menu's interstitial
    events(h);
    ASSERT_TRUE(h.run("press new-game"));
    std::vector<std::string> sent = events(h);
    // Later events are cut off, as just the order of the first three matters. Should fewer arrive,
    // resize pads with empty strings, so the comparison fails cleanly and nothing is read past the
    // end.
    sent.resize(3);
    EXPECT_EQ(sent, (std::vector<std::string>{"Start:NewGame", "CurrentTheme:0", "Start:Play"}));
    EXPECT_EQ(h.store().get_int("Session", 0), 2) << "a new game is a new start";
    EXPECT_EQ(h.store().get_int("new_game", -1), 0);
    // Cleared, then raised only by the fresh board (2 to 16).
    EXPECT_LE(h.game().max_value, 16);
    // The store keeps a float, so the game's value is narrowed the same way before the two are
    // compared for equality.
    EXPECT_EQ(h.store().get_float("max_value", -1), float(h.game().max_value));
    EXPECT_EQ(h.game().score, 0);
    EXPECT_NE(h.board_text(), Board::parse(kTopLeftPair).text()) << "a fresh board";
    EXPECT_FALSE(shown(h.panel(PanelId::Menu))) << "the menu is never seen";
    EXPECT_FALSE(shown(h.game().cont_go));
    EXPECT_EQ(h.game().state, State::Pause);
    h.seconds(0.55);
    EXPECT_EQ(h.game().state, State::Playing);
}

TEST(MenuFlow, TheExitPanelLeavesPlayGoingAndBlocksOnlyTheControls) {
    GameHarness h;
    h.store().inner.set_int("tutorial", 0);  // finished: no tutorial gates the taps
    h.start_at_menu();
    ASSERT_TRUE(h.set_board(kTopLeftPair));
    ASSERT_TRUE(h.run("begin\nkey escape\nwait 0.5"));
    EXPECT_TRUE(shown(h.panel(PanelId::Exit)));
    EXPECT_TRUE(shown(h.shade(PanelId::Exit)));
    EXPECT_NEAR(h.shade(PanelId::Exit)->image->color.a, 0.7f, 1e-4);
    EXPECT_EQ(h.game().state, State::Playing);
    // The backdrop swallows a press on the sound switch beneath it.
    ASSERT_TRUE(h.run("press sound"));
    // The fallback is 1, sound on, so an untouched key passes. A press that got through would
    // store 0, as the same press does at the end of this test once the panel is closed.
    EXPECT_EQ(h.store().get_int("sound", 1), 1);
    // The board still takes a tap.
    h.tap(0, 0);
    h.settle();
    EXPECT_EQ(h.tile(0, 0).number_value, 4);
    ASSERT_TRUE(h.run("press stay\nwait 0.5"));
    EXPECT_FALSE(shown(h.panel(PanelId::Exit)));
    EXPECT_FALSE(shown(h.shade(PanelId::Exit)));
    ASSERT_TRUE(h.run("press sound"));
    EXPECT_EQ(h.store().get_int("sound", 1), 0);
}

// Escape opens the exit panel, closes it and opens it again, whatever else
// is up (here the menu, and the are-you-sure panel over it).
TEST(MenuFlow, ThreePressesOfTheBackKey) {
    for (bool question_up : {false, true}) {
        SCOPED_TRACE(question_up ? "over the are-you-sure panel" : "over the menu");
        GameHarness h;
        h.store().inner.set_int("saved_game", 1);
        h.start_at_menu();
        if (question_up) {
            ASSERT_TRUE(h.run("press play\nwait 0.5"));
        }
        // The expected state after each press. The checks right after the key differ from these:
        // on the second press the panel is still shown, because it is only starting to shrink, and
        // it is gone 0.45 s later.
        const bool want[] = {true, false, true};
        for (bool open : want) {
            ASSERT_TRUE(h.run("key escape"));
            EXPECT_TRUE(shown(h.panel(PanelId::Exit))) << "shown while it grows or shrinks";
            h.seconds(0.45);
            EXPECT_EQ(shown(h.panel(PanelId::Exit)), open);
            EXPECT_EQ(h.panel(PanelId::Exit)->local_scale.x, open ? 1 : 0);
            EXPECT_EQ(h.game().state, State::Pause);
        }
        // The shade is given a little longer than the panel, 0.55 s from the last press, before
        // its full darkness of 0.7 is checked.
        h.seconds(0.1);
        EXPECT_TRUE(shown(h.shade(PanelId::Exit)));
        EXPECT_NEAR(h.shade(PanelId::Exit)->image->color.a, 0.7f, 1e-4);
        EXPECT_TRUE(shown(h.panel(PanelId::Menu)));
        EXPECT_EQ(shown(h.panel(PanelId::AreYouSure)), question_up);
        ASSERT_TRUE(h.run("press stay\nwait 0.6"));
        EXPECT_FALSE(shown(h.panel(PanelId::Exit)));
        EXPECT_FALSE(shown(h.shade(PanelId::Exit)));
        EXPECT_EQ(shown(h.shade(PanelId::AreYouSure)), question_up)
            << "each panel keeps its own shade";
    }
}

// A panel opened while the backdrop still fades out keeps its backdrop: the
// end of the old fade does not take it away.
TEST(MenuFlow, ABackdropFadingOutComesBackForTheNextPanel) {
    GameHarness h;
    h.store().inner.set_int("saved_game", 1);
    h.start_at_menu();
    // The order and lengths of the waits make the case. Play is pressed 0.45 s after STAY, while
    // the old fade still runs; a longer wait there would let it end first and test nothing. The
    // final second lets the old fade's end pass before the new shade is checked.
    ASSERT_TRUE(h.run("key escape\nwait 0.5\npress stay\nwait 0.45\npress play\nwait 1"));
    EXPECT_TRUE(shown(h.panel(PanelId::AreYouSure)));
    EXPECT_TRUE(shown(h.shade(PanelId::AreYouSure)));
    EXPECT_NEAR(h.shade(PanelId::AreYouSure)->image->color.a, 0.7f, 1e-4);
    events(h);
    ASSERT_TRUE(h.run("press play"));  // covered by the backdrop
    EXPECT_TRUE(events(h).empty());
}

TEST(MenuFlow, QuitEndsTheRunAfterItsFrameWithStatusZero) {
    struct Case {
        const char* what;
        const char* script;
    };
    const Case cases[] = {
        {"from the menu", "press open-exit\nwait 0.5\npress quit\ndump\nfly\n"},
        {"by the back key during play", "begin\nkey escape\nwait 0.5\npress quit\ndump\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        EXPECT_EQ(h.run_script(c.script), 0) << h.errors();
        EXPECT_TRUE(h.engine().quit_requested());
        // Each script has a dump after the quit, which would have written to the output. Empty
        // output shows that the script stopped there.
        EXPECT_EQ(h.output(), "") << "no line after the quit ran";
        EXPECT_EQ(h.errors(), "");
    }
}

TEST(MenuFlow, BadKeyAndBeginLinesStopTheScript) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"key enter\ndump\n", "script line 1: no key named \"enter\"\n"},
        {"key\n", "script line 1: expected: key NAME\n"},
        {"begin\nbegin\ndump\n", "script line 2: the menu is not up\n"},
        {"key escape\nbegin\ndump\n",
         "script line 2: play did not begin: something over the menu took the press\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        GameHarness h;
        EXPECT_EQ(h.run_script(c.script), 2);
        EXPECT_EQ(h.errors(), c.message);
        EXPECT_EQ(h.output(), "");
    }
}

}  // namespace
}  // namespace tq::test

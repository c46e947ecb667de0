// Help and About from the menu, and the desktop's keys F1, Ctrl+N and Ctrl+Q:
// each press reaches only what is on top (another panel, an advert's card,
// a merge in flight), the back key and CLOSE close the panels, and the
// keyboard's focus reaches their controls. Everything through press, key
// and tap, as a player plays.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/ui_router.h"
#include "flow/tutorial.h"
#include "support/boards.h"
#include "support/dump_json.h"
#include "support/game_harness.h"
#include "support/observers.h"

namespace tq::test {
namespace {

using State = GameManager::State;

void close_any_card(GameHarness& h) {
    if (h.services().ads.showing()) {
        ASSERT_TRUE(h.run("ad-end close"));
    }
}

std::string focus_of(GameHarness& h) {
    const Json focus = parse_json(h.driver().dump_json()).at("keyboard").at("focus");
    return focus.is_string() ? focus.get<std::string>() : "";
}

TEST(HelpAndAbout, OpenFromTheMenuAndCloseByTheirControlTheBackKeyOrTheFocus) {
    struct Case {
        const char* open;
        PanelId panel;
        const char* close;
    };
    const Case cases[] = {
        {"help", PanelId::Help, "help-close"},
        {"about", PanelId::About, "about-close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        GameHarness h;
        h.store().inner.set_int("tutorial", 0);
        h.start_at_menu();
        const std::string before = h.board_text();
        for (const char* closing : {"press", "key escape", "key tab\nkey return"}) {
            SCOPED_TRACE(closing);
            ASSERT_TRUE(h.run(std::string("press ") + c.open + "\nwait 0.5"));
            ASSERT_EQ(h.panels().top(), c.panel);
            EXPECT_TRUE(h.panels().shown(c.panel));
            EXPECT_TRUE(h.panels().is_open(PanelId::Menu)) << "it opens over the menu";
            EXPECT_EQ(parse_json(h.driver().dump_json()).at("panels").at(panel_name(c.panel).name),
                      true);
            // Its CLOSE is the one control the keys reach: the menu and the
            // top bar lie under its shade.
            ASSERT_TRUE(h.run("key tab"));
            EXPECT_EQ(focus_of(h), c.close);
            ASSERT_TRUE(h.run("key down\nkey tab"));
            EXPECT_EQ(focus_of(h), c.close);
            // A press on the menu's PLAY beneath lands on the panel.
            ASSERT_TRUE(h.run("press play\nwait 0.6"));
            EXPECT_EQ(h.panels().top(), c.panel);
            EXPECT_EQ(h.game().state, State::Pause);
            // The press beneath hid the focus ring: Tab brings it back to CLOSE.
            ASSERT_TRUE(
                h.run(std::string(closing) == "press" ? std::string("press ") + c.close : closing));
            ASSERT_TRUE(h.run("wait 0.6"));
            EXPECT_FALSE(h.panels().shown(c.panel));
            EXPECT_EQ(h.panels().top(), PanelId::Menu);
            EXPECT_EQ(h.game().state, State::Pause) << "the menu still holds play";
            EXPECT_FALSE(h.engine().quit_requested());
        }
        EXPECT_EQ(h.board_text(), before);
        // The menu is whole again: PLAY takes the game into play.
        ASSERT_TRUE(h.run("begin"));
        EXPECT_EQ(h.game().state, State::Playing);
    }
}

// On the menu the focus goes round to HELP and ABOUT, and Enter on each opens its panel.
TEST(HelpAndAbout, TheMenusFocusReachesHelpAndAbout) {
    for (const auto& [control, id] :
         {std::pair{"help", PanelId::Help}, std::pair{"about", PanelId::About}}) {
        SCOPED_TRACE(control);
        GameHarness h;
        h.store().inner.set_int("tutorial", 0);
        h.start_at_menu();
        int presses = 0;
        for (; presses < 20 && focus_of(h) != control; ++presses) {
            ASSERT_TRUE(h.run("key tab"));
        }
        ASSERT_EQ(focus_of(h), control) << "not in the ring";
        ASSERT_TRUE(h.run("key return\nwait 0.5"));
        EXPECT_EQ(h.panels().top(), id);
    }
}

// What each key does where the player is. `setup` runs after the harness has
// put an all-2s board in play (the board is saved, so the menu offers CONTINUE).
enum class Then { Nothing, Help, AskFirst, Play, NewGame, Quit };

struct Where {
    const char* what;
    std::function<void(GameHarness&)> setup;
    Then f1, ctrl_n, ctrl_q;
};

const std::vector<Where>& places() {
    static const std::vector<Where> kPlaces = {
        {"in play", [](GameHarness&) {}, Then::Help, Then::AskFirst, Then::Quit},
        {"a merge in flight", [](GameHarness& h) { ASSERT_TRUE(h.run("tap 0 0\nframes 2")); },
         Then::Help, Then::AskFirst, Then::Quit},
        {"the menu with a saved game",
         [](GameHarness& h) {
             ASSERT_TRUE(h.run("press menu"));
             ASSERT_NO_FATAL_FAILURE(close_any_card(h));
         },
         Then::Help, Then::AskFirst, Then::Quit},
        {"the exit panel over play",
         [](GameHarness& h) { ASSERT_TRUE(h.run("key escape\nwait 0.5")); }, Then::Help,
         Then::Nothing, Then::Quit},
        {"the are-you-sure panel",
         [](GameHarness& h) {
             ASSERT_TRUE(h.run("press menu"));
             ASSERT_NO_FATAL_FAILURE(close_any_card(h));
             ASSERT_TRUE(h.run("press play\nwait 0.5"));
         },
         Then::Help, Then::Nothing, Then::Quit},
        {"the results",
         [](GameHarness& h) {
             ASSERT_TRUE(h.set_board(kNoMoves));
             h.seconds(3);
             ASSERT_NO_FATAL_FAILURE(close_any_card(h));
         },
         Then::Help, Then::NewGame, Then::Quit},
        {"the celebration",
         [](GameHarness& h) {
             ASSERT_TRUE(h.set_board(kCelebrate));
             h.tap(0, 0);
             h.seconds(1.5);
             ASSERT_NO_FATAL_FAILURE(close_any_card(h));
         },
         Then::Help, Then::Nothing, Then::Quit},
        {"the help panel", [](GameHarness& h) { ASSERT_TRUE(h.run("key f1\nwait 0.5")); },
         Then::Nothing, Then::Nothing, Then::Quit},
        {"the leaderboard screen",
         [](GameHarness& h) {
             h.services().games.sign_in_now();
             ASSERT_TRUE(h.run("press leaderboard\nwait 0.5"));
         },
         Then::Nothing, Then::Nothing, Then::Quit},
        // The card covers the game and takes every key.
        {"a rewarded advert's card",
         [](GameHarness& h) {
             // Loaded at the start: the card shows at once and pays a second later.
             ASSERT_TRUE(h.run("wait 1\npress hammer\nframes 2"));
             ASSERT_TRUE(h.services().ads.showing());
         },
         Then::Nothing, Then::Nothing, Then::Nothing},
    };
    return kPlaces;
}

// Every scene start counts a session: a new game's manager may sit at the old one's address.
int64_t session(GameHarness& h) {
    return h.store().inner.get_int("Session", 0);
}

void check(GameHarness& h, int64_t session_before, const std::vector<PanelId>& open_before,
           const std::string& board_before, Then then) {
    const bool reloaded = session(h) != session_before;
    EXPECT_EQ(reloaded, then == Then::NewGame) << "the scene was loaded again";
    EXPECT_EQ(h.engine().quit_requested(), then == Then::Quit);
    if (reloaded) {
        EXPECT_EQ(h.game().score, 0);
        return;
    }
    std::vector<PanelId> want = open_before;
    switch (then) {
        case Then::Help:
            want.push_back(PanelId::Help);
            EXPECT_EQ(h.game().state == State::Playing, false) << "help holds play";
            break;
        case Then::AskFirst:
            if (want.empty() || want.back() != PanelId::Menu) want.push_back(PanelId::Menu);
            want.push_back(PanelId::AreYouSure);
            EXPECT_EQ(h.game().state, State::Pause);
            break;
        case Then::Play:
            want.clear();
            EXPECT_EQ(h.game().state, State::Playing);
            break;
        case Then::Nothing:
        case Then::NewGame:
        case Then::Quit:
            break;
    }
    EXPECT_EQ(h.panels().open_panels(), want);
    if (then != Then::Play) {
        EXPECT_EQ(h.board_text(), board_before) << "the key reached the board";
    }
}

TEST(ShortcutKeys, EachKeyActsOnWhatIsOnTop) {
    struct Key {
        const char* name;
        Then Where::*then;
    };
    const Key keys[] = {{"f1", &Where::f1}, {"ctrl+n", &Where::ctrl_n}, {"ctrl+q", &Where::ctrl_q}};
    for (const Where& w : places())
        for (const Key& k : keys) {
            SCOPED_TRACE(std::string(k.name) + " over " + w.what);
            // A merge in flight finishes under whatever opens: the board to
            // expect is the one the same game leaves when no key is pressed.
            std::string board_after;
            {
                GameHarness twin;
                twin.allow_any_log();
                twin.store().inner.set_int("tutorial", 0);
                ASSERT_TRUE(twin.set_board(kAllTwos));
                ASSERT_NO_FATAL_FAILURE(w.setup(twin));
                ASSERT_TRUE(twin.run("wait 0.6"));
                twin.settle();
                board_after = twin.board_text();
            }
            GameHarness h;
            h.allow_any_log();
            h.store().inner.set_int("tutorial", 0);
            ASSERT_TRUE(h.set_board(kAllTwos));
            ASSERT_NO_FATAL_FAILURE(w.setup(h));
            const bool card = h.services().ads.showing();
            const int64_t started = session(h);
            const std::vector<PanelId> open = h.panels().open_panels();
            ASSERT_TRUE(h.run(std::string("key ") + k.name + "\nwait 0.6"));
            if (session(h) == started) h.settle();
            check(h, started, open, board_after, w.*k.then);
            if (card) {
                EXPECT_TRUE(h.services().ads.showing()) << "the key closed the card";
            }
        }
}

// Ctrl+N in play asks first; each answer then does what it says, and the
// board that was asked about is the one CONTINUE gives back.
TEST(ShortcutKeys, CtrlNInPlayAsksFirstAndEachAnswerKeepsItsWord) {
    for (const char* answer : {"continue-game", "new-game", "escape"}) {
        SCOPED_TRACE(answer);
        GameHarness h;
        h.store().inner.set_int("tutorial", 0);
        ASSERT_TRUE(h.set_board(kAllTwos));
        h.tap(0, 0);
        h.settle();
        const int64_t started = session(h);
        const std::string board = h.board_text();
        const int64_t score = h.game().score;
        ASSERT_GT(score, 0);
        ASSERT_TRUE(h.run("key ctrl+n\nwait 0.5"));
        ASSERT_EQ(h.panels().top(), PanelId::AreYouSure);
        EXPECT_TRUE(h.panels().is_open(PanelId::Menu));
        if (std::string(answer) == "escape") {
            // The back key over the question opens the exit panel, as it does
            // from the menu's own PLAY; STAY comes back to the question.
            ASSERT_TRUE(h.run("key escape\nwait 0.5"));
            EXPECT_EQ(h.panels().top(), PanelId::Exit);
            ASSERT_TRUE(h.run("press stay\nwait 0.5"));
            EXPECT_EQ(h.panels().top(), PanelId::AreYouSure);
            continue;
        }
        ASSERT_TRUE(h.run(std::string("press ") + answer));
        ASSERT_NO_FATAL_FAILURE(close_any_card(h));
        ASSERT_TRUE(h.run("wait 1"));
        if (std::string(answer) == "new-game") {
            EXPECT_NE(session(h), started);
            EXPECT_EQ(h.game().score, 0);
            EXPECT_EQ(h.store().get_int("score", -1), 0);
        } else {
            EXPECT_EQ(session(h), started);
            EXPECT_EQ(h.game().state, State::Playing);
            EXPECT_EQ(h.board_text(), board);
            EXPECT_EQ(h.game().score, score);
            EXPECT_TRUE(h.panels().open_panels().empty());
        }
    }
}

// In the tutorial Ctrl+N goes the way MENU and then PLAY go, and help
// opened over it gives the same step back.
TEST(ShortcutKeys, TheTutorialTakesTheKeysAsItTakesTheMenu) {
    std::vector<PanelId> by_hand;
    {
        GameHarness h;
        h.start_at_menu();
        ASSERT_TRUE(h.run("press play\nwait 0.6\npress menu"));
        ASSERT_NO_FATAL_FAILURE(close_any_card(h));
        ASSERT_TRUE(h.run("press play\nwait 0.6"));
        by_hand = h.panels().open_panels();
    }
    ASSERT_FALSE(by_hand.empty());
    GameHarness h;
    h.start_at_menu();
    ASSERT_TRUE(h.run("press play\nwait 0.6"));
    ASSERT_EQ(Tutorial::instance->step(), 1);
    const std::string board = h.board_text();
    ASSERT_TRUE(h.run("key f1\nwait 0.5"));
    EXPECT_EQ(h.panels().top(), PanelId::Help);
    EXPECT_EQ(h.game().state, State::Pause);
    ASSERT_TRUE(h.run("press help-close\nwait 0.6"));
    EXPECT_EQ(h.game().state, State::Playing);
    EXPECT_EQ(Tutorial::instance->step(), 1);
    ASSERT_TRUE(h.run("key ctrl+n\nwait 0.6"));
    EXPECT_EQ(h.panels().open_panels(), by_hand);
    EXPECT_EQ(h.board_text(), board);
}

// Ctrl+N on the menu with nothing saved is PLAY: into play on the board shown.
TEST(ShortcutKeys, CtrlNOnAFreshMenuIsPlay) {
    GameHarness h;
    h.store().inner.set_int("tutorial", 0);
    h.start_at_menu();
    ASSERT_EQ(h.panels().top(), PanelId::Menu);
    ASSERT_FALSE(shown_button(*h.engine().scene(), "continue"));
    const std::string board = h.board_text();
    ASSERT_TRUE(h.run("key ctrl+n\nwait 0.6"));
    EXPECT_EQ(h.game().state, State::Playing);
    EXPECT_TRUE(h.panels().open_panels().empty());
    EXPECT_EQ(h.board_text(), board);
}

// Help opened by F1 in play gives play back when it closes, also over the
// exit panel (which lets play go on around it) and in Play's half second.
TEST(ShortcutKeys, HelpGivesPlayBackWhereItTookIt) {
    struct Case {
        const char* what;
        bool at_menu;
        const char* before;
        std::vector<PanelId> left;  // open once help has closed
    };
    const Case cases[] = {
        {"in play", false, "", {}},
        {"over the exit panel", false, "key escape\nwait 0.5", {PanelId::Exit}},
        {"in Play's half second", true, "press play\nwait 0.1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        h.store().inner.set_int("tutorial", 0);
        if (c.at_menu) {
            h.start_at_menu();
        } else {
            ASSERT_TRUE(h.set_board(kAllTwos));
        }
        const std::string board = h.board_text();
        ASSERT_TRUE(h.run(c.before));
        ASSERT_TRUE(h.run("key f1\nwait 1"));
        ASSERT_EQ(h.panels().top(), PanelId::Help);
        EXPECT_EQ(h.game().state, State::Pause);
        // A tap on the board beneath reaches nothing.
        h.tap(2, 3);
        h.settle();
        EXPECT_EQ(h.board_text(), board);
        EXPECT_FALSE(h.game().board_takes_powerups());
        ASSERT_TRUE(h.run("key escape\nwait 0.6"));
        EXPECT_EQ(h.panels().open_panels(), c.left);
        EXPECT_EQ(h.game().state, State::Playing);
    }
}

// The results fading after CONTINUE's reward with help opened over them:
// play and the board's sorting wait for help to close, then both come.
TEST(ShortcutKeys, HelpOverTheFadingResultsHoldsTheContinueUntilItCloses) {
    GameHarness h;
    h.allow_any_log();  // the rewarded video's events
    h.store().inner.set_int("tutorial", 0);
    ASSERT_TRUE(h.set_board(kNoMoves));
    h.seconds(3);
    ASSERT_NO_FATAL_FAILURE(close_any_card(h));
    ASSERT_EQ(h.panels().top(), PanelId::Results);
    const std::string finished = h.board_text();
    ASSERT_TRUE(h.run("press results-continue"));
    for (int i = 0; i < 300 && h.panels().is_open(PanelId::Results); ++i) h.frames(1);
    ASSERT_FALSE(h.panels().is_open(PanelId::Results)) << "the reward never came";
    ASSERT_TRUE(h.panels().shown(PanelId::Results)) << "still fading";
    ASSERT_TRUE(h.run("key f1\nwait 1"));
    h.settle();
    EXPECT_EQ(h.panels().open_panels(), std::vector<PanelId>{PanelId::Help});
    EXPECT_EQ(h.game().state, State::Pause);
    EXPECT_EQ(h.board_text(), finished) << "sorted under help";
    ASSERT_TRUE(h.run("key escape\nwait 0.6"));
    h.settle();
    EXPECT_EQ(h.game().state, State::Playing);
    EXPECT_NE(h.board_text(), finished) << "the continue's sorting never came";
}

// The menu's two new controls fit on its sheet beside each other, under the
// theme row, at every portrait shape from 9:16 to 9:21; the help and About
// sheets fit the window with their CLOSE on them.
TEST(HelpAndAbout, TheMenuRowAndThePanelsFitEveryPortraitShape) {
    for (float height : {1920.0f, 2160.0f, 2340.0f, 2400.0f, 2520.0f}) {
        SCOPED_TRACE(height);
        GameHarness h(1, 1080, height);
        h.store().inner.set_int("tutorial", 0);
        h.start_at_menu();
        const Scene& scene = *h.engine().scene();
        const Camera& cam = h.engine().camera();
        auto rect = [&](const char* name) { return shown_button(scene, name)->screen_rect(cam); };
        const Object* menu = h.panel(PanelId::Menu);
        const PixelRect sheet = ui_screen_rect(*menu, menu->image->size, cam);
        auto inside = [](const PixelRect& in, const PixelRect& out) {
            return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w &&
                   in.y + in.h <= out.y + out.h;
        };
        const PixelRect help = rect("help"), about = rect("about"), theme = rect("theme");
        EXPECT_TRUE(inside(help, sheet));
        EXPECT_TRUE(inside(about, sheet));
        EXPECT_LT(help.x + help.w, about.x) << "side by side, apart";
        EXPECT_NEAR(help.y, about.y, 0.5);
        EXPECT_GT(help.y, theme.y + theme.h) << "under the theme row";
        for (const char* name : {"help", "about"}) {
            const PixelRect r = rect(name);
            EXPECT_EQ(ui_target_at(scene, cam, {r.x + r.w / 2, r.y + r.h / 2}),
                      shown_button(scene, name));
        }
        const PixelRect window{0, 0, 1080, height};
        for (const auto& [open, id, close] : {std::tuple{"help", PanelId::Help, "help-close"},
                                              std::tuple{"about", PanelId::About, "about-close"}}) {
            ASSERT_TRUE(h.run(std::string("press ") + open + "\nwait 0.6"));
            const Object* p = h.panel(id);
            const PixelRect r = ui_screen_rect(*p, p->image->size, cam);
            EXPECT_TRUE(inside(r, window)) << open;
            EXPECT_TRUE(inside(rect(close), r)) << close;
            ASSERT_TRUE(h.run(std::string("press ") + close + "\nwait 0.6"));
        }
    }
}

}  // namespace
}  // namespace tq::test

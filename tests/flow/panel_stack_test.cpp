// One thing on top: the panels on their stack, drawn and pressed in the order
// they opened, each with its own shade; every press going to what the player
// sees; the menu holding play; the back key acting on the top of the stack.
// Everything runs through press, key and tap, as a player plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/ui_router.h"
#include "support/boards.h"
#include "support/game_harness.h"
#include "support/observers.h"

namespace tq::test {
namespace {

using State = GameManager::State;

// Every cell a 2: wherever a tap reaches the board, the whole board merges.
constexpr const char* kAllTwos =
    "2 2 2 2 2 2\n2 2 2 2 2 2\n2 2 2 2 2 2\n2 2 2 2 2 2\n"
    "2 2 2 2 2 2\n2 2 2 2 2 2\n2 2 2 2 2 2\n2 2 2 2 2 2\n";

// Two 512s at the top left make the first number above 1000; the 2s below
// keep the game going.
constexpr const char* kCelebrate =
    "512 512 4 8 16 32\n2 2 2 2 2 2\n2 2 2 2 2 2\n2 2 2 2 2 2\n"
    "2 2 2 2 2 2\n2 2 2 2 2 2\n2 2 2 2 2 2\n2 2 2 2 2 2\n";

void close_any_card(GameHarness& h) {
    if (h.services().ads.showing()) h.run("ad-end close");
}

// A cell whose centre lies on a panel's sheet and on no control.
bool sheet_cell(GameHarness& h, int& column, int& row) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const UiTarget* t =
                ui_target_at(*h.engine().scene(), h.engine().camera(), h.cell_on_screen(c, r));
            if (t && !dynamic_cast<const Button*>(t)) {
                column = c;
                row = r;
                return true;
            }
        }
    return false;
}

void expect_board_untouched(GameHarness& h, const std::string& before) {
    h.settle();
    EXPECT_EQ(h.board_text(), before) << "a press reached the board";
    EXPECT_EQ(h.game().score, 0);
    EXPECT_EQ(h.store().get_float(Grid::cell_key(0, 0), -1), 2.0f) << "a merge was saved";
}

TEST(OneOnTop, APressOnAPanelsControlNeverReachesTheBoardBeneath) {
    struct Case {
        const char* what;
        const char* setup;
        const char* press;
        bool quits;
    };
    const Case cases[] = {
        {"stay on the exit panel", "key escape\nwait 0.5", "press stay", false},
        {"quit on the exit panel", "key escape\nwait 0.5", "press quit", true},
        {"enter on the exit panel's focused control", "key escape\nwait 0.5\nkey tab", "key return",
         true},
        {"the leaderboard screen's close", "press leaderboard\nwait 0.5", "press leaderboard-close",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        h.store().inner.set_int("tutorial", 0);
        h.set_board(kAllTwos);
        h.services().games.sign_in_now();
        const std::string before = h.board_text();
        h.run(c.setup);
        h.run(c.press);
        EXPECT_EQ(h.engine().quit_requested(), c.quits);
        expect_board_untouched(h, before);
    }
}

TEST(OneOnTop, TheMenuHoldsPlayAndTheBoardTakesNoTapThroughIt) {
    GameHarness h;
    h.store().inner.set_int("tutorial", 0);
    h.start_at_menu();
    h.set_board(kAllTwos);
    const std::string before = h.board_text();
    // The menu again while Play is still in its half second.
    h.run("press play\nwait 0.2\npress menu");
    close_any_card(h);
    h.seconds(1);
    EXPECT_EQ(h.game().state, State::Pause) << "the old Play timer started play under the menu";
    EXPECT_TRUE(h.panels().is_open(PanelId::Menu));
    int c = 0, r = 0;
    ASSERT_TRUE(sheet_cell(h, c, r));
    h.tap(c, r);
    expect_board_untouched(h, before);
    // Back into play: the half second counts from this press only.
    h.run("press continue\nwait 0.45");
    EXPECT_EQ(h.game().state, State::Pause);
    h.seconds(0.1);
    EXPECT_EQ(h.game().state, State::Playing);
}

TEST(OneOnTop, ACelebrationClosingUnderTheMenuLeavesTheGamePaused) {
    GameHarness h;
    h.store().inner.set_int("tutorial", 0);
    h.set_board(kCelebrate);
    h.tap(0, 0);
    h.run("wait 0.3\npress menu");
    close_any_card(h);
    h.seconds(1.5);
    ASSERT_TRUE(h.panels().is_open(PanelId::Celebration)) << "it opens over the menu";
    EXPECT_EQ(h.panels().top(), PanelId::Celebration);
    close_any_card(h);
    h.run("press celebration-close\nwait 0.6");
    EXPECT_FALSE(h.panels().shown(PanelId::Celebration));
    EXPECT_TRUE(h.panels().is_open(PanelId::Menu));
    EXPECT_EQ(h.game().state, State::Pause);
}

// The celebration up: Escape opens the exit panel over it, drawn on top,
// and its controls are where they show.
TEST(OneOnTop, TheExitPanelOpensOverTheCelebration) {
    GameHarness h;
    h.store().inner.set_int("tutorial", 0);
    h.set_board(kCelebrate);
    h.tap(0, 0);
    h.seconds(1.5);
    close_any_card(h);
    ASSERT_EQ(h.panels().top(), PanelId::Celebration);
    h.run("key escape\nwait 0.5");
    EXPECT_EQ(h.panels().top(), PanelId::Exit);
    const auto& roots = h.panels().object().children();
    EXPECT_EQ(roots.back().get(), h.panels().find(PanelId::Exit)->root) << "drawn last, on top";
    // The celebration's controls beneath are out of reach; STAY closes the
    // exit panel and leaves the celebration as it was.
    const Scene& scene = *h.engine().scene();
    const Button* stay = shown_button(scene, "stay");
    ASSERT_NE(stay, nullptr);
    const PixelRect r = stay->screen_rect(h.engine().camera());
    EXPECT_EQ(ui_target_at(scene, h.engine().camera(), {r.x + r.w / 2, r.y + r.h / 2}), stay);
    h.run("press stay\nwait 0.5");
    EXPECT_EQ(h.panels().top(), PanelId::Celebration);
    EXPECT_FALSE(h.engine().quit_requested());
    h.run("key escape\nwait 0.5\npress quit");
    EXPECT_TRUE(h.engine().quit_requested());
}

// Results, the rating prompt over them, the exit panel over both: QUIT quits.
TEST(OneOnTop, TheExitPanelOpensOverTheRatingPromptOverTheResults) {
    GameHarness h;
    h.store().inner.set_int("tutorial", 0);
    h.store().inner.set_int("Session", 1);  // this start is the second
    h.set_board(kNoMoves);
    h.seconds(3);
    close_any_card(h);
    ASSERT_EQ(h.panels().open_panels(), (std::vector<PanelId>{PanelId::Results, PanelId::Rating}));
    h.run("key escape\nwait 0.5");
    EXPECT_EQ(h.panels().open_panels(),
              (std::vector<PanelId>{PanelId::Results, PanelId::Rating, PanelId::Exit}));
    h.run("press quit");
    EXPECT_TRUE(h.engine().quit_requested());
    EXPECT_TRUE(h.panels().is_open(PanelId::Rating)) << "LATER was pressed through the exit panel";
}

// Each panel keeps its own shade: closing the exit panel over the results
// leaves the results dimmed, and the controls beneath them out of reach.
TEST(OneOnTop, EachOpenPanelKeepsItsOwnShade) {
    GameHarness h;
    h.store().inner.set_int("tutorial", 0);
    h.set_board(kNoMoves);
    h.seconds(3);
    ASSERT_TRUE(h.panels().is_open(PanelId::Results));
    close_any_card(h);
    h.run("key escape\nwait 0.5\nkey escape\nwait 1");
    EXPECT_FALSE(h.panels().shown(PanelId::Exit));
    const Object* shade = h.shade(PanelId::Results);
    EXPECT_TRUE(shown(shade));
    EXPECT_NEAR(shade->image->color.a, 0.7f, 1e-4);
    EXPECT_FALSE(shown(h.shade(PanelId::Exit)));
    h.run("press sound\npress hammer");
    EXPECT_EQ(h.store().get_int("sound", 1), 1) << "the sound switch took a press through the shade";
    EXPECT_EQ(h.store().get_int("hammer_reward", 0), 0);
    EXPECT_FALSE(h.services().ads.showing());
}

// A back press during the exit panel's closing tween counts the panel as
// closed: it opens again.
TEST(OneOnTop, TheBackKeyDuringTheExitPanelsClosingOpensItAgain) {
    GameHarness h;
    h.store().inner.set_int("tutorial", 0);
    h.set_board(kAllTwos);
    h.run("key escape\nwait 0.5\nkey escape\nframes 6\nkey escape\nwait 0.6");
    EXPECT_TRUE(h.panels().is_open(PanelId::Exit));
    EXPECT_TRUE(h.panels().shown(PanelId::Exit));
    EXPECT_EQ(h.panel(PanelId::Exit)->local_scale.x, 1);
}

// The hammer and the clear act only while the board can take them; otherwise
// they show faded and a press asks for no video.
TEST(OneOnTop, PowerUpsActOnlyWhenTheBoardCanTakeThem) {
    struct Case {
        const char* what;
        int tutorial;
        const char* script;  // from the menu
        bool takes;
    };
    const Case cases[] = {
        {"in play", 0, "begin", true},
        {"under the menu", 0, "", false},
        {"behind the menu a moment after Play", 0, "press play\nwait 0.2\npress menu", false},
        {"in the tutorial's first step", 1, "begin", false},
        {"in the game-over pulse", 0, "begin\nboard no-moves\nsettle\nframes 5", false},
        {"under the results", 0, "begin\nboard no-moves\nwait 3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        h.store().inner.set_int("tutorial", c.tutorial);
        h.start_at_menu();
        std::string script = c.script;
        const std::string marker = "board no-moves";
        if (const size_t at = script.find(marker); at != std::string::npos) {
            h.run(script.substr(0, at));
            h.set_board(kNoMoves);
            script = script.substr(at + marker.size());
        }
        h.run(script);
        close_any_card(h);
        for (const char* name : {"hammer", "clear-number"}) {
            SCOPED_TRACE(name);
            Button* b = shown_button(*h.engine().scene(), name);
            ASSERT_NE(b, nullptr);
            h.frames(1);
            EXPECT_EQ(b->enabled, c.takes);
            EXPECT_FLOAT_EQ(b->object().group_alpha.value_or(1), c.takes ? 1 : kDisabledAlpha);
        }
        const std::string before = h.board_text();
        h.run("press hammer");
        EXPECT_EQ(h.services().ads.showing(), c.takes);
        EXPECT_EQ(h.store().get_int("hammer_reward", 0), c.takes ? 1 : 0);
        if (!c.takes) {
            EXPECT_EQ(h.board_text(), before);
        }
    }
}

}  // namespace
}  // namespace tq::test

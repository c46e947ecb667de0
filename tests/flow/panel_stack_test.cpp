// One thing on top: the panels on their stack, drawn and pressed in the order
// they opened, each with its own shade; every press going to what the player
// sees; the menu holding play; the back key acting on the top of the stack.
// Everything runs through press, key and tap, as a player plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/ui_router.h"
#include "flow/tutorial.h"
#include "powerups/add_fill.h"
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

// A cell whose centre lies on a panel's sheet and on no control.
bool sheet_cell(GameHarness& h, int& column, int& row) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const UiTarget* t =
                ui_target_at(*h.engine().scene(), h.engine().camera(), h.cell_on_screen(c, r));
            if (t && !t->passes_to_board && !dynamic_cast<const Button*>(t)) {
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
        // Play goes on around the exit panel, never through its own sheet.
        {"a tap on the exit panel's sheet", "key escape\nwait 0.5", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        h.store().inner.set_int("tutorial", 0);
        ASSERT_TRUE(h.set_board(kAllTwos));
        h.services().games.sign_in_now();
        const std::string before = h.board_text();
        ASSERT_TRUE(h.run(c.setup));
        if (*c.press) {
            ASSERT_TRUE(h.run(c.press));
        } else {
            int column = 0, row = 0;
            ASSERT_TRUE(sheet_cell(h, column, row));
            h.tap(column, row);
        }
        EXPECT_EQ(h.engine().quit_requested(), c.quits);
        expect_board_untouched(h, before);
    }
}

TEST(OneOnTop, TheMenuHoldsPlayAndTheBoardTakesNoTapThroughIt) {
    GameHarness h;
    h.store().inner.set_int("tutorial", 0);
    h.start_at_menu();
    ASSERT_TRUE(h.set_board(kAllTwos));
    const std::string before = h.board_text();
    // The menu again while Play is still in its half second.
    ASSERT_TRUE(h.run("press play\nwait 0.2\npress menu"));
    ASSERT_NO_FATAL_FAILURE(close_any_card(h));
    h.seconds(1);
    EXPECT_EQ(h.game().state, State::Pause) << "the old Play timer started play under the menu";
    EXPECT_TRUE(h.panels().is_open(PanelId::Menu));
    int c = 0, r = 0;
    ASSERT_TRUE(sheet_cell(h, c, r));
    h.tap(c, r);
    expect_board_untouched(h, before);
    // Back into play: the half second counts from this press only.
    ASSERT_TRUE(h.run("press continue\nwait 0.45"));
    EXPECT_EQ(h.game().state, State::Pause);
    h.seconds(0.1);
    EXPECT_EQ(h.game().state, State::Playing);
}

TEST(OneOnTop, ACelebrationClosingUnderTheMenuLeavesTheGamePaused) {
    GameHarness h;
    h.store().inner.set_int("tutorial", 0);
    ASSERT_TRUE(h.set_board(kCelebrate));
    h.tap(0, 0);
    ASSERT_TRUE(h.run("wait 0.3\npress menu"));
    ASSERT_NO_FATAL_FAILURE(close_any_card(h));
    h.seconds(1.5);
    ASSERT_TRUE(h.panels().is_open(PanelId::Celebration)) << "it opens over the menu";
    EXPECT_EQ(h.panels().top(), PanelId::Celebration);
    ASSERT_NO_FATAL_FAILURE(close_any_card(h));
    ASSERT_TRUE(h.run("press celebration-close\nwait 0.6"));
    EXPECT_FALSE(h.panels().shown(PanelId::Celebration));
    EXPECT_TRUE(h.panels().is_open(PanelId::Menu));
    EXPECT_EQ(h.game().state, State::Pause);
}

// The celebration up: Escape opens the exit panel over it, drawn on top,
// and its controls are where they show.
TEST(OneOnTop, TheExitPanelOpensOverTheCelebration) {
    GameHarness h;
    h.store().inner.set_int("tutorial", 0);
    ASSERT_TRUE(h.set_board(kCelebrate));
    h.tap(0, 0);
    h.seconds(1.5);
    ASSERT_NO_FATAL_FAILURE(close_any_card(h));
    ASSERT_EQ(h.panels().top(), PanelId::Celebration);
    ASSERT_TRUE(h.run("key escape\nwait 0.5"));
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
    ASSERT_TRUE(h.run("press stay\nwait 0.5"));
    EXPECT_EQ(h.panels().top(), PanelId::Celebration);
    EXPECT_FALSE(h.engine().quit_requested());
    ASSERT_TRUE(h.run("key escape\nwait 0.5\npress quit"));
    EXPECT_TRUE(h.engine().quit_requested());
}

// Results, the rating prompt over them, the exit panel over both: QUIT quits.
TEST(OneOnTop, TheExitPanelOpensOverTheRatingPromptOverTheResults) {
    GameHarness h;
    h.store().inner.set_int("tutorial", 0);
    h.store().inner.set_int("Session", 1);  // this start is the second
    ASSERT_TRUE(h.set_board(kNoMoves));
    h.seconds(3);
    ASSERT_NO_FATAL_FAILURE(close_any_card(h));
    ASSERT_EQ(h.panels().open_panels(), (std::vector<PanelId>{PanelId::Results, PanelId::Rating}));
    ASSERT_TRUE(h.run("key escape\nwait 0.5"));
    EXPECT_EQ(h.panels().open_panels(),
              (std::vector<PanelId>{PanelId::Results, PanelId::Rating, PanelId::Exit}));
    ASSERT_TRUE(h.run("press quit"));
    EXPECT_TRUE(h.engine().quit_requested());
    EXPECT_TRUE(h.panels().is_open(PanelId::Rating)) << "LATER was pressed through the exit panel";
}

// Each panel keeps its own shade: closing the exit panel over the results
// leaves the results dimmed, and the controls beneath them out of reach.
TEST(OneOnTop, EachOpenPanelKeepsItsOwnShade) {
    GameHarness h;
    h.store().inner.set_int("tutorial", 0);
    ASSERT_TRUE(h.set_board(kNoMoves));
    h.seconds(3);
    ASSERT_TRUE(h.panels().is_open(PanelId::Results));
    ASSERT_NO_FATAL_FAILURE(close_any_card(h));
    ASSERT_TRUE(h.run("key escape\nwait 0.5\nkey escape\nwait 1"));
    EXPECT_FALSE(h.panels().shown(PanelId::Exit));
    const Object* shade = h.shade(PanelId::Results);
    EXPECT_TRUE(shown(shade));
    EXPECT_NEAR(shade->image->color.a, 0.7f, 1e-4);
    EXPECT_FALSE(shown(h.shade(PanelId::Exit)));
    ASSERT_TRUE(h.run("press sound\npress hammer"));
    EXPECT_EQ(h.store().get_int("sound", 1), 1)
        << "the sound switch took a press through the shade";
    EXPECT_EQ(h.store().get_int("hammer_reward", 0), 0);
    EXPECT_FALSE(h.services().ads.showing());
}

// A back press during the exit panel's closing tween counts the panel as
// closed: it opens again.
TEST(OneOnTop, TheBackKeyDuringTheExitPanelsClosingOpensItAgain) {
    GameHarness h;
    h.store().inner.set_int("tutorial", 0);
    ASSERT_TRUE(h.set_board(kAllTwos));
    ASSERT_TRUE(h.run("key escape\nwait 0.5\nkey escape\nframes 6\nkey escape\nwait 0.6"));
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
            ASSERT_TRUE(h.run(script.substr(0, at)));
            ASSERT_TRUE(h.set_board(kNoMoves));
            script = script.substr(at + marker.size());
        }
        ASSERT_TRUE(h.run(script));
        ASSERT_NO_FATAL_FAILURE(close_any_card(h));
        for (const char* name : {"hammer", "clear-number"}) {
            SCOPED_TRACE(name);
            Button* b = shown_button(*h.engine().scene(), name);
            ASSERT_NE(b, nullptr);
            h.frames(1);
            EXPECT_EQ(b->enabled, c.takes);
            EXPECT_FLOAT_EQ(b->object().group_alpha.value_or(1), c.takes ? 1 : kDisabledAlpha);
        }
        const std::string before = h.board_text();
        ASSERT_TRUE(h.run("press hammer"));
        EXPECT_EQ(h.services().ads.showing(), c.takes);
        EXPECT_EQ(h.store().get_int("hammer_reward", 0), c.takes ? 1 : 0);
        if (!c.takes) {
            EXPECT_EQ(h.board_text(), before);
        }
    }
}

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(const PixelRect& in, const PixelRect& out) {
    return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w &&
           in.y + in.h <= out.y + out.h;
}

PixelRect rect_of(GameHarness& h, const Object& o) {
    return ui_screen_rect(o, o.image ? o.image->size : Vec2{}, h.engine().camera());
}

// Play on a fresh install: the tutorial's tiles are placed, and the previews
// and the clear bar follow them from the first frame.
TEST(OneOnTop, TheTutorialsFirstScreenShowsThePreviewsOfItsOwnTiles) {
    GameHarness h(1);
    h.start_at_menu();
    ASSERT_TRUE(h.run("press play\nwait 0.6"));
    ASSERT_EQ(Tutorial::instance->step(), 1);
    const Board now = h.board();
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            EXPECT_EQ(preview_of(h, c, r), expected_preview(now, c, r)) << c << "," << r;
    EXPECT_EQ(AddFill::instance->current_number, 2) << "the bar shows the smallest number";
    // The menu opened over the tutorial draws over its box.
    ASSERT_TRUE(h.run("press menu"));
    EXPECT_EQ(h.panels().top(), PanelId::Menu);
    int at = 0, box_at = -1, menu_at = -1;  // drawing order: the scene's pre-order
    h.engine().scene()->visit([&](Object& o) {
        if (&o == Tutorial::instance->text_parent) box_at = at;
        if (&o == h.panel(PanelId::Menu)) menu_at = at;
        ++at;
    });
    EXPECT_LT(box_at, menu_at) << "the tutorial's box draws over the menu";
}

// The explanation box and GOT IT sit clear of the top bar, the power-up row
// and the banner at every portrait shape from 9:16 to 9:21, and GOT IT lies
// on the box.
TEST(OneOnTop, TheTutorialsBoxAndControlStayClearAtEveryPortraitShape) {
    for (float height : {1920.0f, 2160.0f, 2340.0f, 2400.0f, 2520.0f}) {
        SCOPED_TRACE(height);
        GameHarness h(1, 1080, height);
        h.start_at_menu();
        ASSERT_TRUE(h.run("press play\nwait 0.6\ntap 3 5\nsettle\nwait 0.5"));
        ASSERT_EQ(Tutorial::instance->step(), 2);
        const Scene& scene = *h.engine().scene();
        const Camera& cam = h.engine().camera();
        const PixelRect done = shown_button(scene, "tutorial-done")->screen_rect(cam);
        const PixelRect box = rect_of(h, *Tutorial::instance->text_parent);
        EXPECT_TRUE(inside(done, box));
        for (const char* name : {"menu", "leaderboard", "sound", "hammer", "clear-number"}) {
            const PixelRect r = shown_button(scene, name)->screen_rect(cam);
            EXPECT_FALSE(overlap(box, r)) << name;
            EXPECT_FALSE(overlap(done, r)) << name;
        }
        const Object* score = nullptr;
        for (const auto& root : scene.roots())
            if (const Object* s = root->find_child("score_panel")) score = s;
        ASSERT_NE(score, nullptr);
        EXPECT_FALSE(overlap(box, rect_of(h, *score)));
        for (const auto& root : scene.roots()) {
            if (const Object* banner = root->find_child("house_banner")) {
                EXPECT_FALSE(overlap(done, rect_of(h, *banner)));
            }
        }
        // GOT IT is the UI's: a press on it ends the tutorial and taps no tile.
        const Board before = h.board();
        ASSERT_TRUE(h.run("press tutorial-done"));
        h.settle();
        EXPECT_EQ(h.board(), before);
        EXPECT_EQ(h.store().get_int("tutorial", -1), 0);
    }
}

// Tab goes round every reachable control in reading order: the top bar from
// the left, then the power-up row.
TEST(OneOnTop, TabGoesRoundTheControlsInReadingOrder) {
    GameHarness h;
    h.store().inner.set_int("tutorial", 0);
    ASSERT_TRUE(h.set_board(kAllTwos));
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(h.run("key tab"));
        const Json focus = parse_json(h.driver().dump_json()).at("keyboard").at("focus");
        ASSERT_TRUE(focus.is_string()) << focus;
        seen.push_back(focus.get<std::string>());
    }
    const std::vector<std::string> ring = {"menu", "leaderboard", "sound", "hammer",
                                           "clear-number"};
    const auto first = std::find(ring.begin(), ring.end(), seen[0]);
    ASSERT_NE(first, ring.end()) << seen[0];
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], ring[(size_t(first - ring.begin()) + i) % ring.size()]) << i;
}

}  // namespace
}  // namespace tq::test

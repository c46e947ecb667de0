// Playing with the keyboard: the board's cursor, Enter and Space as taps
// through the same gates and sounds as a finger, the focus ring on panels,
// the mouse or a finger hiding both, F11, and a whole game with keys only.
#include "board/keyboard_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/game_manager.h"
#include "engine/button.h"
#include "engine/ui_router.h"
#include "support/dump_json.h"
#include "support/game_harness.h"
#include "support/observers.h"

namespace tq::test {
namespace {

using State = GameManager::State;

// One pair, the 8s at columns 2-3 of row 4; nothing else to merge.
constexpr const char* kOnePair =
    "2 4 16 2 4 16\n"
    "4 16 2 4 16 2\n"
    "16 2 4 16 2 4\n"
    "2 4 16 2 4 16\n"
    "4 16 8 8 16 2\n"
    "16 2 4 16 2 4\n"
    "2 4 16 2 4 16\n"
    "4 16 2 4 16 2\n";

KeyboardPlay& keys(GameHarness& h) {
    KeyboardPlay* found = nullptr;
    h.engine().scene()->visit([&](const Object& o) {
        if (KeyboardPlay* k = const_cast<Object&>(o).get<KeyboardPlay>()) found = k;
    });
    if (!found) throw std::runtime_error("the scene has no keyboard player");
    return *found;
}

std::optional<std::pair<int, int>> cursor(GameHarness& h) {
    const auto c = keys(h).cursor();
    if (!c) return std::nullopt;
    return std::make_pair(c->column, c->row);
}

std::string focus(GameHarness& h) {
    const Button* b = keys(h).focus();
    return b ? b->name : "";
}

std::vector<std::string> clips(GameHarness& h) {
    std::vector<std::string> out;
    for (const auto& p : h.audio().take_played()) out.push_back(p.clip);
    return out;
}

// Tab until the named control has the focus; false if it never does.
bool tab_to(GameHarness& h, const std::string& name) {
    for (int i = 0; i < 30; ++i) {
        if (focus(h) == name) return true;
        if (!h.run("key tab")) return false;
    }
    return focus(h) == name;
}

// Arrows until the cursor is on the cell.
void cursor_to(GameHarness& h, int column, int row) {
    if (!cursor(h)) {
        ASSERT_TRUE(h.run("key left"));  // the first arrow only shows the cursor
    }
    for (int i = 0; i < 40 && cursor(h) != std::make_pair(column, row); ++i) {
        const auto [c, r] = *cursor(h);
        ASSERT_TRUE(h.run(c < column   ? "key right"
                          : c > column ? "key left"
                          : r < row    ? "key down"
                                       : "key up"));
    }
    ASSERT_EQ(cursor(h), std::make_pair(column, row));
}

TEST(KeyboardPlay, ArrowsShowTheCursorThenMoveItAndStopAtTheEdges) {
    GameHarness h;
    h.start();
    ASSERT_TRUE(h.set_board(kOnePair));
    EXPECT_FALSE(cursor(h)) << "no cursor until a key is used";
    ASSERT_TRUE(h.run("key right"));
    EXPECT_EQ(cursor(h), std::make_pair(3, 4)) << "the first arrow shows it mid-board";
    struct Step {
        const char* keys;
        std::pair<int, int> at;
    } steps[] = {
        {"key right\nkey right", {5, 4}},
        {"key right", {5, 4}},  // the right edge holds it
        {"key up\nkey up\nkey up\nkey up\nkey up", {5, 0}},
        {"key left\nkey left\nkey left\nkey left\nkey left\nkey left\nkey left", {0, 0}},
        {"key down\nkey down\nkey down\nkey down\nkey down\nkey down\nkey down\nkey down", {0, 7}},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(h.run(s.keys));
        EXPECT_EQ(cursor(h), s.at) << s.keys;
    }
    const Object* ring = keys(h).cursor_ring;
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->active_in_hierarchy());
}

// Enter, Space and a finger on the same cell do the same: a merge with its
// sounds when the board takes taps, and only the tap sound when it does not.
TEST(KeyboardPlay, EnterAndSpaceTapTheCellAsAFingerDoes) {
    struct Way {
        const char* what;
        const char* line;  // empty: a finger
    } ways[] = {{"return", "key return"}, {"space", "key space"}, {"finger", ""}};
    std::vector<std::string> merged_boards, merge_sounds;
    for (const Way& w : ways) {
        GameHarness h(7);
        h.start();
        ASSERT_TRUE(h.set_board(kOnePair));
        clips(h);
        ASSERT_NO_FATAL_FAILURE(cursor_to(h, 3, 4));
        clips(h);
        if (*w.line)
            ASSERT_TRUE(h.run(w.line));
        else
            h.tap(3, 4);
        std::string sounds;
        for (const std::string& c : clips(h)) sounds += c + " ";
        merge_sounds.push_back(sounds);
        EXPECT_NE(sounds.find("whoop"), std::string::npos) << w.what << ": " << sounds;
        // A second tap while the merge still animates is refused: only its tap sound.
        if (*w.line)
            ASSERT_TRUE(h.run(w.line));
        else
            h.tap(3, 4);
        EXPECT_EQ(clips(h), std::vector<std::string>{"tap"}) << w.what;
        ASSERT_TRUE(h.settle());
        EXPECT_GT(h.game().score, 0) << w.what;
        merged_boards.push_back(h.board_text());
    }
    EXPECT_EQ(merged_boards[0], merged_boards[2]) << "return and a finger made different boards";
    EXPECT_EQ(merged_boards[1], merged_boards[2]) << "space and a finger made different boards";
    EXPECT_EQ(merge_sounds[0], merge_sounds[2]);
}

TEST(KeyboardPlay, TheMouseOrAFingerHidesTheCursorAndTheFocus) {
    struct Case {
        const char* what;
        void (*use)(GameHarness&);
    } cases[] = {
        {"a finger", [](GameHarness& h) { ASSERT_TRUE(h.run("tap-screen 5 900")); }},
        {"a click", [](GameHarness& h) { h.click(0, 7, true, false); }},
        {"the mouse moving",
         [](GameHarness& h) {
             h.engine().input().mouse_moved = true;
             h.frames(1);
         }},
    };
    for (const Case& c : cases) {
        GameHarness h;
        h.start();
        ASSERT_TRUE(h.set_board(kOnePair));
        ASSERT_TRUE(h.run("key up"));
        ASSERT_TRUE(cursor(h)) << c.what;
        ASSERT_NO_FATAL_FAILURE(c.use(h));
        EXPECT_FALSE(cursor(h)) << c.what;
        EXPECT_FALSE(keys(h).cursor_ring->active_in_hierarchy()) << c.what;
        ASSERT_TRUE(h.run("key tab"));
        ASSERT_NE(focus(h), "") << c.what << ": Tab reaches the top bar in play";
        ASSERT_NO_FATAL_FAILURE(c.use(h));
        EXPECT_EQ(focus(h), "") << c.what;
        EXPECT_FALSE(keys(h).focus_ring->active_in_hierarchy()) << c.what;
        // The next arrow brings the cursor back where it was.
        ASSERT_TRUE(h.run("key down"));
        EXPECT_EQ(cursor(h), std::make_pair(3, 4)) << c.what;
    }
}

// Over a panel only its own controls take the focus; the board and the
// controls under the backdrop are out of reach.
TEST(KeyboardPlay, OnAPanelTabAndArrowsReachOnlyItsControls) {
    GameHarness h;
    h.start();
    ASSERT_TRUE(h.set_board(kOnePair));
    ASSERT_TRUE(h.run("key escape\nwait 0.5"));
    ASSERT_TRUE(shown(h.panel(PanelId::Exit)));
    ASSERT_TRUE(h.run("key left"));
    EXPECT_FALSE(cursor(h)) << "the board under the exit panel takes no keys";
    EXPECT_EQ(focus(h), "quit") << "the first key gives the panel's first control the focus";
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(h.run("key tab"));
        seen.push_back(focus(h));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"stay", "quit", "stay", "quit"}))
        << "Tab goes round the panel's controls";
    ASSERT_TRUE(h.run("key left"));
    EXPECT_EQ(focus(h), "quit");
    ASSERT_TRUE(h.run("key left"));
    EXPECT_EQ(focus(h), "quit") << "nothing further left: the focus stays";
    ASSERT_TRUE(h.run("key right"));
    EXPECT_EQ(focus(h), "stay");
    const Object* ring = keys(h).focus_ring;
    EXPECT_TRUE(ring->active_in_hierarchy());
    ASSERT_TRUE(h.run("key return\nwait 0.5"));
    EXPECT_FALSE(shown(h.panel(PanelId::Exit))) << "Enter pressed STAY";
    EXPECT_FALSE(h.engine().quit_requested());
    EXPECT_EQ(focus(h), "") << "the closed panel's control lost the focus";
    EXPECT_FALSE(ring->active_in_hierarchy());
}

// The settings and statistics panels: Tab goes round their own controls in
// reading order, Enter presses the one in focus, Escape closes them.
TEST(KeyboardPlay, TheSettingsAndStatisticsPanelsTakeTheKeys) {
    GameHarness h;
    h.start_at_menu();
    ASSERT_TRUE(tab_to(h, "settings"));
    ASSERT_TRUE(h.run("key return\nwait 0.5"));
    ASSERT_TRUE(h.panels().is_open(PanelId::Settings));
    std::vector<std::string> seen;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(h.run("key tab"));
        seen.push_back(focus(h));
    }
    const std::vector<std::string> round = {"settings-close", "settings-sound",  "volume-down",
                                            "volume-up",      "reduced-motion",  "high-contrast",
                                            "language",       "reset-statistics"};
    // Ten presses from wherever the first one landed: every control, in order, round again.
    const auto first = std::find(round.begin(), round.end(), seen.front());
    ASSERT_NE(first, round.end()) << seen.front();
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], round[(size_t(first - round.begin()) + i) % round.size()]) << i;
    ASSERT_TRUE(tab_to(h, "high-contrast"));
    ASSERT_TRUE(h.run("key return"));
    EXPECT_TRUE(h.store().inner.get_int("high_contrast", 0) == 1) << "Enter pressed it";
    ASSERT_TRUE(h.run("key escape\nwait 0.5"));
    EXPECT_FALSE(h.panels().is_open(PanelId::Settings)) << "the back key closes it";
    EXPECT_TRUE(h.panels().is_open(PanelId::Menu));

    ASSERT_TRUE(tab_to(h, "statistics"));
    ASSERT_TRUE(h.run("key return\nwait 0.5"));
    ASSERT_TRUE(h.panels().is_open(PanelId::Statistics));
    ASSERT_TRUE(h.run("key tab"));
    EXPECT_EQ(focus(h), "statistics-close") << "its one control";
    ASSERT_TRUE(h.run("key return\nwait 0.5"));
    EXPECT_FALSE(h.panels().is_open(PanelId::Statistics));
}

TEST(KeyboardPlay, F11FlipsTheFullScreenRequestAndUnknownKeysAreRefused) {
    GameHarness h;
    h.start();
    EXPECT_FALSE(h.engine().fullscreen());
    ASSERT_TRUE(h.run("key f11"));
    EXPECT_TRUE(h.engine().fullscreen());
    EXPECT_EQ(parse_json(h.driver().dump_json()).at("fullscreen"), true);
    ASSERT_TRUE(h.run("key f11"));
    EXPECT_FALSE(h.engine().fullscreen());
    EXPECT_EQ(h.run_script("key f12\n"), 2);
    EXPECT_NE(h.errors().find("no key named"), std::string::npos) << h.errors();
}

// A cell with an equal neighbour, or none: what a player looks for.
std::optional<std::pair<int, int>> a_move(GameHarness& h) {
    Grid& g = h.grid();
    for (int r = 0; r < g.ROWS; ++r)
        for (int c = 0; c < g.COLUMNS; ++c) {
            const double v = g.tile_at(c, r)->number_value;
            if ((c + 1 < g.COLUMNS && g.tile_at(c + 1, r)->number_value == v) ||
                (r + 1 < g.ROWS && g.tile_at(c, r + 1)->number_value == v))
                return std::make_pair(c, r);
        }
    return std::nullopt;
}

TEST(KeyboardPlay, AWholeGameWithKeysOnly) {
    GameHarness h(11);
    h.store().inner.set_int("tutorial", 0);  // past the first game's lesson
    h.start_at_menu();
    ASSERT_TRUE(h.run("key return"));
    EXPECT_EQ(focus(h), "play") << "the first key lands on the menu's middle control";
    EXPECT_EQ(h.game().state, State::Pause) << "and presses nothing yet";
    ASSERT_TRUE(h.run("key return\nwait 0.6"));
    ASSERT_EQ(h.game().state, State::Playing);
    EXPECT_FALSE(shown(h.panel(PanelId::Menu)));

    int moves = 0;
    double highest = h.game().max_value;
    while (moves < 400) {
        // A new highest number above 1000 is celebrated 0.9 s after its merge;
        // the player closes the panel with the keys too.
        if (h.game().max_value > highest && h.game().max_value > 1000) {
            ASSERT_TRUE(h.run("wait 1"));
            ASSERT_TRUE(tab_to(h, "celebration-close"));
            ASSERT_TRUE(h.run("key return\nwait 0.6"));
        }
        highest = h.game().max_value;
        if (h.game().state != State::Playing) break;
        const auto move = a_move(h);
        if (!move) break;
        ASSERT_NO_FATAL_FAILURE(cursor_to(h, move->first, move->second));
        const int64_t before = h.game().score;
        ASSERT_TRUE(h.run("key return"));
        ASSERT_TRUE(h.settle());
        ASSERT_GT(h.game().score, before) << "move " << moves << " at " << move->first << ","
                                          << move->second << " scored nothing";
        ++moves;
    }
    ASSERT_FALSE(a_move(h)) << "stopped after " << moves << " moves with a group left";
    EXPECT_GE(moves, 5) << "a game of a few moves at least";
    RecordProperty("moves", moves);
    for (int i = 0; i < 300 && !shown(h.panel(PanelId::Results)); ++i) h.frames(1);
    ASSERT_TRUE(shown(h.panel(PanelId::Results))) << "no results after " << moves << " moves";
    EXPECT_EQ(h.game().state, State::GameOver);
    EXPECT_FALSE(cursor(h)) << "the cursor goes with play";

    // The game over's interstitial: on keys, Escape closes it.
    if (h.services().ads.showing()) {
        ASSERT_TRUE(h.run("key escape"));
    }
    EXPECT_FALSE(h.services().ads.showing());
    EXPECT_FALSE(shown(h.panel(PanelId::Exit))) << "the card took the back key";
    ASSERT_TRUE(h.run("wait 0.5"));
    ASSERT_TRUE(tab_to(h, "results-new-game"));
    ASSERT_TRUE(h.run("key return\nwait 0.6"));
    EXPECT_EQ(h.game().score, 0);
    EXPECT_FALSE(shown(h.panel(PanelId::Results)));
    EXPECT_EQ(h.game().state, State::Playing) << "a new game is under way";
    ASSERT_TRUE(h.run("key up"));
    EXPECT_EQ(cursor(h), std::make_pair(3, 4)) << "the new game's cursor starts mid-board";
}

}  // namespace
}  // namespace tq::test

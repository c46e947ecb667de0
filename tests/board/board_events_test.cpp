// What the board raises, in order, for what a player does: a merge, a tap on
// a lone tile, a new highest number, the hammer's tap and a game with no move
// left; and that the scene's subscribers (sounds, celebration, results) act
// where the board raises.
#include "board/board_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/notation.h"
#include "support/boards.h"
#include "support/observers.h"

namespace tq::test::scenario {
namespace {

std::string cell(const Tile& t) {
    return std::to_string(t.column) + "," + std::to_string(t.row);
}

// Subscribes after the scene's own subscribers and writes each event as a line.
struct EventLog {
    std::vector<std::string> lines;

    explicit EventLog(Grid& grid) {
        BoardEvents& on = grid.events;
        auto put = [this](std::string s) { lines.push_back(std::move(s)); };
        on.released.subscribe([put] { put("released"); });
        on.wrong_tap.subscribe([put] { put("wrong tap"); });
        on.merged_away.subscribe([put](const Tile& t) { put("away " + cell(t)); });
        on.merging.subscribe([put](const std::vector<Tile*>& group, const Tile& into) {
            put("merging " + std::to_string(group.size()) + " into " + cell(into));
        });
        on.merged.subscribe([put](int n, double number) {
            put("merged " + std::to_string(n) + " " + ChangeNumber(number));
        });
        on.number_changed.subscribe([put](double c) { put("number " + ChangeNumber(c)); });
        on.new_highest.subscribe([put](double c) { put("highest " + ChangeNumber(c)); });
        on.new_record.subscribe([put](double c) { put("record " + ChangeNumber(c)); });
        on.hammer_struck.subscribe([put](Tile& t) { put("hammer " + cell(t)); });
        on.game_over.subscribe([put] { put("game over"); });
        on.no_move_left.subscribe([put] { put("no move left"); });
    }

    // The lines up to and including the first `last`, or all of them.
    std::vector<std::string> through(const std::string& last) const {
        std::vector<std::string> out;
        for (const std::string& l : lines) {
            out.push_back(l);
            if (l == last) break;
        }
        return out;
    }
    bool has(const std::string& line) const {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
};

using Lines = std::vector<std::string>;

TEST(ScenarioBoardEvents, MergeRaisesEachTileLeavingThenTheFlightThenTheNewNumber) {
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(kTopLeftPair));  // the 2s at (0, 0) and (1, 0)
    EventLog log(h.grid());

    h.tap(1, 0);

    EXPECT_EQ(log.through("merged 2 4"), (Lines{"released", "away 0,0", "away 1,0",
                                                "merging 2 into 1,0", "number 4", "merged 2 4"}));
    // Below the board's highest (16) and the stored record: neither is raised.
    EXPECT_FALSE(log.has("highest 4"));
    EXPECT_FALSE(log.has("record 4"));
    // The sounds subscribed to the same events: the tap, then the merge's two.
    EXPECT_EQ(clip_names(h), (std::vector<std::string>{"tap", "whoop", "pop"}));
    ASSERT_TRUE(h.settle());
    // The refill gives the emptied cell a number.
    EXPECT_GT(log.lines.size(), 6u);
}

TEST(ScenarioBoardEvents, LoneTileRaisesOnlyTheReleaseAndTheWrongTap) {
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(kTopLeftPair));
    EventLog log(h.grid());

    h.tap(3, 3);  // a 2 with no 2 beside it
    ASSERT_TRUE(h.settle());

    EXPECT_EQ(log.lines, (Lines{"released", "wrong tap"}));
}

TEST(ScenarioBoardEvents, TapOutsidePlayRaisesOnlyTheRelease) {
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(kTopLeftPair));
    h.game().state = GameManager::State::Pause;
    EventLog log(h.grid());

    h.tap(1, 0);
    h.seconds(1);

    EXPECT_EQ(log.lines, (Lines{"released"}));
}

TEST(ScenarioBoardEvents, NewHighestNumberIsRaisedBeforeTheTileShowsItAndOpensTheCelebration) {
    GameHarness h(3);
    Board b = distinct_board();  // 2^1 .. 2^48, the largest at the bottom right
    b.at(0, 0) = b.at(1, 0) = b.at(5, 7);
    ASSERT_TRUE(h.set_board(b));
    const double next = 2 * b.at(5, 7);
    EventLog log(h.grid());

    h.tap(1, 0);

    const std::string shown = ChangeNumber(next);
    EXPECT_EQ(log.through("merged 2 " + shown),
              (Lines{"released", "away 0,0", "away 1,0", "merging 2 into 1,0", "highest " + shown,
                     "record " + shown, "number " + shown, "merged 2 " + shown}));
    EXPECT_EQ(h.game().max_value, next);
    EXPECT_EQ(h.store().get_float("max_value", 0), next);
    EXPECT_EQ(h.store().get_float("highest_number", 0), next);
    // The celebration waits for the board to land, then a while more.
    EXPECT_FALSE(h.panels().is_open(PanelId::Celebration));
    h.seconds(3);
    EXPECT_TRUE(h.panels().is_open(PanelId::Celebration));
}

TEST(ScenarioBoardEvents, ArmedHammerTapRaisesTheStrikeAndNoMerge) {
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(kTopLeftPair));
    h.grid().open_close_icon_tiles();
    ASSERT_TRUE(h.game().mallet_active);
    EventLog log(h.grid());

    h.tap(1, 0);  // one of the pair: the hammer takes it alone

    EXPECT_EQ(log.through("hammer 1,0"), (Lines{"released", "hammer 1,0"}));
    EXPECT_FALSE(log.has("merging 2 into 1,0"));
    EXPECT_FALSE(h.game().mallet_active);
}

TEST(ScenarioBoardEvents, NoMoveRaisesTheGameOverThenNoMoveLeftWithTheResults) {
    GameHarness h(3);
    h.start();
    EventLog log(h.grid());
    ASSERT_TRUE(h.set_board(kNoMoves));
    ASSERT_TRUE(log.has("number 4"));  // the board's numbers as it is laid out
    log.lines.clear();

    h.frames(46);  // the scan's last step finds no move
    EXPECT_EQ(log.lines, (Lines{"game over"}));
    EXPECT_EQ(h.game().state, GameManager::State::GameOver);
    // Eight rows of the pulse at 0.05 s, then a second: the results come with the event.
    h.seconds(0.4 + 1.0 - 0.1);
    EXPECT_EQ(log.lines, (Lines{"game over"}));
    EXPECT_FALSE(h.panels().is_open(PanelId::Results));
    h.seconds(0.2);
    EXPECT_EQ(log.lines, (Lines{"game over", "no move left"}));
    EXPECT_TRUE(h.panels().is_open(PanelId::Results));
}

TEST(ScenarioBoardEvents, GameOverDisarmsTheHammerAndKeepsItForContinue) {
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(kTopLeftPair));
    h.grid().open_close_icon_tiles();
    ASSERT_TRUE(h.game().mallet_active);

    ASSERT_TRUE(h.set_board(kNoMoves));
    h.frames(46);

    ASSERT_EQ(h.game().state, GameManager::State::GameOver);
    EXPECT_FALSE(h.game().mallet_active);
    EXPECT_TRUE(h.grid().hammer_granted);
}

}  // namespace
}  // namespace tq::test::scenario

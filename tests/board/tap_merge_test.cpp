// A tap, end to end: the group merges into the tapped tile and scores, a lone
// tile shakes, and a tap the game cannot take only clicks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/move_scan.h"
#include "support/boards.h"
#include "support/observers.h"

namespace tq::test::scenario {
namespace {

struct GroupCase {
    int n;
    double number;
    int64_t added;            // n * n * weight of the number
    const char* score_shown;  // as the score text shows it
    double tapped_after;      // the tapped tile right after the tap
};

void PrintTo(const GroupCase& g, std::ostream* os) {
    *os << g.n << " x " << g.number;
}

constexpr double k2p20 = 1048576;  // the first number with weight 10

const GroupCase kGroups[] = {
    {2, 8, 4, "4", 16},
    {3, 8, 9, "9", 16},
    {4, 8, 16, "16", 32},
    {7, 8, 49, "49", 32},
    {8, 8, 64, "64", 64},
    {48, 8, 2304, "2,304", 256},
    {2, 524288, 4, "4", 1048576},
    {2, k2p20, 40, "40", 2 * k2p20},
    {3, k2p20, 90, "90", 2 * k2p20},
    {4, k2p20, 160, "160", 4 * k2p20},
    {7, k2p20, 490, "490", 4 * k2p20},
    {8, k2p20, 640, "640", 8 * k2p20},
    {48, k2p20, 23040, "23,040", 32 * k2p20},
};

class ScenarioGroupMerge : public ::testing::TestWithParam<GroupCase> {};

TEST_P(ScenarioGroupMerge, ScoresSquareTimesWeightAndDoublesTheTappedTile) {
    const GroupCase& g = GetParam();
    Board b = diagonal_board();
    const auto cells = first_cells(g.n);
    for (auto [c, r] : cells) b.at(c, r) = g.number;
    GameHarness h(11);
    ASSERT_TRUE(h.set_board(b.text()));
    ASSERT_EQ(h.game().score, 0);

    const auto [tc, tr] = cells.back();
    h.tap(tc, tr);

    EXPECT_EQ(h.tile(tc, tr).number_value, g.tapped_after);
    EXPECT_EQ(h.game().score, g.added);
    EXPECT_EQ(score_text(h), g.score_shown);
    // Every other member has vanished into the tapped tile.
    for (auto [c, r] : cells) EXPECT_EQ(h.tile(c, r).shown(), c == tc && r == tr) << c << "," << r;
    EXPECT_EQ(h.grid().total_count_fake_tile, g.n);

    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.game().score, g.added) << "the collapse adds nothing";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScenarioGroupMerge, ::testing::ValuesIn(kGroups));

// A fresh install has the tutorial flag on, but no tutorial overlay exists
// yet: a group merges wherever it is tapped.
TEST(ScenarioTutorialFlag, WithoutAnOverlayAGroupAnywhereMerges) {
    Board b = diagonal_board();
    b.at(0, 0) = 8;
    b.at(1, 0) = 8;
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(b.text()));
    ASSERT_TRUE(h.grid().isTutorial);
    ASSERT_EQ(h.grid().tutorial_go, nullptr);

    h.tap(1, 0);

    EXPECT_EQ(h.tile(1, 0).number_value, 16);
    EXPECT_EQ(h.game().score, 4);
}

// A board with a pair of 8s at (0,0)-(1,0) and everything else without a move.
Board board_with_pair() {
    Board b = diagonal_board();
    b.at(0, 0) = 8;
    b.at(1, 0) = 8;
    return b;
}

TEST(ScenarioLoneTile, ShakesSoundsWrongAndBlocksTapsForFourTenths) {
    GameHarness h(5);
    ASSERT_TRUE(h.set_board(board_with_pair().text()));
    const std::string before = h.board_text();
    clip_names(h);

    h.tap(3, 4);  // a 4 between 2s and 16s: no equal neighbour

    EXPECT_EQ(clip_names(h), (std::vector<std::string>{"tap", "wrong"}));
    EXPECT_EQ(h.game().score, 0);
    EXPECT_EQ(h.board_text(), before);
    EXPECT_TRUE(h.tile(3, 4).shown());
    EXPECT_EQ(h.grid().total_count_tile, 1);

    // The shake: the tile shrinks and swings while it lasts.
    bool shrank = false, swung = false;
    int blocked_frames = 1;  // the tap frame itself
    for (; h.grid().total_count_tile > 0 && blocked_frames < 120; ++blocked_frames) {
        // The pair is a real move, but the shake holds every tap back.
        if (blocked_frames % 5 == 0) {
            h.tap(0, 0);
            EXPECT_EQ(h.board_text(), before) << "tap " << blocked_frames << " frames in";
            EXPECT_TRUE(h.tile(1, 0).shown());
            EXPECT_EQ(h.game().score, 0);
        } else {
            h.frames(1);
        }
        shrank = shrank || h.tile(3, 4).object().local_scale.x < 0.95f;
        swung = swung || h.tile(3, 4).object().rotation != 0.0f;
    }
    EXPECT_TRUE(shrank);
    EXPECT_TRUE(swung);
    // 0.4 s at 60 frames a second.
    EXPECT_EQ(blocked_frames, 24);

    h.tap(0, 0);
    EXPECT_EQ(h.tile(0, 0).number_value, 16);
    EXPECT_EQ(h.game().score, 4);

    ASSERT_TRUE(h.settle());
    EXPECT_FLOAT_EQ(h.tile(3, 4).object().rotation, 0.0f);
    EXPECT_FLOAT_EQ(h.tile(3, 4).object().local_scale.x, 1.0f);
}

// What a dropped tap leaves: the click, and nothing else changed.
struct Snapshot {
    std::string board;
    int64_t score;
    std::string score_shown;
    std::vector<bool> shown;
};

Snapshot snapshot(GameHarness& h) {
    Snapshot s{h.board_text(), h.game().score, score_text(h), {}};
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) s.shown.push_back(h.tile(c, r).shown());
    return s;
}

void expect_only_a_click(GameHarness& h, const std::function<void()>& tap) {
    const Snapshot before = snapshot(h);
    clip_names(h);
    ASSERT_NO_FATAL_FAILURE(tap());
    EXPECT_EQ(clip_names(h), std::vector<std::string>{"tap"});
    const Snapshot after = snapshot(h);
    EXPECT_EQ(after.board, before.board);
    EXPECT_EQ(after.score, before.score);
    EXPECT_EQ(after.score_shown, before.score_shown);
    EXPECT_EQ(after.shown, before.shown);
}

struct BesideCase {
    const char* where;
    const char* line;  // script line, window pixels from the top left of 1080 x 1920
};

void PrintTo(const BesideCase& b, std::ostream* os) {
    *os << b.where;
}

const BesideCase kBeside[] = {
    {"left of the board", "tap-screen 10 600"},
    {"right of the board", "tap-screen 1075 600"},
    {"above the board", "tap-screen 300 60"},
    {"below the board", "tap-screen 300 1900"},
};

class ScenarioTapBesideBoard : public ::testing::TestWithParam<BesideCase> {};

TEST_P(ScenarioTapBesideBoard, OnlyClicks) {
    GameHarness h(2);
    ASSERT_TRUE(h.set_board(board_with_pair().text()));
    ASSERT_NO_FATAL_FAILURE(expect_only_a_click(h, [&] { ASSERT_TRUE(h.run(GetParam().line)); }));
    EXPECT_EQ(h.grid().total_count_tile, 0);
    EXPECT_EQ(h.grid().total_count_fake_tile, 0);
    // The board still takes a real tap afterwards.
    h.tap(1, 0);
    EXPECT_EQ(h.game().score, 4);
}

INSTANTIATE_TEST_SUITE_P(Points, ScenarioTapBesideBoard, ::testing::ValuesIn(kBeside));

// Two pairs of 8s, far apart: (0,0)-(1,0) and (4,7)-(5,7).
Board board_with_two_pairs() {
    Board b = board_with_pair();
    b.at(4, 7) = 8;
    b.at(5, 7) = 8;
    return b;
}

TEST(ScenarioDroppedTap, WhileCopiesAreFlying) {
    GameHarness h(4);
    ASSERT_TRUE(h.set_board(board_with_two_pairs().text()));
    h.tap(1, 0);
    h.frames(2);
    ASSERT_GT(h.grid().total_count_fake_tile, 0);

    ASSERT_NO_FATAL_FAILURE(expect_only_a_click(h, [&] { h.tap(5, 7); }));
    EXPECT_GT(h.grid().total_count_fake_tile, 0);

    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.game().score, 4) << "only the first pair merged";
    EXPECT_EQ(h.tile(5, 7).number_value, 8);
}

TEST(ScenarioDroppedTap, DuringThePauseBeforeTheCollapse) {
    GameHarness h(4);
    ASSERT_TRUE(h.set_board(board_with_two_pairs().text()));
    h.tap(1, 0);
    // Run until the copies have landed: the collapse now waits out its pause.
    for (int i = 0; i < 120 && h.grid().total_count_fake_tile > 0; ++i) h.frames(1);
    ASSERT_EQ(h.grid().total_count_fake_tile, 0);
    ASSERT_EQ(h.grid().total_count_tile, 0);
    ASSERT_TRUE(h.grid().collapse_pending());
    ASSERT_FALSE(h.tile(0, 0).shown()) << "the merged tile still holds its cell";

    ASSERT_NO_FATAL_FAILURE(expect_only_a_click(h, [&] { h.tap(5, 7); }));

    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.game().score, 4);
    EXPECT_EQ(h.tile(5, 7).number_value, 8);
    EXPECT_EQ(h.tile(4, 7).number_value, 8);
}

struct StateCase {
    const char* name;
    GameManager::State state;
};

void PrintTo(const StateCase& s, std::ostream* os) {
    *os << s.name;
}

class ScenarioTapWhenNotPlaying : public ::testing::TestWithParam<StateCase> {};

TEST_P(ScenarioTapWhenNotPlaying, OnlyClicks) {
    GameHarness h(6);
    ASSERT_TRUE(h.set_board(board_with_pair().text()));
    h.game().state = GetParam().state;
    ASSERT_NO_FATAL_FAILURE(expect_only_a_click(h, [&] { h.tap(1, 0); }));
    EXPECT_EQ(h.grid().total_count_fake_tile, 0);
    EXPECT_FALSE(h.grid().collapse_pending());
}

INSTANTIATE_TEST_SUITE_P(States, ScenarioTapWhenNotPlaying,
                         ::testing::Values(StateCase{"Pause", GameManager::State::Pause},
                                           StateCase{"GameOver", GameManager::State::GameOver}));

// A failure inside a tap ends the tap and says what it was; the game goes on.
TEST(ScenarioTapFailure, AFailingTapLogsItsCauseAndTheGameGoesOn) {
    Board b = diagonal_board();
    b.at(0, 0) = 8;
    b.at(1, 0) = 8;
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(b.text()));
    h.expect_log("tap ended by an exception: store refused highest_number");
    h.store().refused_key = "highest_number";
    h.tap(1, 0);
    h.store().refused_key.clear();
    h.frames(120);
    EXPECT_EQ(h.game().state, GameManager::State::Playing);
}

}  // namespace
}  // namespace tq::test::scenario

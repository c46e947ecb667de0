// The hammer: its reward arms it (close icons, wobbling tiles), the next tap
// on a tile smashes that one tile, and the board settles back to normal.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "board/tile_colour.h"
#include "powerups/powerup_support.h"
#include "support/boards.h"
#include "support/observers.h"

namespace tq::test {
namespace {

// One pair (the 32s at columns 3 and 4 of row 6); the 2 at the top left is alone.
const char* const kBoard =
    "2 4 8 4 8 4\n"
    "8 16 4 16 4 16\n"
    "4 8 16 8 16 8\n"
    "16 4 8 4 8 4\n"
    "8 16 4 16 4 16\n"
    "4 8 16 8 16 8\n"
    "16 4 8 32 32 4\n"
    "8 16 4 16 4 16\n";

// Follows close_go on every tile without a null check, so each tile must have its icon object. It
// reads the icon's own flag, not whether its parents are active.
int icons_shown(GameHarness& h) {
    int n = 0;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) n += h.tile(c, r).close_go->active_self() ? 1 : 0;
    return n;
}

// A failed ASSERT returns from this helper only, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
// stop as well. The pair check guards the board text: an edit that adds another pair would upset
// the cases that count on lone tiles.
void arm(GameHarness& h) {
    ASSERT_TRUE(h.set_board(Board::parse(kBoard)));
    ASSERT_EQ(equal_pairs(h.board()), std::set<std::string>{"3,6-4,6"});
    h.frames(2);  // the adverts load
    ASSERT_NO_FATAL_FAILURE(watch_for(h, "hammer"));
    ASSERT_TRUE(h.game().mallet_active);
}

struct StrikeCase {
    const char* name;
    int column, row;
};

void PrintTo(const StrikeCase& c, std::ostream* os) {
    *os << c.name;
}

// The two cases differ in what falls too: nothing lies above row 0, while six tiles lie above row
// 6 and each drops by one.
const StrikeCase kStrikes[] = {
    {"a lone tile", 0, 0},
    {"a member of a group", 3, 6},
};

class HammerStrike : public ::testing::TestWithParam<StrikeCase> {};

TEST_P(HammerStrike, SmashesOnlyTheTappedTileAndTheBoardComesBackToRest) {
    const StrikeCase k = GetParam();
    GameHarness h(4);
    ASSERT_NO_FATAL_FAILURE(arm(h));
    EXPECT_EQ(icons_shown(h), kColumns * kRows);
    EXPECT_EQ(h.store().get_int("hammer_reward", -1), 0);
    h.seconds(0.5);
    EXPECT_NEAR(h.tile(2, 2).object().local_scale.x, 0.9f, 1e-4f) << "the tiles shrink and wobble";
    EXPECT_GT(h.engine().motion_paint_rate(), 0) << "a window may paint the wobble less often";

    const Board before = h.board();
    // Read before the tap, because afterwards the tile is hidden and later another number takes
    // its place.
    const double number = before.at(k.column, k.row);
    // The result is dropped on purpose: clips played while arming must not turn up in the exact
    // list compared after the tap.
    clip_names(h);
    h.tap(k.column, k.row);
    EXPECT_FALSE(h.tile(k.column, k.row).shown());
    EXPECT_FALSE(h.game().mallet_active);
    EXPECT_EQ(icons_shown(h), 0);
    EXPECT_EQ(h.engine().motion_paint_rate(), 0) << "every frame painted again";
    EXPECT_EQ(h.game().score, 0) << "a smash scores nothing";
    EXPECT_EQ(clip_names(h), std::vector<std::string>{"tap"}) << "no refusal shake, no merge";
    const std::vector<Burst> bursts = fresh_bursts(h);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0].colour, tile_colour(number));
    // For the strike at 3,6 this is what proves that the equal 32 at 4,6 was not taken along.
    int others_hidden = 0;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if ((c != k.column || r != k.row) && !h.tile(c, r).shown()) ++others_hidden;
    EXPECT_EQ(others_hidden, 0) << "the rest of a group stays";

    ASSERT_TRUE(h.settle());
    h.seconds(0.5);
    const Board after = h.board();
    // Rows count downwards, so a tile from row r ends in row r + 1: with a strike in row 6, row 5
    // moves to row 6 and row 0 to row 1. Row 0 itself gets a new tile and is not compared.
    for (int r = 0; r < k.row; ++r)
        EXPECT_EQ(after.at(k.column, r + 1), before.at(k.column, r)) << "falls into the gap";
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            // The struck column has shifted, so only the other columns must match the old board
            // cell for cell.
            if (c != k.column) {
                EXPECT_EQ(after.at(c, r), before.at(c, r));
            }
            const Object& o = h.tile(c, r).object();
            EXPECT_NEAR(o.rotation, 0.0f, 1e-4f) << c << "," << r;
            EXPECT_NEAR(o.local_scale.x, 1.0f, 1e-4f) << c << "," << r;
            EXPECT_EQ(h.engine().tweens().count_for(&o), 0) << "no wobble left";
        }
    // The next tap on a group merges as usual.
    const std::set<std::string> pairs = equal_pairs(after);
    // A pair is certain in both cases. Striking 0,0 leaves the 32s alone; striking 3,6 shifts
    // column 3 down, which puts its 4 from row 0 beside the 4s in row 1.
    ASSERT_FALSE(pairs.empty());
    int c = 0, r = 0;
    // Pairs read like "3,6-4,6"; the scan stops at the dash, giving the first tile of the pair, c
    // = 3 and r = 6.
    std::sscanf(pairs.begin()->c_str(), "%d,%d", &c, &r);
    h.tap(c, r);
    EXPECT_GT(h.game().score, 0);
}

INSTANTIATE_TEST_SUITE_P(Tiles, HammerStrike, ::testing::ValuesIn(kStrikes));

TEST(Hammer, ATapThatHitsNoTileKeepsItArmedForTheNextOne) {
    GameHarness h(4);
    ASSERT_NO_FATAL_FAILURE(arm(h));
    ASSERT_TRUE(h.run("tap-screen 10 600"));  // left of the board
    EXPECT_TRUE(h.game().mallet_active);
    EXPECT_EQ(icons_shown(h), kColumns * kRows);
    h.tap(1, 1);
    EXPECT_FALSE(h.tile(1, 1).shown());
    EXPECT_FALSE(h.game().mallet_active);
}

TEST(Hammer, ANewGameWhileArmedPaintsEveryFrameAgain) {
    GameHarness h(4);
    ASSERT_NO_FATAL_FAILURE(arm(h));
    ASSERT_GT(h.engine().motion_paint_rate(), 0);
    // No tile was struck, so the reload alone has to disarm the hammer and reset the paint rate.
    h.reload();
    h.frames(2);
    EXPECT_FALSE(h.game().mallet_active);
    EXPECT_EQ(h.engine().motion_paint_rate(), 0);
}

TEST(Hammer, ADroppedTapKeepsItArmed) {
    GameHarness h(4);
    ASSERT_NO_FATAL_FAILURE(arm(h));
    // Set by hand after arming, so the tap arrives in a state that takes no taps; it must neither
    // smash the tile nor use up the hammer.
    h.game().state = GameManager::State::Pause;
    h.tap(1, 1);
    EXPECT_TRUE(h.tile(1, 1).shown());
    EXPECT_TRUE(h.game().mallet_active);
}

TEST(Hammer, ASecondRewardWhileArmedAddsWobblesThatTheStrikeStillEnds) {
    GameHarness h(4);
    ASSERT_NO_FATAL_FAILURE(arm(h));
    // Measured on tile 2,2, which is not the one struck later. The second reward adds tweens to
    // those already running, so the strike must end all of them on every tile, not just one set.
    const int once = h.engine().tweens().count_for(&h.tile(2, 2).object());
    ASSERT_NO_FATAL_FAILURE(watch_for(h, "hammer"));
    EXPECT_GT(h.engine().tweens().count_for(&h.tile(2, 2).object()), once);
    h.tap(0, 0);
    ASSERT_TRUE(h.settle());
    h.seconds(0.5);
    EXPECT_EQ(h.engine().tweens().count_for(&h.tile(2, 2).object()), 0);
    EXPECT_EQ(icons_shown(h), 0);
}

}  // namespace
}  // namespace tq::test

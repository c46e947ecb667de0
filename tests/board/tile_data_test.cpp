// Tile.SetTileData and IncreaseTile on a live board: the records of the
// largest numbers, the leaderboard report and the restyle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "board/notation.h"
#include "board/tile_colour.h"
#include "services/build_config.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

// Every test starts signed in on a running game. take_reports() hands over the pending reports and
// empties the list, so draining it at the end of SetUp leaves each test only the reports its own
// calls cause.
class TileData : public ::testing::Test {
  protected:
    void SetUp() override {
        h_.services().games.sign_in_now();
        h_.start();
        h_.services().games.take_reports();
    }

    Tile& tile() { return h_.tile(2, 4); }

    GameHarness h_{11};
};

TEST_F(TileData, LargestNumberOfTheGameRisesOnlyForBiggerNumbers) {
    // The starting record depends on the board dealt at start, so the steps are built from it
    // instead of fixed numbers. The bounds keep them in order: start * 64 is at most 1024, far
    // below 2^127.
    const double start = h_.game().max_value;
    ASSERT_GE(start, 4);
    ASSERT_LE(start, 16);
    // A value no write would produce, to tell "not written" from "written the same".
    constexpr float kUntouched = -7.0f;
    struct Step {
        double value;
        double max_after;
        bool written;
    };
    // The steps build on each other, each meeting the record left by the one before. From a start
    // of 4 the record goes 4, 4, 8, 8, 256, 256, 2^127.
    const Step steps[] = {
        {2, start, false},               // smaller
        {start, start, false},           // equal is not bigger
        {start * 2, start * 2, true},    // bigger
        {start * 2, start * 2, false},   // the same again
        {start * 64, start * 64, true},  // jumps need not be doublings
        {start / 2, start * 64, false},  // back down: the record stays
        {std::ldexp(1.0, 127), std::ldexp(1.0, 127), true},
    };
    for (const Step& s : steps) {
        // Reset before every step, so an earlier write cannot pass for a new one. It also shows
        // that the comparison uses the record in memory: against a stored -7 every value would
        // count as bigger.
        h_.store().set_float("max_value", kUntouched);
        tile().SetTileData(s.value);
        SCOPED_TRACE(testing::Message() << "SetTileData(" << s.value << ")");
        EXPECT_EQ(h_.game().max_value, s.max_after);
        EXPECT_EQ(h_.store().get_float("max_value", 0), s.written ? float(s.value) : kUntouched);
        EXPECT_EQ(tile().number_value, s.value);
    }
}

TEST_F(TileData, HighestNumberEverIsStoredAndSubmittedOnlyWhenBeaten) {
    const float best = h_.store().get_float("highest_number", 0);
    ASSERT_GE(best, 4.0f);
    struct Step {
        double value;
        float stored_after;
        bool submitted;
        int64_t submitted_value;
    };
    // 2^31 − 1 as a float is 2^31.
    const int64_t kInt32MaxAsFloat = int64_t(float(std::numeric_limits<int32_t>::max()));
    // These steps are cumulative too. With a best of 16 the stored value goes 16, 16, 32, 2^40,
    // 2^40. The last step shows that the record itself is not saturated: 2^35 also exceeds 32
    // bits, yet it does not beat 2^40.
    const Step steps[] = {
        {double(best), best, false, 0},
        {double(best) / 2, best, false, 0},
        {double(best) * 2, best * 2, true, int64_t(best) * 2},
        // The submission goes through a saturating 32-bit integer.
        {std::ldexp(1.0, 40), std::ldexp(1.0f, 40), true, kInt32MaxAsFloat},
        {std::ldexp(1.0, 35), std::ldexp(1.0f, 40), false, 0},
    };
    for (const Step& s : steps) {
        tile().SetTileData(s.value);
        SCOPED_TRACE(testing::Message() << "SetTileData(" << s.value << ")");
        EXPECT_EQ(h_.store().get_float("highest_number", 0), s.stored_after);
        const auto reports = h_.services().games.take_reports();
        if (s.submitted) {
            // An assertion, because reports[0] below must not be read from an empty list.
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].board, build_config::kHighestNumberLeaderboard);
            EXPECT_EQ(reports[0].score, s.submitted_value);
        } else {
            EXPECT_TRUE(reports.empty());
        }
    }
}

TEST_F(TileData, SetTileDataRestylesTheTile) {
    for (int k = 1; k <= 127; ++k) {
        const double v = std::ldexp(1.0, k);
        tile().SetTileData(v);
        EXPECT_EQ(tile().number_value, v) << "2^" << k;
        // Text and colour are compared with the functions that define them, so this checks that
        // the tile applies them, not the formulas themselves.
        EXPECT_EQ(tile().text->text->value, ChangeNumber(v)) << "2^" << k;
        EXPECT_EQ(tile().spriteRenderer->sprite->color, tile_colour(v)) << "2^" << k;
    }
}

// k is the exponent before the doubling: with k = 9 the tile goes from 512 to 1024 and shows "1K".
struct IncreaseCase {
    int k;
    const char* text_after;
};
void PrintTo(const IncreaseCase& c, std::ostream* os) {
    *os << "2^" << c.k << " doubled -> " << c.text_after;
}

// TileData already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class IncreaseTileCases : public TileData, public ::testing::WithParamInterface<IncreaseCase> {};

TEST_P(IncreaseTileCases, DoublesAndShowsTheNewNumber) {
    const IncreaseCase& c = GetParam();
    const double before = std::ldexp(1.0, c.k), after = std::ldexp(1.0, c.k + 1);
    tile().SetTileData(before);
    tile().IncreaseTile();
    EXPECT_EQ(tile().number_value, after);
    EXPECT_EQ(tile().text->text->value, c.text_after);
    EXPECT_EQ(tile().spriteRenderer->sprite->color, tile_colour(after));
    // At least, not equal: for k = 1 the doubling gives 4, while the board may already hold a
    // larger number.
    EXPECT_GE(h_.game().max_value, after) << "a doubling is a number reached like any other";
}

// Several cases sit at a change of suffix: 2^9 doubles to "1K" and 2^19 to "1M". The last one,
// 2^127, shows six digits before its suffix.
INSTANTIATE_TEST_SUITE_P(Doublings, IncreaseTileCases,
                         ::testing::Values(IncreaseCase{1, "4"}, IncreaseCase{4, "32"},
                                           IncreaseCase{8, "512"}, IncreaseCase{9, "1K"},
                                           IncreaseCase{18, "524K"}, IncreaseCase{19, "1M"},
                                           IncreaseCase{39, "1T"}, IncreaseCase{99, "1WOW"},
                                           IncreaseCase{126, "170141WTF"}));

TEST_F(TileData, RestyleTweensTheBackgroundBackToItsRestingScale) {
    Tile& t = tile();
    ASSERT_NE(t.tile_bg, nullptr);
    h_.seconds(0.5);  // let the start-up tweens of the background finish first
    // Moved away from rest so that the tween has a distance to cover. A start-up tween still
    // running could overwrite this value.
    t.tile_bg->local_scale = {0.5f, 0.5f, 0.5f};
    t.IncreaseTile();
    h_.seconds(0.1);
    // After 0.1 s the scale must lie strictly between 0.5 and rest, which rules out a jump; 0.25 s
    // after the doubling it must have arrived.
    EXPECT_GT(t.tile_bg->local_scale.x, 0.5f);
    EXPECT_LT(t.tile_bg->local_scale.x, t.default_scale);
    h_.seconds(0.15);
    EXPECT_FLOAT_EQ(t.tile_bg->local_scale.x, t.default_scale);
    EXPECT_FLOAT_EQ(t.tile_bg->local_scale.y, t.default_scale);
}

}  // namespace
}  // namespace tq::test

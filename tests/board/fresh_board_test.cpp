// The first numbers of a fresh board.
#include <gtest/gtest.h>

#include <map>

#include "board/notation.h"
#include "board/tile_colour.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

// The seeds are fixed at 1 to 24, not taken from a clock. With 48 cells a board, a tally holds
// 1152 numbers.
constexpr int kSeeds = 24;

// How often each number appears over kSeeds fresh boards.
std::map<double, int> tally_fresh_boards(int tutorial) {
    std::map<double, int> seen;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        GameHarness h{uint64_t(seed)};
        // The setting has to be in the store before start(), which lays the board that is counted.
        // A negative argument leaves the key unwritten.
        if (tutorial >= 0) h.store().set_int("tutorial", tutorial);
        h.start();
        for (const auto& cell : h.grid().cells())
            ++seen[h.tile(cell.column, cell.row).number_value];
    }
    return seen;
}

TEST(FreshBoard, WithTheTutorialPendingHoldsOnlyFourEightAndSixteen) {
    // -1: the key is never written, so the default (tutorial pending) applies.
    for (int tutorial : {-1, 1}) {
        const auto seen = tally_fresh_boards(tutorial);
        for (const auto& [value, count] : seen)
            EXPECT_TRUE(value == 4 || value == 8 || value == 16)
                << "tutorial=" << tutorial << ": " << value << " appeared " << count << " times";
        EXPECT_EQ(seen.count(2), 0u) << "tutorial=" << tutorial;
        // On a map, count() gives 0 or 1, so this asks only that each number came up at least
        // once. The loop over the tally can't notice an absent number, and would pass on an empty
        // tally.
        for (double v : {4.0, 8.0, 16.0}) EXPECT_GT(seen.count(v), 0u) << v << " never generated";
    }
}

TEST(FreshBoard, AfterTheTutorialHoldsTwoToSixteen) {
    const auto seen = tally_fresh_boards(0);
    for (const auto& [value, count] : seen)
        EXPECT_TRUE(value == 2 || value == 4 || value == 8 || value == 16)
            << value << " appeared " << count << " times";
    for (double v : {2.0, 4.0, 8.0, 16.0}) EXPECT_GT(seen.count(v), 0u) << v << " never generated";
}

TEST(FreshBoard, EveryTileShowsItsNumberAndColour) {
    for (int tutorial : {0, 1}) {
        GameHarness h(7);
        h.store().set_int("tutorial", tutorial);
        h.start();
        for (const auto& cell : h.grid().cells()) {
            Tile& t = h.tile(cell.column, cell.row);
            SCOPED_TRACE(testing::Message() << "tutorial=" << tutorial << " cell " << cell.column
                                            << "," << cell.row << " value " << t.number_value);
            EXPECT_TRUE(t.shown());
            // ASSERT leaves the whole test on failure, so the pointers below are never followed
            // when null, but the remaining cells and the second tutorial value then go unchecked.
            ASSERT_TRUE(t.text && t.text->text);
            EXPECT_EQ(t.text->text->value, ChangeNumber(t.number_value));
            ASSERT_TRUE(t.spriteRenderer && t.spriteRenderer->sprite);
            // The expected text and colour come from ChangeNumber and tile_colour themselves, so
            // this ties each tile to its own number without checking those functions' results.
            EXPECT_EQ(t.spriteRenderer->sprite->color, tile_colour(t.number_value));
        }
    }
}

}  // namespace
}  // namespace tq::test

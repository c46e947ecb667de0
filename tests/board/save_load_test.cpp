// The saved game across a relaunch: a new scene on the stored keys comes back
// with the same board and score, or leaves the fresh board when it should.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/boards.h"
#include "support/observers.h"

namespace tq::test::scenario {
namespace {

constexpr int64_t kBigScore = 3000000000;  // above 2^31

// Numbers from 2 up to 2^127, the largest a stored float holds exactly.
Board wide_board() {
    Board b;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            b.at(c, r) = std::ldexp(1.0, 1 + (r * kColumns + c) * 37 % 127);
    b.at(0, 0) = std::ldexp(1.0, 127);
    b.at(5, 7) = std::ldexp(1.0, 126);
    return b;
}

struct Saved {
    std::vector<StoreEntry> keys;
    std::string board;
};

// Plays a board in one scene, saves with the big score, and ends the scene.
Saved play_and_save(const Board& b) {
    GameHarness h(31);
    EXPECT_TRUE(h.set_board(b.text()));
    h.game().add_score(kBigScore);
    h.grid().Save();
    return {h.store().entries(), h.board_text()};
}

void copy_keys(const std::vector<StoreEntry>& keys, SettingsStore& into,
               const std::string& except = "") {
    for (const StoreEntry& e : keys) {
        if (e.key == except) continue;
        if (std::holds_alternative<int64_t>(e.value))
            into.set_int(e.key, std::get<int64_t>(e.value));
        else
            into.set_float(e.key, std::get<double>(e.value));
    }
}

// The board a scene with this seed generates on an empty store.
std::string fresh_board(uint64_t seed) {
    GameHarness h(seed);
    h.start();
    return h.board_text();
}

TEST(ScenarioSaveLoad, ANewSceneRestoresTheBoardAndAScoreBeyond32Bits) {
    const Saved saved = play_and_save(wide_board());
    bool stored = false;
    for (const StoreEntry& e : saved.keys)
        if (e.key == "score") stored = std::get<int64_t>(e.value) == kBigScore;
    EXPECT_TRUE(stored) << "the score is stored whole";

    GameHarness h(77);
    copy_keys(saved.keys, h.store());
    h.start();
    EXPECT_EQ(h.board_text(), saved.board);
    EXPECT_EQ(h.tile(0, 0).number_value, std::ldexp(1.0, 127));
    EXPECT_EQ(h.game().score, kBigScore);
    EXPECT_EQ(score_text(h), "3,000,000,000");
}

TEST(ScenarioSaveLoad, ASavedGameFlagOfZeroLoadsNothing) {
    Saved saved = play_and_save(wide_board());
    for (StoreEntry& e : saved.keys)
        if (e.key == "saved_game") e.value = int64_t(0);
    const std::string fresh = fresh_board(77);

    GameHarness h(77);
    copy_keys(saved.keys, h.store());
    h.start();
    EXPECT_EQ(h.board_text(), fresh);
    EXPECT_EQ(h.game().score, 0);
    EXPECT_EQ(score_text(h), "0");
}

TEST(ScenarioSaveLoad, AMissingCellKeyKeepsTheGeneratedNumber) {
    const Saved saved = play_and_save(wide_board());
    double generated;
    {
        GameHarness fresh(77);
        fresh.start();
        generated = fresh.tile(3, 5).number_value;
    }
    ASSERT_NE(generated, wide_board().at(3, 5));

    GameHarness h(77);
    copy_keys(saved.keys, h.store(), Grid::cell_key(3, 5));
    h.start();
    const Board want = wide_board();
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            EXPECT_EQ(h.tile(c, r).number_value, c == 3 && r == 5 ? generated : want.at(c, r))
                << c << "," << r;
    EXPECT_EQ(h.game().score, kBigScore);
}

TEST(ScenarioSaveLoad, SaveWritesScoreCellsAndFlagAsOneBatch) {
    GameHarness h(5);
    h.start();
    const int singles_before = h.store().single_writes();
    const size_t batches_before = h.store().batches().size();
    GameManager::instance->add_score(kBigScore);
    Grid::instance->Save();

    EXPECT_EQ(h.store().single_writes(), singles_before) << "nothing written outside the batch";
    const auto batches = h.store().batches();
    ASSERT_EQ(batches.size(), batches_before + 1);
    const auto& entries = batches.back();
    ASSERT_EQ(entries.size(), size_t(2 + kColumns * kRows));
    EXPECT_EQ(entries.front().key, "score");
    EXPECT_EQ(std::get<int64_t>(entries.front().value), kBigScore);
    EXPECT_EQ(entries.back().key, "saved_game");
    EXPECT_EQ(std::get<int64_t>(entries.back().value), 1);
    // The cells column by column, each with its number.
    size_t i = 1;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r, ++i) {
            EXPECT_EQ(entries[i].key, Grid::cell_key(c, r));
            EXPECT_EQ(std::get<double>(entries[i].value),
                      float(Grid::instance->tile_at(c, r)->number_value));
        }
}

// What a stored cell may hold: anything but a finite number of at least 2 keeps the
// number generated for the cell, with one log line naming the key; the rest loads as
// it stands, whether or not it is a power of two. (Text, blobs and empty values exist
// only in a file; the file store's tests read them as missing numbers.)
TEST(ScenarioSaveLoad, EveryKindOfStoredCellValueHasOneOutcome) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double stored;
        bool loaded;
        const char* log;  // a fragment of the one line, when there is one
    } cases[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN(), false, "\"grid_3_5\" holds NaN"},
        {"infinity", inf, false, "\"grid_3_5\" holds infinity"},
        {"minus infinity", -inf, false, "\"grid_3_5\" holds infinity"},
        {"zero", 0, false, "grid_3_5 holds 0, not a tile number"},
        {"negative", -8, false, "grid_3_5 holds -8, not a tile number"},
        {"tiny", 1e-50, false, "grid_3_5 holds 1e-50, not a tile number"},
        {"smallest double", 5e-324, false, "grid_3_5 holds 5e-324, not a tile number"},
        {"one", 1, false, "grid_3_5 holds 1, not a tile number"},
        {"just below two", 1.9999999999999998, false, "grid_3_5 holds 1.9999999999999998"},
        {"two", 2, true, nullptr},
        {"not a power of two", 3, true, nullptr},
        {"2^128", std::ldexp(1.0, 128), true, nullptr},
        {"huge", 1e300, true, nullptr},
        {"largest double", std::numeric_limits<double>::max(), true, nullptr},
    };
    const Saved saved = play_and_save(wide_board());
    double generated;
    {
        GameHarness fresh(77);
        fresh.start();
        generated = fresh.tile(3, 5).number_value;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h(77);
        copy_keys(saved.keys, h.store().inner);
        h.store().inner.set_float(Grid::cell_key(3, 5), c.stored);
        if (c.log) h.expect_log(c.log);
        const size_t seen = h.engine().log().lines().size();
        h.start();
        EXPECT_EQ(h.tile(3, 5).number_value, c.loaded ? c.stored : generated);
        EXPECT_EQ(h.tile(2, 5).number_value, wide_board().at(2, 5)) << "the other cells load";
        EXPECT_EQ(h.game().score, kBigScore);
        int lines = 0;
        const std::vector<std::string> log = h.engine().log().lines();
        for (size_t i = seen; i < log.size(); ++i)
            lines += log[i].find("grid_3_5") != std::string::npos;
        EXPECT_EQ(lines, c.log ? 1 : 0) << "one line names the key";
        // The next save writes what the board shows, so the bad value is gone for good.
        h.grid().Save();
        for (const StoreEntry& e : h.store().entries()) {
            if (e.key != Grid::cell_key(3, 5)) continue;
            EXPECT_EQ(std::get<double>(e.value), h.tile(3, 5).number_value);
        }
    }
}

// Two 2^127 tiles merge into 2^128, which no single-precision float holds: the tile,
// the cell's key, "max_value" and "highest_number" keep it exactly across a relaunch.
std::string tile_text(GameHarness& h, int c, int r) {
    const Object* t = h.tile(c, r).text;
    return t && t->text ? t->text->value : std::string("<no text>");
}

TEST(ScenarioSaveLoad, TheMergeOfTwoTopNumbersSurvivesARelaunch) {
    const double top = std::ldexp(1.0, 127), merged = std::ldexp(1.0, 128);
    Board b = distinct_board();
    b.at(0, 0) = b.at(1, 0) = top;
    b.at(4, 7) = b.at(5, 7) = 8;  // a move left after the merge, so the game goes on
    std::vector<StoreEntry> keys;
    {
        GameHarness h(9);
        ASSERT_TRUE(h.set_board(b));
        h.tap(0, 0);
        ASSERT_TRUE(h.settle());
        ASSERT_EQ(h.tile(0, 0).number_value, merged);
        EXPECT_EQ(tile_text(h, 0, 0), "340282WTF");
        keys = h.store().entries();
    }
    auto stored = [&](const std::string& key) {
        for (const StoreEntry& e : keys)
            if (e.key == key) return std::get<double>(e.value);
        return -1.0;
    };
    for (const char* key : {"grid_0_0", "max_value", "highest_number"})
        EXPECT_EQ(stored(key), merged) << key;

    GameHarness again(10);
    copy_keys(keys, again.store().inner);
    again.start();
    EXPECT_EQ(again.tile(0, 0).number_value, merged);
    EXPECT_EQ(tile_text(again, 0, 0), "340282WTF");
    EXPECT_EQ(again.game().max_value, merged);
    EXPECT_EQ(again.store().inner.get_float("highest_number", -1), merged);
}

// The largest power of two a double holds merges into itself rather than into
// infinity, and it too survives a relaunch.
TEST(ScenarioSaveLoad, TheLargestNumberStaysFiniteWhenItMerges) {
    const double top = std::ldexp(1.0, 1023);
    const struct {
        const char* name;
        double number;
        int group;  // tiles in the top row's group
    } cases[] = {
        {"two of 2^1023", top, 2},
        {"four of 2^1022 (two doublings)", std::ldexp(1.0, 1022), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board b = distinct_board();
        for (int i = 0; i < c.group; ++i) b.at(i, 0) = c.number;
        b.at(4, 7) = b.at(5, 7) = 8;  // a move left after the merge
        std::vector<StoreEntry> keys;
        {
            GameHarness h(9);
            ASSERT_TRUE(h.set_board(b));
            h.tap(0, 0);
            ASSERT_TRUE(h.settle());
            EXPECT_EQ(h.tile(0, 0).number_value, top);
            EXPECT_EQ(h.game().max_value, top);
            keys = h.store().entries();
        }
        GameHarness again(10);
        copy_keys(keys, again.store().inner);
        again.start();
        EXPECT_EQ(again.tile(0, 0).number_value, top);
        EXPECT_EQ(again.store().inner.get_float("highest_number", -1), top);
    }
}

// A score or session count at the largest integer stays there instead of wrapping
// round to a negative number that would then be saved.
TEST(ScenarioSaveLoad, StoredCountsSaturateAtTheirLargestValue) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    Board b = distinct_board();
    b.at(0, 0) = b.at(1, 0) = 4;  // a pair worth 4 points
    b.at(4, 7) = b.at(5, 7) = 8;
    GameHarness h(3);
    h.store().inner.set_int("Session", kMax);
    ASSERT_TRUE(h.set_board(b));
    EXPECT_EQ(h.store().inner.get_int("Session", 0), kMax);
    h.game().add_score(kMax - 1);
    h.tap(0, 0);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.game().score, kMax);
    EXPECT_EQ(score_text(h), "9,223,372,036,854,775,807");
    EXPECT_EQ(h.store().inner.get_int("score", 0), kMax);
    // And at the other end, a stored score far below zero does not wrap round either.
    h.game().add_score(std::numeric_limits<int64_t>::min());
    h.game().add_score(std::numeric_limits<int64_t>::min());
    EXPECT_EQ(h.game().score, std::numeric_limits<int64_t>::min());
}

}  // namespace
}  // namespace tq::test::scenario

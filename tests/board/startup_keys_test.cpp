// The start-up sequence as the settings store sees it: which keys are read
// and written, in which order, and what a saved game restores.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/notation.h"
#include "board/tile_colour.h"
#include "engine/store.h"
#include "platform/headless/recorded_audio.h"
#include "scene/game_scene.h"
#include "services/build_config.h"
#include "support/game_harness.h"
#include "support/recording_store.h"

namespace tq::test {
namespace {

using Op = StoreOp;

class StartupKeys : public ::testing::Test {
  protected:
    void SetUp() override { log().set_echo(false); }
};

int count_events(GameHarness& h, const std::string& prefix) {
    int n = 0;
    for (const auto& e : h.services().analytics.events) n += e.rfind(prefix, 0) == 0;
    return n;
}

constexpr size_t npos = RecordingStore::npos;

TEST_F(StartupKeys, ReadsTheStartupKeysInOrderWithTheirTypesAndDefaults) {
    GameHarness l(1);
    l.store().inner.set_int("bg", 3);
    l.start();
    const RecordingStore& s = l.store();

    struct Read {
        const char* key;
        Op op;
        StoreValue fallback;
    };
    const Read order[] = {
        {"bg", Op::GetInt, int64_t(0)},       {"saved_game", Op::GetInt, int64_t(0)},
        {"new_game", Op::GetInt, int64_t(0)}, {"sound", Op::GetInt, int64_t(1)},
        {"high_score", Op::GetFloat, 0.0f},   {"max_value", Op::GetFloat, 0.0f},
        {"Session", Op::GetInt, int64_t(0)},
    };
    // Other components may read some of these keys earlier; the controller's
    // reads must come in this order from its first one on.
    size_t at = 0;
    for (const Read& r : order) {
        const size_t i = s.find(r.op, r.key, at);
        ASSERT_NE(i, npos) << r.key << " is not read (with the right type) after the previous key";
        EXPECT_EQ(s.calls[i].value, r.fallback) << "default of " << r.key;
        at = i + 1;
    }
    const size_t session_write = s.find(Op::SetInt, "Session", at);
    ASSERT_NE(session_write, npos);

    // The board build reads "tutorial" after all that and before its first save.
    const size_t tutorial = s.find(Op::GetInt, "tutorial", session_write);
    ASSERT_NE(tutorial, npos);
    EXPECT_EQ(s.calls[tutorial].value, StoreValue(int64_t(1)));
    EXPECT_LT(tutorial, s.first_batch());
    // A fresh start writes neither of the new-game keys.
    EXPECT_EQ(s.find(Op::SetInt, "new_game"), npos);
    const size_t first_max_write = s.find(Op::SetFloat, "max_value");
    EXPECT_TRUE(first_max_write == npos || first_max_write > tutorial)
        << "on a fresh start only the board's numbers write max_value";

    // The theme is reported before any number.
    EXPECT_EQ(l.services().analytics.initialized, 1);
    ASSERT_FALSE(l.services().analytics.events.empty());
    EXPECT_EQ(l.services().analytics.events.front(), "CurrentTheme:3");
}

TEST_F(StartupKeys, EveryStartCountsOneSession) {
    GameHarness l(1);
    l.start();
    const RecordingStore& s = l.store();
    const size_t read = s.find(Op::GetInt, "Session");
    ASSERT_NE(read, npos);
    ASSERT_LT(read + 1, s.calls.size());
    EXPECT_EQ(s.calls[read + 1].op, Op::SetInt) << "Session is written back right after it is read";
    EXPECT_EQ(s.calls[read + 1].key, "Session");
    EXPECT_EQ(l.store().inner.get_int("Session", -1), 1);

    l.reload();  // a new game reloads the scene
    EXPECT_EQ(l.store().inner.get_int("Session", -1), 2);

    l.store().inner.set_int("Session", 41);
    l.reload();
    EXPECT_EQ(l.store().inner.get_int("Session", -1), 42);
}

TEST_F(StartupKeys, NewGameClearsTheLargestNumberBeforeTheBoardIsBuilt) {
    GameHarness l(2);
    l.store().inner.set_int("new_game", 1);
    l.store().inner.set_float("max_value", 4096.0f);
    l.start();
    const RecordingStore& s = l.store();

    const size_t read_new = s.find(Op::GetInt, "new_game");
    const size_t clear_max = s.find(Op::SetFloat, "max_value");
    const size_t clear_new = s.find(Op::SetInt, "new_game");
    ASSERT_NE(clear_max, npos);
    ASSERT_NE(clear_new, npos);
    EXPECT_EQ(std::get<double>(s.calls[clear_max].value), 0.0f);
    EXPECT_EQ(std::get<int64_t>(s.calls[clear_new].value), 0);
    EXPECT_LT(read_new, clear_max);
    EXPECT_LT(clear_max, clear_new);
    // Before the first number goes on the board, and before anything is saved.
    const size_t first_number = s.find(Op::GetFloat, "highest_number");
    ASSERT_NE(first_number, npos);
    EXPECT_LT(clear_new, first_number);
    EXPECT_LT(clear_new, s.first_batch());
    EXPECT_LT(clear_max, s.find(Op::GetFloat, "max_value")) << "the cleared value is the one read";

    // So the game's largest number is the fresh board's, not the old 4096.
    double board_max = 0;
    for (const auto& cell : Grid::instance->cells())
        board_max = std::max(board_max, l.tile(cell.column, cell.row).number_value);
    EXPECT_EQ(GameManager::instance->max_value, board_max);
    EXPECT_EQ(l.store().inner.get_float("max_value", -1), float(board_max));
    EXPECT_EQ(l.store().inner.get_int("new_game", -1), 0);
}

TEST_F(StartupKeys, WithoutNewGameTheStoredLargestNumberIsKept) {
    GameHarness l(2);
    l.store().inner.set_float("max_value", 4096.0f);
    l.start();
    EXPECT_EQ(GameManager::instance->max_value, 4096.0);
    EXPECT_TRUE(l.store().float_writes("max_value").empty()) << "no fresh number is above 4096";
    EXPECT_EQ(l.store().inner.get_float("max_value", -1), 4096.0f);
}

TEST_F(StartupKeys, FirstSaveWritesScoreEveryCellAndTheFlagAsOneBatch) {
    GameHarness l(4);
    l.start();
    const RecordingStore& s = l.store();
    const size_t b = s.first_batch();
    ASSERT_NE(b, npos);
    const auto& e = s.calls[b].batch;
    ASSERT_EQ(e.size(), 50u);

    EXPECT_EQ(e.front().key, "score");
    EXPECT_EQ(e.front().value, StoreValue(int64_t(0)));
    const auto& cells = Grid::instance->cells();
    for (size_t i = 0; i < cells.size(); ++i) {
        const StoreEntry& entry = e[i + 1];
        const int c = cells[i].column, r = cells[i].row;
        EXPECT_EQ(entry.key, "grid_" + std::to_string(c) + "_" + std::to_string(r))
            << "entry " << i + 1;
        ASSERT_TRUE(std::holds_alternative<double>(entry.value)) << entry.key;
        EXPECT_EQ(std::get<double>(entry.value), float(l.tile(c, r).number_value)) << entry.key;
    }
    EXPECT_EQ(e[1].key, "grid_0_0");
    EXPECT_EQ(e[8].key, "grid_0_7");
    EXPECT_EQ(e[9].key, "grid_1_0");
    EXPECT_EQ(e[48].key, "grid_5_7");
    EXPECT_EQ(e.back().key, "saved_game");
    EXPECT_EQ(e.back().value, StoreValue(int64_t(1)));

    // No cell is ever written on its own, outside a batch.
    for (const StoreCall& call : s.calls)
        EXPECT_FALSE((call.op == Op::SetFloat || call.op == Op::SetInt) &&
                     call.key.rfind("grid_", 0) == 0)
            << call.key;
    // One number event per cell on a fresh build.
    EXPECT_EQ(count_events(l, "TileNumber:"), 48);
}

// The largest-number records follow the numbers in the order the build sets
// them (column by column): "max_value" from 0, "highest_number" from 2.
TEST_F(StartupKeys, RecordsRiseOnlyForBiggerNumbersAndATwoNeverCountsAsHighest) {
    // A seed whose first cell is a 2, so the very first number is the case in question.
    std::unique_ptr<GameHarness> l;
    for (uint64_t seed = 1; seed <= 64; ++seed) {
        l.reset();  // one scene at a time: the controller is a singleton
        l = std::make_unique<GameHarness>(seed);
        l->services().games.sign_in_now();  // so every record rise is reported
        l->store().inner.set_int("tutorial", 0);
        l->start();
        if (l->tile(0, 0).number_value == 2) break;
    }
    ASSERT_EQ(l->tile(0, 0).number_value, 2) << "no seed puts a 2 in the first cell";

    std::vector<double> want_max, want_highest;
    double max_so_far = 0, highest_so_far = 2;
    for (const auto& cell : Grid::instance->cells()) {
        const double v = l->tile(cell.column, cell.row).number_value;
        if (v > max_so_far) want_max.push_back(max_so_far = v);
        if (v > highest_so_far) want_highest.push_back(highest_so_far = v);
    }
    ASSERT_FALSE(want_highest.empty());
    EXPECT_EQ(l->store().float_writes("max_value"), want_max);
    EXPECT_EQ(want_max.front(), 2.0f);
    EXPECT_EQ(l->store().float_writes("highest_number"), want_highest);
    EXPECT_GT(want_highest.front(), 2.0f);

    // The test reads with default 2; the read for the leaderboard with default 0.
    const size_t test_read = l->store().find(Op::GetFloat, "highest_number");
    ASSERT_NE(test_read, npos);
    EXPECT_EQ(l->store().calls[test_read].value, StoreValue(2.0f));
    const size_t first_write = l->store().find(Op::SetFloat, "highest_number");
    const size_t resubmit_read = l->store().find(Op::GetFloat, "highest_number", first_write);
    ASSERT_NE(resubmit_read, npos);
    EXPECT_EQ(l->store().calls[resubmit_read].value, StoreValue(0.0f));

    // Each new highest number is submitted to its leaderboard.
    std::vector<ScriptedGameServices::Report> want_boards;
    for (float v : want_highest)
        want_boards.push_back({build_config::kHighestNumberLeaderboard, int64_t(v)});
    EXPECT_EQ(l->services().games.take_reports(), want_boards);
}

TEST_F(StartupKeys, SavedGameIsLoadedOverTheGeneratedBoard) {
    constexpr uint64_t kSeed = 9;
    // What the generator puts in cell (2, 3) with this seed.
    double generated_2_3 = 0;
    {
        GameHarness fresh(kSeed);
        fresh.start();
        generated_2_3 = fresh.tile(2, 3).number_value;
    }

    GameHarness l(kSeed);
    auto saved = [](int c, int r) { return std::ldexp(1.0, 1 + (c * 8 + r) % 24); };
    l.store().inner.set_int("saved_game", 1);
    l.store().inner.set_int("score", 1234567);
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 8; ++r)
            if (!(c == 2 && r == 3))
                l.store().inner.set_float(Grid::cell_key(c, r), float(saved(c, r)));
    // The largest number a float holds, beyond anything the generator makes.
    l.store().inner.set_float(Grid::cell_key(5, 7), std::ldexp(1.0f, 127));
    l.start();

    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 8; ++r) {
            Tile& t = l.tile(c, r);
            const double want = (c == 2 && r == 3)   ? generated_2_3
                                : (c == 5 && r == 7) ? std::ldexp(1.0, 127)
                                                     : saved(c, r);
            SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
            EXPECT_EQ(t.number_value, want);
            EXPECT_EQ(t.text->text->value, ChangeNumber(want));
            EXPECT_EQ(t.spriteRenderer->sprite->color, tile_colour(want));
        }
    EXPECT_EQ(GameManager::instance->score, 1234567);
    EXPECT_EQ(GameManager::instance->score_text->text->value, "1,234,567");

    // Restored numbers count as reached.
    EXPECT_EQ(GameManager::instance->max_value, std::ldexp(1.0, 127));
    EXPECT_EQ(l.store().inner.get_float("max_value", 0), std::ldexp(1.0f, 127));
    EXPECT_EQ(l.store().inner.get_float("highest_number", 0), std::ldexp(1.0f, 127));
    // The generated board reported its numbers, then the loaded one did again.
    EXPECT_EQ(count_events(l, "TileNumber:"), 96);
    EXPECT_EQ(l.services().analytics.events.back(),
              "TileNumber:" + ChangeNumber(std::ldexp(1.0, 127)));
    // And the closing save stores what was loaded.
    EXPECT_EQ(l.store().inner.get_float(Grid::cell_key(5, 7), 0), std::ldexp(1.0f, 127));
    EXPECT_EQ(l.store().inner.get_int("score", 0), 1234567);
}

}  // namespace
}  // namespace tq::test

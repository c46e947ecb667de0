// The saved game across a relaunch: a new scene on the stored keys comes back
// with the same board and score, or leaves the fresh board when it should.
#include <gtest/gtest.h>

#include <cmath>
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
    h.set_board(b.text());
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

}  // namespace
}  // namespace tq::test::scenario

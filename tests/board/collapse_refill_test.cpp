// After a merge: the tiles above fall, the vanished ones re-enter from above
// with numbers copied from the board, and the settled board is saved once.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "board/move_scan.h"
#include "support/boards.h"
#include "support/observers.h"

namespace tq::test::scenario {
namespace {

constexpr float kEntrySpacing = 4.4f;

// Every tile of the board by its column and row before the tap.
struct Layout {
    Tile* at[kColumns][kRows];
};

Layout layout(GameHarness& h) {
    Layout l{};
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) l.at[c][r] = &h.tile(c, r);
    return l;
}

std::set<double> numbers_on(const Board& b) {
    std::set<double> s;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) s.insert(b.at(c, r));
    return s;
}

// What the board looks like in the frame of the collapse, before any tile has moved.
struct CollapseFrame {
    int frame = -1;
    int counted_landings = 0;
    std::map<const Tile*, Vec3> position;
    std::map<const Tile*, double> number;
};

CollapseFrame run_to_collapse(GameHarness& h, const Tile* vanished) {
    CollapseFrame f;
    f.frame = frames_until_after_routines(h, [&] {
        if (!vanished->shown()) return false;
        f.counted_landings = h.grid().total_count_tile;
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r) {
                const Tile* t = &h.tile(c, r);
                f.position[t] = t->object().world_position();
                f.number[t] = t->number_value;
            }
        return true;
    });
    return f;
}

void expect_settled_rows(GameHarness& h) {
    for (int c = 0; c < kColumns; ++c)
        for (int i = 0; i < kRows; ++i) {
            const Tile& t = h.tile(c, i);
            EXPECT_EQ(t.row, i) << "column " << c;
            EXPECT_TRUE(t.shown());
            EXPECT_NEAR(t.object().world_position().y, row_y(h, i), 1e-5) << c << "," << i;
        }
}

TEST(ScenarioCollapse, VerticalPairDropsTheColumnAndRefillsItsTopFromAbove) {
    Board b = diagonal_board();
    b.at(2, 3) = 8;
    b.at(2, 4) = 8;
    GameHarness h(7);
    ASSERT_TRUE(h.set_board(b.text()));
    const Layout before = layout(h);
    const float top_y = h.tile(2, 0).object().world_position().y;
    std::map<const Tile*, Vec3> rest;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            rest[before.at[c][r]] = before.at[c][r]->object().world_position();
    Tile* vanished = before.at[2][3];

    h.tap(2, 4);
    ASSERT_FALSE(vanished->shown());
    const std::set<double> present = numbers_on(h.board());
    const CollapseFrame f = run_to_collapse(h, vanished);
    ASSERT_GT(f.frame, 0) << "the collapse never ran";

    // Every tile of the board lands, moved or not.
    EXPECT_EQ(f.counted_landings, kColumns * kRows);
    EXPECT_EQ(h.grid().total_count_tile, kColumns * kRows);

    // The vanished tile re-enters as row 0, one spacing above the top row.
    EXPECT_EQ(&h.tile(2, 0), vanished);
    EXPECT_EQ(vanished->row, 0);
    EXPECT_FLOAT_EQ(f.position.at(vanished).y, top_y + kEntrySpacing);
    EXPECT_FLOAT_EQ(f.position.at(vanished).x, rest.at(vanished).x);
    EXPECT_TRUE(present.count(f.number.at(vanished))) << f.number.at(vanished);

    // The three tiles above it fall one row; they have not moved yet.
    for (int r = 0; r < 3; ++r) {
        Tile* t = before.at[2][r];
        EXPECT_EQ(&h.tile(2, r + 1), t) << "row " << r;
        EXPECT_EQ(t->row, r + 1);
        EXPECT_FLOAT_EQ(f.position.at(t).y, rest.at(t).y);
    }
    // The tapped tile and the tiles below keep their rows, as does every other column.
    for (int r = 4; r < kRows; ++r) EXPECT_EQ(&h.tile(2, r), before.at[2][r]);
    for (int c = 0; c < kColumns; ++c) {
        if (c == 2) continue;
        for (int r = 0; r < kRows; ++r) EXPECT_EQ(&h.tile(c, r), before.at[c][r]) << c << "," << r;
    }

    ASSERT_TRUE(h.settle());
    expect_settled_rows(h);
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(before.at[2][r]->object().world_position().y, row_y(h, r + 1), 1e-5);
    EXPECT_EQ(h.grid().total_count_tile, 0);
}

TEST(ScenarioCollapse, GroupOverThreeColumnsRefillsEachColumnOnItsOwn) {
    // Column 2 loses rows 2-4, column 3 row 4; the tapped tile (4,4) stays.
    Board b = diagonal_board();
    for (auto [c, r] : {std::pair{2, 2}, {2, 3}, {2, 4}, {3, 4}, {4, 4}}) b.at(c, r) = 8;
    ASSERT_EQ(group_size(b, 4, 4), 5);
    GameHarness h(8);
    ASSERT_TRUE(h.set_board(b.text()));
    const Layout o = layout(h);
    const float top_y = h.tile(0, 0).object().world_position().y;

    h.tap(4, 4);
    EXPECT_EQ(h.tile(4, 4).number_value, 32);
    const std::set<double> present = numbers_on(h.board());
    const CollapseFrame f = run_to_collapse(h, o.at[2][2]);
    ASSERT_GT(f.frame, 0);
    EXPECT_EQ(f.counted_landings, kColumns * kRows);

    struct Expect {
        int column;
        std::vector<Tile*> rows;  // the column's tiles, top first
        int entering;             // how many re-enter from above
    };
    const Expect expected[] = {
        {2,
         {o.at[2][4], o.at[2][3], o.at[2][2], o.at[2][0], o.at[2][1], o.at[2][5], o.at[2][6],
          o.at[2][7]},
         3},
        {3,
         {o.at[3][4], o.at[3][0], o.at[3][1], o.at[3][2], o.at[3][3], o.at[3][5], o.at[3][6],
          o.at[3][7]},
         1},
        {4,
         {o.at[4][0], o.at[4][1], o.at[4][2], o.at[4][3], o.at[4][4], o.at[4][5], o.at[4][6],
          o.at[4][7]},
         0},
    };
    for (const Expect& e : expected)
        for (int i = 0; i < kRows; ++i) {
            Tile* t = e.rows[size_t(i)];
            EXPECT_EQ(&h.tile(e.column, i), t) << e.column << "," << i;
            EXPECT_EQ(t->row, i);
            if (i < e.entering) {
                // The lowest vanished tile gets row 0 and starts highest.
                EXPECT_FLOAT_EQ(f.position.at(t).y, top_y + float(e.entering - i) * kEntrySpacing)
                    << e.column << "," << i;
                EXPECT_TRUE(present.count(f.number.at(t))) << "refill " << f.number.at(t);
            }
        }

    ASSERT_TRUE(h.settle());
    expect_settled_rows(h);
}

TEST(ScenarioCollapse, SettledBoardIsSavedOnceInOneBatch) {
    Board b = diagonal_board();
    b.at(2, 3) = 8;
    b.at(2, 4) = 8;
    GameHarness h(9);
    ASSERT_TRUE(h.set_board(b));
    // The board's saves; the merge's statistics go in a batch of their own.
    auto saves = [&h] {
        std::vector<std::vector<StoreEntry>> out;
        for (const auto& batch : h.store().batches())
            for (const StoreEntry& e : batch)
                if (e.key == "saved_game") {
                    out.push_back(batch);
                    break;
                }
        return out;
    };
    const size_t batches_before = saves().size();
    h.tap(2, 4);
    ASSERT_TRUE(h.settle());

    const auto batches = saves();
    ASSERT_EQ(batches.size(), batches_before + 1);
    // The batch holds the settled board and score, nothing from before the landing.
    std::map<std::string, StoreValue> saved;
    for (const StoreEntry& e : batches.back()) saved[e.key] = e.value;
    EXPECT_EQ(std::get<int64_t>(saved.at("score")), 4);
    EXPECT_EQ(std::get<int64_t>(saved.at("saved_game")), 1);
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            EXPECT_EQ(std::get<double>(saved.at(Grid::cell_key(c, r))),
                      float(Grid::instance->tile_at(c, r)->number_value))
                << c << "," << r;
    EXPECT_EQ(h.store().get_int("saved_game", 0), 1);

    // Nothing more is saved while the board stays as it is.
    h.frames(120);
    EXPECT_EQ(saves().size(), batches_before + 1);
}

TEST(ScenarioCollapse, AfterLandingThePreviewAndTheMoveScanSeeTheNewBoard) {
    Board b = diagonal_board();
    b.at(2, 3) = 8;
    b.at(2, 4) = 8;
    GameHarness h(10);
    ASSERT_TRUE(h.set_board(b.text()));
    ASSERT_EQ(preview_of(h, 2, 4), "16");
    h.tap(2, 4);
    ASSERT_TRUE(h.settle());

    const Board now = h.board();
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            EXPECT_EQ(preview_of(h, c, r), expected_preview(now, c, r)) << c << "," << r;
    EXPECT_FALSE(HintManager::instance->scanning);
    const bool has_move = !equal_pairs(now).empty();
    // Settling waits for the scan, and for the results when the game ended.
    EXPECT_EQ(h.game().state == GameManager::State::Playing, has_move);
}

// Rows 0-4 hold the game's largest number; rows 5-7 hold numbers found once each.
Board max_heavy_board() {
    Board b;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < 5; ++r) b.at(c, r) = 1099511627776.0;  // 2^40
    double v = 2;
    for (int r = 5; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c, v *= 2) b.at(c, r) = v;
    return b;
}

TEST(ScenarioRefill, DrawsFourIntegersAndAvoidsTheLargestNumberOnce) {
    GameHarness h(12);
    const Board b = max_heavy_board();
    ASSERT_TRUE(h.set_board(b.text()));
    const double max = h.game().max_value;
    ASSERT_EQ(max, 1099511627776.0);

    int first_hit_max = 0, both_max = 0, first_taken = 0;
    for (int i = 0; i < 400; ++i) {
        const Random before = h.engine().random();
        const RefillDraw d = predict_refill(before, b, max);
        EXPECT_EQ(h.grid().get_new_number_value(), d.value) << "draw " << i;
        // Exactly four integers were drawn: both generators are in step again.
        Random mine = before;
        for (int k = 0; k < 4; ++k) mine.next_u32();
        Random game = h.engine().random();
        EXPECT_EQ(mine.next_u32(), game.next_u32()) << "draw " << i;
        if (!d.first_was_max)
            ++first_taken;
        else if (d.value == max)
            ++both_max;
        else
            ++first_hit_max;
    }
    // The seed gives every branch many times.
    EXPECT_GT(first_taken, 20);
    EXPECT_GT(first_hit_max, 20);
    EXPECT_GT(both_max, 20);
}

TEST(ScenarioRefill, SeededMergesRefillFromTheSecondCellWhenTheFirstHoldsTheLargest) {
    Board b = max_heavy_board();
    b.at(4, 7) = 524288;
    b.at(5, 7) = 524288;
    int second_used = 0, first_used = 0;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        GameHarness h(seed);
        ASSERT_TRUE(h.set_board(b.text()));
        Tile* vanished = &h.tile(4, 7);
        h.tap(5, 7);
        ASSERT_FALSE(vanished->shown());
        // Nothing else draws from the generator until the refill.
        const RefillDraw d = predict_refill(h.engine().random(), h.board(), h.game().max_value);
        const CollapseFrame f = run_to_collapse(h, vanished);
        ASSERT_GT(f.frame, 0);
        EXPECT_EQ(f.number.at(vanished), d.value) << "seed " << seed;
        (d.first_was_max ? second_used : first_used) += 1;
    }
    EXPECT_GT(second_used, 0);
    EXPECT_GT(first_used, 0);
}

}  // namespace
}  // namespace tq::test::scenario

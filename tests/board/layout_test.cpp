// Board layout: the layout scale, the grid offsets, the board pitch, where
// each tile sits and how the cells are indexed.
#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "support/game_harness.h"

namespace tq::test {
namespace {

struct ScreenCase {
    float w, h;
    // Expected scale, rounded to four decimals. The 5e-5 tolerance in FitsTheScreen is half of the
    // last digit.
    float scale;
};
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.w << "x" << c.h;
}

class LayoutScale : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(LayoutScale, FitsTheScreen) {
    const ScreenCase& c = GetParam();
    GameHarness h(1, c.w, c.h);
    h.start();
    EXPECT_NEAR(h.game().scale, c.scale, 5e-5f);
    // Computed in single precision, as the placement math uses it.
    EXPECT_FLOAT_EQ(h.game().scale, std::min((c.w / c.h) / 0.5625f, 1.0f));
}

// The scale is the screen's width over height, divided by 0.5625 and capped at 1. For 720x1600
// that is 0.45 / 0.5625 = 0.8; for 1200x1920 it is 0.625 / 0.5625 = 1.11, cut to 1.
INSTANTIATE_TEST_SUITE_P(Screens, LayoutScale,
                         ::testing::Values(ScreenCase{1080, 1920, 1.0f},     // 9:16
                                           ScreenCase{1080, 2340, 0.8205f},  // taller: shrinks
                                           ScreenCase{1200, 1920, 1.0f},     // wider: capped
                                           ScreenCase{720, 1600, 0.8f}));

class BoardLayout : public ::testing::TestWithParam<ScreenCase> {
  protected:
    void SetUp() override {
        // Each test gets a freshly started game for its screen. The harness is held by pointer
        // because it is built here from the parameter, so h() may be used only once SetUp has run.
        h_ = std::make_unique<GameHarness>(3, GetParam().w, GetParam().h);
        h_->start();
    }
    GameHarness& h() { return *h_; }
    std::unique_ptr<GameHarness> h_;
};

TEST_P(BoardLayout, OffsetsComeFromTheMarker) {
    Object* marker = h().engine().scene()->find("first_item_pos");
    ASSERT_NE(marker, nullptr);
    const Vec3 p = marker->local_position;
    // The marker's position is in hundredths of the offset's unit, and x changes sign because the
    // offset is subtracted when columns are placed. A marker at (-550, 770) would give offsets 5.5
    // and 7.7, putting column 0 at -5.5 before scaling.
    EXPECT_FLOAT_EQ(h().grid().GRID_OFFSET_X, p.x / -100.0f);
    EXPECT_FLOAT_EQ(h().grid().GRID_OFFSET_Y, p.y / 100.0f);
    // Not the construction values: the marker really replaced them.
    EXPECT_NE(h().grid().GRID_OFFSET_X, 6.4f);
    EXPECT_NE(h().grid().GRID_OFFSET_Y, 10.0f);
}

TEST_P(BoardLayout, PitchIsTheUnscaledTileBackgroundPlusTheGaps) {
    const float s = h().game().scale;
    Tile& t = h().tile(0, 0);
    ASSERT_NE(t.tile_bg, nullptr);
    // The board has been scaled since the pitch was taken, so undo the scale.
    const Vec2 bounds = t.tile_bg->sprite_world_size();
    // The gap is added after the division because it belongs to the unscaled pitch. At scale
    // 0.8205 a background measured 1.641 wide is 2.0 unscaled, which makes a pitch of 2.2.
    EXPECT_NEAR(Tile::size_x, bounds.x / s + 0.2f, 1e-5f);
    EXPECT_NEAR(Tile::size_y, bounds.y / s + 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(h().grid().GRID_FAR_X, 0.2f);
    EXPECT_FLOAT_EQ(h().grid().GRID_FAR_Y, 0.3f);
}

TEST_P(BoardLayout, EveryTileSitsAtItsScaledCellCentre) {
    const Grid& g = h().grid();
    const float s = h().game().scale;
    for (int c = 0; c < g.COLUMNS; ++c)
        for (int r = 0; r < g.ROWS; ++r) {
            const Vec3 p = h().tile(c, r).object().world_position();
            // The scale multiplies the offset as well as the pitch. With pitch 2.2, offset 5.5 and
            // scale 0.8, column 2 lies at (4.4 - 5.5) * 0.8 = -0.88. Rows run the other way: y
            // falls as the row number grows.
            EXPECT_NEAR(p.x, (Tile::size_x * float(c) - g.GRID_OFFSET_X) * s, 1e-4f)
                << c << "," << r;
            EXPECT_NEAR(p.y, (g.GRID_OFFSET_Y - Tile::size_y * float(r)) * s, 1e-4f)
                << c << "," << r;
            EXPECT_NEAR(p.z, 25.0f * s, 1e-4f) << c << "," << r;
        }
}

TEST_P(BoardLayout, BoardContainerCarriesTheLayoutScale) {
    Object* board = h().grid().tiles_parent;
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->has_tag("scale"));
    const float s = h().game().scale;
    EXPECT_FLOAT_EQ(board->local_scale.x, s);
    EXPECT_FLOAT_EQ(board->local_scale.y, s);
    EXPECT_FLOAT_EQ(board->local_scale.z, s);
    // With the container at the origin, scaling it multiplies its tiles' positions and adds no
    // shift. The cell-centre formula in EveryTileSitsAtItsScaledCellCentre relies on this.
    EXPECT_EQ(board->world_position(), (Vec3{0, 0, 0}));
    // Every tile lives under it, so it shrinks with it.
    for (int c = 0; c < h().grid().COLUMNS; ++c)
        for (int r = 0; r < h().grid().ROWS; ++r)
            EXPECT_EQ(h().tile(c, r).object().parent(), board);
}

TEST_P(BoardLayout, CellsAreListedColumnByColumn) {
    const auto& cells = h().grid().cells();
    // The sizes are asserted first because the index arithmetic below has 8 rows written into it.
    ASSERT_EQ(h().grid().COLUMNS, 6);
    ASSERT_EQ(h().grid().ROWS, 8);
    ASSERT_EQ(cells.size(), 48u);
    for (size_t i = 0; i < cells.size(); ++i) {
        // Rows run fastest: index 17 is column 2, row 1.
        EXPECT_EQ(cells[i].column, int(i / 8)) << "cell " << i;
        EXPECT_EQ(cells[i].row, int(i % 8)) << "cell " << i;
    }
}

TEST_P(BoardLayout, EachTileKnowsItsCell) {
    const Grid& g = h().grid();
    ASSERT_EQ(g.gridTiles.size(), 6u);
    std::set<const Tile*> distinct;
    for (int c = 0; c < 6; ++c) {
        ASSERT_EQ(g.gridTiles[size_t(c)].size(), 8u);
        for (int r = 0; r < 8; ++r) {
            const Tile* t = g.gridTiles[size_t(c)][size_t(r)];
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->column, c);
            EXPECT_EQ(t->row, r);
            distinct.insert(t);
        }
    }
    // The set holds pointers, so 48 entries mean that no two cells share a tile.
    EXPECT_EQ(distinct.size(), 48u);
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardLayout,
                         ::testing::Values(ScreenCase{1080, 1920, 1.0f},
                                           ScreenCase{1080, 2340, 0.8205f}),
                         [](const auto& info) {
                             // Names follow the order of the values above. A third screen would
                             // also be called ScreenTall, and test names within a suite must be
                             // unique.
                             return info.index == 0 ? "Screen9x16" : "ScreenTall";
                         });

}  // namespace
}  // namespace tq::test

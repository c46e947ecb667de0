// Cells and world positions: every cell centre maps back to its cell, the
// edges between cells fall where the tap has always put them, and points off
// the board find no cell.
#include "board/board_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/game_harness.h"

namespace tq {
namespace {

BoardGeometry sample(float scale) {
    BoardGeometry g;
    g.offset_x = 5.5f;
    g.offset_y = 7.7f;
    g.pitch_x = 2.2f;
    g.pitch_y = 2.3f;
    g.scale = scale;
    g.columns = 6;
    g.rows = 8;
    return g;
}

TEST(BoardGeometry, EveryCellCentreFindsItsCell) {
    for (float scale : {1.0f, 0.8f, 0.5625f}) {
        const BoardGeometry g = sample(scale);
        for (int c = 0; c < g.columns; ++c)
            for (int r = 0; r < g.rows; ++r) {
                const auto cell = g.cell_at(g.cell_centre(c, r));
                ASSERT_TRUE(cell) << c << "," << r << " at " << scale;
                EXPECT_EQ(cell->column, c);
                EXPECT_EQ(cell->row, r);
            }
    }
}

TEST(BoardGeometry, CentresStepByThePitchFromTheOffsets) {
    const BoardGeometry g = sample(0.5f);
    EXPECT_FLOAT_EQ(g.column_x(0), -5.5f * 0.5f);
    EXPECT_FLOAT_EQ(g.row_y(0), 7.7f * 0.5f);
    EXPECT_FLOAT_EQ(g.column_x(3) - g.column_x(2), 2.2f * 0.5f);
    EXPECT_FLOAT_EQ(g.row_y(2) - g.row_y(3), 2.3f * 0.5f);
    EXPECT_EQ(g.cell_centre(1, 1, 25).z, 25);
}

TEST(BoardGeometry, UnscaledEdgesLieHalfAPitchFromTheCentres) {
    const BoardGeometry g = sample(1);
    const float e = 1e-3f;
    const float right_edge = g.column_x(2) + 1.1f;
    EXPECT_EQ(g.cell_at({right_edge - e, g.row_y(4), 0})->column, 2);
    EXPECT_EQ(g.cell_at({right_edge + e, g.row_y(4), 0})->column, 3);
    const float lower_edge = g.row_y(4) - 1.15f;
    EXPECT_EQ(g.cell_at({g.column_x(2), lower_edge + e, 0})->row, 4);
    EXPECT_EQ(g.cell_at({g.column_x(2), lower_edge - e, 0})->row, 5);
}

TEST(BoardGeometry, PointsOffTheBoardFindNoCell) {
    const BoardGeometry g = sample(0.8f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vec3 off[] = {
        {g.column_x(0) - 2.0f, g.row_y(0), 0},  // left of column 0
        {g.column_x(5) + 2.0f, g.row_y(0), 0},  // right of the last column
        {g.column_x(0), g.row_y(0) + 2.0f, 0},  // above row 0
        {g.column_x(0), g.row_y(7) - 2.0f, 0},  // below the last row
        {nan, g.row_y(0), 0},
        {g.column_x(0), nan, 0},
    };
    for (const Vec3& p : off) EXPECT_FALSE(g.cell_at(p)) << p.x << "," << p.y;
}

// The live scene: each tile rests where the geometry puts its cell.
TEST(BoardGeometry, TilesOfTheSceneRestOnTheirCells) {
    test::GameHarness h(1, 720, 1600);
    h.start();
    ASSERT_TRUE(h.settle());
    const BoardGeometry g = BoardGeometry::of(h.grid(), h.game().scale);
    for (int c = 0; c < g.columns; ++c)
        for (int r = 0; r < g.rows; ++r) {
            const Vec3 p = h.tile(c, r).object().world_position();
            EXPECT_NEAR(p.x, g.column_x(c), 1e-4f) << c << "," << r;
            EXPECT_NEAR(p.y, g.row_y(r), 1e-4f) << c << "," << r;
            const auto cell = g.cell_at(p);
            ASSERT_TRUE(cell);
            EXPECT_EQ(h.grid().tile_at(cell->column, cell->row), &h.tile(c, r));
        }
}

}  // namespace
}  // namespace tq

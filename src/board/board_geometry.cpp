/*
 * Copies the grid's offsets, tile pitch and size into a plain value, then inverts its
 * cell-to-world formulas to find the cell under a point.
 */
#include "board/board_geometry.h"

#include <cmath>

#include "board/tile.h"

namespace tq {

BoardGeometry BoardGeometry::of(const Grid& grid, float scale) {
    BoardGeometry g;
    g.offset_x = grid.GRID_OFFSET_X;
    g.offset_y = grid.GRID_OFFSET_Y;
    g.pitch_x = Tile::size_x;
    g.pitch_y = Tile::size_y;
    g.scale = scale;
    g.columns = grid.COLUMNS;
    g.rows = grid.ROWS;
    return g;
}

std::optional<Grid::Cell> BoardGeometry::cell_at(Vec3 world) const {
    const float column =
        std::floor((world.x + offset_x * scale + pitch_x * 0.5f) / (pitch_x * scale));
    // The negated test also turns away NaN, which would pass a plain out-of-range check and reach
    // the int cast.
    if (!(column >= 0.0f && column < float(columns))) return std::nullopt;
    const float row = std::floor((pitch_y * 0.5f + offset_y * scale - world.y) / (pitch_y * scale));
    if (!(row >= 0.0f && row < float(rows))) return std::nullopt;
    return Grid::Cell{int(row), int(column)};
}

}  // namespace tq

// Where the cells sit: the one place that turns a cell into a world position
// and a world point back into a cell. Offsets and pitch are unscaled board
// units; the layout scale multiplies both.
#pragma once

#include <optional>

#include "board/grid.h"
#include "engine/math.h"

namespace tq {

struct BoardGeometry {
    float offset_x = 0, offset_y = 0;  // Grid.GRID_OFFSET_X, GRID_OFFSET_Y
    float pitch_x = 1, pitch_y = 1;    // Tile.size_x, Tile.size_y
    float scale = 1;
    int columns = 0, rows = 0;

    // The board as it is laid out now, drawn at `scale` (1 while the tiles
    // are placed, the layout scale once the board is scaled).
    static BoardGeometry of(const Grid& grid, float scale);

    float column_x(int column) const { return float(column) * pitch_x * scale - offset_x * scale; }
    float row_y(int row) const { return offset_y * scale - float(row) * pitch_y * scale; }
    Vec3 cell_centre(int column, int row, float z = 0) const {
        return {column_x(column), row_y(row), z};
    }
    // The cell under a world point, or none off the board. The half pitch is
    // added unscaled, as the tap has always measured it.
    std::optional<Grid::Cell> cell_at(Vec3 world) const;
};

}  // namespace tq

// The board as a value: the number in every cell. The rules take one and
// give their answer; the tiles on screen are only drawn from it.
#pragma once

#include <cstddef>
#include <vector>

namespace tq::rules {

struct Cell {
    int column = 0;
    int row = 0;  // row 0 is the top
    bool operator==(const Cell&) const = default;
};

class Board {
  public:
    Board() = default;
    Board(int columns, int rows, double fill = 0) { reshape(columns, rows, fill); }

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int cells() const { return columns_ * rows_; }
    bool contains(Cell c) const {
        return c.column >= 0 && c.column < columns_ && c.row >= 0 && c.row < rows_;
    }

    double at(Cell c) const { return numbers_[index(c)]; }
    double& at(Cell c) { return numbers_[index(c)]; }
    double at(int column, int row) const { return at(Cell{column, row}); }
    double& at(int column, int row) { return at(Cell{column, row}); }

    // Reading order, row by row from the top left: the order in which the
    // preview, the move scan and the sort-shuffle take the cells.
    Cell reading_cell(int i) const { return {i % columns_, i / columns_}; }
    int reading_index(Cell c) const { return c.row * columns_ + c.column; }

    // A board of this size, every cell `fill`. The same size again keeps the
    // storage, so a board refreshed every tap allocates nothing.
    void reshape(int columns, int rows, double fill = 0) {
        columns_ = columns;
        rows_ = rows;
        numbers_.assign(size_t(columns) * size_t(rows), fill);
    }

    bool operator==(const Board&) const = default;

  private:
    size_t index(Cell c) const { return size_t(c.column) * size_t(rows_) + size_t(c.row); }

    int columns_ = 0;
    int rows_ = 0;
    std::vector<double> numbers_;  // column by column, top row first in each
};

}  // namespace tq::rules

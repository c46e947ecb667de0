#include "board/merge_preview.h"

#include "board/grid.h"
#include "board/notation.h"
#include "board/tile.h"

namespace tq {

void Previewer::awake() {
    claim_instance();
}

std::string Previewer::ChangeNumber(double amount) const {
    return tq::ChangeNumber(amount);
}

void Previewer::reset_group_ids() {
    for (auto& column : gridTiles)
        for (Tile* t : column) {
            t->group_id = -1;
            t->preview_visited = false;
        }
}

void Previewer::remove_playables() {
    for (Tile* t : PlayableTiles) t->preview_visited = false;
    PlayableTiles.clear();
}

int Previewer::recursive_distribution(int x, int y) {
    int sum = 0;
    const int columns = int(gridTiles.size());
    const int rows = int(gridTiles[0].size());
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx != 0 && dy != 0) continue;
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= columns || ny >= rows) continue;
            Tile* t = gridTiles[size_t(nx)][size_t(ny)];
            if (t->number_value != type_c || t->preview_visited) continue;
            t->preview_visited = true;
            t->group_id = group_id;
            PlayableTiles.push_back(t);
            sum += 1 + recursive_distribution(nx, ny);
        }
    return sum;
}

void Previewer::set_preview() {
    int n = int(PlayableTiles.size());
    auto write = [](Tile* t, const std::string& s) {
        if (t->preview_text && t->preview_text->text) t->preview_text->text->value = s;
    };
    if (n >= 2) {
        double v = PlayableTiles.front()->number_value;
        while (n >= 2) {
            v = v + v;
            n = n / 2;
        }
        const std::string shown = ChangeNumber(v);
        for (Tile* t : PlayableTiles) write(t, shown);
    } else if (n == 1) {
        write(PlayableTiles.front(), " ");
    }
}

void Previewer::check_preview() {
    if (!Grid::instance) return;
    gridTiles = Grid::instance->gridTiles;
    reset_group_ids();
    remove_playables();
    const int columns = Grid::instance->COLUMNS;
    const int cells = Grid::instance->ROWS * columns;
    group_id = 0;
    type_c = gridTiles[0][0]->number_value;
    recursive_distribution(0, 0);
    set_preview();
    double min = type_c;
    for (int a = 1; a < cells; ++a) {
        remove_playables();
        group_id += 1;
        Tile* t = gridTiles[size_t(a % columns)][size_t(a / columns)];
        type_c = t->number_value;
        if (type_c < min) min = type_c;
        if (t->group_id == -1) {
            recursive_distribution(a % columns, a / columns);
            set_preview();
        }
    }
    if (Grid::instance) Grid::instance->events.smallest_number.raise(min);
}

}  // namespace tq

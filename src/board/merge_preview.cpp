/*
 * Measures the groups on the current numbers, writes one text per group into shown_, and hands
 * that text to each member's tile in a single pass.
 */
#include "board/merge_preview.h"

#include "board/grid.h"
#include "board/notation.h"
#include "board/tile.h"

namespace tq {

void Previewer::awake() {
    claim_instance();
}

std::string Previewer::ChangeNumber(double amount) const {
    // The tq:: is needed: without it the name finds this member, which would call itself without
    // end.
    return tq::ChangeNumber(amount);
}

void Previewer::check_preview() {
    Grid* g = Grid::instance;
    if (!g) return;
    const rules::Board& board = g->numbers();
    rules::measure_groups(board, groups_);
    shown_.resize(size_t(board.cells()));
    // Reading order: a group's first cell comes before the rest of it.
    for (int i = 0; i < board.cells(); ++i) {
        const rules::Cell c = board.reading_cell(i);
        const int first = groups_.first[size_t(i)];
        const int n = groups_.size[size_t(i)];
        if (first == i)
            shown_[size_t(i)] = n >= rules::kSmallestGroup
                                    ? ChangeNumber(rules::merged_number(board.at(c), n))
                                    : " ";
        Tile* t = g->tile_at(c);
        // Members share the reading index of their first cell as id: with 6 columns, a group
        // starting at column 2, row 1 gets 8.
        t->group_id = first;
        if (t->preview_text && t->preview_text->text)
            t->preview_text->text->value = shown_[size_t(first)];
    }
    g->events.smallest_number.raise(rules::smallest_number(board));
}

}  // namespace tq

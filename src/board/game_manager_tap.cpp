// The controller's tap: find the tile, collect its group, shake or merge.
#include <exception>
#include <string>

#include "board/board_geometry.h"
#include "board/game_manager.h"
#include "board/grid.h"
#include "board/rules/groups.h"
#include "board/tile.h"

namespace tq {

void GameManager::HandleTouchUp(Vec2 touch, bool to_board) {
    // Nothing inside a tap may take the game down; a failure ends the tap.
    try {
        Grid* g = Grid::instance;
        if (g) g->events.released.raise();
        if (!to_board || leaving_) return;
        if (state != State::Playing || g->total_count_tile >= 1 || g->total_count_fake_tile >= 1)
            return;
        // Merged tiles still hold their cells until the collapse runs.
        if (g->collapse_pending()) return;
        selectedTile = TileCloseToPoint(touch);
        if (!selectedTile) return;
        if (mallet_active) {
            if (board_takes_powerups()) g->events.hammer_struck.raise(*selectedTile);
            return;
        }
        rules::find_group(g->numbers(), {selectedTile->column, selectedTile->row}, tap_group_);
        selectedTiles.clear();
        for (const rules::Cell c : tap_group_.cells) selectedTiles.push_back(g->tile_at(c));
        const int n = int(selectedTiles.size());
        if (!rules::can_merge(tap_group_)) {
            wrong_tap_shake(selectedTile);
            selectedTiles.clear();
            return;
        }
        // The tutorial's overlay gates the tap: its first step merges only the
        // prepared group through (3, 5); in its second any group ends it. With
        // the flag on but no overlay (a game continued mid-tutorial) a group
        // merges as usual.
        using Step = BoardEvents::TutorialStep;
        const Step step = g->isTutorial && g->tutorial_go && g->events.tutorial_step
                              ? g->events.tutorial_step()
                              : Step::None;
        if (step == Step::First && (selectedTile->column != 3 || selectedTile->row != 5)) return;
        if (step != Step::Second) merge(n);
        if (step != Step::None && g->isTutorial) g->events.tutorial_tapped.raise();
        selectedTiles.clear();
    } catch (const std::exception& e) {
        engine().log().line(std::string("tap ended by an exception: ") + e.what());
    } catch (...) {
        engine().log().line("tap ended by an exception: not a standard exception");
    }
}

void GameManager::merge(int n) {
    grid->note_move();
    for (Tile* t : selectedTiles) {
        grid->events.merged_away.raise(*t);
        t->object().set_active(false);
    }
    selectedTile->object().set_active(true);
    grid->events.merging.raise(selectedTiles, *selectedTile);
    add_score(rules::group_score(n, selectedTile->number_value));
    for (int k = rules::doublings(n); k > 0; --k) selectedTile->IncreaseTile();
    grid->events.merged.raise(n, selectedTile->number_value);
    grid->CollapseGrid();
}

void GameManager::wrong_tap_shake(Tile* tile) {
    grid->events.wrong_tap.raise();
    TweenEngine& tw = engine().tweens();
    Object& o = tile->object();
    tw.scale(o, 0.86f, 0.1f);
    Grid::instance->total_count_tile += 1;
    tw.punch_rotation(o, -30.0f, 0.2f, 10, 1).set_delay(0.05f);
    tw.punch_rotation(o, 45.0f, 0.2f, 10, 1).set_delay(0.2f).on_complete([this, &tw] {
        if (selectedTile) {
            tw.rotate(selectedTile->object(), 0.0f, 0.2f);
            tw.scale(selectedTile->object(), 1.0f, 0.2f);
        }
        Grid::instance->total_count_tile -= 1;
    });
}

Tile* GameManager::TileCloseToPoint(Vec2 point) {
    const Vec3 w = engine().camera().screen_to_world(point);
    // By the time of a tap the board is drawn scaled, so the lookup takes the layout scale, not 1.
    const auto cell = BoardGeometry::of(*grid, scale).cell_at(w);
    if (!cell) return nullptr;
    return grid->gridTiles[size_t(cell->column)][size_t(cell->row)];
}

}  // namespace tq

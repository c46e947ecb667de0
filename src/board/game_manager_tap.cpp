// The controller's tap: find the tile, collect its group, shake or merge.
#include <exception>
#include <string>

#include "board/board_geometry.h"
#include "board/game_manager.h"
#include "board/grid.h"
#include "board/rules/groups.h"
#include "board/tile.h"
#include "effects/explosion.h"
#include "effects/fake_tile.h"
#include "effects/sounds.h"
#include "flow/statistics.h"
#include "flow/tutorial.h"

namespace tq {

void GameManager::HandleTouchUp(Vec2 touch, bool to_board) {
    // Nothing inside a tap may take the game down; a failure ends the tap.
    try {
        if (Sounds::instance) Sounds::instance->play_tap_sound();
        if (!to_board || leaving_) return;
        Grid* g = Grid::instance;
        if (state != State::Playing || g->total_count_tile >= 1 || g->total_count_fake_tile >= 1)
            return;
        // Merged tiles still hold their cells until the collapse runs.
        if (g->collapse_pending()) return;
        selectedTile = TileCloseToPoint(touch);
        if (!selectedTile) return;
        if (mallet_active) {
            if (board_takes_powerups()) g->remove_tile(selectedTile);
            return;
        }
        rules::find_group(g->numbers(), {selectedTile->column, selectedTile->row}, tap_group_);
        selectedTiles.clear();
        for (const rules::Cell c : tap_group_.cells) selectedTiles.push_back(g->tile_at(c));
        const int n = int(selectedTiles.size());
        if (n < rules::kSmallestGroup) {
            wrong_tap_shake(selectedTile);
            selectedTiles.clear();
            return;
        }
        // The tutorial's overlay gates the tap: its first step merges only the
        // prepared group through (3, 5); in its second any group ends it. With
        // the flag on but no overlay (a game continued mid-tutorial) a group
        // merges as usual.
        Tutorial* tutorial = g->isTutorial && g->tutorial_go ? Tutorial::instance : nullptr;
        const bool second_step = tutorial && tutorial->button && tutorial->button->active_self();
        if (tutorial && !second_step && (selectedTile->column != 3 || selectedTile->row != 5))
            return;
        if (!second_step) merge(n);
        if (tutorial && g->isTutorial) {
            if (tutorial->button && tutorial->button->active_self())
                tutorial->finish_tutorial();
            else
                tutorial->set_back_tiles();
        }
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
        Explosion::CreateExplosion(t->face_colour(), t->object().world_position());
        t->object().set_active(false);
    }
    selectedTile->object().set_active(true);
    std::vector<FakeTile*> copies;
    copies.reserve(selectedTiles.size());
    for (Tile* t : selectedTiles)
        copies.push_back(FakeTile::CreateFakeTile(t->number_value, t->object().world_position()));
    const Vec3 target = selectedTile->object().world_position();
    for (FakeTile* f : copies) f->go_to_target(target);
    if (Sounds::instance) {
        Sounds::instance->play_whoop_sound();
        Sounds::instance->play_pop_sound(n / 2);
    }
    add_score(rules::group_score(n, selectedTile->number_value));
    for (int k = rules::doublings(n); k > 0; --k) selectedTile->IncreaseTile();
    if (Statistics::instance) Statistics::instance->record_merge(n, selectedTile->number_value);
    grid->CollapseGrid();
}

void GameManager::wrong_tap_shake(Tile* tile) {
    if (Sounds::instance) Sounds::instance->play_wrong_sound();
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
    const auto cell = BoardGeometry::of(*grid, scale).cell_at(w);
    if (!cell) return nullptr;
    return grid->gridTiles[size_t(cell->column)][size_t(cell->row)];
}

}  // namespace tq

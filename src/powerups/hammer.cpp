// The hammer: armed by its reward, every tile shows its close icon and
// wobbles; the next accepted tap on a tile smashes that one tile.
#include "board/game_manager.h"
#include "board/grid.h"
#include "board/tile.h"
#include "effects/explosion.h"

namespace tq {

namespace {
constexpr float kWobbleSeconds = 0.4f;
// Every tile turning, every frame, is the most a frame can change; painted
// at this rate the wobble still reads as one while costing a window little.
constexpr int kWobblePaintRate = 12;
}  // namespace

void Grid::open_close_icon_tiles() {
    GameManager* gm = GameManager::instance;
    if (gm && !gm->board_takes_powerups()) {
        hammer_granted = true;
        return;
    }
    TweenEngine& tw = engine().tweens();
    Random& rng = engine().random();
    for (int i = 0; i < ROWS; ++i)
        for (int j = 0; j < COLUMNS; ++j) {
            Tile* t = gridTiles[size_t(j)][size_t(i)];
            if (t->close_go) t->close_go->set_active(true);
            // Each tile waits its own while, so they wobble out of step.
            const float delay = rng.range(0.0f, 0.3f);
            Object& o = t->object();
            tw.scale(o, 0.9f, kWobbleSeconds);
            tw.rotate(o, -10.0f, kWobbleSeconds).set_delay(delay);
            tw.punch_rotation(o, 10.0f, kWobbleSeconds, 5, 1)
                .set_ease(Ease::Linear)
                .set_delay(delay)
                .set_loops(-1);
            tw.punch_rotation(o, -5.0f, kWobbleSeconds, 5, 1)
                .set_ease(Ease::Linear)
                .set_delay(delay + kWobbleSeconds)
                .set_loops(-1);
        }
    if (GameManager::instance) GameManager::instance->mallet_active = true;
    engine().set_motion_paint_rate(kWobblePaintRate);
    engine().mark_changed();
}

void Grid::disarm_hammer() {
    TweenEngine& tw = engine().tweens();
    for (int i = 0; i < ROWS; ++i)
        for (int j = 0; j < COLUMNS; ++j) {
            Tile* t = gridTiles[size_t(j)][size_t(i)];
            if (t->close_go) t->close_go->set_active(false);
            Object& o = t->object();
            tw.kill(&o);  // where they are, not at their ends
            tw.rotate(o, 0.0f, 0.1f);
            tw.scale(o, 1.0f, kWobbleSeconds);
        }
    if (GameManager::instance) GameManager::instance->mallet_active = false;
    engine().set_motion_paint_rate(0);
    engine().mark_changed();
}

void Grid::apply_granted_powerups() {
    if (shuffle_granted) {
        shuffle_granted = false;
        ShuffleGrid();
    }
    if (hammer_granted) {
        hammer_granted = false;
        open_close_icon_tiles();
    }
    if (clear_granted) {
        clear_granted = false;
        start_routine(remove_tiles_routine(clear_granted_number));
    }
    if (undo_granted && settled()) take_back_move();
}

void Grid::remove_tile(Tile* tile) {
    note_move();
    disarm_hammer();
    const Color c = tile->face_colour();
    Explosion::CreateExplosion(c, tile->object().world_position());
    tile->object().set_active(false);
    CollapseGrid();
    if (GameManager::instance) GameManager::instance->mallet_active = false;
}

}  // namespace tq

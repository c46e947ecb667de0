// Collapse and refill: remaining tiles drop, vanished ones fall in from above.
#include "board/game_manager.h"
#include "board/grid.h"
#include "board/move_scan.h"
#include "board/rules/collapse.h"
#include "board/tile.h"

namespace tq {

namespace {
constexpr double kCollapsePause = 0.05;
constexpr float kEntrySpacing = 4.4f;  // world units between tiles entering a column
}  // namespace

void Grid::CollapseGrid() {
    // A move scan started before this change must not judge the changed
    // board: it could pass cells the collapse then fills with a new pair and
    // end the game with a move on the board. The landing starts a fresh scan.
    if (HintManager::instance) HintManager::instance->cancel_hint();
    engine().routines().stop(collapse_routine);
    collapse_routine = start_routine(collapse());
}

void Grid::cancel_collapse() {
    engine().routines().stop(collapse_routine);
}

bool Grid::collapse_pending() const {
    return engine().routines().running(collapse_routine);
}

Routine Grid::collapse() {
    while (total_count_tile > 0 || total_count_fake_tile > 0) co_await next_frame();
    co_await wait_seconds(kCollapsePause);

    for (int c = 0; c < COLUMNS; ++c) {
        // Read until the column gets its new list at the end of this step.
        const std::vector<Tile*>& old = gridTiles[size_t(c)];
        collapse_shown_.clear();
        for (Tile* t : old) collapse_shown_.push_back(t->shown());
        rules::collapse_order(collapse_shown_, collapse_order_);
        int d = 0;  // refills: the tiles that went
        for (const bool shown : collapse_shown_) d += shown ? 0 : 1;
        const float y0 = old.front()->object().world_position().y;
        std::vector<Tile*> fresh;
        fresh.reserve(size_t(ROWS));
        for (const int from : collapse_order_) {
            Tile* t = old[size_t(from)];
            const int k = int(fresh.size());
            t->row = k;
            if (!t->shown()) {
                // Above the board, the one for the top row highest.
                const Vec3 p = t->object().world_position();
                t->object().set_world_position({p.x, y0 + float(d - k) * kEntrySpacing, p.z});
            }
            fresh.push_back(t);
        }
        updateOn = false;
        // Refills read the board as it stands: this column still holds its old list.
        for (Tile* t : fresh) {
            total_count_tile += 1;
            t->UpdateData();
        }
        gridTiles[size_t(c)] = std::move(fresh);
    }
}

double Grid::get_new_number_value() {
    Random& rng = engine().random();
    const int a = rng.range(0, COLUMNS);
    const int b = rng.range(0, ROWS);
    const int a2 = rng.range(0, COLUMNS);
    const int b2 = rng.range(0, ROWS);
    const double v = gridTiles[size_t(a)][size_t(b)]->number_value;
    if (v != GameManager::instance->max_value) return v;
    return gridTiles[size_t(a2)][size_t(b2)]->number_value;
}

void Grid::finished_animation() {
    GameManager* gm = GameManager::instance;
    if (gm->state == GameManager::State::GameOver) return;
    gm->state = GameManager::State::GameOver;
    events.game_over.raise();
    start_routine(game_over());
}

Routine Grid::game_over() {
    for (size_t i = 0; i < gridTiles[0].size(); ++i) {
        for (size_t j = 0; j < gridTiles.size(); ++j) {
            Object& o = gridTiles[j][i]->object();
            TweenEngine& tw = engine().tweens();
            tw.scale(o, 1.1f, 0.1f).on_complete([&o, &tw] {
                tw.scale(o, 1.0f, 0.1f).set_delay(0.1f);
            });
        }
        co_await wait_seconds(0.05);
    }
    co_await wait_seconds(1.0);
    events.no_move_left.raise();
}

}  // namespace tq

/*
 * Shows a coloured spark burst at a position, taking the longest-idle burst from the static pool
 * and instantiating one only when the pool is empty. Sparking a burst also starts the 0.6-second
 * timer that returns it to that pool.
 */
#include "effects/explosion.h"

#include "board/grid.h"

namespace tq {

std::vector<Explosion*> Explosion::tile_pools;
int Explosion::created_since_load = 0;

void Explosion::Initialize() {
    // The pool is static and holds bare pointers, so bursts of an earlier scene must be dropped
    // here.
    tile_pools = {};
    created_since_load = 0;
}

Explosion* Explosion::CreateExplosion(Color colour, Vec3 position) {
    Grid* g = Grid::instance;
    Explosion* burst;
    if (tile_pools.empty()) {
        Object& o = g->object().scene()->instantiate(g->explosion_template, g->explosion_parent);
        burst = o.get<Explosion>();
        ++created_since_load;
        burst->spark(colour);
        burst->object().set_world_position(position);
    } else {
        burst = tile_pools.front();
        burst->object().set_world_position(position);
        burst->object().set_active(true);
        burst->spark(colour);
        tile_pools.erase(tile_pools.begin());
    }
    return burst;
}

void Explosion::spark(Color colour) {
    // Without upgrade_go nothing is restarted, but the timer below still returns the burst.
    if (upgrade_go) {
        upgrade_go->set_active(false);
        upgrade_go->set_active(true);  // restarts the burst
        if (upgrade_go->particles) upgrade_go->particles->start_color = colour;
    }
    // The burst stays where it is; it only becomes reusable after its timer.
    engine().tweens().move_by(object(), {0, 0, 0}, 0.6f).on_complete([this] {
        tile_pools.push_back(this);
    });
}

}  // namespace tq

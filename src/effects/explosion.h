// A spark burst where a tile vanishes, from a first-in, first-out pool.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/object.h"

namespace tq {

class Explosion : public Component {
  public:
    static void Initialize();
    static Explosion* CreateExplosion(Color colour, Vec3 position);
    void spark(Color colour);

    static std::vector<Explosion*> tile_pools;  // idle bursts, oldest first
    static int created_since_load;
    Object* upgrade_go = nullptr;  // carries the particle burst
};

}  // namespace tq

// The game scene, built in code: what an editor's scene file would hold.
#pragma once

#include "engine/engine.h"
#include "flow/scene_name.h"
#include "services/services.h"

namespace tq {

// Registers the game's scenes with the engine. The services must outlive the engine.
void register_game_scenes(Engine& engine, const Services& services);

}  // namespace tq

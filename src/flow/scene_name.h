// The name the game scene is registered and reloaded under: a new game loads
// it anew, so the flow needs it as much as the scene builder does.
#pragma once

namespace tq {

inline constexpr const char* kGameScene = "game";

}  // namespace tq

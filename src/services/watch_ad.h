// The watch-ad buttons: each marks which power-up the next earned reward
// grants and asks for a rewarded video. The mark is stored, since the reward
// arrives later, from the SDK.
#pragma once

#include "powerups/powerup_table.h"

namespace tq {

class Engine;
class SettingsStore;

// Sends the power-up's analytics id, leaves its reward flag the only one set
// and shows a rewarded video.
void watch_ad(Engine& engine, const Powerup& p);
// Every power-up's reward flag cleared.
void reset_rewards(SettingsStore& store);

}  // namespace tq

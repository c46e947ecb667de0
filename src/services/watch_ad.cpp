/*
 * Stores the player's choice of power-up as a flag, then asks for the rewarded video.
 */
#include "services/watch_ad.h"

#include "engine/engine.h"
#include "services/ad_mob_manager.h"
#include "services/analytics_events.h"

namespace tq {

void reset_rewards(SettingsStore& store) {
    for (const Powerup& p : powerups()) store.set_int(p.reward_flag, 0);
}

void watch_ad(Engine& engine, const Powerup& p) {
    events::send(p.analytics_id);
    reset_rewards(engine.store());
    // Written before the video is requested, and kept even when no AdMobManager exists.
    engine.store().set_int(p.reward_flag, 1);
    if (AdMobManager::instance) AdMobManager::instance->ShowRewardedAd();
}

}  // namespace tq

// The board's watch-ad buttons: each marks which power-up the next earned
// reward grants and asks for a rewarded video. The mark is stored, since the
// reward arrives later, from the SDK.
#include <string_view>

#include "board/grid.h"
#include "services/ad_mob_manager.h"
#include "services/analytics_events.h"

namespace tq {

namespace {

constexpr const char* kRewardFlags[] = {"hammer_reward", "remove_tiles_reward", "continue_reward",
                                        "2xScore", "undo_reward"};

void watch_ad(Grid& grid, std::string_view event, const char* flag) {
    events::send(event);
    grid.reset_rewards();
    grid.engine().store().set_int(flag, 1);
    if (AdMobManager::instance) AdMobManager::instance->ShowRewardedAd();
}

}  // namespace

void Grid::reset_rewards() {
    SettingsStore& store = engine().store();
    for (const char* flag : kRewardFlags) store.set_int(flag, 0);
}

void Grid::multiply_score_watch_ad() {
    watch_ad(*this, events::kRewardedVideo2xScore, "2xScore");
}

void Grid::hammer_watch_ad() {
    watch_ad(*this, events::kRewardedVideoHammer, "hammer_reward");
}

void Grid::remove_tiles_watch_ad() {
    watch_ad(*this, events::kRewardedVideoRemoveTiles, "remove_tiles_reward");
}

void Grid::undo_watch_ad() {
    watch_ad(*this, events::kRewardedVideoUndo, "undo_reward");
}

void Grid::continue_watch_ad() {
    watch_ad(*this, events::kRewardedVideoContinue, "continue_reward");
}

}  // namespace tq

// The service managers of the game scene and the platform services behind them.
#include "board/game_manager.h"
#include "powerups/powerup_table.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "services/ad_mob_manager.h"
#include "services/analytics.h"
#include "services/notifications.h"
#include "services/play_games_services.h"
#include "services/services.h"

namespace tq::scene {

PlayGamesServices& build_services(Scene& scene, const Services& services) {
    auto analytics = kit::make_object("analytics");
    analytics->add<Analytics>().sdk = services.analytics;
    scene.add_root(std::move(analytics));

    auto games = kit::make_object("play_games_services");
    PlayGamesServices& pgs = games->add<PlayGamesServices>();
    pgs.sdk = services.games;
    scene.add_root(std::move(games));

    auto reminders = kit::make_object("notifications");
    Notifications& n = reminders->add<Notifications>();
    n.service = services.notifications;
    n.clock = services.clock;
    scene.add_root(std::move(reminders));

    // Kept across loads by the first manager; a later scene's copy removes itself.
    auto ads = kit::make_object("ad_mob_manager");
    ads->add<AdMobManager>().sdk = services.ads;
    FlowRewards::continue_board = [] {
        if (GameManager::instance) GameManager::instance->close_winlost_panel();
    };
    FlowRewards::double_score = [] {
        if (GameManager::instance) GameManager::instance->multiply_score();
    };
    scene.add_root(std::move(ads));
    return pgs;
}

}  // namespace tq::scene

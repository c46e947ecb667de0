#include "services/play_games_services.h"

#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "services/analytics_events.h"
#include "services/build_config.h"
#include "services/game_services_sdk.h"

namespace tq {

namespace {

// Shared by every score report; the result is not looked at and a failed report is
// not retried.
const GameServicesSdk::Completion& report_done() {
    static const GameServicesSdk::Completion done = [](bool) {};
    return done;
}

void report(GameServicesSdk* sdk, const std::string& board, float score) {
    if (!sdk || !sdk->is_signed_in()) return;
    // Truncation toward zero; a value no integer holds is clamped rather than
    // left to undefined behaviour.
    int64_t whole = 0;
    if (std::isnan(score))
        whole = 0;
    else if (score >= 9.2233720e18f)
        whole = std::numeric_limits<int64_t>::max();
    else if (score <= -9.2233720e18f)
        whole = std::numeric_limits<int64_t>::min();
    else
        whole = int64_t(score);
    sdk->report_score(whole, board, report_done());
}

// Both stored records, highest number first.
void report_records(GameServicesSdk* sdk, SettingsStore& store) {
    report(sdk, build_config::kHighestNumberLeaderboard,
           leaderboard_value(store.get_float("highest_number", 0)));
    report(sdk, build_config::kHighScoreLeaderboard,
           leaderboard_value(store.get_float("high_score", 0)));
}

}  // namespace

float leaderboard_value(double stored) {
    const double v = stored;
    int32_t whole;
    if (std::isnan(v))
        whole = 0;
    else if (v >= 2147483647.0)
        whole = std::numeric_limits<int32_t>::max();
    else if (v <= -2147483648.0)
        whole = std::numeric_limits<int32_t>::min();
    else
        whole = int32_t(v);
    return float(whole);
}

void PlayGamesServices::awake() {
    claim_instance();
}

void PlayGamesServices::start() {
    if (!is_instance() || !sdk) return;
    sdk->initialize(GameServicesConfig{});
    sdk->set_debug_log(true);
    sdk->activate();
    // No sign-in here: the player signs in from the leaderboard button.
}

void PlayGamesServices::login() {
    if (!sdk || sdk->is_signed_in()) return;
    // The completion may arrive after this scene is gone (a new game reloads it), so it
    // holds what outlives the scene: the SDK and the engine's store.
    GameServicesSdk* games = sdk;
    Engine* eng = &engine();
    sdk->sign_in([games, eng](bool success) {
        eng->log().info(std::string("Play Games init: ") + (success ? "True" : "False"));
        SettingsStore& store = eng->store();
        if (!success || !(store.get_float("high_score", 0) > 0) ||
            store.get_int("first_signed_gpgs", 0) != 0)
            return;
        report_records(games, store);
        store.set_int("first_signed_gpgs", 1);
    });
}

void PlayGamesServices::ShowLeaderboardsUI() {
    events::send(events::kLeaderboardClicked);
    login();
    if (sdk && sdk->is_signed_in()) {
        report_records(sdk, engine().store());
        events::send(events::kLeaderboardShowed);
        sdk->show_leaderboards();
        return;
    }
    events::send(events::kLeaderboardCannotShowed);
    engine().log().info("Cannot show Leaderboard, not logged in");
}

void PlayGamesServices::AddScoreToLeaderboard(const std::string& leaderboardId, float score) {
    report(instance ? instance->sdk : nullptr, leaderboardId, score);
}

}  // namespace tq

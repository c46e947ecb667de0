/*
 * Turns the game's events into calls on the SDK held by the Analytics component. The id builders
 * below only compose text; nothing goes out until a caller passes the result to send().
 */
#include "services/analytics_events.h"

#include "board/notation.h"
#include "services/analytics.h"
#include "services/analytics_sdk.h"

namespace tq::events {

namespace {
// Null when there is no Analytics component or its sdk is unset. Looked up on every call, so a
// changed SDK takes effect at once.
AnalyticsSdk* sdk() {
    return Analytics::instance ? Analytics::instance->sdk : nullptr;
}
}  // namespace

void initialize() {
    if (AnalyticsSdk* s = sdk()) s->initialize();
}

void send(std::string_view id) {
    if (AnalyticsSdk* s = sdk()) s->design_event(std::string(id));
}

void reward_received() {
    if (AnalyticsSdk* s = sdk())
        s->ad_event(AdAction::RewardReceived, AdType::RewardedVideo, kRewardAdSdkName,
                    kRewardPlacement);
}

std::string CurrentTheme(int64_t index) {
    return "CurrentTheme:" + std::to_string(index);
}

std::string NextTheme(int64_t index) {
    return "NextTheme:" + std::to_string(index);
}

std::string LostMaxValue(double max_value) {
    return "LostMaxValue:" + ChangeNumber(max_value);
}

std::string TileNumber(double number) {
    return "TileNumber:" + ChangeNumber(number);
}

}  // namespace tq::events

// What the game needs of an analytics SDK: design events and ad events.
#pragma once

#include <string>

namespace tq {

enum class AdAction { RewardReceived };
enum class AdType { RewardedVideo };

inline const char* ad_action_name(AdAction a) {
    switch (a) {
        case AdAction::RewardReceived:
            return "RewardReceived";
    }
    return "?";
}

inline const char* ad_type_name(AdType t) {
    switch (t) {
        case AdType::RewardedVideo:
            return "RewardedVideo";
    }
    return "?";
}

class AnalyticsSdk {
  public:
    virtual ~AnalyticsSdk() = default;
    // The SDK's keys, build identifier and transport are its own configuration.
    virtual void initialize() = 0;
    // A colon-separated id such as "Start:Play", with no numeric value.
    virtual void design_event(const std::string& id) = 0;
    virtual void ad_event(AdAction action, AdType type, const std::string& ad_sdk_name,
                          const std::string& placement) = 0;
};

}  // namespace tq

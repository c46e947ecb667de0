// What the game needs of an advertising SDK: initialisation, a banner view,
// interstitials and rewarded videos, each with load, show and events.
//
// An SDK may raise any event on a thread of its own. The game never handles
// one there: AdMobManager hands every event over to the main thread through
// the engine's main queue before any game code sees it. The SDK must stop
// raising events before the engine goes.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tq {

// An ad request. The game asks for no targeting and no extras.
struct AdRequest {};

// What the SDK says when initialisation is complete; the game does not look at it.
struct AdInitStatus {
    bool ready = true;
};

// A failed load or show: the SDK's message.
struct AdError {
    std::string message;
};

// What a rewarded video pays: the reward's type and amount, set up with the ad unit.
struct AdReward {
    std::string type;
    double amount = 0;
};

// A banner that spans the screen's width at a height the SDK picks for the screen.
enum class BannerSize { AdaptiveFullWidth };
enum class AdPosition { Bottom };

class BannerView {
  public:
    virtual ~BannerView() = default;
    // Loads and shows the banner in its place. The game handles no banner event.
    virtual void load(const AdRequest& request) = 0;
};

class InterstitialAd {
  public:
    struct Events {
        std::function<void()> loaded;
        std::function<void(const AdError&)> failed_to_load;
        std::function<void()> closed;
    };
    virtual ~InterstitialAd() = default;
    // Attach before load; the SDK keeps raising them for as long as the ad lives.
    virtual void set_events(Events events) = 0;
    virtual void load(const AdRequest& request) = 0;
    // Loaded and not yet shown.
    virtual bool is_loaded() const = 0;
    virtual void show() = 0;
};

class RewardedAd {
  public:
    struct Events {
        std::function<void()> loaded;
        std::function<void(const AdError&)> failed_to_load;
        std::function<void()> opening;
        std::function<void(const AdError&)> failed_to_show;
        std::function<void(const AdReward&)> earned_reward;
        std::function<void()> closed;
    };
    virtual ~RewardedAd() = default;
    virtual void set_events(Events events) = 0;
    virtual void load(const AdRequest& request) = 0;
    // Loaded; an ad that is being shown still counts as loaded until it closes.
    virtual bool is_loaded() const = 0;
    virtual void show() = 0;
};

class AdsSdk {
  public:
    virtual ~AdsSdk() = default;
    virtual void initialize(std::function<void(const AdInitStatus&)> done) = 0;
    virtual std::shared_ptr<BannerView> create_banner(const std::string& unit_id, BannerSize size,
                                                      AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) = 0;
    virtual std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit_id) = 0;
};

}  // namespace tq

#include "services/ad_mob_manager.h"

#include "engine/engine.h"
#include "engine/number_text.h"
#include "powerups/powerup_table.h"
#include "services/analytics_events.h"
#include "services/build_config.h"

namespace tq {

namespace {

using Self = std::weak_ptr<AdMobManager*>;

// An SDK event, from whatever thread the SDK raised it on, handed to the frame
// loop: the handler runs on the main thread in the next frame, and not at all
// if the manager has gone by then. Nothing of the game is touched here.
template <class Fn>
void hand_over(MainQueue* queue, const Self& self, Fn fn) {
    queue->post([self, fn = std::move(fn)] {
        if (const auto alive = self.lock()) fn(**alive);
    });
}

// A reward's amount as the default number format writes it: 1, 2.5, 10.
std::string amount_text(double amount) {
    return shortest_text(amount);
}

// A pending-reward flag: reads it, and clears it when it was set.
bool take_flag(SettingsStore& store, const char* key) {
    if (store.get_int(key, 0) != 1) return false;
    store.set_int(key, 0);
    return true;
}

}  // namespace

void AdMobManager::awake() {
    if (!claim_instance()) return;  // a second copy: its object is on its way out
    engine().keep_across_loads(object());
}

void AdMobManager::start() {
    if (!is_instance() || !sdk) return;
    MainQueue* queue = &engine().main_queue();
    const Self self = self_;
    // The status is not looked at: whatever it says, the adverts are requested.
    sdk->initialize([queue, self](const AdInitStatus&) {
        hand_over(queue, self, [](AdMobManager& m) {
            m.RequestBanner();
            m.RequestRewardedAds();
            m.RequestInterstitial();
        });
    });
}

void AdMobManager::on_application_focus(bool) {
    if (is_instance()) RequestBanner();
}

// ---- banner ----

void AdMobManager::RequestBanner() {
    if (!sdk) return;
    // The previous view is left to the SDK: a new one takes its place at the bottom.
    bannerView = sdk->create_banner(build_config::kBannerAdUnit, BannerSize::AdaptiveFullWidth,
                                    AdPosition::Bottom);
    if (bannerView) bannerView->load(AdRequest{});
}

// ---- interstitial ----

InterstitialAd::Events AdMobManager::interstitial_events(const InterstitialAd* sender) {
    MainQueue* q = &engine().main_queue();
    const Self self = self_;
    InterstitialAd::Events e;
    e.loaded = [q, self, sender] {
        hand_over(q, self, [sender](AdMobManager& m) { m.HandleOnAdLoaded(sender); });
    };
    e.failed_to_load = [q, self, sender](const AdError& error) {
        hand_over(q, self,
                  [sender, error](AdMobManager& m) { m.HandleOnAdFailedToLoad(sender, error); });
    };
    e.closed = [q, self, sender] {
        hand_over(q, self, [sender](AdMobManager& m) { m.HandleOnAdClosed(sender); });
    };
    return e;
}

void AdMobManager::RequestInterstitial() {
    if (!sdk) return;
    interstitial = sdk->create_interstitial(build_config::kInterstitialAdUnit);
    if (!interstitial) return;
    interstitial->set_events(interstitial_events(interstitial.get()));
    interstitial->load(AdRequest{});
}

void AdMobManager::ShowInterstitial() {
    if (interstitial && interstitial->is_loaded())
        interstitial->show();
    else
        RequestInterstitial();
}

void AdMobManager::HandleOnAdLoaded(const InterstitialAd*) {
    inter_try_count = 0;
    engine().log().info("HandleAdLoaded event received");
}

void AdMobManager::HandleOnAdFailedToLoad(const InterstitialAd*, const AdError& args) {
    if (inter_try_count < try_to_load_inter) {
        inter_try_count += 1;
        RequestInterstitial();
    }
    engine().log().info("HandleFailedToReceiveAd event received with message: " + args.message);
}

void AdMobManager::HandleOnAdClosed(const InterstitialAd*) {
    RequestInterstitial();
    engine().log().info("HandleAdClosed event received");
}

// ---- rewarded ----

RewardedAd::Events AdMobManager::rewarded_events(const RewardedAd* sender) {
    MainQueue* q = &engine().main_queue();
    const Self self = self_;
    RewardedAd::Events e;
    e.loaded = [q, self, sender] {
        hand_over(q, self, [sender](AdMobManager& m) { m.HandleRewardedAdLoaded(sender); });
    };
    e.failed_to_load = [q, self, sender](const AdError& error) {
        hand_over(q, self, [sender, error](AdMobManager& m) {
            m.HandleRewardedAdFailedToLoad(sender, error);
        });
    };
    e.opening = [q, self, sender] {
        hand_over(q, self, [sender](AdMobManager& m) { m.HandleRewardedAdOpening(sender); });
    };
    e.failed_to_show = [q, self, sender](const AdError& error) {
        hand_over(q, self, [sender, error](AdMobManager& m) {
            m.HandleRewardedAdFailedToShow(sender, error);
        });
    };
    e.earned_reward = [q, self, sender](const AdReward& reward) {
        hand_over(q, self,
                  [sender, reward](AdMobManager& m) { m.HandleUserEarnedReward(sender, reward); });
    };
    e.closed = [q, self, sender] {
        hand_over(q, self, [sender](AdMobManager& m) { m.HandleRewardedAdClosed(sender); });
    };
    return e;
}

void AdMobManager::RequestRewardedAds() {
    rewardedAd = RequestRewardedAd(rewardedAd);
    rewardedAd_2 = RequestRewardedAd(rewardedAd_2);
}

std::shared_ptr<RewardedAd> AdMobManager::RequestRewardedAd(std::shared_ptr<RewardedAd> ad) {
    if (ad && ad->is_loaded()) return ad;
    if (!sdk) return ad;
    // One still loading is replaced too; its events keep arriving.
    std::shared_ptr<RewardedAd> fresh = sdk->create_rewarded(build_config::kRewardedAdUnit);
    if (!fresh) return ad;
    fresh->set_events(rewarded_events(fresh.get()));
    fresh->load(AdRequest{});
    return fresh;
}

void AdMobManager::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->is_loaded())
        rewardedAd->show();
    else if (rewardedAd_2 && rewardedAd_2->is_loaded())
        rewardedAd_2->show();
    else
        RequestRewardedAds();  // nothing shown; the pending flag stays set
}

void AdMobManager::HandleRewardedAdLoaded(const RewardedAd*) {
    rewarded_try_count = 0;
    engine().log().info("HandleRewardedAdLoaded event received");
}

void AdMobManager::HandleRewardedAdFailedToLoad(const RewardedAd*, const AdError& args) {
    if (rewarded_try_count < try_to_load_rewarded) {
        rewarded_try_count += 1;
        RequestRewardedAds();
    }
    engine().log().info("HandleRewardedAdFailedToLoad event received with message: " +
                        args.message);
}

void AdMobManager::HandleRewardedAdOpening(const RewardedAd*) {
    // The slot on screen still counts as loaded, so only the other one is refilled.
    RequestRewardedAds();
    engine().log().info("HandleRewardedAdOpening event received");
}

void AdMobManager::HandleRewardedAdFailedToShow(const RewardedAd*, const AdError& args) {
    engine().log().info("HandleRewardedAdFailedToShow event received with message: " +
                        args.message);
}

void AdMobManager::HandleRewardedAdClosed(const RewardedAd*) {
    RequestRewardedAds();
    engine().log().info("HandleRewardedAdClosed event received");
}

void AdMobManager::HandleUserEarnedReward(const RewardedAd*, const AdReward& reward) {
    events::reward_received();
    // The grant follows the flags alone; the reward's type and amount are only logged.
    SettingsStore& store = engine().store();
    for (const Powerup& p : powerups())
        if (take_flag(store, p.reward_flag)) p.grant();
    RequestRewardedAds();
    engine().log().info("HandleRewardedAdRewarded event received for " +
                        amount_text(reward.amount) + " " + reward.type);
}

}  // namespace tq

// AdMobManager: the banner, the interstitials and the two rewarded slots of
// the advertising SDK, the retries after failed loads, and the grant of the
// power-up whose pending-reward flag is set when a rewarded video pays out.
// It is made with the first game scene and kept across every later load.
#pragma once

#include <memory>

#include "engine/singleton.h"
#include "services/ads_sdk.h"

namespace tq {

// A second copy destroys its whole scene object, so a reloaded game scene
// finds the first manager alive and its own copy gone.
class AdMobManager : public Singleton<AdMobManager, SecondCopy::DestroyObject> {
  public:
    void awake() override;
    void start() override;
    void on_application_focus(bool focused) override;

    void RequestBanner();
    void RequestInterstitial();
    void ShowInterstitial();
    void RequestRewardedAds();
    std::shared_ptr<RewardedAd> RequestRewardedAd(std::shared_ptr<RewardedAd> ad);
    void ShowRewardedAd();

    // Interstitial events.
    void HandleOnAdLoaded(const InterstitialAd* sender);
    void HandleOnAdFailedToLoad(const InterstitialAd* sender, const AdError& args);
    void HandleOnAdClosed(const InterstitialAd* sender);
    // Rewarded events.
    void HandleRewardedAdLoaded(const RewardedAd* sender);
    void HandleRewardedAdFailedToLoad(const RewardedAd* sender, const AdError& args);
    void HandleRewardedAdOpening(const RewardedAd* sender);
    void HandleRewardedAdFailedToShow(const RewardedAd* sender, const AdError& args);
    void HandleRewardedAdClosed(const RewardedAd* sender);
    void HandleUserEarnedReward(const RewardedAd* sender, const AdReward& reward);

    AdsSdk* sdk = nullptr;  // null: no adverts on this build; every request is skipped

    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<RewardedAd> rewardedAd;
    std::shared_ptr<RewardedAd> rewardedAd_2;
    const int try_to_load_inter = 3;
    int inter_try_count = 0;
    const int try_to_load_rewarded = 3;
    int rewarded_try_count = 0;

  private:
    InterstitialAd::Events interstitial_events(const InterstitialAd* sender);
    RewardedAd::Events rewarded_events(const RewardedAd* sender);

    // Lets handed-over events find this manager, or find that it is gone.
    std::shared_ptr<AdMobManager*> self_ = std::make_shared<AdMobManager*>(this);
};

}  // namespace tq

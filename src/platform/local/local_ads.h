// The desktop's advertising SDK: the game's own house adverts, nothing from a
// network. Loads finish after a short random latency on a worker thread, and
// every event is raised on that thread, as a phone SDK raises its events off
// the main thread; the game hands them over itself. What shows on screen goes
// to the game's house-advert view, on the main thread. In a browser page,
// where no thread can start, the worker's jobs run from the page's own timer
// instead: each in a turn of its own once its time comes, never inside the
// call that posted it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "engine/main_queue.h"
#include "services/ads_sdk.h"
#include "services/house_ad_view.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TQ_LOCAL_ADS_PAGE_TIMER 1
#endif

namespace tq::local {

struct LocalAdsOptions {
    // free: no banner and no card; loads succeed at once, an interstitial closes
    // as it is shown and a rewarded video pays its reward as it is shown, with
    // every event a shown one raises, in its order. serve: house adverts, every
    // load succeeds; fail: every load fails; off: no house adverts (no banner,
    // and every interstitial and rewarded load reports "no fill").
    enum class Mode { Free, Serve, Fail, Off };
    Mode mode = Mode::Free;
    double min_latency = 0.3;  // seconds a load takes, drawn uniformly
    double max_latency = 1.2;
    int reward_seconds = 5;  // the rewarded card's countdown
    unsigned seed = std::random_device{}();
};

// The mode's name on the command line: "free", "serve", "fail" or "off".
bool parse_ads_mode(const std::string& name, LocalAdsOptions::Mode& mode);

class LocalAds final : public AdsSdk {
  public:
    // The queue and the view must outlive this; the destructor stops the
    // worker, so no event is raised afterwards.
    LocalAds(MainQueue& main, HouseAdView& view, LocalAdsOptions options);
    ~LocalAds() override;
    LocalAds(const LocalAds&) = delete;
    LocalAds& operator=(const LocalAds&) = delete;

    void initialize(std::function<void(const AdInitStatus&)> done) override;
    std::shared_ptr<BannerView> create_banner(const std::string& unit_id, BannerSize size,
                                              AdPosition position) override;
    std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) override;
    std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit_id) override;

    HouseAdView& screen() { return view_; }
    const LocalAdsOptions& options() const { return options_; }

    // Worker side, used by the ad objects. Runs job on the worker after `delay`
    // seconds; jobs due at the same time run in the order posted.
    void on_worker(double delay, std::function<void()> job);
    // Main-thread side: runs job in the engine's next frame.
    void on_main(std::function<void()> job);
    double latency();  // none when free
    bool free() const { return options_.mode == LocalAdsOptions::Mode::Free; }
    // Whether the next load succeeds, and the message when it does not.
    bool load_succeeds(bool banner, std::string& message) const;
    int next_serial() { return ++serial_; }

  private:
#ifndef TQ_LOCAL_ADS_PAGE_TIMER
    void run_worker();
#else
    // The page's timer: set for the first job due, runs every job then due.
    void arm();
    static void on_timer(void* self);
    long timer_ = 0;  // the page's timer id, 0 when none is set
#endif

    MainQueue& main_;
    HouseAdView& view_;
    LocalAdsOptions options_;
    int serial_ = 0;  // main thread only

    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> jobs_;
    std::mt19937 rng_;  // under mutex_
    bool stopping_ = false;
#ifndef TQ_LOCAL_ADS_PAGE_TIMER
    std::thread worker_;  // last: starts once everything above is ready
#endif
};

}  // namespace tq::local

// The headless advertising SDK: scripted and deterministic. By default every
// load succeeds one frame after its request, a shown interstitial closes
// after 1 s, and a shown rewarded video pays its reward after 1 s and then
// closes. In manual mode the script resolves loads and ends adverts itself.
// Events are raised on a second thread, as a phone SDK raises them, but the
// driver waits for each batch, so a run is the same every time. The adverts
// on screen are the same house adverts the window shows.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "driver/json_doc.h"
#include "engine/engine.h"
#include "services/ads_sdk.h"
#include "services/house_ad_screen.h"

namespace tq {

class ScriptedAds final : public AdsSdk {
  public:
    enum class Kind { Banner = 0, Interstitial = 1, Rewarded = 2 };
    struct Ad;  // one ad object's state, shared with the objects the game holds

    explicit ScriptedAds(Engine& engine);
    ~ScriptedAds() override;
    ScriptedAds(const ScriptedAds&) = delete;
    ScriptedAds& operator=(const ScriptedAds&) = delete;

    void initialize(std::function<void(const AdInitStatus&)> done) override;
    std::shared_ptr<BannerView> create_banner(const std::string& unit_id, BannerSize size,
                                              AdPosition position) override;
    std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) override;
    std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit_id) override;

    // Before every frame: resolves the loads and ends the adverts due in it.
    void tick();
    // The script's advert commands; each returns empty, or what was wrong.
    // `ads manual`, `ads fail KIND N`:
    std::string ads_command(const std::vector<std::string>& words);
    // `ad-load KIND ok|fail MESSAGE`:
    std::string load_command(const std::vector<std::string>& words);
    // `ad-end reward|close|fail MESSAGE`:
    std::string end_command(const std::vector<std::string>& words);
    // The dump's "ads" field.
    void dump(JsonDoc& j) const;

    // Ad object side (main thread).
    void load(const std::shared_ptr<Ad>& ad);
    void show(const std::shared_ptr<Ad>& ad);
    HouseAdScreen& screen() { return screen_; }
    // An advert is on screen.
    bool showing() const { return shown_ != nullptr; }
    // A rewarded video is on screen.
    bool showing_rewarded() const;

  private:
    enum class End { Reward, Close, Fail };
    struct Load {
        std::shared_ptr<Ad> ad;
        uint64_t due;  // the frame it resolves in; 0: waits for the script
        bool ok;
        std::string message;
    };
    void resolve(Load load, std::vector<std::function<void()>>& out);
    void end_shown(End how, const std::string& message, std::vector<std::function<void()>>& out);
    // Raises the events on the second thread and waits until it has raised them all.
    void raise(std::vector<std::function<void()>> events);
    void run_worker();
    uint64_t next_frame() const { return engine_.frame_count() + 1; }

    Engine& engine_;
    HouseAdScreen screen_;
    bool manual_ = false;
    int fail_next_[3] = {0, 0, 0};
    int requests_[3] = {0, 0, 0};
    int shows_[3] = {0, 0, 0};
    int serial_ = 0;
    std::deque<Load> loads_;  // in request order
    std::shared_ptr<Ad> shown_;
    uint64_t shown_ends_ = 0;  // 0: when the script ends it

    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::function<void()>> batch_;
    bool pending_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace tq

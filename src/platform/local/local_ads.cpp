#include "platform/local/local_ads.h"

#include <atomic>
#include <memory>

#ifdef TQ_LOCAL_ADS_PAGE_TIMER
#include <emscripten/eventloop.h>
#endif

#include "engine/translations.h"

namespace tq::local {

namespace {

// What an ad object is doing. Written on the main thread (load, show, close)
// and on the worker (a load finishing); read on the main thread.
enum class AdState { Idle, Loading, Loaded, Showing, Done, Failed };

constexpr const char* kNoFill = "No fill";
constexpr const char* kLoadError = "Internal error: house adverts are set to fail";

// An interstitial's or a rewarded video's load: it finishes on the worker,
// which sets the ad's state and tells its handlers. The job holds its own
// copy of the handlers and keeps the ad (whose state it writes) alive.
template <class Ad, class Events>
void load_full_screen(LocalAds& ads, std::shared_ptr<Ad> self, std::atomic<AdState>& state,
                      const Events& events) {
    // Set before the job is queued; set afterwards, it could overwrite a Loaded or Failed the
    // worker had already written.
    state = AdState::Loading;
    std::string message;
    const bool ok = ads.load_succeeds(false, message);
    // The body does not use self, but state is a reference into that ad, so the capture must stay.
    ads.on_worker(ads.latency(), [self = std::move(self), &state, ok, message, e = events] {
        if (ok) {
            // The state changes before the handler runs, so a handler that asks is_loaded gets
            // true.
            state = AdState::Loaded;
            if (e.loaded) e.loaded();
        } else {
            state = AdState::Failed;
            if (e.failed_to_load) e.failed_to_load(AdError{message});
        }
    });
}

class LocalBanner final : public BannerView, public std::enable_shared_from_this<LocalBanner> {
  public:
    explicit LocalBanner(LocalAds& ads) : ads_(ads) {}
    void load(const AdRequest&) override {
        std::string message;
        if (ads_.free() || !ads_.load_succeeds(true, message)) return;  // no events handled
        const int serial = ads_.next_serial();
        LocalAds* ads = &ads_;
        // The strip changes on the main thread once the load is done there.
        ads_.on_worker(ads_.latency(), [ads, serial, self = shared_from_this()] {
            ads->on_main([ads, serial] { ads->screen().show_banner(serial); });
        });
    }

  private:
    LocalAds& ads_;
};

class LocalInterstitial final : public InterstitialAd,
                                public std::enable_shared_from_this<LocalInterstitial> {
  public:
    explicit LocalInterstitial(LocalAds& ads) : ads_(ads) {}
    void set_events(Events events) override { events_ = std::move(events); }
    bool is_loaded() const override { return state_ == AdState::Loaded; }

    void load(const AdRequest&) override {
        load_full_screen(ads_, shared_from_this(), state_, events_);
    }

    void show() override {
        // Over another advert's card it is not shown; it stays loaded.
        if (state_ != AdState::Loaded || ads_.screen().card_open()) return;
        state_ = AdState::Showing;
        auto self = shared_from_this();
        if (ads_.free()) {
            state_ = AdState::Done;
            ads_.on_worker(0, [e = events_] {
                if (e.closed) e.closed();
            });
            return;
        }
        ads_.screen().open_card(HouseAdView::Card::Interstitial, ads_.next_serial(), [self] {
            self->state_ = AdState::Done;
            self->ads_.screen().close_card();
            self->ads_.on_worker(0, [e = self->events_] {
                if (e.closed) e.closed();
            });
        });
    }

  private:
    LocalAds& ads_;
    Events events_;
    std::atomic<AdState> state_{AdState::Idle};
};

class LocalRewarded final : public RewardedAd, public std::enable_shared_from_this<LocalRewarded> {
  public:
    explicit LocalRewarded(LocalAds& ads) : ads_(ads) {}
    void set_events(Events events) override { events_ = std::move(events); }
    bool is_loaded() const override {
        // One read of the atomic, so both comparisons see the same value even if the worker
        // changes it in between.
        const AdState s = state_;
        return s == AdState::Loaded || s == AdState::Showing;
    }

    void load(const AdRequest&) override {
        load_full_screen(ads_, shared_from_this(), state_, events_);
    }

    void show() override {
        if (state_ != AdState::Loaded || ads_.screen().card_open()) {
            ads_.on_worker(0, [e = events_] {
                if (e.failed_to_show) e.failed_to_show(AdError{"The ad is not ready"});
            });
            return;
        }
        state_ = AdState::Showing;
        ads_.on_worker(0, [e = events_] {
            if (e.opening) e.opening();
        });
        auto self = shared_from_this();
        if (ads_.free()) {
            // Watched to its end at once: the reward, then the close, which the
            // main thread makes (as a player's press on the card would) once the
            // opening and the reward have reached it.
            earned_ = true;
            LocalAds* ads = &ads_;
            ads_.on_worker(0, [ads, self, e = events_] {
                if (e.earned_reward) e.earned_reward(AdReward{"power-up", 1});
                ads->on_main([self] { self->close(); });
            });
            return;
        }
        ads_.screen().open_card(HouseAdView::Card::Rewarded, ads_.next_serial(),
                                [self] { self->close(); });
        left_ = ads_.options().reward_seconds;
        tick();
    }

  private:
    // One step of the countdown a second; the reward is paid when it runs out.
    void tick() {
        if (state_ != AdState::Showing) return;
        if (left_ <= 0) {
            earned_ = true;
            ads_.screen().set_countdown(N_("Reward earned!"));
            ads_.on_worker(0, [e = events_] {
                if (e.earned_reward) e.earned_reward(AdReward{"power-up", 1});
            });
            return;
        }
        ads_.screen().set_countdown(std::to_string(left_));
        --left_;
        // The wait runs on the worker; the next step runs on the main thread again.
        LocalAds* ads = &ads_;
        ads_.on_worker(
            1.0, [ads, self = shared_from_this()] { ads->on_main([self] { self->tick(); }); });
    }

    // The close control: before the countdown ends this pays nothing.
    void close() {
        state_ = AdState::Done;
        if (!ads_.free()) ads_.screen().close_card();
        ads_.on_worker(0, [e = events_] {
            if (e.closed) e.closed();
        });
    }

    LocalAds& ads_;
    Events events_;
    std::atomic<AdState> state_{AdState::Idle};
    int left_ = 0;  // main thread only
    bool earned_ = false;
};

}  // namespace

bool parse_ads_mode(const std::string& name, LocalAdsOptions::Mode& mode) {
    if (name == "free")
        mode = LocalAdsOptions::Mode::Free;
    else if (name == "serve")
        mode = LocalAdsOptions::Mode::Serve;
    else if (name == "fail")
        mode = LocalAdsOptions::Mode::Fail;
    else if (name == "off")
        mode = LocalAdsOptions::Mode::Off;
    else
        return false;
    return true;
}

#ifdef TQ_LOCAL_ADS_PAGE_TIMER
LocalAds::LocalAds(MainQueue& main, HouseAdView& view, LocalAdsOptions options)
    : main_(main), view_(view), options_(options), rng_(options.seed) {}

LocalAds::~LocalAds() {
    stopping_ = true;
    if (timer_) emscripten_clear_timeout(timer_);
}
#else
LocalAds::LocalAds(MainQueue& main, HouseAdView& view, LocalAdsOptions options)
    : main_(main), view_(view), options_(options), rng_(options.seed), worker_([this] {
          run_worker();
      }) {}

LocalAds::~LocalAds() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}
#endif

void LocalAds::initialize(std::function<void(const AdInitStatus&)> done) {
    on_worker(latency(), [done = std::move(done)] {
        if (done) done(AdInitStatus{});
    });
}

std::shared_ptr<BannerView> LocalAds::create_banner(const std::string&, BannerSize, AdPosition) {
    return std::make_shared<LocalBanner>(*this);
}

std::shared_ptr<InterstitialAd> LocalAds::create_interstitial(const std::string&) {
    return std::make_shared<LocalInterstitial>(*this);
}

std::shared_ptr<RewardedAd> LocalAds::create_rewarded(const std::string&) {
    return std::make_shared<LocalRewarded>(*this);
}

bool LocalAds::load_succeeds(bool banner, std::string& message) const {
    switch (options_.mode) {
        case LocalAdsOptions::Mode::Free:
        case LocalAdsOptions::Mode::Serve:
            return true;
        case LocalAdsOptions::Mode::Fail:
            message = kLoadError;
            return false;
        case LocalAdsOptions::Mode::Off:
            message = kNoFill;
            return false;
    }
    (void)banner;
    return false;
}

double LocalAds::latency() {
    if (free()) return 0;
    std::lock_guard lock(mutex_);
    std::uniform_real_distribution<double> d(options_.min_latency, options_.max_latency);
    return d(rng_);
}

void LocalAds::on_worker(double delay, std::function<void()> job) {
    const auto due = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(delay));
    {
        std::lock_guard lock(mutex_);
        jobs_.emplace(due, std::move(job));
    }
#ifdef TQ_LOCAL_ADS_PAGE_TIMER
    arm();
#else
    wake_.notify_all();
#endif
}

void LocalAds::on_main(std::function<void()> job) {
    main_.post(std::move(job));
}

#ifdef TQ_LOCAL_ADS_PAGE_TIMER
void LocalAds::arm() {
    if (timer_) emscripten_clear_timeout(timer_);
    timer_ = 0;
    if (stopping_ || jobs_.empty()) return;
    const auto wait = std::chrono::duration<double, std::milli>(jobs_.begin()->first -
                                                                std::chrono::steady_clock::now());
    timer_ = emscripten_set_timeout(&LocalAds::on_timer, std::max(0.0, wait.count()), this);
}

void LocalAds::on_timer(void* self) {
    auto* ads = static_cast<LocalAds*>(self);
    ads->timer_ = 0;
    // Every job due by now, in order; one a job posts for now runs in the next turn.
    const auto now = std::chrono::steady_clock::now();
    while (!ads->stopping_ && !ads->jobs_.empty() && ads->jobs_.begin()->first <= now) {
        std::function<void()> job = std::move(ads->jobs_.begin()->second);
        ads->jobs_.erase(ads->jobs_.begin());
        job();
    }
    if (!ads->timer_) ads->arm();
}

#else
void LocalAds::run_worker() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (jobs_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const auto due = jobs_.begin()->first;
        if (std::chrono::steady_clock::now() < due) {
            wake_.wait_until(lock, due);
            continue;
        }
        std::function<void()> job = std::move(jobs_.begin()->second);
        jobs_.erase(jobs_.begin());
        lock.unlock();
        job();
        lock.lock();
    }
}

#endif

}  // namespace tq::local

/*
 * Simulates an advert service for scripted runs, with load results and show endings decided by
 * frame count or by script commands. The banner, interstitial and rewarded handles are thin: each
 * shares an Ad record with ScriptedAds and forwards its calls there. Loads wait in a queue until
 * tick or a command resolves them, and one full-screen advert at a time holds the shown slot.
 * State changes first, while the game's handlers are gathered as closures; raise then runs them on
 * a worker thread and waits for them. Automatic results need tick to be called as frames advance.
 */
#include "driver/scripted_ads.h"

#include <algorithm>
#include <system_error>

#include "driver/json_line.h"
#include "driver/parse.h"
#include "services/ad_mob_manager.h"

namespace tq {

namespace {

constexpr uint64_t kShowFrames = 60;  // 1 s of headless frames
constexpr const char* kNoFill = "No fill";
// The order must follow the Kind enumerators, since parse_kind casts an index to a Kind and other
// code indexes this table by int(kind).
const char* const kKindNames[] = {"banner", "interstitial", "rewarded"};

// On false, kind is left unset, so callers read it only after a true result.
bool parse_kind(const std::string& s, ScriptedAds::Kind& kind) {
    for (int i = 0; i < 3; ++i)
        if (s == kKindNames[i]) {
            kind = ScriptedAds::Kind(i);
            return true;
        }
    return false;
}

// Words are joined with single spaces. From index 3, {"ad-load", "rewarded", "fail", "No",
// "network"} gives "No network"; an index past the end gives an empty string.
std::string rest_of(const std::vector<std::string>& w, size_t from) {
    std::string out;
    for (size_t i = from; i < w.size(); ++i) out += (out.empty() ? "" : " ") + w[i];
    return out;
}

}  // namespace

// State shared by a handle and the queue, so an advert whose handle has been dropped can still be
// resolved or ended. A request sets loading, resolve settles loaded, and showing lasts from show
// to end_shown, which also drops loaded: another show needs another load.
struct ScriptedAds::Ad {
    Kind kind;
    bool loading = false, loaded = false, showing = false, done = false;
    InterstitialAd::Events inter;
    RewardedAd::Events rewarded;
};

namespace {

// Like the other two handles, it keeps a plain reference to ScriptedAds, which must therefore
// outlive it.
class Banner final : public BannerView {
  public:
    Banner(ScriptedAds& ads, std::shared_ptr<ScriptedAds::Ad> ad) : ads_(ads), ad_(std::move(ad)) {}
    void load(const AdRequest&) override { ads_.load(ad_); }

  private:
    ScriptedAds& ads_;
    std::shared_ptr<ScriptedAds::Ad> ad_;
};

class Interstitial final : public InterstitialAd {
  public:
    Interstitial(ScriptedAds& ads, std::shared_ptr<ScriptedAds::Ad> ad)
        : ads_(ads), ad_(std::move(ad)) {}
    // Replaces the whole set. Events already gathered hold copies of the old handlers and still
    // call those.
    void set_events(Events events) override { ad_->inter = std::move(events); }
    void load(const AdRequest&) override { ads_.load(ad_); }
    bool is_loaded() const override { return ad_->loaded && !ad_->showing; }
    void show() override { ads_.show(ad_); }

  private:
    ScriptedAds& ads_;
    std::shared_ptr<ScriptedAds::Ad> ad_;
};

class Rewarded final : public RewardedAd {
  public:
    Rewarded(ScriptedAds& ads, std::shared_ptr<ScriptedAds::Ad> ad)
        : ads_(ads), ad_(std::move(ad)) {}
    void set_events(Events events) override { ad_->rewarded = std::move(events); }
    void load(const AdRequest&) override { ads_.load(ad_); }
    // Unlike an interstitial, a rewarded advert still counts as loaded while it is on screen, so
    // its slot in the dump stays true until end_shown.
    bool is_loaded() const override { return ad_->loaded; }
    void show() override { ads_.show(ad_); }

  private:
    ScriptedAds& ads_;
    std::shared_ptr<ScriptedAds::Ad> ad_;
};

}  // namespace

ScriptedAds::ScriptedAds(Engine& engine) : engine_(engine), screen_(engine) {
    // A build with no threads (the web's) raises the events on this thread;
    // they still reach the game through the hand-over queue.
    try {
        // If the thread cannot start, worker_ stays unjoinable, and raise tests for exactly that.
        // Starting it in the body means the members it waits on are already constructed.
        worker_ = std::thread([this] { run_worker(); });
    } catch (const std::system_error&) {
    }
}

ScriptedAds::~ScriptedAds() {
    {
        // Set under the mutex so that the worker cannot test its condition, miss the change and
        // then sleep through the notification. The join that follows keeps the mutex and queue
        // alive until the thread has left them.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void ScriptedAds::initialize(std::function<void(const AdInitStatus&)> done) {
    // Goes through raise like the other events, so the game hears of it on the same thread as the
    // rest.
    raise({[done = std::move(done)] {
        if (done) done(AdInitStatus{});
    }});
}

std::shared_ptr<BannerView> ScriptedAds::create_banner(const std::string&, BannerSize, AdPosition) {
    auto ad = std::make_shared<Ad>();
    ad->kind = Kind::Banner;
    return std::make_shared<Banner>(*this, ad);
}

std::shared_ptr<InterstitialAd> ScriptedAds::create_interstitial(const std::string&) {
    auto ad = std::make_shared<Ad>();
    ad->kind = Kind::Interstitial;
    return std::make_shared<Interstitial>(*this, ad);
}

std::shared_ptr<RewardedAd> ScriptedAds::create_rewarded(const std::string&) {
    auto ad = std::make_shared<Ad>();
    ad->kind = Kind::Rewarded;
    return std::make_shared<Rewarded>(*this, ad);
}

// Only queues the request: no handler runs here, even when the outcome is already known. Any
// earlier fill is dropped at once.
void ScriptedAds::load(const std::shared_ptr<Ad>& ad) {
    const int k = int(ad->kind);
    ++requests_[k];
    ad->loading = true;
    ad->loaded = false;
    // Planned failures come before manual mode. After a count of 2 for rewarded, the next two
    // rewarded requests fail on the next frame even in manual mode, and the third follows the
    // usual rule.
    if (fail_next_[k] > 0) {
        --fail_next_[k];
        loads_.push_back({ad, next_frame(), false, kNoFill});
    } else {
        // A due frame of 0 means no frame at all: tick skips the entry and it waits for
        // load_command.
        loads_.push_back({ad, manual_ ? 0 : next_frame(), true, ""});
    }
}

bool ScriptedAds::showing_rewarded() const {
    return shown_ && shown_->kind == Kind::Rewarded;
}

void ScriptedAds::show(const std::shared_ptr<Ad>& ad) {
    if (ad->kind == Kind::Banner) return;
    // Refused when not loaded, already showing, or while another advert holds the slot. Only a
    // rewarded advert reports the refusal; an interstitial is dropped silently.
    if (!ad->loaded || ad->showing || shown_) {
        if (ad->kind == Kind::Rewarded)
            raise({[e = ad->rewarded] {
                if (e.failed_to_show) e.failed_to_show(AdError{"The ad is not ready"});
            }});
        return;
    }
    ++shows_[int(ad->kind)];
    ad->showing = true;
    shown_ = ad;
    // Here too 0 means no timeout. Otherwise an advert shown at frame count 100 ends on the first
    // tick whose frame is at least 160.
    shown_ends_ = manual_ ? 0 : engine_.frame_count() + kShowFrames;
    const bool rewarded = ad->kind == Kind::Rewarded;
    // When the card calls back, the show ends as Close, so a rewarded advert closed this way
    // reports closed without a reward.
    screen_.open_card(rewarded ? HouseAdView::Card::Rewarded : HouseAdView::Card::Interstitial,
                      ++serial_, [this] {
                          std::vector<std::function<void()>> events;
                          end_shown(End::Close, "", events);
                          raise(std::move(events));
                      });
    if (rewarded) {
        screen_.set_countdown("1");
        raise({[e = ad->rewarded] {
            if (e.opening) e.opening();
        }});
    }
}

// Updates the record now but only appends the handler calls to out. The caller raises them once
// its own bookkeeping is finished, so a handler that requests again finds the queue consistent.
void ScriptedAds::resolve(Load load, std::vector<std::function<void()>>& out) {
    Ad& ad = *load.ad;
    ad.loading = false;
    ad.loaded = load.ok;
    switch (ad.kind) {
        case Kind::Banner:
            // Banner events are not handled; a loaded banner takes the strip.
            if (load.ok) screen_.show_banner(++serial_);
            break;
        case Kind::Interstitial:
            if (load.ok)
                out.push_back([e = ad.inter] {
                    if (e.loaded) e.loaded();
                });
            else
                out.push_back([e = ad.inter, m = load.message] {
                    if (e.failed_to_load) e.failed_to_load(AdError{m});
                });
            break;
        case Kind::Rewarded:
            if (load.ok)
                out.push_back([e = ad.rewarded] {
                    if (e.loaded) e.loaded();
                });
            else
                out.push_back([e = ad.rewarded, m = load.message] {
                    if (e.failed_to_load) e.failed_to_load(AdError{m});
                });
            break;
    }
}

void ScriptedAds::end_shown(End how, const std::string& message,
                            std::vector<std::function<void()>>& out) {
    if (!shown_) return;
    // The slot is emptied before any event is raised, so a handler for this ending can already
    // show another advert. The local pointer keeps the record alive meanwhile.
    std::shared_ptr<Ad> ad = std::move(shown_);
    shown_.reset();
    shown_ends_ = 0;
    ad->showing = false;
    ad->loaded = false;
    ad->done = true;
    screen_.close_card();
    if (ad->kind == Kind::Interstitial) {
        // An interstitial reports only its closing.
        if (how != End::Fail)
            out.push_back([e = ad->inter] {
                if (e.closed) e.closed();
            });
        return;
    }
    const RewardedAd::Events& e = ad->rewarded;
    if (how == End::Fail) {
        out.push_back([e, message] {
            if (e.failed_to_show) e.failed_to_show(AdError{message});
        });
        return;
    }
    // Reward reports the earned reward and then the closing, in that order; Close reports only the
    // closing, and Fail has already returned with failed_to_show alone.
    if (how == End::Reward)
        out.push_back([e] {
            if (e.earned_reward) e.earned_reward(AdReward{"power-up", 1});
        });
    out.push_back([e] {
        if (e.closed) e.closed();
    });
}

void ScriptedAds::tick() {
    const uint64_t frame = next_frame();
    std::vector<std::function<void()>> events;
    // Resolving may request more (a failure's retry comes later, from the
    // game's handler); only what is due now resolves.
    std::deque<Load> due;
    // Due entries leave loads_ before any is resolved, and entries with due 0 stay put. Requests
    // made later by handlers therefore join a queue that nobody is iterating.
    for (auto it = loads_.begin(); it != loads_.end();) {
        if (it->due != 0 && it->due <= frame) {
            due.push_back(std::move(*it));
            it = loads_.erase(it);
        } else {
            ++it;
        }
    }
    for (Load& l : due) resolve(std::move(l), events);
    // Loads are resolved before a show times out, so in a frame with both, the load events are
    // raised first.
    if (shown_ && shown_ends_ != 0 && shown_ends_ <= frame)
        end_shown(shown_->kind == Kind::Rewarded ? End::Reward : End::Close, "", events);
    raise(std::move(events));
}

// An empty result means success, as in the other commands. Manual mode affects later loads and
// shows; those already given a frame keep it. A failure count replaces the previous one, so 0
// cancels what was planned.
std::string ScriptedAds::ads_command(const std::vector<std::string>& w) {
    Kind kind;
    long long n = 0;
    if (w.size() == 2 && w[1] == "manual")
        manual_ = true;
    else if (w.size() == 4 && w[1] == "fail" && parse_kind(w[2], kind) &&
             driver::parse_int(w[3], n) && n >= 0)
        fail_next_[int(kind)] = int(n);
    else
        return "expected: ads manual | ads fail banner|interstitial|rewarded N";
    return {};
}

std::string ScriptedAds::load_command(const std::vector<std::string>& w) {
    Kind kind;
    if (w.size() < 3 || !parse_kind(w[1], kind) || (w[2] != "ok" && w[2] != "fail") ||
        (w[2] == "ok" && w.size() != 3))
        return "expected: ad-load banner|interstitial|rewarded ok|fail MESSAGE";
    // Takes the oldest waiting load of that kind. Loads that have a due frame are left to tick and
    // do not match.
    auto it = std::find_if(loads_.begin(), loads_.end(),
                           [&](const Load& l) { return l.due == 0 && l.ad->kind == kind; });
    if (it == loads_.end()) return std::string("no ") + kKindNames[int(kind)] + " load is waiting";
    Load l = std::move(*it);
    loads_.erase(it);
    l.ok = w[2] == "ok";
    l.message = l.ok ? "" : rest_of(w, 3);
    std::vector<std::function<void()>> events;
    resolve(std::move(l), events);
    raise(std::move(events));
    return {};
}

std::string ScriptedAds::end_command(const std::vector<std::string>& w) {
    const bool ok_words = (w.size() == 2 && (w[1] == "reward" || w[1] == "close")) ||
                          (w.size() >= 2 && w[1] == "fail");
    // For fail the message may be missing, and the handler then gets an empty one.
    if (!ok_words) return "expected: ad-end reward|close|fail MESSAGE";
    if (!shown_) return "no advert is on screen";
    if (w[1] == "reward" && shown_->kind != Kind::Rewarded) return "an interstitial pays no reward";
    const End how = w[1] == "reward" ? End::Reward : w[1] == "close" ? End::Close : End::Fail;
    std::vector<std::function<void()>> events;
    end_shown(how, rest_of(w, 2), events);
    raise(std::move(events));
    return {};
}

void ScriptedAds::dump(JsonDoc& j) const {
    JsonDoc requests = JsonDoc::object();
    for (int i = 0; i < 3; ++i) requests[kKindNames[i]] = int64_t(requests_[i]);
    JsonDoc shows = JsonDoc::object();
    // Starts at 1 because show returns before counting a banner.
    for (int i = 1; i < 3; ++i) shows[kKindNames[i]] = int64_t(shows_[i]);
    // Before the manager exists, both slots read false and the retry counts 0.
    const AdMobManager* m = AdMobManager::instance;
    JsonDoc ads = JsonDoc::object();
    ads["requests"] = std::move(requests);
    ads["shows"] = std::move(shows);
    ads["shown"] = shown_ ? JsonDoc(kKindNames[int(shown_->kind)]) : JsonDoc(nullptr);
    ads["slots"] = JsonDoc::array({bool(m && m->rewardedAd && m->rewardedAd->is_loaded()),
                                   bool(m && m->rewardedAd_2 && m->rewardedAd_2->is_loaded())});
    ads["inter_try_count"] = int64_t(m ? m->inter_try_count : 0);
    ads["rewarded_try_count"] = int64_t(m ? m->rewarded_try_count : 0);
    j["ads"] = std::move(ads);
}

// Returns only when the whole batch has run, so the calling thread never changes state while a
// handler is using it. A handler must not cause another raise itself: on the worker it would wait
// for a batch that only the worker can finish.
void ScriptedAds::raise(std::vector<std::function<void()>> events) {
    if (events.empty()) return;
    if (!worker_.joinable()) {
        for (auto& raise_one : events) raise_one();
        return;
    }
    std::unique_lock lock(mutex_);
    batch_ = std::move(events);
    pending_ = true;
    // One condition variable serves both directions, the worker waiting for a batch and the caller
    // waiting for its end, so both sides notify all and recheck their own condition.
    cv_.notify_all();
    cv_.wait(lock, [this] { return !pending_; });
}

void ScriptedAds::run_worker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        cv_.wait(lock, [this] { return pending_ || stopping_; });
        if (stopping_) return;
        std::vector<std::function<void()>> batch;
        batch.swap(batch_);
        // Handlers run with the mutex released. pending_ stays true until the last one returns,
        // and that is what holds the caller in raise.
        lock.unlock();
        for (auto& raise_one : batch) raise_one();
        lock.lock();
        pending_ = false;
        cv_.notify_all();
    }
}

}  // namespace tq

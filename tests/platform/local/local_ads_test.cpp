// The desktop's advertising stand-in: loads finish on its worker thread after
// a short wait and raise their events there; what shows goes to the view on
// the main thread; the modes make loads fail or turn the adverts off.
#include "platform/local/local_ads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tq::local {
namespace {

using namespace std::chrono_literals;

// The game's side: records what it is asked to show, and closes on request.
class RecordingView final : public HouseAdView {
  public:
    // The lists have no lock. The tests read them on their own thread, so calls to the view have
    // to arrive on that thread too, either straight from show() or out of MainQueue::drain().
    void show_banner(int serial) override { banners.push_back(serial); }
    void open_card(Card card, int, std::function<void()> on_close) override {
        cards.push_back(card);
        // Kept rather than run, so the test plays the player and decides when the card closes by
        // calling view.close(). It is empty until a card has opened, and calling an empty
        // std::function throws. A second card replaces the first one's callback.
        close = std::move(on_close);
    }
    void set_countdown(const std::string& text) override { countdowns.push_back(text); }
    // Counts and does nothing else: it does not run the stored close callback, so a card taken
    // down by the code under test is not mistaken for the player closing it.
    void close_card() override { ++closed; }
    // Compares cards opened with cards closed: one opened and none closed gives 1 > 0, open; after
    // close_card() it is 1 > 1, shut. This holds as long as a card is closed once.
    bool card_open() const override { return int(cards.size()) > closed; }

    std::vector<int> banners;
    std::vector<Card> cards;
    std::vector<std::string> countdowns;
    std::function<void()> close;
    int closed = 0;
};

// What the events said, and on which thread, as they arrive (any thread).
struct Heard {
    // Guards events and off_main, which the worker thread writes while the test's thread polls.
    std::mutex mutex;
    std::vector<std::string> events;
    bool off_main = true;
    void add(const std::string& e) {
        std::lock_guard lock(mutex);
        events.push_back(e);
        // The flag goes one way: a single event on the main thread turns it false for the rest of
        // the test.
        if (std::this_thread::get_id() == main_thread) off_main = false;
    }
    // Returns a copy made under the lock, so a test can compare or search the list while more
    // events arrive.
    std::vector<std::string> snapshot() {
        std::lock_guard lock(mutex);
        return events;
    }
    // Taken as the object is built, so a Heard must be built on the thread that the test treats as
    // the main one.
    std::thread::id main_thread = std::this_thread::get_id();
};

// Options that keep a test short: tiny latencies, and a countdown of 0 so that a reward falls due
// at once. Tests that need the card to stay unpaid raise reward_seconds themselves.
LocalAdsOptions fast(LocalAdsOptions::Mode mode = LocalAdsOptions::Mode::Serve) {
    LocalAdsOptions o;
    o.mode = mode;
    o.min_latency = 0.001;
    o.max_latency = 0.004;
    o.reward_seconds = 0;
    o.seed = 7;
    return o;
}

// Runs the main queue, as frames would, until done() or five seconds pass.
bool pump_until(MainQueue& q, const std::function<bool()>& done) {
    // The steady clock is used because a change of the system's time cannot shorten or stretch the
    // limit.
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < until) {
        // Drained before the check, so done() sees the effects of what has just run on this
        // thread.
        q.drain();
        if (done()) return true;
        std::this_thread::sleep_for(1ms);
    }
    // Callers wrap the result in ASSERT_TRUE, so an event that does not come fails the test
    // instead of hanging it.
    return false;
}

// The handlers hold heard by reference, so it must outlive the adverts. The tests declare it
// before LocalAds, and locals are destroyed in reverse order.
RewardedAd::Events rewarded_events(Heard& heard) {
    RewardedAd::Events e;
    e.loaded = [&] { heard.add("loaded"); };
    e.failed_to_load = [&](const AdError& m) { heard.add("failed: " + m.message); };
    e.opening = [&] { heard.add("opening"); };
    e.failed_to_show = [&](const AdError& m) { heard.add("failed to show: " + m.message); };
    e.earned_reward = [&](const AdReward& r) { heard.add("earned " + r.type); };
    e.closed = [&] { heard.add("closed"); };
    return e;
}

TEST(LocalAds, ARewardedVideoLoadsOffTheMainThreadShowsItsCardAndPaysWhenTheCountdownEnds) {
    MainQueue queue;
    RecordingView view;
    Heard heard;
    LocalAds ads(queue, view, fast());
    auto ad = ads.create_rewarded("unit");
    ad->set_events(rewarded_events(heard));
    ad->load(AdRequest{});
    EXPECT_FALSE(ad->is_loaded()) << "a load takes a while";
    ASSERT_TRUE(pump_until(queue, [&] { return ad->is_loaded(); }));
    // The card must open within this call: view.cards is checked below with no drain in between.
    ad->show();
    EXPECT_TRUE(ad->is_loaded()) << "an ad on screen still counts as loaded";
    ASSERT_EQ(view.cards, std::vector<HouseAdView::Card>{HouseAdView::Card::Rewarded});
    // Three events are loaded, opening and the reward. The reward needs no close, since the
    // countdown is 0; waiting for it here fixes its place before "closed".
    ASSERT_TRUE(pump_until(queue, [&] { return heard.snapshot().size() >= 3; }));
    view.close();
    ASSERT_TRUE(pump_until(queue, [&] { return heard.snapshot().size() >= 4; }));
    EXPECT_EQ(heard.snapshot(),
              (std::vector<std::string>{"loaded", "opening", "earned power-up", "closed"}));
    // Read without the lock, but the snapshot that showed the last event took the same mutex after
    // add() had released it, so the flag is settled by now.
    EXPECT_TRUE(heard.off_main) << "every event came from the worker thread";
    EXPECT_EQ(view.closed, 1);
    EXPECT_FALSE(ad->is_loaded());
}

TEST(LocalAds, ClosingARewardedCardBeforeTheCountdownEndsPaysNothing) {
    MainQueue queue;
    RecordingView view;
    Heard heard;
    LocalAdsOptions o = fast();
    // Long enough that the close below, made straight after show(), comes before the reward is
    // due.
    o.reward_seconds = 3;
    LocalAds ads(queue, view, o);
    auto ad = ads.create_rewarded("unit");
    ad->set_events(rewarded_events(heard));
    ad->load(AdRequest{});
    ASSERT_TRUE(pump_until(queue, [&] { return ad->is_loaded(); }));
    ad->show();
    // The first number is set during show() itself, as nothing has drained the queue since.
    EXPECT_EQ(view.countdowns, std::vector<std::string>{"3"});
    view.close();
    ASSERT_TRUE(pump_until(queue, [&] { return heard.snapshot().size() >= 3; }));
    // Waiting for three events would not notice a fourth. The pause and the extra drain let a
    // reward raised just after the close turn up and fail the comparison.
    std::this_thread::sleep_for(20ms);
    queue.drain();
    EXPECT_EQ(heard.snapshot(), (std::vector<std::string>{"loaded", "opening", "closed"}));
}

// One advert at a time: an interstitial asked for while a rewarded card is up
// is not shown (it stays loaded for later), and the video's own close still
// ends it; a second video over the card fails to show.
TEST(LocalAds, NoCardOpensOverAnotherAdvertsCard) {
    MainQueue queue;
    RecordingView view;
    // One record per video, so a refusal of the second cannot be read as an event of the first.
    // The interstitial has no handlers set and must load and show without them.
    Heard heard, inter_heard;
    LocalAdsOptions o = fast();
    o.reward_seconds = 3;
    LocalAds ads(queue, view, o);
    auto video = ads.create_rewarded("unit");
    video->set_events(rewarded_events(heard));
    auto other = ads.create_rewarded("unit");
    other->set_events(rewarded_events(inter_heard));
    auto inter = ads.create_interstitial("unit");
    inter->load(AdRequest{});
    video->load(AdRequest{});
    other->load(AdRequest{});
    // With all three loaded before the first show, a refusal can come from the open card and not
    // from an unfinished load.
    ASSERT_TRUE(pump_until(
        queue, [&] { return video->is_loaded() && other->is_loaded() && inter->is_loaded(); }));
    video->show();
    inter->show();
    other->show();
    EXPECT_EQ(view.cards, std::vector<HouseAdView::Card>{HouseAdView::Card::Rewarded});
    EXPECT_TRUE(inter->is_loaded()) << "the interstitial waits, loaded";
    // The second video's refusal comes as an event, so it is waited for. Its text is the same as
    // for a video that was not loaded.
    ASSERT_TRUE(pump_until(queue, [&] { return inter_heard.snapshot().size() >= 2; }));
    EXPECT_EQ(inter_heard.snapshot(),
              (std::vector<std::string>{"loaded", "failed to show: The ad is not ready"}));
    view.close();
    ASSERT_TRUE(pump_until(queue, [&] { return heard.snapshot().size() >= 3; }));
    EXPECT_EQ(heard.snapshot(), (std::vector<std::string>{"loaded", "opening", "closed"}));
    // With the card gone the next advert shows.
    inter->show();
    // No second load() was made: the interstitial that was refused earlier is the one that opens
    // now, and within the call to show().
    EXPECT_EQ(view.cards, (std::vector<HouseAdView::Card>{HouseAdView::Card::Rewarded,
                                                          HouseAdView::Card::Interstitial}));
}

TEST(LocalAds, ShowingARewardedVideoThatIsNotLoadedFailsToShow) {
    MainQueue queue;
    RecordingView view;
    Heard heard;
    LocalAds ads(queue, view, fast());
    auto ad = ads.create_rewarded("unit");
    ad->set_events(rewarded_events(heard));
    // Nothing was loaded, and show() returns normally: the refusal is reported through
    // failed_to_show, and no card opens.
    ad->show();
    ASSERT_TRUE(pump_until(queue, [&] { return !heard.snapshot().empty(); }));
    EXPECT_EQ(heard.snapshot(), std::vector<std::string>{"failed to show: The ad is not ready"});
    EXPECT_TRUE(view.cards.empty());
}

TEST(LocalAds, AFreeRewardedVideoPaysAsItIsShownWithEveryEventInOrderAndNoCard) {
    MainQueue queue;
    RecordingView view;
    Heard heard;
    LocalAdsOptions o = fast(LocalAdsOptions::Mode::Free);
    o.reward_seconds = 5;  // a countdown that free videos do not run
    LocalAds ads(queue, view, o);
    auto ad = ads.create_rewarded("unit");
    ad->set_events(rewarded_events(heard));
    ad->load(AdRequest{});
    ASSERT_TRUE(pump_until(queue, [&] { return ad->is_loaded(); }));
    ad->show();
    EXPECT_TRUE(ad->is_loaded()) << "it counts as loaded until it closes";
    // Nobody calls view.close() here, so "closed" has to come from the advert itself.
    ASSERT_TRUE(pump_until(queue, [&] { return heard.snapshot().size() >= 4; }));
    EXPECT_EQ(heard.snapshot(),
              (std::vector<std::string>{"loaded", "opening", "earned power-up", "closed"}));
    EXPECT_TRUE(heard.off_main) << "every event came from the worker thread";
    EXPECT_FALSE(ad->is_loaded());
    EXPECT_TRUE(view.cards.empty());
    EXPECT_TRUE(view.countdowns.empty());
    EXPECT_EQ(view.closed, 0) << "no card to close";

    // Shown again without a new load, it fails to show as a real one does.
    ad->show();
    // The fifth event follows the four of the first showing, in the same record. Closing used the
    // advert up.
    ASSERT_TRUE(pump_until(queue, [&] { return heard.snapshot().size() >= 5; }));
    EXPECT_EQ(heard.snapshot().back(), "failed to show: The ad is not ready");
}

TEST(LocalAds, AFreeInterstitialClosesAsItIsShownWithNoCard) {
    MainQueue queue;
    RecordingView view;
    Heard heard;
    LocalAds ads(queue, view, fast(LocalAdsOptions::Mode::Free));
    auto inter = ads.create_interstitial("unit");
    InterstitialAd::Events ie;
    ie.loaded = [&] { heard.add("loaded"); };
    ie.failed_to_load = [&](const AdError& e) { heard.add("failed: " + e.message); };
    ie.closed = [&] { heard.add("closed"); };
    inter->set_events(ie);
    inter->load(AdRequest{});
    ASSERT_TRUE(pump_until(queue, [&] { return inter->is_loaded(); }));
    inter->show();
    // Unlike a free rewarded video, which counts as loaded until it closes, the interstitial stops
    // counting as soon as show() returns.
    EXPECT_FALSE(inter->is_loaded());
    ASSERT_TRUE(pump_until(queue, [&] { return heard.snapshot().size() >= 2; }));
    EXPECT_EQ(heard.snapshot(), (std::vector<std::string>{"loaded", "closed"}));
    EXPECT_TRUE(view.cards.empty());
}

// What one mode should do. rewarded_heard is the exact text that rewarded_events() records, with
// its "failed: " prefix, so a changed error message fails the test.
struct ModeCase {
    const char* name;
    LocalAdsOptions::Mode mode;
    bool banner_shows;
    bool interstitial_loads;
    const char* rewarded_heard;
};

// GoogleTest finds this by the type's namespace and prints the mode's name for a failing case, in
// place of the struct's raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

const ModeCase kModes[] = {
    {"free", LocalAdsOptions::Mode::Free, false, true, "loaded"},
    {"serve", LocalAdsOptions::Mode::Serve, true, true, "loaded"},
    {"fail", LocalAdsOptions::Mode::Fail, false, false,
     "failed: Internal error: house adverts are set to fail"},
    {"off", LocalAdsOptions::Mode::Off, false, false, "failed: No fill"},
};

class LocalAdsModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(LocalAdsModes, DecideWhetherLoadsSucceedAndWhetherABannerShows) {
    const ModeCase m = GetParam();
    MainQueue queue;
    RecordingView view;
    Heard heard;
    LocalAds ads(queue, view, fast(m.mode));
    auto banner = ads.create_banner("unit", BannerSize::AdaptiveFullWidth, AdPosition::Bottom);
    banner->load(AdRequest{});
    auto inter = ads.create_interstitial("unit");
    InterstitialAd::Events ie;
    ie.loaded = [&] { heard.add("interstitial loaded"); };
    ie.failed_to_load = [&](const AdError&) { heard.add("interstitial failed"); };
    inter->set_events(ie);
    inter->load(AdRequest{});
    auto rewarded = ads.create_rewarded("unit");
    rewarded->set_events(rewarded_events(heard));
    rewarded->load(AdRequest{});
    // One event from the interstitial and one from the video, in either order, which is why the
    // checks below search the list and do not compare it whole. The banner has no handlers and
    // adds nothing.
    ASSERT_TRUE(pump_until(queue, [&] { return heard.snapshot().size() >= 2; }));
    // The banner's strip is set on the main thread once its load is done.
    std::this_thread::sleep_for(20ms);
    queue.drain();
    const auto h = heard.snapshot();
    EXPECT_NE(std::find(h.begin(), h.end(), m.rewarded_heard), h.end());
    EXPECT_EQ(std::find(h.begin(), h.end(), "interstitial loaded") != h.end(),
              m.interstitial_loads);
    EXPECT_EQ(view.banners.size(), m.banner_shows ? 1u : 0u);
    EXPECT_EQ(inter->is_loaded(), m.interstitial_loads);
}

INSTANTIATE_TEST_SUITE_P(Modes, LocalAdsModes, ::testing::ValuesIn(kModes));

TEST(LocalAds, ModeNamesOnTheCommandLine) {
    // Starts at a mode other than the first one parsed, so each successful parse below has to
    // change the value to pass.
    LocalAdsOptions::Mode m = LocalAdsOptions::Mode::Serve;
    EXPECT_TRUE(parse_ads_mode("free", m));
    EXPECT_EQ(m, LocalAdsOptions::Mode::Free);
    EXPECT_TRUE(parse_ads_mode("serve", m));
    EXPECT_EQ(m, LocalAdsOptions::Mode::Serve);
    EXPECT_TRUE(parse_ads_mode("off", m));
    EXPECT_EQ(m, LocalAdsOptions::Mode::Off);
    EXPECT_TRUE(parse_ads_mode("fail", m));
    EXPECT_EQ(m, LocalAdsOptions::Mode::Fail);
    // An unknown name is refused and leaves the argument alone: m still holds Fail from the call
    // before.
    EXPECT_FALSE(parse_ads_mode("none", m));
    EXPECT_EQ(m, LocalAdsOptions::Mode::Fail);
}

}  // namespace
}  // namespace tq::local

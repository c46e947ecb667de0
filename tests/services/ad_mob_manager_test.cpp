// AdMobManager through the scripted SDK: retries after failed loads, the two
// rewarded slots and their shared counter, the pending-reward flags and their
// grants, the banner at every focus change, and one manager across new games.
#include "services/ad_mob_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/house_ad_screen.h"
#include "support/boards.h"
#include "support/dump_json.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

// Steps a started game frame by frame and checks how the one AdMobManager asks for, shows and pays
// out adverts. Frames matter because loads, closings and rewards arrive on later frames than the
// calls that cause them. Tests that use "ads manual" instead hold each load until an ad-load line
// answers it, and end a shown video with ad-end. Results are read from the "ads" part of a dump,
// the log, the stored reward flags and the manager's own counters and slots.
AdMobManager& manager() {
    return *AdMobManager::instance;
}

// Counts lines equal to the whole text, not lines containing it, so a failure's message has to be
// part of the argument.
int lines_with(GameHarness& h, const std::string& text) {
    const auto all = h.all_log_lines();
    return int(std::count(all.begin(), all.end(), text));
}

// A rewarded video's lines, which a test that shows one expects.
void expect_video_lines(GameHarness& h, bool paid = true) {
    // With paid false the reward line is left out, for videos closed before they have earned
    // anything.
    h.expect_log("HandleRewardedAdOpening event received");
    h.expect_log("HandleRewardedAdClosed event received");
    if (paid) h.expect_log("HandleRewardedAdRewarded event received for 1 power-up");
}

// The "ads" of the last dump a script printed.
Json last_ads(const GameHarness& h) {
    // The output holds every dump since the harness began, so the last one is taken. With no dump
    // yet the result is a null value.
    const std::vector<Json> dumps = json_lines(h.output());
    return dumps.empty() ? Json() : dumps.back().at("ads");
}

// The count of the adverts of a kind asked for so far, from a new dump.
int64_t requests(GameHarness& h, const char* kind) {
    // Each call prints a dump of its own and advances no frame, so it can sit between two frame
    // steps without shifting their timing.
    EXPECT_TRUE(h.run("dump"));
    return last_ads(h).at("requests").at(kind).get<int64_t>();
}

TEST(AdMobManager, InitialisesThenRequestsTheBannerBothRewardedSlotsAndAnInterstitial) {
    GameHarness h;
    h.start();
    EXPECT_EQ(requests(h, "banner"), 0) << "nothing before initialisation completes";
    // The first frame completes initialisation and sends the requests; the second delivers the
    // loads. Other tests call frames(2) after start() to reach this loaded state.
    h.frames(1);
    EXPECT_EQ(requests(h, "banner"), 1);
    EXPECT_EQ(requests(h, "interstitial"), 1);
    // Both slots are counted under the one kind, so a full round of rewarded requests adds 2.
    EXPECT_EQ(requests(h, "rewarded"), 2);
    EXPECT_FALSE(manager().rewardedAd->is_loaded()) << "loads finish a frame later";
    h.frames(1);
    EXPECT_TRUE(manager().rewardedAd->is_loaded());
    EXPECT_TRUE(manager().rewardedAd_2->is_loaded());
    EXPECT_TRUE(manager().interstitial->is_loaded());
    EXPECT_EQ(lines_with(h, "HandleRewardedAdLoaded event received"), 2);
    EXPECT_EQ(lines_with(h, "HandleAdLoaded event received"), 1);
}

TEST(AdMobManager, FourInterstitialFailuresGetThreeRetriesAndASuccessRearmsThem) {
    GameHarness h;
    h.expect_log("HandleFailedToReceiveAd event received with message: No fill");
    // Queued before start() so that the very first interstitial request already fails.
    ASSERT_TRUE(h.run("ads fail interstitial 4"));
    h.start();
    h.frames(10);
    // Requests 1 to 3 fail and raise the count to 1, 2 and 3, each followed by a retry. Request 4
    // fails with the count already at 3, so no fifth one goes out on its own.
    EXPECT_EQ(requests(h, "interstitial"), 4) << "the first request and three retries";
    EXPECT_EQ(manager().inter_try_count, 3);
    EXPECT_EQ(lines_with(h, "HandleFailedToReceiveAd event received with message: No fill"), 4);
    // Nothing loaded: a show asks for a new one, which loads and resets the count.
    manager().ShowInterstitial();
    h.frames(2);
    EXPECT_EQ(requests(h, "interstitial"), 5);
    EXPECT_EQ(manager().inter_try_count, 0);
    // The next request is number 6 and fails; its retry is number 7 and loads. The count therefore
    // reads 1 after one frame and 0 after two.
    ASSERT_TRUE(h.run("ads fail interstitial 1"));
    manager().RequestInterstitial();
    h.frames(1);
    EXPECT_EQ(requests(h, "interstitial"), 7) << "retried again";
    EXPECT_EQ(manager().inter_try_count, 1);
    h.frames(1);
    EXPECT_EQ(manager().inter_try_count, 0) << "the retry loaded";
}

TEST(AdMobManager, BothRewardedSlotsShareOneRetryCounter) {
    GameHarness h;
    h.expect_log("HandleRewardedAdFailedToLoad event received with message: slot down");
    // Set before start() so the initial loads wait for the script too.
    ASSERT_TRUE(h.run("ads manual"));
    h.start();
    h.frames(1);
    ASSERT_EQ(requests(h, "rewarded"), 2);
    // Each failure replaces both slots' loads (a loading ad counts as not loaded).
    ASSERT_TRUE(h.run("ad-load rewarded fail slot down\nframes 1"));
    EXPECT_EQ(manager().rewarded_try_count, 1);
    // One failure raises the shared count by 1 but the requests by 2, from 2 to 4, since neither
    // slot has a loaded advert.
    EXPECT_EQ(requests(h, "rewarded"), 4);
    ASSERT_TRUE(h.run("ad-load rewarded fail slot down\nframes 1"));
    EXPECT_EQ(manager().rewarded_try_count, 2);
    // A success on any load, even one no slot holds any more, resets the shared count.
    ASSERT_TRUE(h.run("ad-load rewarded ok\nframes 1"));
    EXPECT_EQ(manager().rewarded_try_count, 0);
    // The count starts from 0 again, so three failures bring it exactly to the limit of 3.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(h.run("ad-load rewarded fail slot down\nframes 1"));
    }
    EXPECT_EQ(manager().rewarded_try_count, 3);
    // Taken at the limit, so any retry after the next failure would show as a higher number.
    const int before = requests(h, "rewarded");
    ASSERT_TRUE(h.run("ad-load rewarded fail slot down\nframes 1"));
    EXPECT_EQ(manager().rewarded_try_count, 3);
    EXPECT_EQ(requests(h, "rewarded"), before) << "no fourth retry";
}

TEST(AdMobManager, EveryFocusChangeRequestsABannerThatReplacesTheOneOnScreen) {
    GameHarness h;
    h.start();
    h.frames(2);
    ASSERT_EQ(requests(h, "banner"), 1);
    ASSERT_TRUE(h.run("focus lost"));
    EXPECT_EQ(requests(h, "banner"), 2);
    // Gaining focus twice in a row still asks twice, which takes the count from 2 to 4.
    ASSERT_TRUE(h.run("focus gained\nfocus gained\nframes 1"));
    EXPECT_EQ(requests(h, "banner"), 4);
    int strips = 0;
    h.engine().scene()->visit([&](Object& o) { strips += o.name() == "house_banner" ? 1 : 0; });
    EXPECT_EQ(strips, 1) << "replaced, not stacked";
    const Object* text = h.engine().scene()->find("house_banner_text");
    // The banner's text depends on the request number, so this shows that the strip on screen
    // belongs to the fourth request and not to an earlier one.
    EXPECT_EQ(text->text->value, HouseAdScreen::banner_text(4));
}

TEST(AdMobManager, ANewGameFindsTheFirstManagerAliveAndItsOwnCopyGone) {
    GameHarness h;
    h.start();
    h.frames(2);
    AdMobManager* first = AdMobManager::instance;
    // A copy of the handle from before the reload, to prove below that the same banner is still in
    // place.
    const auto banner = first->bannerView;
    h.reload();
    h.frames(3);
    EXPECT_EQ(AdMobManager::instance, first);
    // Counts components on every object visited, so a second manager would be found even under
    // another object name.
    int managers = 0;
    h.engine().scene()->visit(
        [&](Object& o) { managers += int(o.get_all<AdMobManager>().size()); });
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(h.engine().scene()->find("ad_mob_manager"), &first->object());
    EXPECT_EQ(first->bannerView, banner) << "the adverts are left alone";
    EXPECT_EQ(requests(h, "banner"), 1) << "initialised once";
    EXPECT_TRUE(first->rewardedAd->is_loaded());
}

TEST(AdMobManager, WithNothingLoadedTheHammerButtonShowsNothingAndTheContinueThatFollowsWins) {
    GameHarness h;
    expect_video_lines(h);
    ASSERT_TRUE(h.run("ads manual"));
    h.start();
    h.frames(1);
    ASSERT_TRUE(h.run("press hammer"));
    // The flag is set by the press itself, although no video was there to show.
    EXPECT_EQ(h.store().get_int("hammer_reward", 0), 1);
    EXPECT_EQ(requests(h, "rewarded"), 4) << "both slots asked for again";
    ASSERT_TRUE(h.run("dump"));
    EXPECT_EQ(last_ads(h).at("shows"), json(R"({"interstitial":0,"rewarded":0})"));
    EXPECT_EQ(last_ads(h).at("shown"), nullptr);
    // Four loads are waiting, two from the start and two from the press. Answering them all leaves
    // both slots ready for the continue button.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(h.run("ad-load rewarded ok"));
    }
    // No move left: the results panel comes up with its continue button.
    ASSERT_TRUE(h.set_board(diagonal_board()));
    // Gives the results panel up to 300 frames and stops as soon as it is up; the state check
    // after the loop catches a panel that never came.
    for (int i = 0; i < 300 && !h.panel(PanelId::Results)->active_self(); ++i) h.frames(1);
    ASSERT_EQ(h.game().state, GameManager::State::GameOver);
    ASSERT_TRUE(h.run("wait 0.5\npress results-continue"));
    // The fallback of -1 separates a flag written back to 0 from one that is missing. Clearing it
    // here is what keeps the coming reward from arming the hammer as well.
    EXPECT_EQ(h.store().get_int("hammer_reward", -1), 0);
    EXPECT_EQ(h.store().get_int("continue_reward", 0), 1);
    // One frame lets the video open, ad-end pays it, and the last frame hands the reward to the
    // game.
    ASSERT_TRUE(h.run("frames 1\nad-end reward\nframes 1"));
    EXPECT_EQ(h.store().get_int("continue_reward", -1), 0);
    EXPECT_FALSE(h.game().mallet_active) << "the hammer is not armed";
    h.seconds(0.4);
    EXPECT_EQ(h.game().state, GameManager::State::Playing) << "the panel fades and play goes on";
    EXPECT_FALSE(h.panel(PanelId::Results)->active_self());
    h.seconds(1);
    const Board b = h.board();
    // Walks the cells row by row and compares each with the one before it. With six columns, i = 6
    // compares the last cell of row 0 with the first of row 1. Equal neighbours are allowed.
    for (int i = 1; i < kColumns * kRows; ++i)
        EXPECT_LE(b.at((i - 1) % kColumns, (i - 1) / kColumns), b.at(i % kColumns, i / kColumns))
            << "sorted from the top left";
    EXPECT_EQ(lines_with(h, "HandleRewardedAdRewarded event received for 1 power-up"), 1);
}

TEST(AdMobManager, TheDoubleScoreRewardDoubles1234To2468AndClosesTheCelebration) {
    GameHarness h;
    expect_video_lines(h);
    Board b = diagonal_board();
    b.at(0, 0) = 512;
    b.at(1, 0) = 512;  // merged into a new highest number: the celebration
    b.at(4, 7) = 8;
    b.at(5, 7) = 8;  // and a move left after it
    ASSERT_TRUE(h.set_board(b));
    // Two frames let the adverts load, so the double-score button has a video to show.
    h.frames(2);
    // The merge that follows adds 4, so 1230 becomes 1234, and doubling that gives 2468.
    h.game().add_score(1230);
    h.tap(1, 0);
    ASSERT_EQ(h.game().score, 1234);
    h.seconds(1.5);
    ASSERT_TRUE(h.panel(PanelId::Celebration)->active_self());
    if (h.services().ads.showing()) {
        ASSERT_TRUE(h.run("ad-end close"));  // its interstitial
    }
    ASSERT_TRUE(h.run("press celebration-double"));
    EXPECT_EQ(h.store().get_int("2xScore", 0), 1);
    // Sixty frames are one second, long enough for the video to run out and pay.
    h.frames(60);
    EXPECT_EQ(h.game().score, 2468);
    EXPECT_EQ(h.store().get_int("2xScore", -1), 0);
    h.seconds(0.6);
    EXPECT_FALSE(h.panel(PanelId::Celebration)->active_self()) << "the panel closed";
    EXPECT_EQ(h.game().state, GameManager::State::Playing);
}

TEST(AdMobManager, ARewardWithNoFlagSetGrantsNothingButStillReportsAndRefills) {
    GameHarness h;
    expect_video_lines(h);
    h.start();
    h.frames(2);
    // Called directly instead of through a button, so none of the pending-reward flags is set.
    manager().ShowRewardedAd();
    // Discards the events reported up to the show, so the count below covers the reward alone.
    h.services().analytics.take_events();
    const int before = requests(h, "rewarded");
    h.frames(60);
    EXPECT_FALSE(h.game().mallet_active);
    EXPECT_EQ(h.game().score, 0);
    const auto events = h.services().analytics.take_events();
    EXPECT_EQ(std::count(events.begin(), events.end(),
                         "ad:RewardReceived:RewardedVideo:appodeal:appodeal"),
              1);
    EXPECT_GT(requests(h, "rewarded"), before);
    const auto log = h.all_log_lines();
    const auto opening =
        std::find(log.begin(), log.end(), "HandleRewardedAdOpening event received");
    const auto rewarded =
        std::find(log.begin(), log.end(), "HandleRewardedAdRewarded event received for 1 power-up");
    const auto closed = std::find(log.begin(), log.end(), "HandleRewardedAdClosed event received");
    // A line that was not found sits at the end of the log, so the strict order together with the
    // last test proves that all three lines are there.
    EXPECT_TRUE(opening < rewarded && rewarded < closed && closed != log.end());
}

TEST(AdMobManager, ClosingARewardedCardEarlyPaysNothingAndKeepsTheFlag) {
    // The card's close control, or the back key, before the video ends.
    for (const char* close : {"press ad-close", "key escape"}) {
        SCOPED_TRACE(close);
        GameHarness h;
        expect_video_lines(h, false);
        h.start();
        h.frames(2);
        // Ten frames in, the one-second video is still running when it is closed.
        ASSERT_TRUE(h.run(std::string("press hammer\nframes 10\n") + close + "\nframes 1"));
        ASSERT_TRUE(h.run("dump"));
        EXPECT_EQ(last_ads(h).at("shown"), nullptr);
        // Runs past the moment when the video would have ended, so a reward arriving late would be
        // noticed.
        h.frames(60);
        EXPECT_FALSE(h.game().mallet_active);
        // The flag stays at 1 because the grant is what clears it, and closing early grants
        // nothing.
        EXPECT_EQ(h.store().get_int("hammer_reward", 0), 1);
        EXPECT_EQ(lines_with(h, "HandleRewardedAdClosed event received"), 1);
        EXPECT_EQ(lines_with(h, "HandleRewardedAdRewarded event received for 1 power-up"), 0);
        EXPECT_FALSE(h.panel(PanelId::Exit) && h.panel(PanelId::Exit)->active_self())
            << "the back key went to the card only";
    }
}

TEST(AdMobManager, AFailedShowIsOnlyLogged) {
    GameHarness h;
    h.expect_log("HandleRewardedAdFailedToShow event received with message: codec");
    h.expect_log("HandleRewardedAdOpening event received");
    ASSERT_TRUE(h.run("ads manual"));
    h.start();
    // Two ad-load lines, one for each slot, so the hammer press finds a loaded video.
    ASSERT_TRUE(h.run("frames 1\nad-load rewarded ok\nad-load rewarded ok\nframes 1"));
    // The word after "fail" becomes the message in the log. The failure leaves the hammer unarmed
    // and its flag still pending.
    ASSERT_TRUE(h.run("press hammer\nframes 1\nad-end fail codec\nframes 1"));
    EXPECT_FALSE(h.game().mallet_active);
    EXPECT_EQ(h.store().get_int("hammer_reward", 0), 1);
}

TEST(AdMobManager, AnInterstitialShowsWhenLoadedAndIsReplacedWhenItCloses) {
    GameHarness h;
    h.start();
    h.frames(2);
    manager().ShowInterstitial();
    ASSERT_TRUE(h.run("dump"));
    EXPECT_EQ(last_ads(h).at("shown"), "interstitial");
    h.tap(2, 2);  // the card covers the board: one frame, and nothing merges
    EXPECT_EQ(h.game().score, 0);
    EXPECT_TRUE(h.tile(2, 2).shown());
    // The tap used frame 1, so this reaches frame 59 with the card still open; the single frame
    // further down is the 60th and completes the second.
    h.frames(58);
    EXPECT_EQ(requests(h, "interstitial"), 1);
    h.frames(1);
    EXPECT_EQ(requests(h, "interstitial"), 2) << "closed after 1 s, and a new one asked for";
    EXPECT_EQ(lines_with(h, "HandleAdClosed event received"), 1);
}

}  // namespace
}  // namespace tq::test

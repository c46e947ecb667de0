// The desktop's advertising stand-in in a real game: its worker thread loads
// adverts and raises their events while the frame loop plays, shows cards,
// pays rewards and loads new scenes. Built under ThreadSanitizer by
// scripts/test, which fails on any data race between the two threads.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "board/game_manager.h"
#include "driver/script_driver.h"
#include "engine/log.h"
#include "engine/store.h"
#include "platform/headless/recorded_audio.h"
#include "platform/local/local_ads.h"
#include "scene/game_scene.h"
#include "services/ad_mob_manager.h"
#include "services/house_ad_screen.h"

namespace tq {
namespace {

using namespace std::chrono_literals;

TEST(LocalAdsInPlay, LoadsAndPayoutsOnTheWorkerStayOutOfTheFrameLoopsWay) {
    log().set_echo(false);
    MemoryStore store;
    store.set_int("tutorial", 0);  // finished: the power-ups wait for no tutorial step
    RecordedAudio audio;
    Engine engine(store, audio);
    engine.random().set_seed(9);
    std::ostringstream out, err;
    HouseAdScreen screen(engine);
    local::LocalAdsOptions options;
    options.mode = local::LocalAdsOptions::Mode::Serve;
    options.min_latency = 0;
    options.max_latency = 0.003;
    options.reward_seconds = 0;
    options.seed = 3;
    {
        local::LocalAds ads(engine.main_queue(), screen, options);
        ScriptDriver driver(engine, &audio, out, err);
        Services services = driver.services().set();
        services.ads = &ads;
        register_game_scenes(engine, services);
        driver.start();
        ASSERT_TRUE(driver.run_line("begin", 1)) << err.str();

        // Frames at a real pace, so the worker runs beside them.
        auto play = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                driver.clock().step();
                std::this_thread::sleep_for(1ms);
            }
        };
        auto until = [&](const std::function<bool()>& done) {
            for (int i = 0; i < 3000 && !done(); ++i) play(1);
            return done();
        };
        int rewards = 0;
        for (int round = 0; round < 6; ++round) {
            // Whatever card is up (continuing a saved game shows an interstitial) is
            // closed, as a player would, while the adverts load.
            ASSERT_TRUE(until([&] {
                if (screen.card_open()) driver.press("ad-close");
                const AdMobManager* m = AdMobManager::instance;
                return m && m->rewardedAd && m->rewardedAd->is_loaded() && m->interstitial &&
                       m->interstitial->is_loaded();
            })) << "round "
                << round;
            driver.tap_cell(round % 6, round % 8);
            engine.application_focus(round % 2 == 0);  // a new banner each time
            ASSERT_TRUE(driver.press("hammer"));
            ASSERT_TRUE(until([&] { return GameManager::instance->mallet_active; }));
            ++rewards;
            ASSERT_TRUE(screen.card_open()) << "round " << round;
            ASSERT_TRUE(driver.press("ad-close"));
            driver.tap_cell(2, 3);  // the strike
            AdMobManager::instance->ShowInterstitial();
            if (screen.card_open()) {
                ASSERT_TRUE(driver.press("ad-close"));
            }
            if (round == 3) {  // a new game mid-play, and back into play from its menu
                engine.load_scene(kGameScene);
                ASSERT_TRUE(driver.run_line("begin", 1)) << err.str();
            }
            play(5);
        }
        EXPECT_EQ(rewards, 6);
        play(30);  // events still in flight arrive or stay in the queue
    }
    // The stand-in has stopped: what it left in the queue is never run.
}

// The desktop's default: every power-up press is paid at once through the
// rewarded video's whole path, and no banner or card is ever put up.
TEST(LocalAdsInPlay, FreeAdvertsGrantEachPowerUpAtOnceThroughTheRewardedPath) {
    log().set_echo(false);
    MemoryStore store;
    RecordedAudio audio;
    Engine engine(store, audio);
    engine.random().set_seed(4);
    std::ostringstream out, err;
    HouseAdScreen screen(engine);
    local::LocalAdsOptions options;  // free, the default
    options.seed = 5;
    {
        local::LocalAds ads(engine.main_queue(), screen, options);
        ScriptDriver driver(engine, &audio, out, err);
        Services services = driver.services().set();
        services.ads = &ads;
        register_game_scenes(engine, services);
        store.set_int("tutorial", 0);  // play, not the first game's tutorial
        driver.start();
        ASSERT_TRUE(
            driver.run_line("board 2 4 8 16 2 4 / 4 8 16 32 4 8 / 2 4 8 16 2 4 / "
                            "4 8 16 32 4 8 / 2 4 8 16 2 4 / 4 8 16 32 4 8 / "
                            "2 4 8 16 2 4 / 4 8 16 32 4 8",
                            1))
            << err.str();
        ASSERT_TRUE(driver.run_line("begin", 2)) << err.str();
        bool card_seen = false, banner_seen = false;
        auto until = [&](const std::function<bool()>& done) {
            for (int i = 0; i < 3000 && !done(); ++i) {
                driver.clock().step();
                card_seen = card_seen || screen.card_open();
                banner_seen = banner_seen || screen.banner_shown();
                std::this_thread::sleep_for(1ms);
            }
            return done();
        };
        const AdMobManager* m = AdMobManager::instance;
        ASSERT_TRUE(until([&] {
            return m->rewardedAd && m->rewardedAd->is_loaded() && m->rewardedAd_2 &&
                   m->rewardedAd_2->is_loaded();
        }));
        driver.services().analytics.take_events();
        log().clear();

        ASSERT_TRUE(driver.press("hammer"));
        ASSERT_TRUE(until([&] { return GameManager::instance->mallet_active; }));
        // The close comes after the reward, and the slot it emptied is loaded again.
        ASSERT_TRUE(until([&] { return log().contains("HandleRewardedAdClosed"); }));
        ASSERT_TRUE(until([&] { return m->rewardedAd->is_loaded(); }));
        EXPECT_EQ(store.get_int("hammer_reward", -1), 0) << "the pending flag is taken";
        EXPECT_EQ(m->rewarded_try_count, 0);
        // The shown video's own events, in order (loads of the refilled slots
        // may come between them).
        std::vector<std::string> order;
        for (const std::string& line : log().lines())
            if (line.rfind("HandleRewardedAd", 0) == 0 &&
                line.rfind("HandleRewardedAdLoaded", 0) != 0)
                order.push_back(line.substr(16, 6));
        EXPECT_EQ(order, (std::vector<std::string>{"Openin", "Reward", "Closed"}));
        const std::vector<std::string> events = driver.services().analytics.take_events();
        EXPECT_NE(std::find_if(events.begin(), events.end(),
                               [](const std::string& e) { return e.rfind("ad:", 0) == 0; }),
                  events.end())
            << "the analytics ad event of a paid reward";

        driver.tap_cell(0, 0);  // the strike
        ASSERT_TRUE(until([&] { return !GameManager::instance->mallet_active; }));
        ASSERT_TRUE(driver.press("clear-number"));
        ASSERT_TRUE(until([&] { return store.get_int("remove_tiles_reward", -1) == 0; }));
        EXPECT_FALSE(card_seen) << "no card is ever shown";
        EXPECT_FALSE(banner_seen) << "no banner is ever shown";
    }
}

}  // namespace
}  // namespace tq

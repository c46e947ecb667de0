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

}  // namespace
}  // namespace tq

// The dump's advert and power-up fields: `ads`, `mallet_active`, `add_fill`
// and, per cell as [row][column], `close_shown`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dump_json.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

// Drives the game through scripts and compares the dump's advert and hammer fields with exact
// JSON. Each test builds its own harness, lists the log lines it expects before a script runs,
// then splits the output into one JSON value per dump, in script order. The first test answers
// advert requests by hand and ends with a rewarded advert on screen; the second lets the advert
// run to its close, after which the hammer is active.
TEST(AdsDump, CountsRequestsAndShowsNamesTheAdvertOnScreenAndTheSlots) {
    GameHarness h;
    h.expect_log("HandleRewardedAdOpening event received");
    h.expect_log("HandleRewardedAdFailedToLoad event received with message: No fill");
    // These lines run before the start: adverts then wait for `ad-load` lines, and one rewarded
    // load is set to fail, which gives the rewarded_try_count of 1 in the second dump.
    ASSERT_TRUE(h.run("ads manual\nads fail rewarded 1"));
    h.start();
    // Four rewarded requests less the one that failed leave three to answer, hence three `ad-load
    // rewarded ok` lines.
    ASSERT_TRUE(
        h.run("dump\n"
              "frames 2\n"
              "dump\n"
              "ad-load rewarded ok\n"
              "ad-load rewarded ok\n"
              "ad-load rewarded ok\n"
              "ad-load interstitial ok\n"
              "frames 1\n"
              "dump\n"
              "press hammer\n"
              "frames 1\n"
              "dump\n"));
    const std::vector<Json> d = json_lines(h.output());
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].at("ads"),
              json(R"({"requests":{"banner":0,"interstitial":0,"rewarded":0},)"
                   R"("shows":{"interstitial":0,"rewarded":0},"shown":null,"slots":[false,false],)"
                   R"("inter_try_count":0,"rewarded_try_count":0})"));
    // The first rewarded load failed and was retried: both slots asked for again.
    EXPECT_EQ(d[1].at("ads"),
              json(R"({"requests":{"banner":1,"interstitial":1,"rewarded":4},)"
                   R"("shows":{"interstitial":0,"rewarded":0},"shown":null,"slots":[false,false],)"
                   R"("inter_try_count":0,"rewarded_try_count":1})"));
    // The loads fill both slots and bring rewarded_try_count from 1 back to 0, while the request
    // totals stay as they were.
    EXPECT_EQ(d[2].at("ads"),
              json(R"({"requests":{"banner":1,"interstitial":1,"rewarded":4},)"
                   R"("shows":{"interstitial":0,"rewarded":0},"shown":null,"slots":[true,true],)"
                   R"("inter_try_count":0,"rewarded_try_count":0})"));
    // On screen, slot 1 still counts as loaded; the opening refilled nothing else.
    EXPECT_EQ(
        d[3].at("ads"),
        json(R"({"requests":{"banner":1,"interstitial":1,"rewarded":4},)"
             R"("shows":{"interstitial":0,"rewarded":1},"shown":"rewarded","slots":[true,true],)"
             R"("inter_try_count":0,"rewarded_try_count":0})"));
}

TEST(AdsDump, ShowsTheBarTheHammerAndEachCellsCloseIcon) {
    GameHarness h;
    h.expect_log("HandleRewardedAdOpening event received");
    h.expect_log("HandleRewardedAdRewarded event received for 1 power-up");
    h.expect_log("HandleRewardedAdClosed event received");
    ASSERT_TRUE(h.set_board(
        "4 4 8 16 32 64\n8 16 32 64 128 256\n4 8 16 32 64 128\n8 16 32 64 128 256\n"
        "4 8 16 32 64 128\n8 16 32 64 128 256\n4 8 16 32 64 128\n8 16 32 64 128 1024\n"));
    // Nothing here sets adverts to manual, so the 60 frames are enough for the advert to open, pay
    // its reward and close without further commands.
    ASSERT_TRUE(h.run("dump\nframes 2\npress hammer\nframes 60\ndump"));
    const std::vector<Json> d = json_lines(h.output());
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].at("mallet_active"), false);
    EXPECT_EQ(d[0].at("add_fill"), json(R"({"number":4,"text":"4","colour":"#44ABCA","fill":1})"));
    // [row][column]
    const Json all_off = std::vector<std::vector<bool>>(8, std::vector<bool>(6, false));
    const Json all_on = std::vector<std::vector<bool>>(8, std::vector<bool>(6, true));
    EXPECT_EQ(d[0].at("close_shown"), all_off);
    EXPECT_EQ(d[1].at("mallet_active"), true);
    EXPECT_EQ(d[1].at("close_shown"), all_on);
}

}  // namespace
}  // namespace tq::test

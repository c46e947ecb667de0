// The dump's advert and power-up fields: `ads`, `mallet_active`, `add_fill`
// and, per cell as [row][column], `close_shown`.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/game_harness.h"

namespace tq::test {
namespace {

// The text of one top-level field of a dump line, up to the next top-level key.
std::string field(const std::string& dump, const std::string& key) {
    const std::string tag = "\"" + key + "\":";
    const size_t at = dump.find(tag);
    if (at == std::string::npos) return "<missing>";
    const size_t from = at + tag.size();
    int depth = 0;
    bool in_string = false;
    for (size_t j = from; j < dump.size(); ++j) {
        const char c = dump[j];
        if (in_string) {
            if (c == '\\')
                ++j;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) return dump.substr(from, j - from);
            --depth;
        } else if (c == ',' && depth == 0) {
            return dump.substr(from, j - from);
        }
    }
    return dump.substr(from);
}

std::vector<std::string> dumps(const GameHarness& h) {
    std::istringstream in(h.output());
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(AdsDump, CountsRequestsAndShowsNamesTheAdvertOnScreenAndTheSlots) {
    GameHarness h;
    h.expect_log("HandleRewardedAdOpening event received");
    h.expect_log("HandleRewardedAdFailedToLoad event received with message: No fill");
    ASSERT_TRUE(h.run("ads manual\nads fail rewarded 1"));
    h.start();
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
    const auto d = dumps(h);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(field(d[0], "ads"),
              R"({"requests":{"banner":0,"interstitial":0,"rewarded":0},)"
              R"("shows":{"interstitial":0,"rewarded":0},"shown":null,"slots":[false,false],)"
              R"("inter_try_count":0,"rewarded_try_count":0})");
    // The first rewarded load failed and was retried: both slots asked for again.
    EXPECT_EQ(field(d[1], "ads"),
              R"({"requests":{"banner":1,"interstitial":1,"rewarded":4},)"
              R"("shows":{"interstitial":0,"rewarded":0},"shown":null,"slots":[false,false],)"
              R"("inter_try_count":0,"rewarded_try_count":1})");
    EXPECT_EQ(field(d[2], "ads"),
              R"({"requests":{"banner":1,"interstitial":1,"rewarded":4},)"
              R"("shows":{"interstitial":0,"rewarded":0},"shown":null,"slots":[true,true],)"
              R"("inter_try_count":0,"rewarded_try_count":0})");
    // On screen, slot 1 still counts as loaded; the opening refilled nothing else.
    EXPECT_EQ(field(d[3], "ads"),
              R"({"requests":{"banner":1,"interstitial":1,"rewarded":4},)"
              R"("shows":{"interstitial":0,"rewarded":1},"shown":"rewarded","slots":[true,true],)"
              R"("inter_try_count":0,"rewarded_try_count":0})");
}

TEST(AdsDump, ShowsTheBarTheHammerAndEachCellsCloseIcon) {
    GameHarness h;
    h.expect_log("HandleRewardedAdOpening event received");
    h.expect_log("HandleRewardedAdRewarded event received for 1 power-up");
    h.expect_log("HandleRewardedAdClosed event received");
    ASSERT_TRUE(h.set_board(
        "4 4 8 16 32 64\n8 16 32 64 128 256\n4 8 16 32 64 128\n8 16 32 64 128 256\n"
        "4 8 16 32 64 128\n8 16 32 64 128 256\n4 8 16 32 64 128\n8 16 32 64 128 1024\n"));
    ASSERT_TRUE(h.run("dump\nframes 2\npress hammer\nframes 60\ndump"));
    const auto d = dumps(h);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(field(d[0], "mallet_active"), "false");
    EXPECT_EQ(field(d[0], "add_fill"), R"({"number":4,"text":"4","colour":"#44ABCA","fill":1})");
    const std::string none = "[" + std::string("false,false,false,false,false,false") + "]";
    std::string all_off = "[", all_on = "[";
    for (int r = 0; r < 8; ++r) {
        all_off += (r ? "," : "") + none;
        all_on += std::string(r ? "," : "") + "[true,true,true,true,true,true]";
    }
    EXPECT_EQ(field(d[0], "close_shown"), all_off + "]");
    EXPECT_EQ(field(d[1], "mallet_active"), "true");
    EXPECT_EQ(field(d[1], "close_shown"), all_on + "]");
}

}  // namespace
}  // namespace tq::test

// The analytics vocabulary at the places that send it today: the start of
// every load, every number a tile is given, the game over; and the ids and
// the ad event as the SDK receives them.
#include "services/analytics_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/boards.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

std::vector<std::string> take_events(GameHarness& h) {
    return h.services().analytics.take_events();
}

TEST(AnalyticsEvents, AFirstLaunchSendsCurrentThemeZeroFirstThenEveryCell) {
    GameHarness h;
    h.start();
    const auto events = take_events(h);
    EXPECT_EQ(h.services().analytics.initialized, 1);
    ASSERT_EQ(events.size(), 49u);
    EXPECT_EQ(events.front(), "CurrentTheme:0");
    for (size_t i = 1; i < events.size(); ++i) EXPECT_EQ(events[i].rfind("TileNumber:", 0), 0u);

    // Every load starts the same way, with the stored theme.
    h.store().set_int("bg", 4);
    h.reload();
    EXPECT_EQ(h.services().analytics.initialized, 2);
    EXPECT_EQ(take_events(h).front(), "CurrentTheme:4");
}

TEST(AnalyticsEvents, AMergeOfEightSendsItsThreeDoublingsBeforeAnyRefill) {
    // Eight 4s in the top rows (six across, two below), the tap on the second row's 4.
    const std::string board =
        "4 4 4 4 4 4\n"
        "4 4 16 2 16 2\n"
        "2 16 2 16 2 16\n"
        "16 2 16 2 16 2\n"
        "2 16 2 16 2 16\n"
        "16 2 16 2 16 2\n"
        "2 16 2 16 2 16\n"
        "16 2 16 2 16 2\n";
    GameHarness h(4);
    ASSERT_TRUE(h.set_board(board));
    take_events(h);
    h.tap(1, 1);
    h.settle();
    const auto events = take_events(h);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "TileNumber:8");
    EXPECT_EQ(events[1], "TileNumber:16");
    EXPECT_EQ(events[2], "TileNumber:32");
    // Then one number per refilled tile: the seven other members vanished.
    EXPECT_EQ(events.size(), 3u + 7u);
    for (const auto& e : events) EXPECT_EQ(e.rfind("TileNumber:", 0), 0u) << e;
}

TEST(AnalyticsEvents, AGameOverSendsTheHighestNumberOfTheGame) {
    Board b = diagonal_board();
    b.at(3, 3) = 2048;  // no neighbour of it holds 2048: still no move
    ASSERT_TRUE(equal_pairs(b).empty());
    GameHarness h(1);
    ASSERT_TRUE(h.set_board(b.text()));
    take_events(h);
    h.settle();
    ASSERT_EQ(h.game().state, GameManager::State::GameOver);
    EXPECT_EQ(take_events(h), std::vector<std::string>{"LostMaxValue:2K"});
}

TEST(AnalyticsEvents, AStartAfterANewGameSendsStartPlayAfterTheTheme) {
    GameHarness h;
    h.store().inner.set_int("new_game", 1);
    h.store().inner.set_int("tutorial", 0);
    h.start();
    const auto events = take_events(h);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "CurrentTheme:0");
    EXPECT_EQ(events[1], "Start:Play");
}

// With the tutorial pending, entering play places its tiles first: each
// number reached is reported, in the order they are set.
TEST(AnalyticsEvents, ANewGameWithTheTutorialPendingReportsItsTilesBeforeStartPlay) {
    GameHarness h;
    h.store().inner.set_int("new_game", 1);
    h.start();
    const auto events = take_events(h);
    ASSERT_GE(events.size(), 8u);
    EXPECT_EQ(
        std::vector<std::string>(events.begin(), events.begin() + 8),
        (std::vector<std::string>{"CurrentTheme:0", "TileNumber:2", "TileNumber:2", "TileNumber:8",
                                  "TileNumber:2", "TileNumber:2", "TileNumber:4", "Start:Play"}));
}

TEST(AnalyticsEvents, TheRewardAdEventCarriesItsFourFields) {
    GameHarness h;
    h.start();
    take_events(h);
    events::reward_received();
    EXPECT_EQ(take_events(h),
              std::vector<std::string>{"ad:RewardReceived:RewardedVideo:appodeal:appodeal"});
}

TEST(AnalyticsEvents, ComposedIdsArePrefixAndValue) {
    struct Case {
        std::string id, want;
    };
    const Case cases[] = {
        {events::CurrentTheme(0), "CurrentTheme:0"},
        {events::CurrentTheme(12), "CurrentTheme:12"},
        // After the last of five themes the id carries the count, not the wrapped index.
        {events::NextTheme(5), "NextTheme:5"},
        {events::NextTheme(1), "NextTheme:1"},
        {events::LostMaxValue(2048), "LostMaxValue:2K"},
        {events::LostMaxValue(512), "LostMaxValue:512"},
        {events::TileNumber(8), "TileNumber:8"},
        {events::TileNumber(16777216), "TileNumber:16M"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.id, c.want);
}

}  // namespace
}  // namespace tq::test

// The dump's view of the screens: which panels are shown, the UI texts as
// shown (null while hidden), and the addresses opened since the last dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dump_json.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

// Plays through the menus by script and checks what the dump says a player would see: the panel
// flags, the menu's best score as text and the addresses opened. Values a test needs are stored
// before its script, because the first `dump` also starts the scene. Panels and texts describe the
// moment of the dump, while the address list covers the time since the dump before it.
TEST(FlowDump, PanelsFollowTheScreensAPlayerSees) {
    GameHarness h;
    h.store().inner.set_int("saved_game", 1);
    // The half-second waits let a panel's tween finish before the dump. After `stay` a single
    // frame passes instead, which catches the exit panel still closing.
    ASSERT_TRUE(
        h.run("dump\npress play\nwait 0.5\ndump\nkey escape\nwait 0.5\ndump\n"
              "press stay\nframes 1\ndump\nwait 0.5\npress continue-game\nwait 0.6\ndump\n"));
    const std::vector<Json> dumps = json_lines(h.output());
    const char* want[] = {
        R"({"menu":true,"are_you_sure":false,"exit":false,"results":false,"rating":false,"celebration":false,"tutorial":false,"leaderboard":false,"help":false,"about":false,"settings":false,"reset_statistics":false,"statistics":false})",
        R"({"menu":true,"are_you_sure":true,"exit":false,"results":false,"rating":false,"celebration":false,"tutorial":false,"leaderboard":false,"help":false,"about":false,"settings":false,"reset_statistics":false,"statistics":false})",
        R"({"menu":true,"are_you_sure":true,"exit":true,"results":false,"rating":false,"celebration":false,"tutorial":false,"leaderboard":false,"help":false,"about":false,"settings":false,"reset_statistics":false,"statistics":false})",
        // Closing, but shown until its tween ends.
        R"({"menu":true,"are_you_sure":true,"exit":true,"results":false,"rating":false,"celebration":false,"tutorial":false,"leaderboard":false,"help":false,"about":false,"settings":false,"reset_statistics":false,"statistics":false})",
        R"({"menu":false,"are_you_sure":false,"exit":false,"results":false,"rating":false,"celebration":false,"tutorial":false,"leaderboard":false,"help":false,"about":false,"settings":false,"reset_statistics":false,"statistics":false})",
    };
    ASSERT_EQ(dumps.size(), std::size(want)) << h.output();
    // The whole object is compared, so a panel added to the dump or dropped from it fails here
    // too.
    for (size_t i = 0; i < dumps.size(); ++i) EXPECT_EQ(dumps[i].at("panels"), json(want[i])) << i;
}

// Each case checks the score twice: as text while the menu is up, then as null once `begin` has
// hidden it, although the stored value is still there.
TEST(FlowDump, TheMenuBestScoreIsTheStoredFloatAsTextOrNull) {
    struct Case {
        float stored;  // 0: none stored
        const char* text;
    };
    // Seven digits stay plain, as in 1234567, but the eight of 16777216 turn to exponent form, and
    // 91000.5 keeps its fraction.
    const Case cases[] = {
        {0, "null"},
        {640, "\"640\""},
        {1234567, "\"1234567\""},
        {16777216, "\"1.6777216E+07\""},
        {91000.5f, "\"91000.5\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GameHarness h;
        // The zero case leaves the key out of the store, which is what must give null rather than
        // "0".
        if (c.stored != 0) h.store().inner.set_float("high_score", c.stored);
        ASSERT_TRUE(h.run("dump\nbegin\ndump\n"));
        const std::vector<Json> dumps = json_lines(h.output());
        ASSERT_EQ(dumps.size(), 2u) << h.output();
        EXPECT_EQ(
            dumps[0].at("texts"),
            json(std::string(R"({"score_final":null,"high_score":null,"new_high_score":null,)") +
                 R"("menu_high_score":)" + c.text + "}"));
        EXPECT_EQ(dumps[1].at("texts"),
                  json(R"({"score_final":null,"high_score":null,"new_high_score":null,)"
                       R"("menu_high_score":null})"))
            << "hidden with the menu";
    }
}

// Two presses must give two entries though the address is the same, so the list keeps repeats. The
// third dump follows at once and must be empty.
TEST(FlowDump, UrlsListTheAddressesOpenedSinceTheLastDump) {
    GameHarness h;
    ASSERT_TRUE(h.run("dump\npress rate\npress rate\ndump\ndump\n"));
    const std::vector<Json> dumps = json_lines(h.output());
    ASSERT_EQ(dumps.size(), 3u) << h.output();
    EXPECT_EQ(dumps[0].at("urls"), json("[]"));
    EXPECT_EQ(dumps[1].at("urls"), json(R"(["appstream://org.tumblequin.Tumblequin",)"
                                        R"("appstream://org.tumblequin.Tumblequin"])"));
    EXPECT_EQ(dumps[2].at("urls"), json("[]"));
    // -1 is the fallback passed in, so getting it back means that the key is absent.
    EXPECT_EQ(h.store().get_int("rate", -1), -1) << "the menu's rate stores nothing";
}

}  // namespace
}  // namespace tq::test

// The dump's view of the screens: which panels are shown, the UI texts as
// shown (null while hidden), and the addresses opened since the last dump.
#include <gtest/gtest.h>

#include <string>

#include "support/game_harness.h"

namespace tq::test {
namespace {

std::string member(const std::string& json, const std::string& key) {
    const std::string head = "\"" + key + "\":";
    const size_t at = json.find(head);
    if (at == std::string::npos) return "<missing " + key + ">";
    const size_t from = at + head.size();
    const char open = json[from];
    const char close = open == '{' ? '}' : open == '[' ? ']' : ',';
    return json.substr(from, json.find(close, from) - from + (close == ',' ? 0 : 1));
}

TEST(FlowDump, PanelsFollowTheScreensAPlayerSees) {
    GameHarness h;
    h.store().inner.set_int("saved_game", 1);
    ASSERT_TRUE(
        h.run("dump\npress play\nwait 0.5\ndump\nkey escape\nwait 0.5\ndump\n"
              "press stay\nframes 1\ndump\nwait 0.5\npress continue-game\nwait 0.6\ndump\n"));
    std::istringstream lines(h.output());
    const char* want[] = {
        R"({"menu":true,"are_you_sure":false,"exit":false,"results":false,"rating":false,"celebration":false,"tutorial":false,"leaderboard":false,"help":false,"about":false,"settings":false,"reset_statistics":false,"statistics":false})",
        R"({"menu":true,"are_you_sure":true,"exit":false,"results":false,"rating":false,"celebration":false,"tutorial":false,"leaderboard":false,"help":false,"about":false,"settings":false,"reset_statistics":false,"statistics":false})",
        R"({"menu":true,"are_you_sure":true,"exit":true,"results":false,"rating":false,"celebration":false,"tutorial":false,"leaderboard":false,"help":false,"about":false,"settings":false,"reset_statistics":false,"statistics":false})",
        // Closing, but shown until its tween ends.
        R"({"menu":true,"are_you_sure":true,"exit":true,"results":false,"rating":false,"celebration":false,"tutorial":false,"leaderboard":false,"help":false,"about":false,"settings":false,"reset_statistics":false,"statistics":false})",
        R"({"menu":false,"are_you_sure":false,"exit":false,"results":false,"rating":false,"celebration":false,"tutorial":false,"leaderboard":false,"help":false,"about":false,"settings":false,"reset_statistics":false,"statistics":false})",
    };
    for (const char* w : want) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << h.output();
        EXPECT_EQ(member(line, "panels"), w);
    }
}

TEST(FlowDump, TheMenuBestScoreIsTheStoredFloatAsTextOrNull) {
    struct Case {
        float stored;  // 0: none stored
        const char* text;
    };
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
        if (c.stored != 0) h.store().inner.set_float("high_score", c.stored);
        ASSERT_TRUE(h.run("dump\nbegin\ndump\n"));
        std::istringstream lines(h.output());
        std::string at_menu, in_play;
        std::getline(lines, at_menu);
        std::getline(lines, in_play);
        EXPECT_EQ(member(at_menu, "texts"),
                  std::string(R"({"score_final":null,"high_score":null,"new_high_score":null,)") +
                      R"("menu_high_score":)" + c.text + "}");
        EXPECT_EQ(member(in_play, "texts"),
                  R"({"score_final":null,"high_score":null,"new_high_score":null,)"
                  R"("menu_high_score":null})")
            << "hidden with the menu";
    }
}

TEST(FlowDump, UrlsListTheAddressesOpenedSinceTheLastDump) {
    GameHarness h;
    ASSERT_TRUE(h.run("dump\npress rate\npress rate\ndump\ndump\n"));
    std::istringstream lines(h.output());
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    EXPECT_EQ(member(first, "urls"), "[]");
    EXPECT_EQ(
        member(second, "urls"),
        R"(["appstream://org.tumblequin.Tumblequin","appstream://org.tumblequin.Tumblequin"])");
    EXPECT_EQ(member(third, "urls"), "[]");
    EXPECT_EQ(h.store().get_int("rate", -1), -1) << "the menu's rate stores nothing";
}

}  // namespace
}  // namespace tq::test

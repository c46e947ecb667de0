// The script driver's service commands (`sign-in`, `clock`) and the dump's
// `events`, `leaderboards` and `notifications` fields.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/game_harness.h"

namespace tq::test {
namespace {

// The text of one top-level field of a dump line, from its key to the next top-level key.
std::string field(const std::string& dump, const std::string& key) {
    const std::string tag = "\"" + key + "\":";
    const size_t at = dump.find(tag);
    if (at == std::string::npos) return "<missing>";
    size_t i = at + tag.size();
    int depth = 0;
    bool in_string = false;
    for (size_t j = i; j < dump.size(); ++j) {
        const char c = dump[j];
        if (in_string) {
            if (c == '\\')
                ++j;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"')
            in_string = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']') {
            if (depth == 0) return dump.substr(i, j - i);
            --depth;
        } else if (c == ',' && depth == 0) {
            return dump.substr(i, j - i);
        }
    }
    return dump.substr(i);
}

std::vector<std::string> dumps(const GameHarness& h) {
    std::istringstream in(h.output());
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(ServicesDump, ReportsAndEventsSinceThePreviousDumpAndThePendingReminders) {
    GameHarness h(2);
    h.expect_log("Cannot show Leaderboard, not logged in");
    h.expect_log("Play Games init: True");
    ASSERT_TRUE(
        h.run("store float high_score 640\n"
              "store float highest_number 32\n"
              "clock 2027-01-15T08:05:09\n"
              "start\n"
              "dump\n"
              "press leaderboard\n"
              "frames 1\n"
              "dump\n"
              "dump\n"));
    const auto d = dumps(h);
    ASSERT_EQ(d.size(), 3u);

    EXPECT_EQ(field(d[0], "events").rfind("[\"CurrentTheme:0\",\"TileNumber:", 0), 0u);
    EXPECT_EQ(field(d[0], "leaderboards"), R"({"signed_in":false,"reports":[],"screen_opened":0})");
    EXPECT_EQ(field(d[0], "notifications"),
              R"({"channel":{"id":"reminder.channel","name":"Reminder","description":"Reminder",)"
              R"("importance":3},"scheduled":[)"
              R"({"title":"Tumblequin","text":"BORED? Let's play one round!",)"
              R"("fire":"2027-01-16T08:05:09","channel":"reminder.channel"},)"
              R"({"title":"Tumblequin","text":"BORED? Let's play one round!",)"
              R"("fire":"2027-01-17T08:05:09","channel":"reminder.channel"},)"
              R"({"title":"Tumblequin","text":"BORED? Let's play one round!",)"
              R"("fire":"2027-01-18T08:05:09","channel":"reminder.channel"},)"
              R"({"title":"Tumblequin","text":"BORED? Let's play one round!",)"
              R"("fire":"2027-01-20T08:05:09","channel":"reminder.channel"},)"
              R"({"title":"Tumblequin","text":"BORED? Let's play one round!",)"
              R"("fire":"2027-01-22T08:05:09","channel":"reminder.channel"},)"
              R"({"title":"Tumblequin","text":"BORED? Let's play one round!",)"
              R"("fire":"2027-01-29T08:05:09","channel":"reminder.channel"}],)"
              R"("cancel_shown":1,"cancel_pending":1})");

    EXPECT_EQ(field(d[1], "events"), R"(["Leaderboard:Clicked","Leaderboard:CannotShowed"])");
    EXPECT_EQ(field(d[1], "leaderboards"),
              R"({"signed_in":true,"reports":[{"board":"leaderboard_highest_number","score":32},)"
              R"({"board":"leaderboard_high_score","score":640}],"screen_opened":0})");

    EXPECT_EQ(field(d[2], "events"), "[]");
    EXPECT_EQ(field(d[2], "leaderboards"), R"({"signed_in":true,"reports":[],"screen_opened":0})");
}

TEST(ServicesDump, BadServiceCommandsStopTheScript) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"sign-in", "script line 1: expected: sign-in ok|fail"},
        {"sign-in maybe", "script line 1: expected: sign-in ok|fail"},
        {"sign-in ok now", "script line 1: expected: sign-in ok|fail"},
        {"clock", "script line 1: expected: clock YYYY-MM-DDTHH:MM:SS"},
        {"clock 2027-02-30T10:00:00", "script line 1: expected: clock YYYY-MM-DDTHH:MM:SS"},
        {"clock 2027-02-03 10:00:00", "script line 1: expected: clock YYYY-MM-DDTHH:MM:SS"},
        {"start\nclock 2027-02-03T10:00:00", "script line 2: clock goes before start"},
        {"dump\nclock 2027-02-03T10:00:00", "script line 2: clock goes before start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        GameHarness h;
        EXPECT_EQ(h.run_script(c.script), 2);
        EXPECT_EQ(h.errors(), std::string(c.message) + "\n");
    }
}

}  // namespace
}  // namespace tq::test

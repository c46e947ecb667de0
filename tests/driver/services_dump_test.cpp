// The script driver's service commands (`sign-in`, `clock`) and the dump's
// `events`, `leaderboards` and `notifications` fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dump_json.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

// Checks the dump's events, leaderboard reports and reminders, and the errors of the commands that
// set those services up. The first test fixes the clock and two stored scores before `start`, then
// presses the leaderboard button while signed out, and takes three dumps: after the start, after
// the press and with nothing in between. The second feeds the driver bad lines and expects the
// script to stop with a message naming the line.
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
    const std::vector<Json> d = json_lines(h.output());
    ASSERT_EQ(d.size(), 3u);

    const Json& events = d[0].at("events");
    // At least two, since other events may follow; the check also guards the indexing of
    // events[1].
    ASSERT_GE(events.size(), 2u) << events;
    EXPECT_EQ(events[0], "CurrentTheme:0");
    // rfind from position 0 matches only at the start of the text, so whatever follows
    // "TileNumber:" is left open.
    EXPECT_EQ(events[1].get<std::string>().rfind("TileNumber:", 0), 0u) << events;
    EXPECT_EQ(d[0].at("leaderboards"),
              json(R"({"signed_in":false,"reports":[],"screen_opened":0})"));
    // With the clock at 15 January, 08:05:09, the six reminders fall 1, 2, 3, 5, 7 and 14 days
    // later at the same time of day.
    EXPECT_EQ(
        d[0].at("notifications"),
        json(R"({"channel":{"id":"reminder.channel","name":"Reminder","description":"Reminder",)"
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
             R"("cancel_shown":1,"cancel_pending":1})"));

    // The press is refused because nobody is signed in yet, but by the dump one frame later the
    // sign-in has gone through and both stored scores, 32 and 640, are reported.
    EXPECT_EQ(d[1].at("events"), json(R"(["Leaderboard:Clicked","Leaderboard:CannotShowed"])"));
    EXPECT_EQ(
        d[1].at("leaderboards"),
        json(R"({"signed_in":true,"reports":[{"board":"leaderboard_highest_number","score":32},)"
             R"({"board":"leaderboard_high_score","score":640}],"screen_opened":0})"));

    // Events and reports start afresh at each dump, while signed_in is a state and stays true.
    EXPECT_EQ(d[2].at("events"), json("[]"));
    EXPECT_EQ(d[2].at("leaderboards"),
              json(R"({"signed_in":true,"reports":[],"screen_opened":0})"));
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
        // The whole error text is compared, so a second message would fail the case.
        EXPECT_EQ(h.errors(), std::string(c.message) + "\n");
    }
}

}  // namespace
}  // namespace tq::test

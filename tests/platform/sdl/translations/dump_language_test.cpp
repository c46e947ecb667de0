// The dump in every language: a script played in German, French or Spanish
// prints the same dumps as in English (the stored keys, the analytics events,
// the control names and the texts the game wrote), but for the reminders
// handed to the notification service, which are the player's.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "engine/translations.h"
#include "support/boards.h"
#include "support/dump_json.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

// A board for a script line: its rows between slashes.
std::string one_line(std::string board) {
    while (!board.empty() && board.back() == '\n') board.pop_back();
    return std::regex_replace(board, std::regex("\n"), " / ");
}

// A first game's tutorial, a saved game, a game over with a new best, the
// exit panel: panels opened, texts written, keys stored, events sent.
std::string play(const std::string& language) {
    EXPECT_TRUE(i18n::use_language(language, i18n::files_in({TQ_TEST_LOCALE_DIR})));
    GameHarness h(11);
    const int status =
        h.run_script(std::string("clock 2027-01-02T10:00:00\n"  // the reminders' times fixed
                                 "store int Session 1\n"
                                 "dump\n"
                                 "press play\n"
                                 "wait 0.6\n"
                                 "dump\n"
                                 "tap 3 5\n"
                                 "settle\n"
                                 "press tutorial-done\n"
                                 "wait 0.5\n"
                                 "dump\n"
                                 "board ") +
                     one_line(kNoMoves) + "\nwait 3\ndump\nad-end close\nkey escape\ndump\n");
    EXPECT_EQ(status, 0) << h.errors();
    i18n::use_language("", {});
    return h.output();
}

// The dumps with the reminders' channel name and description and their
// texts, which are the player's language, blanked.
std::vector<Json> without_reminders(const std::string& output) {
    std::vector<Json> dumps = json_lines(output);
    for (Json& d : dumps) {
        Json& n = d.at("notifications");
        if (n.at("channel").is_object()) n["channel"]["name"] = n["channel"]["description"] = "";
        for (Json& r : n.at("scheduled")) r["text"] = "";
    }
    return dumps;
}

// Whether any dump has a reminder whose text holds the words.
bool reminds_with(const std::string& output, const std::string& words) {
    for (const Json& d : json_lines(output))
        for (const Json& r : d.at("notifications").at("scheduled"))
            if (r.at("text").get<std::string>().find(words) != std::string::npos) return true;
    return false;
}

TEST(DumpLanguage, AScriptPrintsTheSameDumpsInEveryLanguage) {
    const std::string english = play("");
    const std::vector<Json> english_dumps = json_lines(english);
    ASSERT_FALSE(english_dumps.empty());
    EXPECT_TRUE(std::any_of(english_dumps.begin(), english_dumps.end(), [](const Json& d) {
        return d.at("texts").at("new_high_score") == "NEW HIGH SCORE";
    })) << english;
    const struct {
        const char* language;
        const char* reminder;
    } cases[] = {{"de", "LANGWEILIG?"}, {"fr", "ENVIE DE JOUER"}, {"es", "ABURRIDO?"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const std::string dumps = play(c.language);
        EXPECT_TRUE(reminds_with(dumps, c.reminder));
        EXPECT_EQ(without_reminders(dumps), without_reminders(english));
    }
}

}  // namespace
}  // namespace tq::test

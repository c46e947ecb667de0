// The dump in every language: a script played in German, French or Spanish
// prints the same dumps as in English, byte for byte (the stored keys, the
// analytics events, the control names and the texts the game wrote), but for
// the reminders handed to the notification service, which are the player's.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/translations.h"
#include "support/boards.h"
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

// The reminders' channel name and text, which are the player's language.
std::string without_reminders(const std::string& dump) {
    static const std::regex channel(
        R"re(("id":"reminder.channel","name":)"[^"]*","description":"[^"]*")re");
    static const std::regex reminder(R"re(("title":"Tumblequin","text":)"[^"]*")re");
    return std::regex_replace(std::regex_replace(dump, channel, "$1\"\""), reminder, "$1\"\"");
}

TEST(DumpLanguage, AScriptPrintsTheSameDumpsInEveryLanguage) {
    const std::string english = play("");
    ASSERT_NE(english.find("\"new_high_score\":\"NEW HIGH SCORE\""), std::string::npos) << english;
    const struct {
        const char* language;
        const char* reminder;
    } cases[] = {{"de", "LANGWEILIG?"}, {"fr", "ENVIE DE JOUER"}, {"es", "ABURRIDO?"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const std::string dumps = play(c.language);
        EXPECT_NE(dumps.find(c.reminder), std::string::npos);
        EXPECT_EQ(without_reminders(dumps), without_reminders(english));
    }
}

}  // namespace
}  // namespace tq::test

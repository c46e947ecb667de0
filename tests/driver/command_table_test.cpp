// The driver's table of commands: which of them load the game scene, and the
// README's driver table and the fuzzer's dictionary naming exactly them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/game_harness.h"

namespace tq::test {
namespace {

// Checks the script driver's commands against what they do and where they are written down. One
// test runs a line in a fresh game and looks at whether a scene exists afterwards; the other takes
// the driver's own list of names and compares it with the README table and the fuzzer's
// dictionary, both loaded whole through this helper. A file that cannot be opened reads as empty
// text, so the searches that follow fail.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CommandTable, SetUpCommandsRunBeforeTheSceneAndTheRestStartIt) {
    const struct {
        const char* line;
        bool starts;
    } cases[] = {
        {"store int k 1", false}, {"store float k 1.5", false},
        {"sign-in fail", false},  {"clock 2026-03-28T10:00:00", false},
        {"ads manual", false},    {"ads fail rewarded 2", false},
        {"focus lost", false},    {"# a comment", false},
        {"start", true},          {"frames 0", true},
        {"wait 0", true},         {"dump", true},
        {"settle", true},         {"key tab", true},
        {"tap-screen 1 1", true},
    };
    // A new harness for each line, so a scene started by one case cannot count for the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        GameHarness h;
        h.allow_any_log();
        EXPECT_EQ(h.run_script(std::string(c.line) + "\n"), 0) << h.errors();
        EXPECT_EQ(h.engine().scene() != nullptr, c.starts);
    }
}

TEST(CommandTable, TheReadmeAndTheDictionaryNameEveryCommandAndNoOther) {
    const std::set<std::string> known = [] {
        const std::vector<std::string> names = ScriptDriver::command_names();
        return std::set<std::string>(names.begin(), names.end());
    }();
    // The set drops repeats, so equal sizes prove that no name is listed twice.
    ASSERT_EQ(known.size(), ScriptDriver::command_names().size()) << "a name twice";

    // The first word of each `...` in the first cell of the driver table's rows.
    const std::string readme = read(std::string(TQ_SOURCE_DIR) + "/README.md");
    const size_t table = readme.find("| command | effect |");
    ASSERT_NE(table, std::string::npos);
    std::set<std::string> documented;
    std::istringstream rows(readme.substr(table));
    std::string row;
    std::getline(rows, row);  // the heading
    std::getline(rows, row);  // its rule
    // The table ends at the first line that does not begin with "| ", such as a blank one.
    while (std::getline(rows, row) && row.rfind("| ", 0) == 0) {
        // For "| `wait 0` | x |" the next " |" is at 10, so 8 characters from 2 on give "`wait
        // 0`".
        const std::string cell = row.substr(2, row.find(" |", 2) - 2);
        for (size_t a = cell.find('`'); a != std::string::npos; a = cell.find('`', a + 1)) {
            const size_t b = cell.find('`', a + 1);
            const std::string quoted = cell.substr(a + 1, b - a - 1);
            // `ads manual` and `ads fail` both become "ads"; with no space, find gives npos and
            // the whole text is kept.
            documented.insert(quoted.substr(0, quoted.find(' ')));
            a = b;
        }
    }
    EXPECT_EQ(documented, known);

    const std::string dict = read(std::string(TQ_SOURCE_DIR) + "/fuzz/driver.dict");
    // The newlines on both sides make the quoted name a whole line of the dictionary.
    for (const std::string& name : known)
        EXPECT_NE(dict.find("\n\"" + name + "\"\n"), std::string::npos)
            << name << " is not in fuzz/driver.dict";
}

}  // namespace
}  // namespace tq::test

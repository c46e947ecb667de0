// The one registry of panel and control names: the scene makes exactly its
// controls, the dump's panels are its panels, and the README's control table
// and the fuzzer's dictionary are the ones it makes.
#include "flow/names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/button.h"
#include "support/dump_json.h"
#include "support/game_harness.h"
#include "support/observers.h"

namespace tq::test {
namespace {

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text between two marker lines, or a note that a marker is missing.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const size_t a = text.find(from);
    if (a == std::string::npos) return "<no " + from + ">";
    const size_t start = text.find('\n', a) + 1;
    const size_t b = text.find(to, start);
    if (b == std::string::npos) return "<no " + to + ">";
    return text.substr(start, b - start);
}

TEST(Names, TheReadmeTableAndTheDictionaryAreMadeFromTheRegistry) {
    const std::string readme = read(std::string(TQ_SOURCE_DIR) + "/README.md");
    EXPECT_EQ(between(readme, "<!-- controls: made from the registry -->", "<!-- /controls -->"),
              readme_control_table())
        << "paste the table above into README.md";
    const std::string dict = read(std::string(TQ_SOURCE_DIR) + "/fuzz/driver.dict");
    EXPECT_EQ(between(dict, "# controls: made from the registry", "# /controls"),
              dictionary_control_words())
        << "paste the words above into fuzz/driver.dict";
}

TEST(Names, TheSceneMakesEveryRegisteredControlAndNoOther) {
    GameHarness h;
    h.start_at_menu();
    ASSERT_TRUE(h.run("press play\nwait 0.6"));  // the tutorial's overlay, with its control
    std::set<std::string> made;
    h.engine().scene()->visit([&](Object& o) {
        for (const Button* b : o.get_all<Button>()) made.insert(b->name);
    });
    std::set<std::string> registered;
    for (const ControlName& c : kControlNames) registered.insert(c.name);
    EXPECT_EQ(made, registered);
}

TEST(Names, TheDumpsPanelsAreTheRegistrysPanels) {
    GameHarness h;
    h.start_at_menu();
    Json want = Json::object();
    for (const PanelName& p : kPanelNames) want[p.name] = p.id == PanelId::Menu;
    EXPECT_EQ(parse_json(h.driver().dump_json()).at("panels"), want);
}

}  // namespace
}  // namespace tq::test

// The dump's `celebration` (the number the panel's copy shows, or null) and
// the two panels of the celebration and the tutorial in `panels`.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/boards.h"
#include "support/observers.h"

namespace tq::test {
namespace {

// Splits the driver's output into one string per dump and checks each with plain substring
// searches. The first test merges up to 4096 and dumps before the tap, while the panel is up and
// after it has closed; the second sets a stored key before start and expects the tutorial panel
// instead. Because "celebration" is a key both in the dump itself and inside its panels object,
// json_object cuts out the panels before their booleans are compared.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

bool has(const std::string& json, const std::string& part) {
    return json.find(part) != std::string::npos;
}

TEST(CelebrationDump, ShowsTheCelebratedNumberWhileThePanelIsUp) {
    Board b = diagonal_board();
    // These two cells are neighbours, so the tap on (1, 0) merges them into 4096, the number the
    // second dump must show.
    b.at(0, 0) = 2048;
    b.at(1, 0) = 2048;
    b.at(4, 7) = 8;
    b.at(5, 7) = 8;  // a move left after the merge
    GameHarness h(2);
    h.start();
    ASSERT_EQ(h.run_script(
                  board_line(b.text()) +
                  "\ndump\ntap 1 0\nwait 1\ndump\nad-end close\npress celebration-close\nwait 0.6\n"
                  "dump\n"),
              0)
        << h.errors();
    const std::vector<std::string> dumps = lines_of(h.output());
    ASSERT_EQ(dumps.size(), 3u) << h.output();

    // The closing comma belongs to the match, so the value is compared whole: 4096 would not pass
    // for 40960.
    EXPECT_TRUE(has(dumps[0], "\"celebration\":null,")) << dumps[0];
    EXPECT_TRUE(has(dumps[1], "\"celebration\":4096,")) << dumps[1];
    EXPECT_TRUE(has(dumps[2], "\"celebration\":null,")) << dumps[2];
    const std::string panels[] = {json_object(dumps[0], "panels"), json_object(dumps[1], "panels"),
                                  json_object(dumps[2], "panels")};
    EXPECT_TRUE(has(panels[0], "\"celebration\":false,\"tutorial\":false")) << panels[0];
    EXPECT_TRUE(has(panels[1], "\"celebration\":true,\"tutorial\":false")) << panels[1];
    EXPECT_TRUE(has(panels[2], "\"celebration\":false,\"tutorial\":false")) << panels[2];
    EXPECT_TRUE(has(dumps[1], "\"name\":\"celebration-close\""));
    EXPECT_FALSE(has(dumps[2], "\"name\":\"celebration-close\""));
}

TEST(CelebrationDump, TheTutorialPanelIsShownWhileItsOverlayRuns) {
    GameHarness h(2);
    ASSERT_EQ(h.run_script("store int new_game 1\nstart\ndump\n"), 0) << h.errors();
    EXPECT_TRUE(has(json_object(h.output(), "panels"), "\"celebration\":false,\"tutorial\":true"))
        << h.output();
}

}  // namespace
}  // namespace tq::test

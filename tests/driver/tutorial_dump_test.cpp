// The dump's `tutorial`: the step, the pointers and the raised tiles, through
// a whole tutorial played by script.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/game_harness.h"
#include "support/observers.h"

namespace tq::test {
namespace {

// Splits the text at each newline. A final newline adds no empty entry, so three dumps that each
// end in one give exactly three strings, while a blank line in between would be kept as an empty
// string and upset the count.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(TutorialDump, FollowsTheStepsAndTheRaisedRenderers) {
    GameHarness h(2);
    // The stored new_game has to be set before start: the test below starts without it, and its
    // dump reports step 0.
    ASSERT_EQ(h.run_script("store int new_game 1\n"
                           "start\n"
                           "wait 0.5\n"
                           "dump\n"
                           "tap 3 5\n"
                           "settle\n"
                           "dump\n"
                           "press tutorial-done\n"
                           "dump\n"),
              0)
        << h.errors();
    const std::vector<std::string> dumps = lines_of(h.output());
    // Entries 0, 1 and 2 are the dumps after the start, after the tap and after the press. The
    // fatal check keeps the indexing below in range.
    ASSERT_EQ(dumps.size(), 3u) << h.output();

    const std::string parts = R"("parts":["sprite","text","preview"])";
    EXPECT_EQ(json_object(dumps[0], "tutorial"), R"({"step":1,"hand":true,"arrow":false,"raised":[)"
                                                 R"({"cell":[2,3],)" +
                                                     parts + R"(},{"cell":[2,4],)" + parts +
                                                     R"(},{"cell":[3,4],)" + parts +
                                                     R"(},{"cell":[3,5],)" + parts + "}]}");
    // The tap went to column 3, row 5, and that cell alone stays raised, with nothing but its
    // preview.
    EXPECT_EQ(
        json_object(dumps[1], "tutorial"),
        R"({"step":2,"hand":false,"arrow":true,"raised":[{"cell":[3,5],"parts":["preview"]}]})");
    EXPECT_EQ(json_object(dumps[2], "tutorial"),
              R"({"step":0,"hand":false,"arrow":false,"raised":[]})");
    // The control shows only in the second step.
    EXPECT_EQ(dumps[0].find("\"tutorial-done\""), std::string::npos);
    // The quotes are part of the search text, and the whole dump is searched, not just its
    // tutorial object.
    EXPECT_NE(dumps[1].find("\"tutorial-done\""), std::string::npos);
    EXPECT_EQ(dumps[2].find("\"tutorial-done\""), std::string::npos);
}

TEST(TutorialDump, WithoutAnOverlayTheStepIsZero) {
    GameHarness h(2);
    ASSERT_EQ(h.run_script("start\ndump\n"), 0) << h.errors();
    EXPECT_EQ(json_object(h.output(), "tutorial"),
              R"({"step":0,"hand":false,"arrow":false,"raised":[]})");
}

}  // namespace
}  // namespace tq::test

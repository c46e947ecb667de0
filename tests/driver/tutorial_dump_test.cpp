// The dump's `tutorial`: the step, the pointers and the raised tiles, through
// a whole tutorial played by script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dump_json.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

// Runs command scripts through the harness and compares the `tutorial` object of each printed dump
// with an exact expected value. The first test stores new_game before start and dumps at three
// points: before the tap, after the board settles, and after the button press. The second omits
// that store line and expects the same empty state that the finished tutorial leaves.
TEST(TutorialDump, FollowsTheStepsAndTheRaisedRenderers) {
    GameHarness h(2);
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
    // The count is asserted first because the checks below index the dumps directly.
    const std::vector<Json> dumps = json_lines(h.output());
    ASSERT_EQ(dumps.size(), 3u) << h.output();

    const std::string parts = R"("parts":["sprite","text","preview"])";
    // The four raised cells form one connected chain, 2,3 to 2,4 to 3,4 to 3,5, ending at the cell
    // the script taps.
    EXPECT_EQ(dumps[0].at("tutorial"),
              json(R"({"step":1,"hand":true,"arrow":false,"raised":[)"
                   R"({"cell":[2,3],)" +
                   parts + R"(},{"cell":[2,4],)" + parts + R"(},{"cell":[3,4],)" + parts +
                   R"(},{"cell":[3,5],)" + parts + "}]}"));
    // Only the tapped cell stays raised, and only by its preview.
    EXPECT_EQ(dumps[1].at("tutorial"), json(R"({"step":2,"hand":false,"arrow":true,)"
                                            R"("raised":[{"cell":[3,5],"parts":["preview"]}]})"));
    EXPECT_EQ(dumps[2].at("tutorial"),
              json(R"({"step":0,"hand":false,"arrow":false,"raised":[]})"));
    // The control shows only in the second step.
    EXPECT_FALSE(shows_control(dumps[0], "tutorial-done"));
    EXPECT_TRUE(shows_control(dumps[1], "tutorial-done"));
    EXPECT_FALSE(shows_control(dumps[2], "tutorial-done"));
}

TEST(TutorialDump, WithoutAnOverlayTheStepIsZero) {
    GameHarness h(2);
    ASSERT_EQ(h.run_script("start\ndump\n"), 0) << h.errors();
    // With a single dump in the script, the whole output parses as one JSON value.
    EXPECT_EQ(parse_json(h.output()).at("tutorial"),
              json(R"({"step":0,"hand":false,"arrow":false,"raised":[]})"));
}

}  // namespace
}  // namespace tq::test

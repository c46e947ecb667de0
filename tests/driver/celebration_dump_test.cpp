// The dump's `celebration` (the number the panel's copy shows, or null) and
// the two panels of the celebration and the tutorial in `panels`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/boards.h"
#include "support/dump_json.h"
#include "support/observers.h"

namespace tq::test {
namespace {

// Checks that the dump follows the celebration and tutorial panels. The first test merges two 2048
// tiles and dumps before the tap, while the panel is up and after its close, so the number must go
// null, 4096, null, and the panel flag and close button must agree with it. The second starts from
// a stored flag and expects the tutorial panel alone of the two.
TEST(CelebrationDump, ShowsTheCelebratedNumberWhileThePanelIsUp) {
    Board b = diagonal_board();
    b.at(0, 0) = 2048;
    b.at(1, 0) = 2048;
    b.at(4, 7) = 8;
    b.at(5, 7) = 8;  // a move left after the merge
    GameHarness h(2);
    h.start();
    // `ad-end close` comes before the press, so an advert is out of the way of the close button;
    // the last wait lets the panel finish closing.
    ASSERT_EQ(h.run_script(
                  board_line(b.text()) +
                  "\ndump\ntap 1 0\nwait 1\ndump\nad-end close\npress celebration-close\nwait 0.6\n"
                  "dump\n"),
              0)
        << h.errors();
    const std::vector<Json> dumps = json_lines(h.output());
    ASSERT_EQ(dumps.size(), 3u) << h.output();

    EXPECT_EQ(dumps[0].at("celebration"), nullptr);
    EXPECT_EQ(dumps[1].at("celebration"), 4096);
    EXPECT_EQ(dumps[2].at("celebration"), nullptr);
    const bool celebration_shown[] = {false, true, false};
    for (size_t i = 0; i < 3; ++i) {
        const Json& panels = dumps[i].at("panels");
        EXPECT_EQ(panels.at("celebration"), celebration_shown[i]) << i;
        EXPECT_EQ(panels.at("tutorial"), false) << i;
    }
    EXPECT_TRUE(shows_control(dumps[1], "celebration-close"));
    EXPECT_FALSE(shows_control(dumps[2], "celebration-close"));
}

TEST(CelebrationDump, TheTutorialPanelIsShownWhileItsOverlayRuns) {
    GameHarness h(2);
    // The key is stored before `start`, so the scene finds it when it loads.
    ASSERT_EQ(h.run_script("store int new_game 1\nstart\ndump\n"), 0) << h.errors();
    const Json panels = parse_json(h.output()).at("panels");
    EXPECT_EQ(panels.at("celebration"), false);
    EXPECT_EQ(panels.at("tutorial"), true);
}

}  // namespace
}  // namespace tq::test

// The board's input controller as a player's mouse reaches it: a release over
// a tile taps it, but a press and a release in the same frame make no tap.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/game_harness.h"
#include "support/observers.h"

namespace tq::test {
namespace {

// No move anywhere but the pair of 8s at the bottom left.
constexpr const char* kOnePair =
    "2 4 16 2 4 16\n"
    "4 16 2 4 16 2\n"
    "16 2 4 16 2 4\n"
    "2 4 16 2 4 16\n"
    "4 16 2 4 16 2\n"
    "16 2 4 16 2 4\n"
    "2 4 16 2 4 16\n"
    "8 8 2 4 16 2\n";

struct Button {
    bool pressed, released;
};

struct ClickCase {
    const char* name;
    std::vector<Button> frames;  // the mouse over cell (0, 7), one entry a frame
    int tap_frame;               // index of the frame that taps, or -1 for none
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

const ClickCase kClicks[] = {
    {"press_and_release_in_one_frame", {{true, true}, {false, false}}, -1},
    {"release_alone", {{false, true}}, 0},
    {"press_then_release", {{true, false}, {false, true}}, 1},
    {"one_frame_click_then_release", {{true, true}, {false, false}, {false, true}}, 2},
    {"press_only", {{true, false}, {false, false}}, -1},
};

class MouseClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(MouseClicks, TapOnlyOnAReleaseThatIsNotPressedInTheSameFrame) {
    const ClickCase& c = GetParam();
    GameHarness h(5);
    ASSERT_TRUE(h.set_board(kOnePair));
    const std::string before = h.board_text();
    clip_names(h);  // forget the start-up sounds

    for (int i = 0; i < int(c.frames.size()); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        h.click(0, 7, c.frames[size_t(i)].pressed, c.frames[size_t(i)].released);
        const bool tapped = c.tap_frame >= 0 && i >= c.tap_frame;
        if (tapped) {
            EXPECT_EQ(h.tile(0, 7).number_value, 16) << "the pair merges into the tapped tile";
            EXPECT_EQ(h.game().score, 4);
        } else {
            EXPECT_EQ(h.board_text(), before);
            EXPECT_EQ(h.game().score, 0);
        }
        const std::vector<std::string> clips = clip_names(h);
        if (i == c.tap_frame) {
            ASSERT_FALSE(clips.empty());
            EXPECT_EQ(clips.front(), "tap");
        } else if (!tapped) {
            EXPECT_TRUE(clips.empty()) << ::testing::PrintToString(clips);
        }
    }
    EXPECT_EQ(h.grid().total_count_fake_tile > 0 || h.game().score > 0, c.tap_frame >= 0);
}

INSTANTIATE_TEST_SUITE_P(Frames, MouseClicks, ::testing::ValuesIn(kClicks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tq::test

// What the script driver does with input it cannot run: every bad line is one error
// line and exit status 2, whatever it quotes, and nothing is run halfway.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/parse.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

// Runs small scripts through GameHarness and judges them by exit status, error text, dump output
// and the engine's frame count. The bad lines come from one table and share one set of checks; the
// later tests cover the largest accepted counts, an unreadable stream and a missing final newline.
// This row is six numbers wide, and board_starting repeats it to fill a board.
const std::string kRow = "2 4 8 16 32 64";

// A board line whose first number is `first`, the rest a valid board.
std::string board_starting(const std::string& first) {
    // The first row is written out with `first` in column 0, and seven copies of kRow make up the
    // eight rows. Only the number under test can therefore cause a rejection.
    std::string line = "board " + first + " 4 8 16 32 64";
    for (int r = 1; r < 8; ++r) line += " / " + kRow;
    return line;
}

TEST(ScriptErrors, EachBadLineIsOneErrorLineAndExitStatusTwo) {
    // The large counts probe different widths. 4294967297 is 2^32 + 1 and would become 1 if cut to
    // 32 bits, while 2^63 does not fit a signed 64-bit integer and gets the format message instead
    // of the limit one. A wait of 16666667 seconds is 1000000020 frames, 20 too many. In the long
    // token, "fly" and 77 more letters make the 80 bytes quoted.
    const struct {
        const char* name;
        std::string script;
        std::string says;  // a fragment of the one error line
    } cases[] = {
        {"frames past the limit", "frames 1000000001", "is more than 1000000000"},
        {"frames past 32 bits", "frames 2147483648", "is more than"},
        {"frames that wrapped to one", "frames 4294967297", "is more than"},
        {"frames past 64 bits", "frames 9223372036854775808", "expected: frames N"},
        {"negative frames", "frames -1", "expected: frames N"},
        {"fractional frames", "frames 1.5", "expected: frames N"},
        {"wait of ten billion seconds", "wait 1e10", "is more than 1000000000 frames"},
        {"wait just past the limit", "wait 16666667", "is more than"},
        {"negative wait", "wait -1", "expected: wait SECONDS"},
        {"infinite wait", "wait inf", "expected: wait SECONDS"},
        {"NaN wait", "wait nan", "expected: wait SECONDS"},
        {"board with a half", board_starting("0.5"), "not a tile number"},
        {"board with the smallest double", board_starting("5e-324"), "not a tile number"},
        {"board with one", board_starting("1"), "not a tile number"},
        {"board with zero", board_starting("0"), "not a tile number"},
        {"board with a negative", board_starting("-2"), "not a tile number"},
        {"board with infinity", board_starting("inf"), "not a tile number"},
        {"board past the doubles", board_starting("1e400"), "not a tile number"},
        {"float that is not finite", "store float k inf", "not a number: \"inf\""},
        {"integer past 64 bits", "store int k 9223372036854775808", "not an integer"},
        {"long token cut to 80 bytes", "fly" + std::string(200, 'y'),
         "unknown command: \"fly" + std::string(77, 'y') + "\"..."},
        {"control bytes escaped", "fly\x01\x1b[2J", "unknown command: \"fly\\x01\\x1b[2J\""},
        {"line longer than the limit", std::string(driver::kMaxLineBytes + 1, 'a'),
         "line is longer than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case keeps the errors and frames of one from counting in the
        // next.
        GameHarness h(1);
        EXPECT_EQ(h.run_script("start\n" + c.script + "\ndump\n"), 2);
        const std::string err = h.errors();
        // Searching backwards from position 0 can match only at the very start of the text.
        EXPECT_EQ(err.rfind("script line 2: ", 0), 0u) << err.substr(0, 300);
        EXPECT_NE(err.find(c.says), std::string::npos) << err.substr(0, 300);
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line";
        EXPECT_LE(err.size(), 300u) << "the line quotes only part of a long token";
        EXPECT_TRUE(h.output().empty()) << "nothing after the bad line runs";
        EXPECT_EQ(h.engine().frame_count(), 0u) << "no frame of a rejected count runs";
    }
}

TEST(ScriptErrors, CountsUpToTheLimitAreRunExactly) {
    // At 60 frames a second this is exactly the limit, which is still accepted.
    EXPECT_EQ(FixedStep::frames_for(1e9 / 60), 1000000000);
    EXPECT_EQ(FixedStep::frames_for(16666666.6), 999999996);
    EXPECT_EQ(FixedStep::frames_for(1e10), std::nullopt);
    // Multiplied by 60 this is beyond the largest double, so a count that overflows must also give
    // nullopt.
    EXPECT_EQ(FixedStep::frames_for(1e308), std::nullopt);
    // Zero frames is a valid count, distinct from nullopt.
    EXPECT_EQ(FixedStep::frames_for(0), 0);
    EXPECT_EQ(FixedStep::frames_for(1.0 / 60), 1);

    GameHarness h(1);
    ASSERT_EQ(h.run_script("start\nframes 2\nwait 0.5\nframes 0\nwait 0\n"), 0) << h.errors();
    // Half a second is 30 frames; the start and the two zero counts add none.
    EXPECT_EQ(h.engine().frame_count(), 2u + 30u);
    // The cells' rule: any finite number from 2 up, powers of two or not.
    ASSERT_EQ(h.run_script(board_starting("3") + "\n" + board_starting("1e300") + "\n"), 0)
        << h.errors();
    // The second board replaces the first, so the tile at (0, 0) holds the later number.
    EXPECT_EQ(h.tile(0, 0).number_value, 1e300);
}

TEST(ScriptErrors, AScriptThatCannotBeReadIsAnError) {
    // Opening a directory succeeds; reading it fails, and that must not pass for an
    // empty script.
    std::ifstream directory(std::filesystem::temp_directory_path());
    // The stream has to be open here, or the test would cover a failed open and not a failed read.
    ASSERT_TRUE(directory.is_open());
    GameHarness h(1);
    EXPECT_EQ(h.driver().run(directory), 2);
    EXPECT_EQ(h.errors(), "script line 1: cannot read the script\n");

    GameHarness empty(1);
    std::istringstream nothing("");
    EXPECT_EQ(empty.driver().run(nothing), 0);
    EXPECT_EQ(empty.errors(), "");
}

TEST(ScriptErrors, ALastLineWithoutNewlineStillRuns) {
    GameHarness h(1);
    // The frame count below shows that the unfinished line was carried out and not merely
    // accepted.
    EXPECT_EQ(h.run_script("start\nframes 3"), 0) << h.errors();
    EXPECT_EQ(h.engine().frame_count(), 3u);
}

}  // namespace
}  // namespace tq::test

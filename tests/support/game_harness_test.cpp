// The harness itself: it fails a test on a log line nobody expected, and on
// an expected line that never came.
#include "support/game_harness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "engine/log.h"
#include "support/board_text.h"

namespace tq::test {
namespace {

// The harness lives inside the statement, so its destructor reports while the macro is still
// catching failures. The macro wants exactly one, so start() must log nothing undeclared.
TEST(HarnessLog, AnUndeclaredLineFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            GameHarness h;
            h.start();
            log().line("store: something odd");
        },
        "unexpected log line: store: something odd");
}

TEST(HarnessLog, ADeclaredLinePassesAndAMissingOneFails) {
    {
        GameHarness h;
        h.expect_log("font missing");
        h.start();
        // Both lines hold the one declared fragment: a declaration allows any number of matches.
        log().line("font missing: /nowhere.ttf, using the fallback");
        log().line("font missing: again");
    }
    EXPECT_NONFATAL_FAILURE(
        {
            GameHarness h;
            h.expect_log("never written");
            h.start();
        },
        "expected a log line holding: never written");
}

TEST(HarnessLog, OnlyLinesWrittenWhileTheHarnessLivesCount) {
    log().line("before any harness");
    GameHarness h;
    h.start();
    EXPECT_TRUE(h.log_lines().empty());
}

TEST(BoardText, ReadsBackWhatItWritesAndMakesTheScriptLine) {
    Board b;
    // Each cell gets its own number, so swapped axes would show: column 2, row 3 holds 33.1,
    // column 3, row 2 holds 24.1.
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) b.at(c, r) = double(1 + c + 10 * r) + 0.1;
    b.at(5, 7) = 1.7014118346046923e+38;
    EXPECT_EQ(Board::parse(b.text()), b);
    // The blank line and the final newline add no empty row.
    EXPECT_EQ(board_line("2 4\n\n8 16\n"), "board 2 4 / 8 16");
}

TEST(HarnessBoard, SetBoardLaysOutTheTextAndRefusesAWrongShape) {
    const std::string text =
        "2 4 8 16 32 64\n"
        "4 8 16 32 64 128\n"
        "8 16 32 64 128 256\n"
        "16 32 64 128 256 512\n"
        "32 64 128 256 512 1024\n"
        "64 128 256 512 1024 2048\n"
        "128 256 512 1024 2048 4096\n"
        "256 512 1024 2048 4096 8192\n";
    GameHarness h;
    ASSERT_TRUE(h.set_board(text));
    EXPECT_EQ(h.board(), Board::parse(text));
    // The comparison above parses the same text on both sides, so these two pin the direction:
    // with rows upside down they would read 8192 and 2.
    EXPECT_EQ(h.tile(5, 0).number_value, 64);
    EXPECT_EQ(h.tile(0, 7).number_value, 256);
    // The log is shared and h is still alive, so h also answers for undeclared lines written from
    // here on.
    GameHarness bad;
    const testing::AssertionResult refused = bad.set_board("2 4 8\n");
    EXPECT_FALSE(refused);
    EXPECT_NE(std::string(refused.message()).find("board needs 8 rows"), std::string::npos)
        << refused.message();
}

}  // namespace
}  // namespace tq::test

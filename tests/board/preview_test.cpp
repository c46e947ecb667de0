// The corner preview: what each tile's group would merge into, on the board
// as laid and after a merge.
#include <gtest/gtest.h>

#include <cmath>

#include "support/boards.h"
#include "support/observers.h"

namespace tq::test::scenario {
namespace {

struct PreviewCase {
    int n;
    double number;
    const char* shown;
};

void PrintTo(const PreviewCase& p, std::ostream* os) {
    *os << p.n << " x " << p.number;
}

const PreviewCase kPreviews[] = {
    {2, 8, "16"}, {3, 8, "16"}, {4, 8, "32"}, {7, 8, "32"}, {8, 8, "64"}, {2, 512, "1K"},
};

class ScenarioPreviewGroup : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(ScenarioPreviewGroup, EveryMemberShowsTheMergeResultAndTheRestABlank) {
    const PreviewCase& p = GetParam();
    Board b = diagonal_board();
    const auto cells = first_cells(p.n);
    for (auto [c, r] : cells) b.at(c, r) = p.number;
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(b.text()));

    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            const bool member = r * kColumns + c < p.n;
            EXPECT_EQ(preview_of(h, c, r), member ? p.shown : " ") << c << "," << r;
        }
}

INSTANTIATE_TEST_SUITE_P(Groups, ScenarioPreviewGroup, ::testing::ValuesIn(kPreviews));

TEST(ScenarioPreview, LoneTilesShowABlankEvenWithEqualDiagonalNeighbours) {
    const Board b = diagonal_board();
    ASSERT_EQ(b.at(1, 0), b.at(0, 1));  // equal, but only corner to corner
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(b.text()));
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) EXPECT_EQ(preview_of(h, c, r), " ") << c << "," << r;
}

TEST(ScenarioPreview, AGroupAtTheLargestNumberShowsTheNumberItStaysAt) {
    // Doubling 2^1023 would leave the finite numbers, so a merge keeps the
    // tile at it: the preview shows that number, not an infinity.
    Board b = diagonal_board();
    b.at(0, 7) = b.at(1, 7) = std::ldexp(1.0, 1023);
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(b.text()));
    const Object* own = h.tile(1, 7).text;
    ASSERT_TRUE(own && own->text);
    EXPECT_EQ(preview_of(h, 0, 7), own->text->value);
    EXPECT_EQ(preview_of(h, 1, 7), own->text->value);
}

TEST(ScenarioPreview, SeparateGroupsOfOneNumberEachShowTheirOwnResult) {
    // A pair of 8s at the top left, four 8s in a row at the bottom.
    Board b = diagonal_board();
    b.at(0, 0) = b.at(1, 0) = 8;
    for (int c = 1; c <= 4; ++c) b.at(c, 6) = 8;
    GameHarness h(3);
    ASSERT_TRUE(h.set_board(b.text()));

    EXPECT_EQ(preview_of(h, 0, 0), "16");
    EXPECT_EQ(preview_of(h, 1, 0), "16");
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(preview_of(h, c, 6), "32") << c;
    EXPECT_EQ(preview_of(h, 0, 6), " ");
    EXPECT_EQ(preview_of(h, 5, 6), " ");
    EXPECT_EQ(h.tile(0, 0).group_id, h.tile(1, 0).group_id);
    EXPECT_EQ(h.tile(1, 6).group_id, h.tile(4, 6).group_id);
    EXPECT_NE(h.tile(0, 0).group_id, h.tile(1, 6).group_id);
}

TEST(ScenarioPreview, AMergeReplacesEveryStalePreview) {
    // Two pairs of 8s; merging one leaves the other, and a 16 that is new.
    Board b = diagonal_board();
    b.at(0, 7) = b.at(1, 7) = 8;
    b.at(4, 0) = b.at(5, 0) = 8;
    GameHarness h(21);
    ASSERT_TRUE(h.set_board(b.text()));
    ASSERT_EQ(preview_of(h, 1, 7), "16");
    ASSERT_EQ(preview_of(h, 0, 7), "16");

    h.tap(1, 7);
    // Nothing is refreshed while the board is still moving.
    EXPECT_EQ(preview_of(h, 1, 7), "16");
    ASSERT_TRUE(h.settle());

    const Board now = h.board();
    ASSERT_EQ(now.at(1, 7), 16);
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            EXPECT_EQ(preview_of(h, c, r), expected_preview(now, c, r)) << c << "," << r;
    // The new 16 and the 2 that fell beside it have no partner: both old "16"s are gone.
    EXPECT_EQ(preview_of(h, 1, 7), " ");
    EXPECT_EQ(preview_of(h, 0, 7), " ");
    EXPECT_EQ(preview_of(h, 4, 0), "16");
}

}  // namespace
}  // namespace tq::test::scenario

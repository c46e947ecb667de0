// The first game's tutorial, played through the real tap path: the prepared
// group, the one tap it accepts, the second step and its end for good.
#include "flow/tutorial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/boards.h"
#include "support/observers.h"

namespace tq::test::scenario {
namespace {

// The tutorial's own cells already hold its numbers here, so the board the
// player sees is exactly this one. Groups besides the four 2s: the 4s at
// (0,0)-(1,0), the 8s at (4,2)-(5,2) and (0,6)-(1,6), the 4s at (2,6)-(3,6).
const char* kFixture =
    "4 4 8 16 8 16\n"
    "16 8 16 4 16 4\n"
    "4 16 4 16 8 8\n"
    "8 4 2 8 16 4\n"
    "16 8 2 2 4 16\n"
    "4 16 8 2 16 8\n"
    "8 8 4 4 8 4\n"
    "16 4 16 8 4 16\n";

struct Cell {
    int column, row;
};
constexpr Cell kGroupOfTwos[] = {{2, 3}, {2, 4}, {3, 4}, {3, 5}};

Tutorial& tutorial() {
    return *Tutorial::instance;
}

bool is_group_of_twos(int c, int r) {
    for (const Cell& g : kGroupOfTwos)
        if (g.column == c && g.row == r) return true;
    return false;
}

// The layers of a tile's face, number and preview, as "bg" or "label".
std::string layers(const Tile& t) {
    auto name = [](SortLayer l) { return l == SortLayer::TileLabel ? "label" : "bg"; };
    return std::string(name(t.spriteRenderer->sprite->layer)) + " " + name(t.text->text->layer) +
           " " + name(t.preview_text->text->layer);
}

std::string tut_text() {
    const Object* t = tutorial().tut_text;
    return t && t->text ? t->text->value : "<no text>";
}

// Lays out the board behind the menu, then presses Play on a fresh install:
// the tutorial places its step on that board.
void start_on(GameHarness& h, const std::string& board) {
    h.start_at_menu();
    ASSERT_TRUE(h.set_board(board));
    ASSERT_TRUE(h.run("press play"));
    h.seconds(0.5);  // play begins half a second after Play
    ASSERT_NE(h.grid().tutorial_go, nullptr);
    ASSERT_NE(Tutorial::instance, nullptr);
}

// Taps the tutorial's tile and waits for the board to settle.
void merge_the_twos(GameHarness& h) {
    h.tap(3, 5);
    ASSERT_EQ(h.tile(3, 5).number_value, 8);
    ASSERT_TRUE(h.settle());
}

TEST(ScenarioTutorial, PlayOnANeverFinishedTutorialRaisesTheFourTwosAndPointsAtTheTile) {
    GameHarness h(4);
    ASSERT_NO_FATAL_FAILURE(start_on(h, kFixture));

    EXPECT_EQ(h.board(), Board::parse(kFixture));
    EXPECT_TRUE(h.grid().isTutorial);
    EXPECT_EQ(tutorial().step(), 1);
    EXPECT_EQ(tut_text(), "Tap 2 or more same number tiles to merge them!");
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            EXPECT_EQ(layers(h.tile(c, r)),
                      is_group_of_twos(c, r) ? "label label label" : "bg bg bg")
                << c << "," << r;
    // The hand points at (3, 5); the dimming and the box show, the control not yet.
    ASSERT_TRUE(shown(tutorial().hand));
    const Vec3 at = h.tile(3, 5).object().world_position();
    EXPECT_NEAR(tutorial().hand->world_position().x, at.x, 1e-4);
    EXPECT_NEAR(tutorial().hand->world_position().y, at.y, 1e-4);
    EXPECT_FALSE(shown(tutorial().arrow));
    EXPECT_FALSE(shown(tutorial().button));
    EXPECT_TRUE(shown(tutorial().bg));
    EXPECT_TRUE(shown(tutorial().text_parent));
}

// Only (3, 5) merges; a tap on any other tile of a group, the other three 2s
// included, does nothing at all, and a lone tile shakes as usual.
TEST(ScenarioTutorial, FirstStepTakesOnlyTheTapOnColumnThreeRowFive) {
    GameHarness h(4);
    ASSERT_NO_FATAL_FAILURE(start_on(h, kFixture));
    const Board before = Board::parse(kFixture);
    clip_names(h);

    int groups_tried = 0, lone_tried = 0;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            if (c == 3 && r == 5) continue;
            h.tap(c, r);
            const bool in_group = group_size(before, c, r) >= 2;
            EXPECT_EQ(h.board(), before) << c << "," << r;
            EXPECT_EQ(h.game().score, 0) << c << "," << r;
            EXPECT_EQ(h.grid().total_count_fake_tile, 0) << c << "," << r;
            EXPECT_EQ(h.grid().total_count_tile, in_group ? 0 : 1) << c << "," << r;
            const std::vector<std::string> sounds = in_group
                                                        ? std::vector<std::string>{"tap"}
                                                        : std::vector<std::string>{"tap", "wrong"};
            EXPECT_EQ(clip_names(h), sounds) << c << "," << r;
            EXPECT_EQ(tutorial().step(), 1) << c << "," << r;
            ++(in_group ? groups_tried : lone_tried);
            h.seconds(0.5);  // a shake holds taps back for 0.4 s
            ASSERT_EQ(h.grid().total_count_tile, 0);
        }
    EXPECT_EQ(groups_tried, 3 + 2 + 2 + 2 + 2);
    EXPECT_GT(lone_tried, 0);

    h.tap(3, 5);
    EXPECT_EQ(h.tile(3, 5).number_value, 8) << "four 2s double twice";
    EXPECT_EQ(h.game().score, 16);
    for (const Cell& g : kGroupOfTwos)
        EXPECT_EQ(h.tile(g.column, g.row).shown(), g.column == 3 && g.row == 5);
    EXPECT_EQ(clip_names(h), (std::vector<std::string>{"tap", "whoop", "pop"}));
}

TEST(ScenarioTutorial, TheMergeMovesToTheSecondStepWithTheArrowAtThePreview) {
    GameHarness h(4);
    ASSERT_NO_FATAL_FAILURE(start_on(h, kFixture));
    ASSERT_NO_FATAL_FAILURE(merge_the_twos(h));

    EXPECT_EQ(tutorial().step(), 2);
    EXPECT_EQ(tut_text(), "Merge result is shown on upper right corner!");
    EXPECT_FALSE(shown(tutorial().hand));
    ASSERT_TRUE(shown(tutorial().arrow));
    ASSERT_TRUE(shown(tutorial().button));
    const Vec3 preview = h.tile(3, 5).preview_text->world_position();
    EXPECT_NEAR(tutorial().arrow->world_position().x, preview.x, 1e-4);
    EXPECT_NEAR(tutorial().arrow->world_position().y, preview.y, 1e-4);
    // Only the preview of (3, 5) stays raised; it shows what the pair of 8s makes.
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            EXPECT_EQ(layers(h.tile(c, r)), c == 3 && r == 5 ? "bg bg label" : "bg bg bg")
                << c << "," << r;
    EXPECT_EQ(h.tile(2, 5).number_value, 8);
    EXPECT_EQ(preview_of(h, 3, 5), expected_preview(h.board(), 3, 5));
    EXPECT_EQ(h.store().get_int("tutorial", -1), -1) << "not finished yet";
}

// The second step: a tap on any group ends the tutorial and merges nothing;
// the next tap on it merges.
TEST(ScenarioTutorial, SecondStepATapOnAnyGroupEndsItWithoutAMerge) {
    const Cell taps[] = {{3, 5}, {2, 5}, {0, 6}, {4, 2}};
    for (const Cell& at : taps) {
        SCOPED_TRACE(std::to_string(at.column) + "," + std::to_string(at.row));
        GameHarness h(4);
        ASSERT_NO_FATAL_FAILURE(start_on(h, kFixture));
        ASSERT_NO_FATAL_FAILURE(merge_the_twos(h));
        const Board before = h.board();
        const int n = group_size(before, at.column, at.row);
        ASSERT_GE(n, 2);

        h.tap(at.column, at.row);

        EXPECT_EQ(h.board(), before);
        EXPECT_EQ(h.game().score, 16);
        EXPECT_EQ(h.grid().total_count_fake_tile, 0);
        EXPECT_EQ(h.store().get_int("tutorial", -1), 0);
        EXPECT_FALSE(h.grid().isTutorial);
        EXPECT_EQ(tutorial().step(), 0);
        EXPECT_FALSE(h.grid().tutorial_go->active_self()) << "the overlay stays, inactive";
        for (const Object* o :
             {tutorial().arrow, tutorial().button, tutorial().bg, tutorial().text_parent})
            EXPECT_FALSE(o->active_self()) << o->name();
        EXPECT_EQ(layers(h.tile(3, 5)), "bg bg bg");

        h.tap(at.column, at.row);
        EXPECT_EQ(h.game().score, 16 + n * n) << "weight 1 below 2^20";
        EXPECT_FALSE(h.board() == before);
    }
}

TEST(ScenarioTutorial, SecondStepALoneTileShakesAndTheStepStays) {
    GameHarness h(4);
    ASSERT_NO_FATAL_FAILURE(start_on(h, kFixture));
    ASSERT_NO_FATAL_FAILURE(merge_the_twos(h));
    const Board before = h.board();
    // (0, 1) is a 16 between 4, 8 and 4, away from the refilled columns.
    ASSERT_EQ(group_size(before, 0, 1), 1);
    clip_names(h);

    h.tap(0, 1);

    EXPECT_EQ(clip_names(h), (std::vector<std::string>{"tap", "wrong"}));
    EXPECT_EQ(h.grid().total_count_tile, 1);
    EXPECT_EQ(h.board(), before);
    EXPECT_EQ(tutorial().step(), 2);
    EXPECT_TRUE(h.grid().isTutorial);
}

TEST(ScenarioTutorial, TheControlOfTheSecondStepEndsIt) {
    GameHarness h(4);
    ASSERT_NO_FATAL_FAILURE(start_on(h, kFixture));
    ASSERT_NO_FATAL_FAILURE(merge_the_twos(h));
    const Board before = h.board();

    ASSERT_TRUE(h.run("press tutorial-done"));

    EXPECT_EQ(h.store().get_int("tutorial", -1), 0);
    EXPECT_FALSE(h.grid().isTutorial);
    EXPECT_EQ(tutorial().step(), 0);
    EXPECT_EQ(h.board(), before);
    EXPECT_EQ(h.game().score, 16);
}

// After the end, no start of the scene runs it again, nor does the check of Play.
TEST(ScenarioTutorial, FinishedOnceItNeverStartsAgain) {
    GameHarness h(4);
    ASSERT_NO_FATAL_FAILURE(start_on(h, kFixture));
    ASSERT_NO_FATAL_FAILURE(merge_the_twos(h));
    h.tap(3, 5);
    ASSERT_EQ(h.store().get_int("tutorial", -1), 0);

    h.store().set_int("new_game", 1);
    h.reload();
    EXPECT_FALSE(h.grid().isTutorial);
    EXPECT_EQ(h.grid().tutorial_go, nullptr);
    EXPECT_EQ(Tutorial::instance, nullptr);
    // Play on a later fresh board would check again: the check does nothing.
    h.grid().start_tutorial_check();
    EXPECT_EQ(h.grid().tutorial_go, nullptr);
    EXPECT_FALSE(h.grid().isTutorial);
}

// A new game enters play before the board exists: the step is set on the
// empty board, then again on the board the build generates.
TEST(ScenarioTutorial, NewGamePlacesTheTilesOnTheFinalBoard) {
    for (uint64_t seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        GameHarness h(seed);
        h.store().inner.set_int("new_game", 1);
        h.start();

        ASSERT_NE(h.grid().tutorial_go, nullptr);
        EXPECT_EQ(tutorial().step(), 1);
        const Board b = h.board();
        const struct {
            int c, r;
            double v;
        } prepared[] = {{2, 3, 2}, {2, 4, 2}, {2, 5, 8}, {3, 4, 2}, {3, 5, 2}, {3, 6, 4}};
        for (const auto& p : prepared) EXPECT_EQ(b.at(p.c, p.r), p.v) << p.c << "," << p.r;
        int twos = 0;
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r) twos += b.at(c, r) == 2 ? 1 : 0;
        EXPECT_EQ(twos, 4) << "the build makes no 2 of its own";
        EXPECT_EQ(group_size(b, 3, 5), 4);
        EXPECT_EQ(layers(h.tile(3, 5)), "label label label");
        // The saved board is the final one, and one overlay serves both placings.
        EXPECT_EQ(h.store().get_float("grid_3_5", 0), 2.0f);
        int overlays = 0;
        h.engine().scene()->visit([&](Object& o) { overlays += o.get<Tutorial>() ? 1 : 0; });
        EXPECT_EQ(overlays, 1);
        const Vec3 at = h.tile(3, 5).object().world_position();
        EXPECT_NEAR(tutorial().hand->world_position().x, at.x, 1e-4);
        EXPECT_NEAR(tutorial().hand->world_position().y, at.y, 1e-4);

        h.tap(3, 5);
        EXPECT_EQ(h.tile(3, 5).number_value, 8);
    }
}

// The four layer operations, each on a tile of the real scene.
TEST(TutorialLayers, EachOperationMovesItsRenderers) {
    const struct {
        const char* name;
        void (*op)(Tile*);
        const char* from_bg;     // a tile with everything on the board's layer
        const char* from_label;  // a tile with everything raised
    } kCases[] = {
        {"make_front", Tutorial::make_front, "label label label", "label label label"},
        {"make_default", Tutorial::make_default, "bg bg bg", "bg bg bg"},
        {"make_front_text", Tutorial::make_front_text, "bg bg label", "label label label"},
        {"make_default_text", Tutorial::make_default_text, "bg bg bg", "label label bg"},
    };
    GameHarness h(1);
    h.start();
    for (const auto& k : kCases) {
        Tile& t = h.tile(0, 0);
        Tutorial::make_default(&t);
        k.op(&t);
        EXPECT_EQ(layers(t), k.from_bg) << k.name;
        Tutorial::make_front(&t);
        k.op(&t);
        EXPECT_EQ(layers(t), k.from_label) << k.name;
    }
}

}  // namespace
}  // namespace tq::test::scenario

// The leaderboards through the leaderboard button: sign-in, the records
// reported and when, the screen, and the value every report goes through.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui_router.h"
#include "services/build_config.h"
#include "services/leaderboard_screen.h"
#include "services/play_games_services.h"
#include "support/dump_json.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

using Report = ScriptedGameServices::Report;
// The expected report lists below put kHighest before kBest, and vector equality compares order
// too, so swapping the two reports in the code under test fails these tests.
const std::string kHighest = build_config::kHighestNumberLeaderboard;
const std::string kBest = build_config::kHighScoreLeaderboard;

// gtest builds a fresh fixture, and with it a fresh harness, for each test, so sign-in counts,
// stored records and reports start over.
struct Leaderboards : ::testing::Test {
    ScriptedGameServices& games() { return h.services().games; }
    std::vector<std::string> take_events() { return h.services().analytics.take_events(); }
    // Starts the scene with these records and forgets what the start sent.
    void start(float high_score, float highest_number) {
        // Both records must be in the store before h.start(), and the two takes must come after
        // it. Otherwise the events and reports of the load itself would show up in the exact lists
        // the tests compare.
        h.store().inner.set_float("high_score", high_score);
        h.store().inner.set_float("highest_number", highest_number);
        h.start();
        take_events();
        games().take_reports();
    }
    GameHarness h{3};
};

TEST_F(Leaderboards, FirstPressSignedOutSignsInAndTheNextPressOpensTheScreen) {
    start(5000, 1024);
    h.expect_log("Cannot show Leaderboard, not logged in");
    h.expect_log("Play Games init: True");

    // A signed-out press only logs, sends its two events and asks for the sign-in. The answer is
    // still pending when run() returns, which is why the checks up to the next frame expect no
    // report and no flag.
    ASSERT_TRUE(h.run("press leaderboard"));
    EXPECT_EQ(take_events(),
              (std::vector<std::string>{"Leaderboard:Clicked", "Leaderboard:CannotShowed"}));
    EXPECT_EQ(h.log_lines().back(), "Cannot show Leaderboard, not logged in");
    EXPECT_EQ(games().sign_ins, 1);
    EXPECT_TRUE(games().take_reports().empty()) << "nothing is reported while signed out";
    EXPECT_FALSE(games().is_signed_in()) << "the sign-in answers a frame later";
    // The default of -1 separates a flag never stored from a stored 0, so this also proves that
    // the press itself wrote nothing.
    EXPECT_EQ(h.store().get_int("first_signed_gpgs", -1), -1);

    // The completion arrives through the hand-over queue in the next frame.
    h.frames(1);
    EXPECT_TRUE(games().is_signed_in());
    EXPECT_EQ(h.log_lines().back(), "Play Games init: True");
    // The completion reports because a best score exists (5000) and the flag is not yet 1. It then
    // stores 1, which keeps later sign-ins from reporting the same records again.
    EXPECT_EQ(games().take_reports(), (std::vector<Report>{{kHighest, 1024}, {kBest, 5000}}));
    EXPECT_EQ(h.store().get_int("first_signed_gpgs", -1), 1);
    // Signing in does not open the screen by itself; the player has to press again.
    EXPECT_EQ(games().screen_opened, 0);

    // The next press reports both records again, then opens the screen.
    std::vector<std::string> events_at_show;
    std::vector<Report> reports_at_show;
    // The hook records what has already happened at the moment the screen is requested, which
    // proves the order: checks made after the press could not tell a report sent before the screen
    // from one sent after it. It reads the event list without draining it, and it opens the screen
    // itself so that is_open() holds below.
    games().on_show = [&] {
        events_at_show = h.services().analytics.events;
        reports_at_show = games().take_reports();
        LeaderboardScreen::instance->open(games().boards());
    };
    ASSERT_TRUE(h.run("press leaderboard"));
    EXPECT_EQ(reports_at_show, (std::vector<Report>{{kHighest, 1024}, {kBest, 5000}}));
    // The first press's events were taken earlier, so a list of just these two also shows that the
    // sign-in completion sent no event.
    EXPECT_EQ(events_at_show,
              (std::vector<std::string>{"Leaderboard:Clicked", "Leaderboard:Showed"}));
    EXPECT_EQ(games().sign_ins, 1) << "a signed-in player is not signed in again";
    EXPECT_EQ(games().screen_opened, 1);
    EXPECT_TRUE(LeaderboardScreen::instance->is_open());
}

// What the sign-in completion does with the stored records and the flag.
TEST(LeaderboardSignIn, ReportsBothRecordsOnlyAtTheFirstSignInWithABestScore) {
    struct Case {
        const char* what;
        float high_score;
        int first_signed;  // -1: never stored
        bool sign_in_ok;
        bool reports;
        int first_signed_after;  // -1: still never stored
    };
    // Reporting needs a successful sign-in, a best score above 0 and a flag that is not 1. In the
    // first row the flag stays unset, so a later sign-in with a score can still report; a failed
    // sign-in leaves that chance open too.
    const Case cases[] = {
        {"no best score yet", 0, -1, true, false, -1},
        {"a best score, never reported", 750, -1, true, true, 1},
        {"a best score, flag stored 0", 750, 0, true, true, 1},
        {"already reported once", 750, 1, true, false, 1},
        {"the sign-in fails", 750, -1, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h(5);
        h.expect_log("Cannot show Leaderboard, not logged in");
        h.expect_log(c.sign_in_ok ? "Play Games init: True" : "Play Games init: False");
        h.store().inner.set_float("high_score", c.high_score);
        // The highest number is 256 in each case, even the one without a best score. That row
        // therefore shows that a highest number alone does not trigger the report.
        h.store().inner.set_float("highest_number", 256);
        // Skipping the write for -1 leaves the key absent, a different starting state from the row
        // that stores 0.
        if (c.first_signed >= 0) h.store().inner.set_int("first_signed_gpgs", c.first_signed);
        h.start();
        // The outcome has to be scripted before the press, because the press starts the sign-in
        // and the next frame delivers its answer.
        ASSERT_TRUE(h.run(c.sign_in_ok ? "sign-in ok" : "sign-in fail"));
        ASSERT_TRUE(h.run("press leaderboard"));
        h.frames(1);
        ScriptedGameServices& games = h.services().games;
        EXPECT_EQ(games.is_signed_in(), c.sign_in_ok);
        const std::vector<Report> want =
            c.reports ? std::vector<Report>{{kHighest, 256}, {kBest, 750}} : std::vector<Report>{};
        EXPECT_EQ(games.take_reports(), want);
        EXPECT_EQ(h.store().get_int("first_signed_gpgs", -1), c.first_signed_after);
    }
}

TEST_F(Leaderboards, AFailedSignInIsOnlyLoggedAndTheNextPressTriesAgain) {
    start(900, 64);
    h.expect_log("Cannot show Leaderboard, not logged in");
    h.expect_log("Play Games init: False");
    // Each press is followed by a frame so that its failure has arrived before the next one. The
    // second press then finds the player still signed out and asks again, giving two sign-ins and
    // two pairs of events.
    ASSERT_TRUE(h.run("sign-in fail\npress leaderboard\nframes 1\npress leaderboard\nframes 1"));
    EXPECT_EQ(games().sign_ins, 2);
    EXPECT_FALSE(games().is_signed_in());
    EXPECT_TRUE(games().take_reports().empty());
    EXPECT_EQ(games().screen_opened, 0);
    EXPECT_EQ(take_events(),
              (std::vector<std::string>{"Leaderboard:Clicked", "Leaderboard:CannotShowed",
                                        "Leaderboard:Clicked", "Leaderboard:CannotShowed"}));
}

TEST_F(Leaderboards, ARecordReachedWhileSignedOutIsReportedAtTheNextPress) {
    h.store().inner.set_int("first_signed_gpgs", 1);  // the first sign-in reported long ago
    start(900, 64);
    h.expect_log("Cannot show Leaderboard, not logged in");
    h.expect_log("Play Games init: True");
    // 8192 beats the stored 64, so the store is updated at once, while the report is dropped
    // rather than queued because nobody is signed in.
    h.tile(0, 0).SetTileData(8192);  // a new highest number, signed out
    EXPECT_EQ(h.store().get_float("highest_number", 0), 8192.0f);
    EXPECT_TRUE(games().take_reports().empty());

    ASSERT_TRUE(h.run("press leaderboard\nframes 1"));
    EXPECT_TRUE(games().is_signed_in());
    EXPECT_TRUE(games().take_reports().empty()) << "the flag is 1: the sign-in reports nothing";
    // This press finds the player signed in and sends both records as they stand in the store.
    // That is how the 8192 reached while signed out catches up, although the sign-in itself
    // skipped it.
    ASSERT_TRUE(h.run("press leaderboard"));
    EXPECT_EQ(games().take_reports(), (std::vector<Report>{{kHighest, 8192}, {kBest, 900}}));

    // Signed in, a record is reported the moment it rises.
    h.tile(0, 0).SetTileData(16384);
    // Only the highest number rose, so the best-score board gets nothing here.
    EXPECT_EQ(games().take_reports(), (std::vector<Report>{{kHighest, 16384}}));
}

TEST_F(Leaderboards, AHugeBestScoreIsReportedAs2147483648) {
    // Signing in before the start lets a single press report. Anything the load sends while signed
    // in is dropped by the takes at the end of start().
    games().sign_in_now();
    start(3.7e9f, 2048);
    ASSERT_TRUE(h.run("press leaderboard"));
    // 3.7e9 does not fit a 32-bit integer, so it saturates to 2147483647. Floats just below 2^31
    // are 128 apart, so widening that to a float rounds it up to 2147483648, the value the board
    // receives.
    EXPECT_EQ(games().take_reports(),
              (std::vector<Report>{{kHighest, 2048}, {kBest, 2147483648LL}}));
    // A number beyond any float reaches the board the same way.
    h.tile(0, 0).SetTileData(std::ldexp(1.0, 128));
    EXPECT_EQ(games().take_reports(), (std::vector<Report>{{kHighest, 2147483648LL}}));
}

TEST(LeaderboardButton, SitsInTheTopBarBesideTheMenuWithoutOverlapping) {
    // The comparisons are strict, so rectangles that merely share an edge do not overlap: one at x
    // 0 with width 10 and one at x 10 give 10 < 10, which is false.
    auto overlap = [](const PixelRect& a, const PixelRect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    // The sizes cover a tall 9:20 window, a wide 3:4 one and 9:16 at two resolutions, since the
    // bar has to fit the button at different shapes as well as scales.
    for (Vec2 size : {Vec2{540, 960}, Vec2{1080, 2400}, Vec2{1200, 1600}, Vec2{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        GameHarness h(1, size.x, size.y);
        h.start();
        const Scene& scene = *h.engine().scene();
        const Camera& cam = h.engine().camera();
        const Button* lb = shown_button(scene, "leaderboard");
        ASSERT_NE(lb, nullptr);
        const PixelRect r = lb->screen_rect(cam);
        const PixelRect menu = shown_button(scene, "menu")->screen_rect(cam);
        const Object& score = *scene.find("score_panel");
        const PixelRect panel = ui_screen_rect(score, score.image->size, cam);
        EXPECT_FALSE(overlap(r, menu));
        EXPECT_FALSE(overlap(r, panel));
        // Stricter than the overlap checks: the button must lie between the menu and the score
        // panel with a gap on both sides, not just clear of them.
        EXPECT_GT(r.x, menu.x + menu.w);
        EXPECT_LT(r.x + r.w, panel.x);
        EXPECT_NEAR(r.y + r.h * 0.5f, menu.y + menu.h * 0.5f, 0.5f) << "centred on the bar";
    }
}

TEST(LeaderboardValue, CutsToA32BitIntegerSaturatingAndWidensToAFloat) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        // The input is a double because some rows, such as 1e300 and 2^200, lie outside the range
        // of a float; the result is a float because that is what the function returns.
        double stored;
        float reported;
    };
    // The cut goes toward zero, so -1.9 gives -1 and not -2, and NaN gives 0. The negative limit
    // needs no rounding: -3.7e9 saturates to -2147483648, which a float holds exactly.
    const Case cases[] = {
        {0, 0},
        {1.9f, 1},
        {-1.9f, -1},
        {4096, 4096},
        {16777217.0f, 16777216},         // already a float: the nearest one is stored
        {2147483520.0f, 2147483520.0f},  // the largest float below 2^31 survives
        {2147483648.0f, 2147483648.0f},  // 2^31 saturates to 2^31 - 1, which rounds back up
        {3.7e9f, 2147483648.0f},
        {inf, 2147483648.0f},
        {-3.7e9f, -2147483648.0f},
        {std::nanf(""), 0},
        {std::ldexp(1.0, 128), 2147483648.0f},  // a record no float holds
        {1e300, 2147483648.0f},
        {-std::ldexp(1.0, 200), -2147483648.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(leaderboard_value(c.stored), c.reported) << c.stored;
}

TEST_F(Leaderboards, ASignInThatAnswersAfterANewGameStillReports) {
    start(1200, 128);
    h.expect_log("Cannot show Leaderboard, not logged in");
    h.expect_log("Play Games init: True");
    ASSERT_TRUE(h.run("press leaderboard"));
    // The press has left a sign-in pending, and the reload replaces the scene that asked for it.
    // The completion must therefore not depend on objects of the old scene; it still finds both
    // records and stores the flag.
    h.reload();  // a new game reloads the scene before the answer comes
    h.frames(1);
    EXPECT_EQ(games().take_reports(), (std::vector<Report>{{kHighest, 128}, {kBest, 1200}}));
    EXPECT_EQ(h.store().get_int("first_signed_gpgs", -1), 1);
}

TEST_F(Leaderboards, ASecondCopyDestroysItsObjectAndTheFirstStays) {
    start(0, 0);
    PlayGamesServices* first = PlayGamesServices::instance;
    // Added during a frame, as game code would add it.
    bool destroyed_at_once = false;
    // The flag is read inside the posted job because the object is gone from the scene once the
    // frame ends, as the find() below confirms. By then only the recorded bool can tell that it
    // was destroyed right when it was added.
    h.engine().main_queue().post([&] {
        auto copy = std::make_unique<Object>("second_play_games_services");
        copy->add<PlayGamesServices>();
        destroyed_at_once = h.engine().scene()->add_root(std::move(copy)).destroyed();
    });
    h.frames(1);
    EXPECT_TRUE(destroyed_at_once);
    EXPECT_EQ(PlayGamesServices::instance, first);
    EXPECT_EQ(h.engine().scene()->find("second_play_games_services"), nullptr);
    EXPECT_EQ(games().initialized, 1) << "only the first copy set the SDK up";
    EXPECT_EQ(games().activated, 1);
    EXPECT_TRUE(games().debug_log);
}

}  // namespace
}  // namespace tq::test

namespace tq::test {
namespace {

// A board whose only pair is the two 2s at the top left.
const char* kOnePair =
    "2 2 4 16 2 4\n"
    "4 16 2 4 16 2\n"
    "16 2 4 16 2 4\n"
    "2 4 16 2 4 16\n"
    "4 16 2 4 16 2\n"
    "16 2 4 16 2 4\n"
    "2 4 16 2 4 16\n"
    "4 16 2 4 16 2\n";

std::string text_of(const Object* o) {
    return o && o->text ? o->text->value : "<none>";
}

// Falls back to 0 for a column without text, so a row with a real size fails the comparison
// instead of the helper reading past an empty column.
float sections_first_size(const std::vector<Object*>& column) {
    return column.empty() || !column[0]->text ? 0 : column[0]->text->size;
}

struct LeaderboardScreenShown : ::testing::Test {
    void SetUp() override {
        // The clock is fixed before any score is reported, since the rows show the date of the
        // report and the test expects 2026-12-24 in each filled one.
        ASSERT_TRUE(h.run("clock 2026-12-24T09:30:00"));
        ASSERT_TRUE(h.set_board(kOnePair));
        // Already signed in, so the one press below opens the screen instead of starting a
        // sign-in.
        h.services().games.sign_in_now();
        // Three reports to the best-score board, one of them twice.
        for (int64_t s : {4200, 91000, 4200, 700}) h.services().games.report_score(s, kBest, {});
        // These stored records reach the boards through the press, which reports both before it
        // opens the screen. 65536 becomes the only entry of the highest-number board, and 91000
        // arrives a second time on the other.
        h.store().set_float("highest_number", 65536);
        h.store().set_float("high_score", 91000);
        ASSERT_TRUE(h.run("press leaderboard"));
        h.seconds(0.5);
    }
    LeaderboardScreen& screen() { return *LeaderboardScreen::instance; }
    GameHarness h{7};
};

TEST_F(LeaderboardScreenShown, ListsEachBoardBestFirstWithDates) {
    ASSERT_TRUE(screen().is_open());
    const auto& highest = screen().sections[0];
    const auto& best = screen().sections[1];
    EXPECT_EQ(text_of(highest.title), "HIGHEST NUMBER");
    EXPECT_EQ(text_of(best.title), "BEST SCORE");
    EXPECT_FALSE(highest.empty->active_self());
    EXPECT_EQ(text_of(highest.score[0]), "65K");
    EXPECT_EQ(text_of(highest.score[1]), "");
    // One entry per screen row, so raising LeaderboardScreen::kRows means extending this list, or
    // the loop reads past its end. The reports came in as 4200, 91000, 4200, 700 and again 91000;
    // sorted and without repeats they fill three rows.
    const char* want_scores[] = {"91,000", "4,200", "700", "", ""};
    // The qualified name matters: the tests' own kRows is 8, the rows of the game board.
    for (int i = 0; i < LeaderboardScreen::kRows; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text_of(best.score[size_t(i)]), want_scores[i]);
        const bool filled = *want_scores[i] != '\0';
        EXPECT_EQ(text_of(best.rank[size_t(i)]), filled ? std::to_string(i + 1) : "");
        EXPECT_EQ(text_of(best.date[size_t(i)]), filled ? "2026-12-24" : "");
    }
    // The screen's own control is shown; the button that opened it is covered.
    EXPECT_TRUE(shows_control(parse_json(h.driver().dump_json()), "leaderboard-close"));
}

TEST_F(LeaderboardScreenShown, TheBoardTakesNoTapsUntilItCloses) {
    ASSERT_EQ(h.game().state, GameManager::State::Pause);
    // The tile at (0, 0) belongs to the board's only pair, so a tap that got through would turn
    // the 2 into a 4. The same tap after closing does exactly that, which proves the first one was
    // blocked rather than aimed badly.
    h.tap(0, 0);
    h.settle();
    EXPECT_EQ(h.tile(0, 0).number_value, 2) << "a tap on the screen reached the board";
    // A press on the covered leaderboard button lands on the screen, not on the button.
    ASSERT_TRUE(h.run("press leaderboard"));
    // run() succeeds even though the press hit the covering screen, so only the unchanged count
    // shows that the button did not react.
    EXPECT_EQ(h.services().games.screen_opened, 1);

    ASSERT_TRUE(h.run("press leaderboard-close"));
    h.seconds(0.5);
    EXPECT_FALSE(screen().is_open());
    EXPECT_FALSE(screen().screen->active_self());
    EXPECT_EQ(h.game().state, GameManager::State::Playing);
    h.tap(0, 0);
    h.settle();
    EXPECT_EQ(h.tile(0, 0).number_value, 4);
}

TEST_F(LeaderboardScreenShown, EscapeClosesItAndGoesNoFurther) {
    const Object& exit_panel = *h.panel(PanelId::Exit);
    h.engine().input().back_pressed = true;
    h.frames(1);
    // One frame is enough for is_open() to turn false, while the screen object is only checked as
    // hidden half a second later. Code that needs to know whether the screen takes input should
    // ask is_open().
    EXPECT_FALSE(screen().is_open());
    EXPECT_FALSE(exit_panel.active_in_hierarchy()) << "the back key also reached the game";
    h.seconds(0.5);
    EXPECT_FALSE(screen().screen->active_self());
    EXPECT_EQ(h.game().state, GameManager::State::Playing);
    // With the screen closed the back key is the game's again.
    h.engine().input().back_pressed = true;
    h.frames(1);
    EXPECT_FALSE(screen().is_open());
    EXPECT_TRUE(exit_panel.active_in_hierarchy());
}

// Every row's texts at one size, whatever they hold: a name is cut short in
// its column (the window draws the ellipsis), a score never needs more than
// eleven characters, and the name's column ends before the score's begins.
TEST_F(LeaderboardScreenShown, EveryRowHasOneSizeAndTheColumnsNeverMeet) {
    for (const auto& sec : screen().sections)
        for (int i = 0; i < LeaderboardScreen::kRows; ++i) {
            SCOPED_TRACE(i);
            const Text& name = *sec.player[size_t(i)]->text;
            const Text& score = *sec.score[size_t(i)]->text;
            const Text& date = *sec.date[size_t(i)]->text;
            EXPECT_TRUE(name.ellipsis);
            EXPECT_EQ(name.size, sections_first_size(sec.player));
            EXPECT_EQ(score.size, name.size);
            ASSERT_EQ(name.align, TextAlign::Left);
            ASSERT_EQ(score.align, TextAlign::Right);
            // A left-aligned text starts at its x and a right-aligned one ends there, hence plus
            // for the name and minus for the score; the alignment asserts above guard this. Using
            // max_width instead of the drawn width makes the result hold for any text. For
            // example, a name at 0 with width 150 stays clear of a score at 300 with width 120,
            // which begins at 180.
            const float name_right = sec.player[size_t(i)]->local_position.x + name.max_width;
            const float score_left = sec.score[size_t(i)]->local_position.x - score.max_width;
            EXPECT_LT(name_right, score_left);
            EXPECT_LE(sec.date[size_t(i)]->local_position.x + date.max_width, score_left);
        }
    // 999,999,999 is the longest grouped form that fits the limit, at nine digits and two commas.
    const struct {
        int64_t score;
        const char* shown;
    } scores[] = {{987654321, "987,654,321"}, {999999999, "999,999,999"}, {0, "0"}};
    for (const auto& c : scores) EXPECT_EQ(LeaderboardScreen::score_text(kBest, c.score), c.shown);
    // From 1000000000 on, grouping would take 13 characters, so score_text switches to the short
    // notation. The casts give the list one element type, which the loop needs to deduce it.
    for (int64_t v : {int64_t(1000000000), int64_t(2147483648), int64_t(987654321012),
                      std::numeric_limits<int64_t>::max()}) {
        const std::string shown = LeaderboardScreen::score_text(kBest, v);
        EXPECT_LE(shown.size(), 11u) << v << " shows as " << shown;
        EXPECT_EQ(shown.find(','), std::string::npos) << "the short notation, not digits";
    }
}

}  // namespace
}  // namespace tq::test

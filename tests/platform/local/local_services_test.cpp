// The desktop's services: what they keep survives a relaunch, a damaged file
// is moved aside with one log line, every record is capped, and the game
// services answer on the main thread through the hand-over queue.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/main_queue.h"
#include "platform/local/local_analytics.h"
#include "platform/local/local_game_services.h"
#include "platform/local/local_notifications.h"
#include "platform/local/report.h"

namespace tq::local {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Importance is left unset on purpose of the tests below: one expects Importance::Default, and the
// JSON report shows it as 3.
NotificationChannel reminder_channel() {
    NotificationChannel c;
    c.id = "reminder.channel";
    c.name = c.description = "Reminder";
    return c;
}

// A clock that stands still until a test assigns now_, which is how a later launch is played.
// Services are given a pointer to it, so it is declared before them and outlives them.
class FixedClock final : public WallClock {
  public:
    // The parsed value is dereferenced without a check, so t must be a well-formed local time such
    // as 2027-05-10T10:00:00.
    explicit FixedClock(const char* t) : now_(*parse_local(t)) {}
    LocalDateTime now() const override { return now_; }
    LocalDateTime now_;
};

// A fresh data directory per test, and the log lines written meanwhile.
class LocalServices : public ::testing::Test {
  protected:
    void SetUp() override {
        log().set_echo(false);
        // The process id and the test's name keep test programs running side by side out of each
        // other's directories.
        dir_ = fs::temp_directory_path() /
               ("tq_local_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The log belongs to the whole process and may hold lines of earlier tests, so the place
        // where this test's lines begin is remembered.
        log_start_ = log().lines().size();
    }
    // GoogleTest runs this even when an ASSERT has ended the test early, so the directory goes
    // either way.
    void TearDown() override { fs::remove_all(dir_); }

    // Gives the lines added since log_start_. The min covers a log that has become shorter: with a
    // start of 5 and 3 lines left, the range begins at the end and is empty instead of running
    // past it.
    std::vector<std::string> new_log() const {
        const auto all = log().lines();
        return {all.begin() + std::ptrdiff_t(std::min(log_start_, all.size())), all.end()};
    }
    // Lists the copies made of one damaged file. rfind with position 0 can match at the start
    // alone, so this asks whether the name begins with the file's name followed by ".damaged-".
    std::vector<fs::path> moved_aside(const char* file) const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind(std::string(file) + ".damaged-", 0) == 0)
                out.push_back(e.path());
        return out;
    }
    // Binary mode writes the bytes unchanged, and the temporary stream closes at the end of the
    // statement, so the file is complete before a service opens it.
    void write_file(const char* name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // Waits for the service's thread, then runs what it handed to the main thread.
    template <class Service>
    void settle(Service& s) {
        // The order matters: drained first, the queue could miss an answer that the service's
        // thread posts afterwards, and a test would not see its callback run.
        s.finish_pending();
        queue_.drain();
    }

    fs::path dir_;
    size_t log_start_ = 0;
    // A member of the fixture, so it outlives the services, which are locals of the test bodies.
    MainQueue queue_;
};

TEST_F(LocalServices, SignInAnswersOnTheMainThreadThroughTheQueue) {
    LocalGameServices games(queue_, dir_, "ada", 20ms);
    EXPECT_EQ(games.player(), "ada");
    // A count and not a flag, so an answer given twice would show.
    int answers = 0;
    bool success = false;
    std::thread::id answered_on;
    games.sign_in([&](bool ok) {
        ++answers;
        success = ok;
        answered_on = std::this_thread::get_id();
    });
    EXPECT_FALSE(games.is_signed_in());
    // The service's thread is done after this, yet the answer still sits in the queue. Being
    // signed in has to change along with the answer, so it stays false until the drain.
    games.finish_pending();
    EXPECT_EQ(answers, 0) << "the answer waits for the main thread";
    EXPECT_FALSE(games.is_signed_in());
    queue_.drain();
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(success);
    EXPECT_EQ(answered_on, std::this_thread::get_id());
    EXPECT_TRUE(games.is_signed_in());
}

TEST_F(LocalServices, ScoresAreKeptPerBoardBestFirstAndSurviveARelaunch) {
    // Taken before the first report; together with the time after reading, it brackets the stored
    // times, which cannot be predicted exactly.
    const std::time_t before = std::time(nullptr);
    {
        LocalGameServices games(queue_, dir_, "ada", 0ms);
        std::vector<bool> results;
        // The second 400 by the same player repeats an entry. It still answers true, so four
        // reports give four successes though fewer entries are kept.
        for (int64_t s : {400, 9000, 400, 75})
            games.report_score(s, "best", [&](bool ok) { results.push_back(ok); });
        // An empty callback is allowed; settle() must get past it without calling it.
        games.report_score(2048, "highest", {});
        settle(games);
        EXPECT_EQ(results, std::vector<bool>(4, true));
    }
    // The first service was destroyed at the end of its block, so what this one knows comes from
    // the directory. It also reports as another player.
    LocalGameServices again(queue_, dir_, "bea", 0ms);
    again.report_score(400, "best", {});  // another player's equal score is an entry of its own
    settle(again);
    const auto boards = again.boards();
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0].board, "best");
    std::vector<std::pair<std::string, int64_t>> got;
    // The times are checked by their bounds and left out of the list, which can then be compared
    // whole.
    for (const auto& e : boards[0].entries) {
        got.push_back({e.player, e.score});
        EXPECT_GE(e.at, before);
        EXPECT_LE(e.at, std::time(nullptr));
    }
    // Ada's two reports of 400 make one entry, while Bea's equal score makes another and comes
    // after it.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int64_t>>{
                       {"ada", 9000}, {"ada", 400}, {"bea", 400}, {"ada", 75}}));
    ASSERT_EQ(boards[1].entries.size(), 1u);
    EXPECT_EQ(boards[1].entries[0].score, 2048);
    EXPECT_TRUE(new_log().empty());
}

TEST_F(LocalServices, ShowingTheBoardsSeesEveryEarlierReport) {
    LocalGameServices games(queue_, dir_, "ada", 0ms);
    std::vector<BoardScores> shown;
    int shows = 0;
    // Set before show_leaderboards() is called; the boards arrive by value and are moved out for
    // the checks below.
    games.on_show = [&](std::vector<BoardScores> b) {
        ++shows;
        shown = std::move(b);
    };
    games.report_score(12, "best", {});
    // Asked for straight after the report with no wait between them, so the list must be read
    // after the report has been stored.
    games.show_leaderboards();
    settle(games);
    EXPECT_EQ(shows, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].entries.at(0).score, 12);
}

TEST_F(LocalServices, ABoardKeepsOnlyItsBestEntries) {
    LocalGameServices games(queue_, dir_, "ada", 0ms);
    // Scores rise from 1 to 25 above the cap, so once the board is full a new score has to push
    // out the lowest one.
    const int n = LocalGameServices::kEntriesPerBoard + 25;
    for (int i = 1; i <= n; ++i) games.report_score(i, "best", {});
    settle(games);
    const auto boards = games.boards();
    ASSERT_EQ(boards.size(), 1u);
    ASSERT_EQ(int(boards[0].entries.size()), LocalGameServices::kEntriesPerBoard);
    EXPECT_EQ(boards[0].entries.front().score, n);
    // With n at the cap plus 25, the lowest score kept is n minus the cap plus 1, which is 26:
    // scores 1 to 25 are gone.
    EXPECT_EQ(boards[0].entries.back().score, n - LocalGameServices::kEntriesPerBoard + 1);
}

TEST_F(LocalServices, RemindersArePendingUntilCancelledAndSurviveARelaunch) {
    FixedClock clock("2027-05-10T10:00:00");
    {
        LocalNotifications n(dir_, &clock);
        const NotificationChannel c = reminder_channel();
        n.register_channel(c);
        n.register_channel(c);  // the same id again updates it
        // Counted from the fixed 10 May, these fall on 11, 12 and 24 May at the same hour.
        for (int day : {1, 2, 14})
            n.schedule(
                {"Tumblequin", "text", "small_icon", "large_icon", add_days(clock.now(), day)},
                "reminder.channel");
    }
    LocalNotifications n(dir_, &clock);
    // Two registrations of one id leave one channel, after a relaunch too.
    ASSERT_EQ(n.channels().size(), 1u);
    EXPECT_EQ(n.channels()[0].importance, Importance::Default);
    std::vector<std::string> fires;
    for (const auto& p : n.pending()) fires.push_back(p.fire);
    EXPECT_EQ(fires, (std::vector<std::string>{"2027-05-11T10:00:00", "2027-05-12T10:00:00",
                                               "2027-05-24T10:00:00"}));
    EXPECT_EQ(n.pending()[0].channel, "reminder.channel");
    EXPECT_EQ(n.pending()[0].title, "Tumblequin");
    n.cancel_all_pending();
    EXPECT_TRUE(n.pending().empty());
    // Opened while n is still alive, so the cancelling must already be in the file and not wait
    // for n to be destroyed.
    LocalNotifications after(dir_, &clock);
    EXPECT_TRUE(after.pending().empty()) << "a cancelled reminder stays cancelled";
}

TEST_F(LocalServices, ARemindersTimeComingMakesItShownUntilCancelled) {
    FixedClock clock("2027-05-10T10:00:00");
    {
        LocalNotifications n(dir_, &clock);
        // No channel called "ch" was registered; a reminder is taken all the same.
        for (int day : {1, 3})
            n.schedule({"Tumblequin", "text", "", "", add_days(clock.now(), day)}, "ch");
    }
    clock.now_ = *parse_local("2027-05-12T09:00:00");  // a launch two days on
    // Starting is what moves a reminder on: the one for 11 May at 10:00 has passed by 12 May at
    // 09:00 and counts as shown, while the one for 13 May stays pending.
    LocalNotifications n(dir_, &clock);
    ASSERT_EQ(n.shown().size(), 1u);
    EXPECT_EQ(n.shown()[0].fire, "2027-05-11T10:00:00");
    ASSERT_EQ(n.pending().size(), 1u);
    EXPECT_EQ(n.pending()[0].fire, "2027-05-13T10:00:00");
    n.cancel_all_shown();
    EXPECT_TRUE(n.shown().empty());
    // Cancelling what is shown must leave the reminder still ahead alone.
    EXPECT_EQ(n.pending().size(), 1u);
}

TEST_F(LocalServices, PendingRemindersAreCapped) {
    FixedClock clock("2027-05-10T10:00:00");
    LocalNotifications n(dir_, &clock);
    // Ten more than fit. The text carries the number, so the survivors can be told apart.
    const int total = LocalNotifications::kMaxPending + 10;
    for (int i = 1; i <= total; ++i)
        n.schedule({"t", std::to_string(i), "", "", add_days(clock.now(), i)}, "ch");
    const auto pending = n.pending();
    ASSERT_EQ(int(pending.size()), LocalNotifications::kMaxPending);
    // Total minus the cap plus 1 is 11: reminders 1 to 10, which were scheduled first and fall
    // soonest, have made way for the later ones.
    EXPECT_EQ(pending.front().text, std::to_string(total - LocalNotifications::kMaxPending + 1));
    EXPECT_EQ(pending.back().text, std::to_string(total));
}

TEST_F(LocalServices, EventsAreLoggedWithTimeAndSessionAndSessionsCount) {
    FixedClock clock("2027-05-10T10:00:00");
    {
        LocalAnalytics a(dir_, &clock);
        // A fresh directory starts at session 1, and opening it again gives session 2, so the
        // count is kept in the file.
        EXPECT_EQ(a.session(), 1);
        a.design_event("CurrentTheme:0");
        a.ad_event(AdAction::RewardReceived, AdType::RewardedVideo, "appodeal", "appodeal");
    }
    clock.now_ = *parse_local("2027-05-11T07:30:00");
    LocalAnalytics a(dir_, &clock);
    EXPECT_EQ(a.session(), 2);
    a.design_event("Start:Play");
    const auto events = a.events();
    // Two from the first session and one from the second, oldest first in a single list.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].id, "CurrentTheme:0");
    EXPECT_EQ(events[0].kind, "design");
    EXPECT_EQ(events[0].session, 1);
    EXPECT_EQ(events[0].time, "2027-05-10T10:00:00");
    EXPECT_EQ(events[1].kind, "ad");
    // The action, the advert's type and the two strings are joined with colons, so an advert event
    // fits the same id field as a design event.
    EXPECT_EQ(events[1].id, "RewardReceived:RewardedVideo:appodeal:appodeal");
    EXPECT_EQ(events[2].id, "Start:Play");
    EXPECT_EQ(events[2].session, 2);
    EXPECT_EQ(events[2].time, "2027-05-11T07:30:00");
}

TEST_F(LocalServices, TheEventLogDropsItsOldestFirst) {
    LocalAnalytics a(dir_);
    // Forty more than are kept, so events 1 to 40 are dropped and the list opens with 41.
    const int64_t total = LocalAnalytics::kMaxEvents + 40;
    for (int64_t i = 1; i <= total; ++i) a.design_event("TileNumber:" + std::to_string(i));
    const auto events = a.events();
    ASSERT_EQ(int64_t(events.size()), LocalAnalytics::kMaxEvents);
    EXPECT_EQ(events.front().id, "TileNumber:41");
    EXPECT_EQ(events.back().id, "TileNumber:" + std::to_string(total));
}

// Each service's file, damaged or laid out for something else, is moved aside once.
TEST_F(LocalServices, ADamagedFileIsMovedAsideWithOneLogLineAndTheServiceWorks) {
    // One service to damage: its file, the word that opens its log line, and a run that opens it,
    // stores something and reads it back. The service is destroyed at the end of use(), before the
    // test looks at the directory.
    struct Case {
        const char* file;
        const char* what;
        std::function<void(const fs::path&, MainQueue&)> use;
    };
    const Case services[] = {
        {LocalGameServices::kFileName, "leaderboards",
         [](const fs::path& d, MainQueue& q) {
             LocalGameServices g(q, d, "ada", 0ms);
             g.report_score(5, "best", {});
             // Waits for the report to be stored. The queue is not drained, since the report has
             // no callback to run.
             g.finish_pending();
             EXPECT_EQ(g.boards().size(), 1u);
         }},
        {LocalNotifications::kFileName, "reminders",
         [](const fs::path& d, MainQueue&) {
             LocalNotifications n(d);
             // Tomorrow by the real clock, because no clock is passed in; the reminder is then
             // still pending when it is read.
             n.schedule({"t", "x", "", "", add_days(SystemClock().now(), 1)}, "ch");
             // Not a count, because use() runs twice on one directory and the second run finds the
             // first one's reminder.
             EXPECT_FALSE(n.pending().empty());
         }},
        {LocalAnalytics::kFileName, "analytics",
         [](const fs::path& d, MainQueue&) {
             LocalAnalytics a(d);
             a.design_event("Start:Play");
             EXPECT_FALSE(a.events().empty());
         }},
    };
    // Two kinds of damage: bytes that are no database at all, and a file that starts as one. The
    // second has SQLite's 16-byte signature, whose last byte is a zero, so the length is given;
    // without it the string would stop before that zero. With 50 bytes after it, the file is 66
    // bytes, short of SQLite's 100-byte header.
    const struct {
        const char* what;
        std::string bytes;
    } damage[] = {
        {"garbage", std::string(3000, '\x5a')},
        {"a truncated header", std::string("SQLite format 3\0", 16) + std::string(50, '\x01')},
    };
    for (const Case& s : services)
        for (const auto& d : damage) {
            SCOPED_TRACE(std::string(s.file) + ", " + d.what);
            // A new directory for each pairing, so the count of files moved aside starts from
            // none.
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            log_start_ = log().lines().size();
            write_file(s.file, d.bytes);
            s.use(dir_, queue_);
            const auto lines = new_log();
            ASSERT_EQ(lines.size(), 1u);
            // Compares the beginning of the line up to the opening bracket. The reason that
            // follows depends on the damage and is left free.
            EXPECT_EQ(
                lines[0].rfind(
                    std::string(s.what) + ": " + (dir_ / s.file).string() + " was damaged (", 0),
                0u)
                << lines[0];
            EXPECT_NE(lines[0].find("and started afresh"), std::string::npos) << lines[0];
            const auto aside = moved_aside(s.file);
            ASSERT_EQ(aside.size(), 1u);
            // Read in binary and compared whole, so a copy that was cut short or altered would
            // fail.
            std::ifstream kept(aside[0], std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), d.bytes)
                << "the damaged file is kept as it was";
            // The next start finds a good file and says nothing.
            log_start_ = log().lines().size();
            // The second start adds to the replacement file. Were that file not sound, another
            // line would be logged here.
            s.use(dir_, queue_);
            EXPECT_TRUE(new_log().empty());
        }
}

TEST_F(LocalServices, ADamagedFileInADirectoryWithControlBytesInItsNameLogsOneLine) {
    // The log line names the path; a newline in it must not start a second line.
    const fs::path odd = dir_ / "two\nlines\tand a tab";
    fs::create_directories(odd);
    // The file is garbage, so the service has to log its path, which is what brings the odd
    // directory name into the line.
    std::ofstream(odd / LocalAnalytics::kFileName, std::ios::binary) << std::string(3000, 'z');
    LocalAnalytics a(odd);
    a.design_event("Start:Play");
    EXPECT_FALSE(a.events().empty());
    const auto lines = new_log();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find_first_of("\n\t"), std::string::npos) << lines[0];
    // The control bytes are written as a backslash and a letter, so the path can still be
    // recognised in the log.
    EXPECT_NE(lines[0].find("two\\nlines\\tand a tab"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("was damaged"), std::string::npos) << lines[0];
}

TEST_F(LocalServices, AFileOfAnotherLayoutIsMovedAsideToo) {
    // A sound database whose events table is not ours.
    LocalDb::open(dir_ / LocalAnalytics::kFileName, "someone else",
                  {1, "CREATE TABLE IF NOT EXISTS events(name TEXT)", {}, {}});
    // Taken after the foreign database has been made, so that nothing logged while making it is
    // counted.
    log_start_ = log().lines().size();
    LocalAnalytics a(dir_);
    a.design_event("Start:Play");
    EXPECT_EQ(a.events().size(), 1u);
    const auto lines = new_log();
    // The existing events table has the wrong columns, and CREATE TABLE IF NOT EXISTS would leave
    // it in place, so the layout has to be checked for this to be noticed.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("was damaged (unrecognised layout: "), std::string::npos) << lines[0];
    EXPECT_EQ(moved_aside(LocalAnalytics::kFileName).size(), 1u);
}

TEST_F(LocalServices, AnUnwritablePlaceKeepsEverythingInMemoryWithOneLogLine) {
    // A plain file stands where a directory is needed. This fails for every user, while permission
    // bits would not stop root.
    write_file("not_a_dir", "x");
    const fs::path inside_a_file = dir_ / "not_a_dir" / "data";
    LocalAnalytics a(inside_a_file);
    a.design_event("Start:Play");
    a.design_event("Clicked:Menu");
    // Both events can be read back with nothing on disk, and the trouble is logged once, not once
    // per event.
    EXPECT_EQ(a.events().size(), 2u);
    const auto lines = new_log();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("analytics: cannot create ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("kept in memory for this session"), std::string::npos);
}

// A FIFO would block the open until a writer came; a link to a device or a
// directory is no database either. None is opened: the service keeps its
// records in memory, with one line.
TEST_F(LocalServices, SomethingOtherThanAFileKeepsEverythingInMemoryWithOneLogLine) {
    // The last field is the wording expected in the messages. For the link it names the device, so
    // the link is followed and its target is judged, not the link itself.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* is;
    } cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "a FIFO"},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "a directory"},
        {"a link to /dev/null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
         "a character device"},
    };
    // Were anything to open a FIFO, the test would wait for ever: the alarm ends it.
    alarm(60);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path file = dir_ / LocalAnalytics::kFileName;
        // An ASSERT inside the lambda leaves the lambda alone. This wrapper ends the test as well,
        // so the checks do not run on a file that was not made.
        ASSERT_NO_FATAL_FAILURE(c.make(file));
        log_start_ = log().lines().size();
        {
            // In its own block, so the service is gone before the report looks at the same path.
            LocalAnalytics a(dir_);
            a.design_event("Start:Play");
            EXPECT_EQ(a.events().size(), 1u);
        }
        const auto lines = new_log();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "analytics: " + file.string() + " is " + c.is +
                                ", not a file; kept in memory for this session");
        // Nothing is renamed: moving aside is for damaged files, and what stands here is not a
        // file.
        EXPECT_TRUE(moved_aside(LocalAnalytics::kFileName).empty());

        // A report on it fails with one line, and never waits.
        std::ostringstream out, err;
        // The report has no memory to fall back on, so it returns 1 and writes to the error
        // stream, with nothing on the normal output.
        EXPECT_EQ(print_report(dir_, ReportKind::Events, false, out, err), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "tumblequin: cannot read " + file.string() + " (" + file.string() +
                                 " is " + c.is + ", not a file)\n");
    }
    // Cancels the timer, which would otherwise end the process during a later test.
    alarm(0);
}

// ---- the report ----

std::string report(const fs::path& dir, ReportKind kind, bool json, int* status = nullptr,
                   const ReportStyle& style = {}) {
    // Both streams are joined, normal output first, so a test that compares the whole text also
    // fails on an unexpected error message.
    std::ostringstream out, err;
    const int s = print_report(dir, kind, json, out, err, style);
    if (status) *status = s;
    return out.str() + err.str();
}

TEST_F(LocalServices, ReportsShowWhatEachServiceKeeps) {
    FixedClock clock("2027-05-10T10:00:00");
    {
        LocalGameServices g(queue_, dir_, "ada", 0ms);
        g.report_score(9000, "leaderboard_high_score", {});
        // The report must be stored before the block ends and the file is read by print_report.
        g.finish_pending();
        LocalNotifications n(dir_, &clock);
        n.register_channel(reminder_channel());
        n.schedule({"Tumblequin", "BORED? Let's play one round!", "", "", add_days(clock.now(), 1)},
                   "reminder.channel");
        LocalAnalytics a(dir_, &clock);
        a.design_event("CurrentTheme:0");
    }
    const std::string boards = report(dir_, ReportKind::Leaderboards, false);
    EXPECT_NE(boards.find("leaderboard_high_score\n"), std::string::npos) << boards;
    // The player column is as wide as its heading: "player" takes 6 columns and 2 separate it from
    // the next, so the 3 letters of "ada" are followed by 5 spaces.
    EXPECT_NE(boards.find("  1  ada     9000"), std::string::npos) << boards;

    const std::string reminders = report(dir_, ReportKind::Reminders, true);
    // Compared whole, which pins the order of the keys and the empty lists: "due" and "shown" are
    // printed as [] and not left out.
    EXPECT_EQ(reminders,
              R"({"channels":[{"id":"reminder.channel","name":"Reminder","description":"Reminder",)"
              R"("importance":3}],"pending":[{"title":"Tumblequin",)"
              R"("text":"BORED? Let's play one round!","fire":"2027-05-11T10:00:00",)"
              R"("channel":"reminder.channel"}],"due":[],"shown":[]})"
              "\n");

    const std::string events = report(dir_, ReportKind::Events, false);
    EXPECT_EQ(events,
              "  time                 session  kind    event\n"
              "  2027-05-10T10:00:00  1        design  CurrentTheme:0\n");
    EXPECT_EQ(report(dir_, ReportKind::Events, true),
              R"({"events":[{"time":"2027-05-10T10:00:00","session":1,"kind":"design",)"
              R"("id":"CurrentTheme:0"}]})"
              "\n");
}

TEST_F(LocalServices, AReportOnNothingRecordedIsEmptyAndOnADamagedFileFails) {
    // Starts at a value that the checks do not expect, so a status that was not written cannot
    // pass for success.
    int status = -1;
    // Every kind says the same one line, whether its file is missing or empty.
    for (const bool made : {false, true}) {
        // The first pass finds an empty directory. The second opens the three services and stores
        // nothing, so their files exist without records.
        if (made) {
            LocalGameServices g(queue_, dir_, "ada", 0ms);
            LocalNotifications n(dir_);
            LocalAnalytics a(dir_);
            g.finish_pending();
            n.finish_pending();
            a.finish_pending();
        }
        for (const ReportKind kind :
             {ReportKind::Leaderboards, ReportKind::Reminders, ReportKind::Events}) {
            EXPECT_EQ(report(dir_, kind, false, &status), "Nothing recorded yet.\n")
                << "kind " << int(kind) << (made ? ", files made" : "");
            EXPECT_EQ(status, 0);
        }
    }
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // JSON output stays a valid document when there is nothing to list: an empty array and not the
    // sentence that the text form prints.
    EXPECT_EQ(report(dir_, ReportKind::Events, true, &status), "{\"events\":[]}\n");
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(fs::exists(dir_ / LocalAnalytics::kFileName)) << "a report writes nothing";

    write_file(LocalAnalytics::kFileName, std::string(3000, '\x5a'));
    const std::string out = report(dir_, ReportKind::Events, false, &status);
    // The same bytes make a service start afresh; a report returns 1 and leaves the file where it
    // is.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(
        out.rfind("tumblequin: cannot read " + (dir_ / LocalAnalytics::kFileName).string(), 0), 0u)
        << out;
    EXPECT_TRUE(moved_aside(LocalAnalytics::kFileName).empty()) << "a report moves nothing";
}

TEST_F(LocalServices, ReportTablesLineUpByDisplayWidthAndFollowTheScreen) {
    {
        LocalGameServices g(queue_, dir_, "ada", 0ms);
        // One more than the largest signed 32-bit number, so the score has to be carried in 64
        // bits from the call to the JSON below.
        g.report_score(2147483648, "leaderboard_highest_number", {});
        g.finish_pending();
    }
    {
        // Other players' names, as a shared data directory would hold them.
        LocalGameServices g(queue_, dir_, "Zo\xc3\xab", 0ms);
        g.report_score(987654321, "leaderboard_high_score", {});
        g.finish_pending();
        // Three characters in 9 bytes that take 6 terminal columns, so padding by bytes or by
        // characters would both put the next column in the wrong place.
        LocalGameServices h(queue_, dir_, "\xe6\x9d\x8e\xe5\xb0\x8f\xe9\xbe\x8d", 0ms);
        h.report_score(1000, "leaderboard_high_score", {});
        h.finish_pending();
    }
    ReportStyle style;
    // The board reported first is also listed first here; the report has to follow this list for
    // its sections.
    style.board_order = {"leaderboard_highest_number", "leaderboard_high_score"};
    style.title = [](const std::string& id) {
        return id == "leaderboard_high_score" ? std::string("BEST SCORE") : "HIGHEST NUMBER";
    };
    // Both formats differ from the plain number, so the text shows whether the style was used, and
    // the JSON that it was not.
    style.score = [](const std::string& id, int64_t v) {
        return id == "leaderboard_highest_number" ? std::string("2B") : std::to_string(v) + "!";
    };
    const std::string text = report(dir_, ReportKind::Leaderboards, false, nullptr, style);
    // The screen's order and titles, whatever order the file keeps; the
    // columns start at the same terminal column for every name.
    EXPECT_EQ(text.substr(0, text.find('\n')), "HIGHEST NUMBER") << text;
    // Column widths are worked out per board. Here "score" is the widest in its column at 5, so
    // "2B" is followed by 3 spaces of padding and 2 of gap.
    EXPECT_NE(text.find("  1  ada     2B     "), std::string::npos) << text;
    EXPECT_NE(text.find("BEST SCORE\n"
                        "  #  player  score       first reported\n"
                        "  1  Zo\xc3\xab     987654321!  "),
              std::string::npos)
        << text;
    // The name fills the 6 columns of "player" and needs the gap alone. "1000!" is padded to the
    // 10 columns of "987654321!", then the gap follows, which makes 7 spaces.
    EXPECT_NE(text.find("  2  \xe6\x9d\x8e\xe5\xb0\x8f\xe9\xbe\x8d  1000!       "),
              std::string::npos)
        << text;
    // JSON keeps the ids and the stored numbers.
    const std::string json = report(dir_, ReportKind::Leaderboards, true, nullptr, style);
    EXPECT_EQ(json.rfind(R"({"boards":[{"board":"leaderboard_highest_number","entries":[)"
                         R"({"player":"ada","score":2147483648,)",
                         0),
              0u)
        << json;

    // Width is counted in terminal columns: a combining mark adds none, East Asian characters take
    // two, and a byte that is not valid UTF-8 counts as one.
    const struct {
        const char* text;
        size_t width;
    } widths[] = {{"", 0},
                  {"ada", 3},
                  {"Zo\xc3\xab", 3},
                  {"Zoe\xcc\x88", 3},  // e and a combining diaeresis
                  {"\xe6\x9d\x8e\xe5\xb0\x8f", 4},
                  {"\xea\xb9\x80", 2},  // a Korean syllable
                  {"\xff", 1}};
    for (const auto& w : widths) EXPECT_EQ(display_width(w.text), w.width) << w.text;
}

TEST_F(LocalServices, RemindersPastTheirTimeAreListedAsDue) {
    FixedClock clock("2027-05-10T10:00:00");
    {
        LocalNotifications n(dir_, &clock);
        n.register_channel(reminder_channel());
        // Due on 11, 13 and 17 May.
        for (int day : {1, 3, 7})
            n.schedule(
                {"Tumblequin", "day " + std::to_string(day), "", "", add_days(clock.now(), day)},
                "reminder.channel");
    }
    // Four days on, and no start since: two have come, one is ahead.
    FixedClock later("2027-05-14T10:00:00");
    ReportStyle style;
    // The report splits the reminders by this clock: on 14 May the first two have passed and the
    // third is still pending.
    style.clock = &later;
    const std::string json = report(dir_, ReportKind::Reminders, true, nullptr, style);
    EXPECT_NE(json.find(R"("pending":[{"title":"Tumblequin","text":"day 7")"), std::string::npos)
        << json;
    EXPECT_NE(json.find(R"("due":[{"title":"Tumblequin","text":"day 1",)"), std::string::npos)
        << json;
    // The bracket closes right after day 3, so it is the last one due. "shown" stays empty because
    // no service has started since to move the reminders on.
    EXPECT_NE(
        json.find(
            R"("text":"day 3","fire":"2027-05-13T10:00:00","channel":"reminder.channel"}],"shown":[])"),
        std::string::npos)
        << json;
    const std::string text = report(dir_, ReportKind::Reminders, false, nullptr, style);
    // The place of the heading divides the text: reminders still ahead are printed before it and
    // those due after it.
    const size_t due = text.find("Due\n");
    ASSERT_NE(due, std::string::npos) << text;
    // If day 7 were missing, find would give npos, the largest value, and this check would fail.
    EXPECT_LT(text.find("day 7"), due) << text;
    EXPECT_GT(text.find("day 1"), due) << text;
    EXPECT_GT(text.find("day 3"), due) << text;
}

}  // namespace
}  // namespace tq::local

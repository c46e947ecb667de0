// The services' files as users end up with them: one the game may not write,
// one another program holds while the game plays, ones written by an older or
// a later version of the game.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/main_queue.h"
#include "platform/local/local_analytics.h"
#include "platform/local/local_game_services.h"
#include "platform/local/local_notifications.h"
#include "platform/local/report.h"
#include "platform/store/store_test_support.h"

namespace tq::local {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tq::testing::read_bytes;
using tq::testing::run_in_child;
using tq::testing::TempDir;

GameNotification reminder(const std::string& text) {
    return {"Tumblequin", text, "", "", add_days(SystemClock().now(), 1)};
}

// Runs sql on a file through a connection of its own.
void run_sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

int64_t file_version(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    int64_t v = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
}

// Another program's connection holding the file's write lock until let go.
class Holder {
  public:
    explicit Holder(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~Holder() {
        let_go();
        sqlite3_close(db_);
    }
    void let_go() {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }

  private:
    sqlite3* db_ = nullptr;
};

std::vector<std::string> damaged_copies(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".damaged-") != std::string::npos)
            out.push_back(e.path().filename().string());
    return out;
}

// One service as the tests below use it: what it is called in its lines,
// something to keep, and how much of it the service holds.
struct Service {
    const char* file;
    const char* what;
    // Opens the service on dir, keeps `n` things in it (numbered from `from`), and
    // returns how many it then holds, read through the service.
    std::function<int(const fs::path& dir, MainQueue& q, int from, int n)> keep;
};

const Service kServices[] = {
    {LocalGameServices::kFileName, "leaderboards",
     [](const fs::path& d, MainQueue& q, int from, int n) {
         LocalGameServices g(q, d, "ada", 0ms);
         for (int i = 0; i < n; ++i) g.report_score(1000 + from + i, "best", {});
         const auto boards = g.boards();
         return boards.empty() ? 0 : int(boards[0].entries.size());
     }},
    {LocalNotifications::kFileName, "reminders",
     [](const fs::path& d, MainQueue&, int from, int n) {
         LocalNotifications r(d);
         for (int i = 0; i < n; ++i) r.schedule(reminder(std::to_string(from + i)), "ch");
         return int(r.pending().size());
     }},
    {LocalAnalytics::kFileName, "analytics",
     [](const fs::path& d, MainQueue&, int from, int n) {
         LocalAnalytics a(d);
         for (int i = 0; i < n; ++i) a.design_event("Start:" + std::to_string(from + i));
         return int(a.events().size());
     }},
};

class ServiceFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        log().set_echo(false);
        log().clear();
    }
    TempDir dir_;
    MainQueue queue_;
};

TEST_F(ServiceFiles, AFileTheGameMayNotWriteIsLeftAsItIsAndTheSessionKeepsToMemory) {
    for (const Service& s : kServices) {
        SCOPED_TRACE(s.file);
        TempDir root;
        ASSERT_EQ(s.keep(root.path(), queue_, 0, 2), 2);
        const fs::path file = root.path() / s.file;
        // Left behind by a run as another user: the directory is anyone's, the file is not.
        fs::permissions(file, fs::perms(0444));
        fs::permissions(root.path(), fs::perms(0777));
        const std::string before = read_bytes(file);
        log().clear();
        // Root ignores file modes, so the service opens as another user in a child.
        const int code = run_in_child(
            [&] {
                MainQueue q;
                // Everything kept this session lives in memory: the new ones only.
                if (s.keep(root.path(), q, 10, 3) != 3) return 10;
                const auto lines = log().lines();
                if (lines.size() != 1) return 11;
                const std::string want =
                    std::string(s.what) + ": cannot write " + file.string() + " (";
                if (lines[0].rfind(want, 0) != 0) return 12;
                if (lines[0].find("kept in memory for this session") == std::string::npos)
                    return 13;
                return 0;
            },
            /*as_other_user=*/true);
        if (code == tq::testing::kCannotDropRoot)
            GTEST_SKIP() << "running as root and cannot switch to uid 65534";
        EXPECT_EQ(code, 0) << "10: not kept in memory, 11: not one line, 12/13: the wrong line";
        EXPECT_TRUE(read_bytes(file) == before) << "the file was written";
        EXPECT_TRUE(damaged_copies(root.path()).empty());
        fs::permissions(file, fs::perms(0644));
        log().clear();
        EXPECT_EQ(s.keep(root.path(), queue_, 0, 0), 2) << "the file holds what it held";
    }
}

TEST_F(ServiceFiles, WritesAFileRefusesWhileAnotherProgramHoldsItAreKeptAndWrittenLater) {
    for (const Service& s : kServices) {
        SCOPED_TRACE(s.file);
        TempDir root;
        ASSERT_EQ(s.keep(root.path(), queue_, 0, 1), 1);
        log().clear();
        int held = 0;
        {
            Holder other(root.path() / s.file);
            // The calls return at once; what they hand over waits for the file.
            // Reading them back waits too, so the holder lets go from another
            // thread once the service has had to wait at least once.
            std::thread release([&] {
                std::this_thread::sleep_for(2500ms);  // past one busy wait of the service's
                other.let_go();
            });
            held = s.keep(root.path(), queue_, 1, 4);
            release.join();
        }
        EXPECT_EQ(held, 5);
        EXPECT_TRUE(log().lines().empty()) << log().lines()[0];
        EXPECT_EQ(s.keep(root.path(), queue_, 0, 0), 5) << "in the file for the next start";
    }
}

TEST_F(ServiceFiles, WhatIsStillUnwrittenWhenTheServiceClosesOnAHeldFileIsLostWithOneLine) {
    const Service& s = kServices[1];  // the reminders: nine calls each scene load
    ASSERT_EQ(s.keep(dir_.path(), queue_, 0, 1), 1);
    log().clear();
    {
        Holder other(dir_.path() / s.file);
        LocalNotifications r(dir_.path());
        r.cancel_all_pending();
        for (int i = 0; i < 6; ++i) r.schedule(reminder("new"), "ch");
    }  // closed while the file is still held
    const auto lines = log().lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "reminders: 8 changes not kept: " + (dir_.path() / s.file).string() +
                            " was still held by another program");
    EXPECT_EQ(s.keep(dir_.path(), queue_, 0, 0), 1) << "the file holds what it held";
}

// ---- versions ----

TEST_F(ServiceFiles, FilesFromBeforeVersionsWereKeptAreBroughtUpToDate) {
    // As the game wrote them before: the tables, no user_version.
    const struct {
        const char* file;
        const char* sql;
    } old_files[] = {
        {LocalGameServices::kFileName,
         "CREATE TABLE scores(board TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL, "
         "at INTEGER NOT NULL, PRIMARY KEY(board, player, score));"
         "INSERT INTO scores VALUES('best', 'ada', 1000, 1)"},
        {LocalNotifications::kFileName,
         "CREATE TABLE channels(id TEXT PRIMARY KEY NOT NULL, name TEXT, description TEXT, "
         "importance INTEGER, bypass_dnd INTEGER, badge INTEGER, lights INTEGER, vibration "
         "INTEGER, lock_screen INTEGER, at INTEGER);"
         "CREATE TABLE pending(id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, text TEXT, "
         "small_icon TEXT, large_icon TEXT, fire_local TEXT, fire_at INTEGER, channel TEXT);"
         "CREATE TABLE shown(id INTEGER PRIMARY KEY, title TEXT, text TEXT, small_icon TEXT, "
         "large_icon TEXT, fire_local TEXT, fire_at INTEGER, channel TEXT);"
         "INSERT INTO pending(title, text, fire_at) VALUES('t', 'x', 99999999999)"},
        {LocalAnalytics::kFileName,
         "CREATE TABLE events(seq INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, "
         "session INTEGER NOT NULL, kind TEXT NOT NULL, id TEXT NOT NULL);"
         "CREATE TABLE sessions(last INTEGER NOT NULL);"
         "INSERT INTO events(time, session, kind, id) VALUES('t', 1, 'design', 'x')"},
    };
    for (size_t i = 0; i < std::size(old_files); ++i) {
        SCOPED_TRACE(old_files[i].file);
        const fs::path file = dir_.path() / old_files[i].file;
        ASSERT_NO_FATAL_FAILURE(run_sql(file, old_files[i].sql));
        ASSERT_EQ(file_version(file), 0);
        EXPECT_EQ(kServices[i].keep(dir_.path(), queue_, 5, 1), 2) << "what it held, and more";
        EXPECT_EQ(file_version(file), 1);
    }
    EXPECT_TRUE(log().lines().empty());
    EXPECT_TRUE(damaged_copies(dir_.path()).empty());
}

TEST_F(ServiceFiles, AnOlderLayoutIsMigratedInOneTransaction) {
    const fs::path file = dir_.path() / "made.sqlite3";
    const FileLayout v1{1, "CREATE TABLE IF NOT EXISTS t(a INTEGER)", {{"t", "a"}}, {}};
    const FileLayout v2{2,
                        "CREATE TABLE IF NOT EXISTS t(a INTEGER, b TEXT NOT NULL DEFAULT 'x')",
                        {{"t", "a, b"}},
                        {{1, "ALTER TABLE t ADD COLUMN b TEXT NOT NULL DEFAULT 'x'"}}};
    ASSERT_TRUE(LocalDb::open(file, "test", v1));
    ASSERT_NO_FATAL_FAILURE(run_sql(file, "INSERT INTO t(a) VALUES(7)"));
    {
        auto db = LocalDb::open(file, "test", v2);
        ASSERT_TRUE(db && !db->in_memory() && !db->read_only());
        Statement s(*db, "SELECT a, b FROM t");
        ASSERT_TRUE(s.step()) << (log().lines().empty() ? "" : log().lines()[0]);
        EXPECT_EQ(s.integer(0), 7);
        EXPECT_EQ(s.text(1), "x");
    }
    EXPECT_EQ(file_version(file), 2);
    // A new file is made at the latest layout: nothing to migrate.
    auto fresh = LocalDb::open(dir_.path() / "fresh.sqlite3", "test", v2);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(Statement(*fresh, "INSERT INTO t(a) VALUES(1)").run());
    // A migration that fails leaves the file as it was, at its version.
    const FileLayout broken{3, v2.schema, v2.tables, {{2, "ALTER TABLE nowhere ADD COLUMN c"}}};
    const std::string before = read_bytes(file);
    auto refused = LocalDb::open(file, "test", broken);
    EXPECT_TRUE(refused && refused->in_memory());
    EXPECT_EQ(file_version(file), 2);
    EXPECT_TRUE(read_bytes(file) == before);
    EXPECT_TRUE(log().contains("kept in memory for this session"));
}

TEST_F(ServiceFiles, ALaterVersionsFileIsReadNeverWrittenAndNeverMovedAside) {
    const fs::path file = dir_.path() / LocalGameServices::kFileName;
    const struct {
        const char* name;
        const char* sql;
        int64_t version;
        size_t readable;  // entries this version still reads
    } cases[] = {
        {"one more NOT NULL column",
         "CREATE TABLE scores(board TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL, "
         "at INTEGER NOT NULL, device TEXT NOT NULL, PRIMARY KEY(board, player, score));"
         "INSERT INTO scores VALUES('best', 'ada', 1000, 1, 'phone');"
         "PRAGMA user_version=2",
         2, 1},
        {"a renamed column",
         "CREATE TABLE scores(board TEXT NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL, "
         "at INTEGER NOT NULL, PRIMARY KEY(board, name, score));"
         "INSERT INTO scores VALUES('best', 'ada', 1000, 1);"
         "PRAGMA user_version=5",
         5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        ASSERT_NO_FATAL_FAILURE(run_sql(file, c.sql));
        const std::string before = read_bytes(file);
        log().clear();
        {
            LocalGameServices g(queue_, dir_.path(), "bea", 0ms);
            bool answered = false, kept = true;
            g.report_score(5000, "best", [&](bool ok) {
                answered = true;
                kept = ok;
            });
            const auto boards = g.boards();
            queue_.drain();
            EXPECT_TRUE(answered);
            EXPECT_FALSE(kept) << "a score said to be kept that is not";
            EXPECT_EQ(boards.empty() ? 0 : boards[0].entries.size(), c.readable);
        }
        const auto lines = log().lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "leaderboards: " + file.string() + " is of version " +
                                std::to_string(c.version) +
                                ", from a later version of the game (this one knows up to 1); " +
                                (c.readable ? "reading it" : "leaving it as it is") +
                                ", but nothing will be kept this session");
        EXPECT_TRUE(read_bytes(file) == before);
        EXPECT_EQ(file_version(file), c.version);
        EXPECT_TRUE(damaged_copies(dir_.path()).empty());

        // The report reads what it can, and names the version of what it cannot.
        std::ostringstream out, err;
        const int status = print_report(dir_.path(), ReportKind::Leaderboards, false, out, err);
        if (c.readable) {
            EXPECT_EQ(status, 0);
            EXPECT_NE(out.str().find("  1  ada     1000"), std::string::npos) << out.str();
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(err.str(), "tumblequin: cannot read " + file.string() +
                                     " (it is of version " + std::to_string(c.version) +
                                     ", from a later version of the game (this one knows up to "
                                     "1))\n");
        }
    }
}

}  // namespace
}  // namespace tq::local

// The store under trouble: a killed game, a damaged file, a place it cannot write, a
// disk that stops taking writes mid-session.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>

#include "engine/log.h"
#include "platform/store/sqlite_store.h"
#include "platform/store/store_test_support.h"

namespace tq {
namespace {

using testing::read_bytes;
using testing::run_in_child;
using testing::TempDir;
using testing::write_bytes;
namespace fs = std::filesystem;

// Puts the settings store through a killed process, damaged files, unwritable or locked places and
// failing writes, and checks what reaches disk, what the session still reads and how many log
// lines appear. Tests go through open_settings_store where the choice between a file store and a
// memory store matters, and use dynamic_cast to see which one came back. Scenes that change the
// user, environment or process limits run in a forked child, which reports by exit code because
// gtest failures recorded there would not reach the parent. The log is shared by the whole
// process, so it is cleared after a scene is set up and before its lines are counted.
constexpr const char* kFile = "settings.sqlite3";

class StoreTrouble : public ::testing::Test {
  protected:
    void SetUp() override {
        log().set_echo(false);
        log().clear();
    }

    // Files in dir whose names start with prefix.
    static std::vector<fs::path> files_starting(const fs::path& dir, const std::string& prefix) {
        std::vector<fs::path> out;
        // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
        // test: "settings.sqlite3.damaged-1" matches the prefix "settings.sqlite3.damaged-", plain
        // "settings.sqlite3" does not.
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
        return out;
    }

    // A real settings file with enough keys to span several pages; closed cleanly, so
    // everything sits in the main file.
    static void make_settings_file(const fs::path& dir) {
        SqliteOpen opened = SqliteStore::open((dir / kFile).string());
        // A failed ASSERT returns from this helper alone; the test is marked failed but its caller
        // carries on.
        ASSERT_TRUE(opened.store) << opened.error;
        StoreBatch batch;
        // Each key is 36 to 38 characters long, so the keys alone take about 15 kB, more than
        // three 4096-byte pages. The truncation and page damage cases depend on that size.
        for (int i = 0; i < 400; ++i)
            batch.set_int("board.cell.with.a.rather.long.name." + std::to_string(i), i);
        batch.set_int("score.best", 2048);
        opened.store->write(batch);
    }

    TempDir dir;
};

// ---- a killed game keeps what it wrote ----

TEST_F(StoreTrouble, WritesSurviveTheGameBeingKilled) {
    // The child sends one byte through this pipe once its writes have returned, so the parent
    // cannot kill it too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // Empties the stdio buffers before the fork, so the child does not inherit pending output that
    // could be printed twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto store = open_settings_store(dir.str());
        store->set_int("score.best", 4096);
        store->set_float("volume", 0.75f);
        StoreBatch board;
        for (int i = 0; i < 50; ++i) board.set_int("board." + std::to_string(i), i * 2);
        store->write(board);
        char byte = 'w';
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        // pause returns after a handled signal, hence the loop. The child never leaves this block,
        // so the store's destructor does not run.
        for (;;) pause();  // killed here, store still open
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read below
    // return 0 instead of blocking for good.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(pid, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, and its file locks with it, before the same file is
    // opened again.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // No clean close happened: the writes are still only in the write-ahead log.
    EXPECT_TRUE(fs::exists(dir.path() / "settings.sqlite3-wal"));

    auto store = open_settings_store(dir.str());
    // A memory store would satisfy the same interface, so the type is checked before the values
    // are.
    ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
    EXPECT_EQ(store->get_int("score.best", 0), 4096);
    EXPECT_EQ(store->get_float("volume", 0.0f), 0.75f);
    // The stored values run from 0 to 98, so a default of -1 cannot be mistaken for one of them.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(store->get_int("board." + std::to_string(i), -1), i * 2);
    EXPECT_TRUE(log().lines().empty());
}

// ---- a damaged file is moved aside ----

struct DamageCase {
    const char* name;
    // Creates or alters the file at the very path the store will open; the file does not exist
    // beforehand.
    std::function<void(const fs::path& file)> damage;
    // Whether opening should rename the file and log a line, or use it in place without a word.
    bool moved_aside;
};

void overwrite(const fs::path& file, std::streamoff at, const std::string& bytes) {
    // Opening for both in and out keeps the existing bytes; out alone would truncate the file. The
    // file must already exist.
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(at);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

TEST_F(StoreTrouble, DamagedFileIsMovedAsideAndAFreshOneStarted) {
    const DamageCase cases[] = {
        {"text instead of a database",
         [](const fs::path& f) { write_bytes(f, std::string(3000, 'x') + "not a database"); },
         true},
        {"random bytes",
         [](const fs::path& f) {
             std::string bytes(8192, '\0');
             uint32_t x = 12345;
             for (char& c : bytes) c = char((x = x * 1103515245u + 12345u) >> 24);
             write_bytes(f, bytes);
         },
         true},
        {"truncated database",
         [](const fs::path& f) {
             ASSERT_NO_FATAL_FAILURE(make_settings_file(f.parent_path()));
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         true},
        {"overwritten table root page",
         [](const fs::path& f) {
             ASSERT_NO_FATAL_FAILURE(
                 make_settings_file(f.parent_path()));  // page 2 is the settings table's root
             overwrite(f, 4096, std::string(4096, '\xff'));
         },
         true},
        {"someone else's settings table",
         [](const fs::path& f) {
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE settings(name TEXT, value TEXT)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         },
         true},
        // SQLite itself reads a 1-byte file as an empty database and writes over it.
        {"one byte", [](const fs::path& f) { write_bytes(f, "x"); }, true},
        {"a few bytes", [](const fs::path& f) { write_bytes(f, "SQLite"); }, true},
        {"header cut short", [](const fs::path& f) { write_bytes(f, "SQLite format 3"); }, true},
        // SQLite treats an empty file as an empty database: nothing to move.
        {"empty file", [](const fs::path& f) { write_bytes(f, ""); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        const fs::path file = here.path() / kFile;
        ASSERT_NO_FATAL_FAILURE(c.damage(file));
        const std::string original = read_bytes(file);
        log().clear();

        {
            auto store = open_settings_store(here.str());
            ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
            EXPECT_EQ(store->get_int("score.best", -1), -1);
            EXPECT_TRUE(store->entries().empty());
            store->set_int("score.best", 8);
        }
        auto aside = files_starting(here.path(), "settings.sqlite3.damaged-");
        if (c.moved_aside) {
            ASSERT_EQ(log().lines().size(), 1u);
            EXPECT_TRUE(log().contains("damaged"));
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_TRUE(log().contains(aside[0].string()));
            EXPECT_TRUE(read_bytes(aside[0]) == original) << "the damaged file is kept as it was";
        } else {
            EXPECT_TRUE(log().lines().empty());
            EXPECT_TRUE(aside.empty());
        }

        // The fresh file is a working store from now on.
        auto again = open_settings_store(here.str());
        ASSERT_NE(dynamic_cast<SqliteStore*>(again.get()), nullptr);
        EXPECT_EQ(again->get_int("score.best", -1), 8);
        EXPECT_EQ(log().lines().size(), c.moved_aside ? 1u : 0u);
    }
}

TEST_F(StoreTrouble, DamagedFileLogLineStaysOneLine) {
    // A data directory whose name breaks lines, as a hostile environment might give.
    const fs::path data = dir.path() / "line\nbreak\x1b[2J";
    fs::create_directories(data);
    write_bytes(data / kFile, "x");
    auto store = open_settings_store(data.string());
    ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
    ASSERT_EQ(log().lines().size(), 1u);
    const std::string line = log().lines()[0];
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    // The doubled backslashes stand for single ones in the log: the line break appears as the two
    // characters \n and the escape byte as the four characters \x1b.
    EXPECT_NE(line.find("line\\nbreak\\x1b[2J"), std::string::npos) << line;
    // The escaping applies to the log text; on disk the file is moved within the directory's real
    // name.
    EXPECT_EQ(files_starting(data, "settings.sqlite3.damaged-").size(), 1u);
}

// ---- a place that cannot be written gives a memory store ----

struct LockedCase {
    const char* name;
    // Prepares the scene as root (or the test's user) and returns the data directory.
    std::function<fs::path(const fs::path& root)> prepare;
};

TEST_F(StoreTrouble, UnwritablePlaceGivesAMemoryStoreAndOneLine) {
    // 0555 lets everyone list and enter the directory but nobody, its owner included, create or
    // rename entries in it.
    const auto lock = [](const fs::path& p) { fs::permissions(p, fs::perms(0555)); };
    const auto file_with_score = [](const fs::path& d) {
        SqliteOpen opened = SqliteStore::open((d / kFile).string());
        if (opened.store) opened.store->set_int("score.best", 512);
        // File modes are checked when a file is opened, so the store that is still open here can
        // finish and close normally. Callers lock the directory after this returns, since SQLite
        // needs to create and remove files beside the database.
        fs::permissions(d / kFile, fs::perms(0444));
    };
    const LockedCase cases[] = {
        {"directory cannot be created",
         [&](const fs::path& root) {
             fs::create_directory(root / "locked");
             lock(root / "locked");
             return root / "locked" / "deeper" / "tumblequin";
         }},
        {"directory is read-only",
         [&](const fs::path& root) {
             fs::create_directory(root / "locked");
             lock(root / "locked");
             return root / "locked";
         }},
        {"file and directory are read-only",
         [&](const fs::path& root) {
             fs::create_directory(root / "ro");
             file_with_score(root / "ro");
             lock(root / "ro");
             return root / "ro";
         }},
        // The file could be renamed here, but it is not damaged and must stay.
        {"file is read-only in a writable directory",
         [&](const fs::path& root) {
             fs::create_directory(root / "open");
             file_with_score(root / "open");
             // The child runs as another user, who needs write permission here for the directory
             // to count as writable.
             fs::permissions(root / "open", fs::perms(0777));
             return root / "open";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const fs::path data = c.prepare(root.path());
        const bool had_file = fs::exists(data / kFile);
        const std::string before = had_file ? read_bytes(data / kFile) : "";

        // Root ignores file modes, so the check runs as another user in a child.
        const int code = run_in_child(
            [&] {
                // The child has its own copy of the log after the fork, so the counts below cover
                // just this opening and its writes.
                log().clear();
                auto store = open_settings_store(data.string());
                if (dynamic_cast<MemoryStore*>(store.get()) == nullptr) return 10;
                if (log().lines().size() != 1) return 11;
                // A file that can still be read is shown, not replaced by a blank game.
                if (had_file && (store->get_int("score.best", 0) != 512 ||
                                 !log().contains("progress will not be kept")))
                    return 14;
                store->set_int("score.best", 64);
                StoreBatch batch;
                batch.set_float("volume", 0.5f);
                store->write(batch);
                if (store->get_int("score.best", 0) != 64) return 12;
                if (store->get_float("volume", 0.0f) != 0.5f) return 12;
                // The one line came from opening; writing to the memory store must not add
                // another.
                if (log().lines().size() != 1) return 13;
                return 0;
            },
            /*as_other_user=*/true);
        // GTEST_SKIP returns from the whole test, so the remaining cases are skipped as well.
        if (code == testing::kCannotDropRoot)
            GTEST_SKIP() << "running as root and cannot switch to uid 65534, so file modes "
                            "cannot be tested";
        EXPECT_EQ(code, 0) << "10: not a memory store, 11/13: not exactly one log line, "
                              "12: values not kept, 14: the readable file not shown";

        if (had_file) {
            EXPECT_TRUE(read_bytes(data / kFile) == before) << "an unwritable file is left alone";
            EXPECT_TRUE(files_starting(data, "settings.sqlite3.damaged-").empty());
        }
    }
}

// ---- something other than a file where the file should be ----

// A FIFO would block the open until a writer came, a link to a device would take the
// saves and keep none, a directory is no database: none of them is opened at all.
TEST_F(StoreTrouble, SomethingOtherThanAFileGivesAMemoryStoreAndOneLine) {
    const struct {
        const char* name;
        const char* at;  // the path that is not a file, beside the settings file
        std::function<void(const fs::path&)> make;
        const char* is;
    } cases[] = {
        {"a FIFO", kFile, [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         "a FIFO"},
        {"a directory", kFile, [](const fs::path& p) { fs::create_directory(p); }, "a directory"},
        {"a link to /dev/null", kFile,
         [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, "a character device"},
        {"a FIFO for the write-ahead log", "settings.sqlite3-wal",
         [](const fs::path& p) {
             ASSERT_NO_FATAL_FAILURE(make_settings_file(p.parent_path()));
             ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
         },
         "a FIFO"},
        {"a directory for the journal", "settings.sqlite3-journal",
         [](const fs::path& p) { fs::create_directory(p); }, "a directory"},
    };
    // Were anything to open a FIFO, the test would wait for ever: the alarm ends it.
    alarm(60);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const fs::path odd = root.path() / c.at;
        ASSERT_NO_FATAL_FAILURE(c.make(odd));
        const fs::file_type before = fs::symlink_status(odd).type();
        log().clear();
        auto store = open_settings_store(root.str());
        ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
        ASSERT_EQ(log().lines().size(), 1u);
        EXPECT_EQ(log().lines()[0],
                  "settings: " + odd.string() + " is " + c.is +
                      ", not a file; settings are kept in memory for this session");
        store->set_int("score.best", 64);
        EXPECT_EQ(store->get_int("score.best", 0), 64);
        EXPECT_EQ(log().lines().size(), 1u);
        EXPECT_EQ(fs::symlink_status(odd).type(), before) << "left as it was";
        EXPECT_TRUE(files_starting(root.path(), "settings.sqlite3.damaged-").empty());
        // The open a caller makes itself says so too, and never blocks.
        SqliteOpen opened = SqliteStore::open((root.path() / kFile).string());
        EXPECT_FALSE(opened.store);
        EXPECT_FALSE(opened.damaged);
        EXPECT_NE(opened.error.find(std::string(" is ") + c.is), std::string::npos) << opened.error;
    }
    alarm(0);
}

TEST_F(StoreTrouble, FileLockedByAnotherWriterIsShownAndPlayGoesOnInMemory) {
    ASSERT_NO_FATAL_FAILURE(make_settings_file(dir.path()));
    // Another program holds the write lock for longer than the store waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / kFile).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    log().clear();
    {
        auto store = open_settings_store(dir.str());
        ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
        EXPECT_EQ(store->get_int("score.best", 0), 2048);
        EXPECT_EQ(store->get_int("board.cell.with.a.rather.long.name.399", 0), 399);
        ASSERT_EQ(log().lines().size(), 1u);
        EXPECT_TRUE(log().contains("progress will not be kept")) << log().lines()[0];
        store->set_int("score.best", 4096);
        EXPECT_EQ(store->get_int("score.best", 0), 4096);
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Nothing was written to the file, and it was not moved aside.
    auto again = open_settings_store(dir.str());
    ASSERT_NE(dynamic_cast<SqliteStore*>(again.get()), nullptr);
    EXPECT_EQ(again->get_int("score.best", 0), 2048);
    EXPECT_TRUE(files_starting(dir.path(), "settings.sqlite3.damaged-").empty());
}

TEST_F(StoreTrouble, NoHomeAtAllGivesAMemoryStore) {
    // Runs in a child so that the removed variables stay set for the other tests.
    const int code = run_in_child([] {
        unsetenv("XDG_DATA_HOME");
        unsetenv("HOME");
        log().clear();
        auto store = open_settings_store(std::nullopt);
        if (dynamic_cast<MemoryStore*>(store.get()) == nullptr) return 1;
        return log().lines().size() == 1 ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
}

// ---- the disk stops taking writes mid-session ----

TEST_F(StoreTrouble, WritesThatFailLaterAreKeptForTheSessionAndSavedWhenTheyCan) {
    const std::string file = (dir.path() / kFile).string();
    const int code = run_in_child([&] {
        SqliteOpen opened = SqliteStore::open(file);
        if (!opened.store) return 1;
        SqliteStore& store = *opened.store;
        store.set_int("before", 1);

        // A file size limit makes every write past the first byte fail, like a full disk.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t normal = limit.rlim_cur;
        // Lowers just the soft limit, which an unprivileged process may raise again up to the hard
        // one. With SIGXFSZ ignored, a write past the limit returns an error instead of killing
        // the process.
        limit.rlim_cur = 1;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;

        store.set_int("during", 2);
        StoreBatch batch;
        batch.set_int("batch.int", 3);
        batch.set_float("batch.float", 4.5f);
        store.write(batch);
        store.set_float("during.float", 0.25f);
        if (!store.degraded()) return 3;
        if (store.get_int("during", 0) != 2 || store.get_int("batch.int", 0) != 3 ||
            store.get_float("batch.float", 0) != 4.5f || store.get_int("before", 0) != 1)
            return 4;
        // The five are before, during, batch.int, batch.float and during.float, so the listing
        // joins what is on disk with what is held in memory.
        if (store.entries().size() != 5) return 5;
        if (log().lines().size() != 1) return 6;

        limit.rlim_cur = normal;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        // A new write is what triggers the retry: it takes the pending entries to disk along with
        // its own, after which the store is no longer degraded.
        store.set_int("after", 5);
        if (store.degraded()) return 7;
        return log().lines().size() == 1 ? 0 : 6;
    });
    ASSERT_EQ(code, 0) << "1: open, 2: limit, 3: failure unnoticed, 4: value lost in session, "
                          "5: entries, 6: not exactly one log line, 7: not saved after recovery";

    // The child and its in-memory values are gone, so whatever is read from here on must come from
    // the file.
    SqliteOpen reopened = SqliteStore::open(file);
    ASSERT_TRUE(reopened.store) << reopened.error;
    SqliteStore& store = *reopened.store;
    EXPECT_EQ(store.get_int("before", 0), 1);
    EXPECT_EQ(store.get_int("during", 0), 2);
    EXPECT_EQ(store.get_int("batch.int", 0), 3);
    EXPECT_EQ(store.get_float("batch.float", 0), 4.5f);
    EXPECT_EQ(store.get_float("during.float", 0), 0.25f);
    EXPECT_EQ(store.get_int("after", 0), 5);
}

// ---- what an open writes ----

// Runs sql on the file through a connection of its own.
void run_sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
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

TEST_F(StoreTrouble, OpeningAnUpToDateFileWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(make_settings_file(dir.path()));
    const fs::path file = dir.path() / kFile;
    // A first store keeps the log open, so anything a second open commits would land in it.
    SqliteOpen first = SqliteStore::open(file.string());
    ASSERT_TRUE(first.store) << first.error;
    ASSERT_EQ(first.store->get_int("score.best", 0), 2048);
    const std::string main_before = read_bytes(file);
    const auto wal_before = fs::file_size(dir.path() / "settings.sqlite3-wal");
    for (int i = 0; i < 3; ++i) {
        SqliteOpen again = SqliteStore::open(file.string());
        ASSERT_TRUE(again.store) << again.error;
        EXPECT_EQ(again.store->get_int("score.best", 0), 2048);
    }
    EXPECT_EQ(fs::file_size(dir.path() / "settings.sqlite3-wal"), wal_before)
        << "an open committed something";
    EXPECT_TRUE(read_bytes(file) == main_before);
    EXPECT_TRUE(log().lines().empty());
}

TEST_F(StoreTrouble, AnOlderFileIsBroughtUpToDateAndANewerOneIsReadButNeverWritten) {
    const fs::path file = dir.path() / kFile;
    // A file from before versions were kept: the table, no version.
    ASSERT_NO_FATAL_FAILURE(
        run_sql(file,
                "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                "ival INTEGER, fval REAL) WITHOUT ROWID;"
                "INSERT INTO settings VALUES('score.best', 0, 700, NULL)"));
    ASSERT_EQ(file_version(file), 0);
    {
        auto store = open_settings_store(dir.str());
        ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
        EXPECT_EQ(store->get_int("score.best", 0), 700);
        store->set_int("score.best", 800);
    }
    EXPECT_EQ(file_version(file), 1);
    EXPECT_TRUE(log().lines().empty());

    // A later version's file: one more column that must be filled, a renamed one.
    const struct {
        const char* name;
        const char* sql;
        int64_t readable;  // what score.best reads as
    } newer[] = {
        {"one more NOT NULL column",
         "ALTER TABLE settings ADD COLUMN origin TEXT NOT NULL DEFAULT 'x';"
         "PRAGMA user_version=2",
         800},
        {"a renamed column",
         "ALTER TABLE settings RENAME COLUMN ival TO int_value; PRAGMA user_version=9", 0},
    };
    for (const auto& c : newer) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(run_sql(file, c.sql));
        const std::string before = read_bytes(file);
        const int64_t version = file_version(file);
        log().clear();
        {
            auto store = open_settings_store(dir.str());
            ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
            EXPECT_EQ(store->get_int("score.best", 0), c.readable);
            store->set_int("score.best", 5);
            EXPECT_EQ(store->get_int("score.best", 0), 5) << "the session plays on";
        }
        ASSERT_EQ(log().lines().size(), 1u);
        const std::string line = log().lines()[0];
        EXPECT_NE(line.find("is of version " + std::to_string(version)), std::string::npos) << line;
        EXPECT_NE(line.find("nothing will be kept"), std::string::npos) << line;
        EXPECT_TRUE(read_bytes(file) == before) << "a later version's file is left as it was";
        // A reader of a file in WAL mode may leave an empty log beside it, no more.
        const fs::path wal = dir.path() / "settings.sqlite3-wal";
        EXPECT_TRUE(!fs::exists(wal) || fs::file_size(wal) == 0);
        EXPECT_TRUE(files_starting(dir.path(), "settings.sqlite3.damaged-").empty());
    }
}

}  // namespace
}  // namespace tq

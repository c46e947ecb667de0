// The SQLite helper both the settings store and the local services open
// their files with: what counts as damage, what a check finds, and that a
// failed write leaves nothing behind.
#include "platform/sqlite/sqlite_file.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/store/store_test_support.h"

namespace tq::sqlite {
namespace {

using tq::testing::read_bytes;
using tq::testing::TempDir;
using tq::testing::write_bytes;

// A database file of the given version, with `rows` rows of 500 bytes.
void make_file(const std::string& file, int64_t user_version, int rows = 0) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string sql =
        "CREATE TABLE t(x TEXT);PRAGMA user_version=" + std::to_string(user_version) + ";";
    for (int i = 0; i < rows; ++i) sql += "INSERT INTO t VALUES(printf('%.500c', 'x'));";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

int64_t pragma(sqlite3* db, const char* sql) {
    int64_t v = -1;
    EXPECT_EQ(pragma_int(db, sql, v), SQLITE_OK);
    return v;
}

bool has_table(sqlite3* db, const char* name) {
    int64_t n = 0;
    const std::string sql =
        std::string("SELECT count(*) FROM sqlite_schema WHERE name = '") + name + "'";
    EXPECT_EQ(pragma_int(db, sql.c_str(), n), SQLITE_OK);
    return n > 0;
}

TEST(SqliteFile, DamageAndBusyAreToldApartFromOtherFailures) {
    const struct {
        int rc;
        bool damage, busy;
    } cases[] = {
        {SQLITE_OK, false, false},          {SQLITE_CORRUPT, true, false},
        {SQLITE_NOTADB, true, false},       {SQLITE_CORRUPT_INDEX, true, false},
        {SQLITE_BUSY, false, true},         {SQLITE_BUSY_SNAPSHOT, false, true},
        {SQLITE_LOCKED, false, true},       {SQLITE_READONLY, false, false},
        {SQLITE_IOERR_WRITE, false, false}, {SQLITE_FULL, false, false},
        {SQLITE_CANTOPEN, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_damage(c.rc), c.damage) << sqlite3_errstr(c.rc);
        EXPECT_EQ(is_busy(c.rc), c.busy) << sqlite3_errstr(c.rc);
    }
}

TEST(SqliteFile, OpenCheckedMakesAMissingFileAndReadsAnExistingOnesVersion) {
    TempDir dir;
    const std::string fresh = (dir.path() / "fresh.sqlite3").string();
    Checked made = open_checked(fresh);
    ASSERT_NE(made.db, nullptr) << made.error;
    EXPECT_FALSE(made.damaged);
    EXPECT_EQ(made.version, 0);
    EXPECT_TRUE(made.error.empty());
    sqlite3_close(made.db);

    const std::string later = (dir.path() / "later.sqlite3").string();
    ASSERT_NO_FATAL_FAILURE(make_file(later, 7));
    Checked read = open_checked(later);
    ASSERT_NE(read.db, nullptr) << read.error;
    EXPECT_EQ(read.version, 7);
    sqlite3_close(read.db);
}

// Each kind of bad bytes is damage, with SQLite's words for it; none of them
// is written to by the open.
TEST(SqliteFile, OpenCheckedCallsBadBytesDamageAndLeavesThemAsTheyWere) {
    TempDir dir;
    const std::string header = "SQLite format 3";
    const struct {
        const char* name;
        std::string bytes;  // empty: a real file with its second page overwritten
    } cases[] = {
        {"text", std::string(4096, 'x')},
        {"a header and nothing after it", header + std::string(1, '\0') + std::string(84, '\x01')},
        {"a torn page", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path() / (std::string(c.name) + ".sqlite3");
        if (c.bytes.empty()) {
            ASSERT_NO_FATAL_FAILURE(make_file(file.string(), 1, 40));
            std::string bytes = read_bytes(file);
            ASSERT_GT(bytes.size(), 3 * 4096u);
            for (size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = char(0xA5 ^ (i & 0xff));
            write_bytes(file, bytes);
        } else {
            write_bytes(file, c.bytes);
        }
        const std::string before = read_bytes(file);
        Checked opened = open_checked(file.string());
        EXPECT_EQ(opened.db, nullptr);
        EXPECT_TRUE(opened.damaged);
        EXPECT_FALSE(opened.error.empty());
        EXPECT_EQ(read_bytes(file), before);
    }
}

// The damaged bytes are kept beside the fresh file; each way it can go wrong
// says what became of the file, and a missing file is never "replaced".
TEST(SqliteFile, ReplaceDamagedKeepsTheOldBytesAsideAndSaysWhatWentWrong) {
    TempDir dir;
    const struct {
        const char* name;
        bool exists, reopens;
        const char* failure;  // empty: replaced
    } cases[] = {
        {"replaced", true, true, ""},
        {"no fresh file", true, false, "was damaged (junk), moved to "},
        {"not there to move", false, true, "is damaged (junk) and could not be moved aside ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path() / (std::string(c.name) + ".sqlite3");
        if (c.exists) write_bytes(file, "junk bytes");
        int reopened = 0;
        const Replacement r = replace_damaged(file.string(), "junk", [&](std::string& why) {
            ++reopened;
            if (!c.reopens) why = "disk full";
            return c.reopens;
        });
        if (*c.failure == 0) {
            EXPECT_TRUE(r.failure.empty()) << r.failure;
            EXPECT_EQ(read_bytes(r.aside), "junk bytes");
            EXPECT_EQ(r.aside.rfind(file.string() + ".damaged-", 0), 0u) << r.aside;
        } else {
            EXPECT_TRUE(r.aside.empty());
            EXPECT_EQ(r.failure.rfind(file.string() + " " + c.failure, 0), 0u) << r.failure;
        }
        EXPECT_EQ(reopened, c.exists ? 1 : 0);
        if (!c.reopens) {
            EXPECT_NE(r.failure.find("(disk full)"), std::string::npos) << r.failure;
        }
    }
}

TEST(SqliteFile, FailClosesTheFileAndKeepsEarlierDamage) {
    TempDir dir;
    Checked c = open_checked((dir.path() / "a.sqlite3").string());
    ASSERT_NE(c.db, nullptr);
    fail(c, SQLITE_CORRUPT, "unrecognised layout");
    EXPECT_EQ(c.db, nullptr);
    EXPECT_TRUE(c.damaged);
    EXPECT_EQ(c.error, "unrecognised layout");
    // A later failure that is no damage does not make the file sound again.
    fail(c, SQLITE_BUSY, "database is locked");
    EXPECT_TRUE(c.damaged);
    EXPECT_EQ(c.error, "database is locked");
}

TEST(SqliteFile, WalModeWithNormalSyncIsSetAndKept) {
    TempDir dir;
    const std::string file = (dir.path() / "wal.sqlite3").string();
    for (int open = 0; open < 2; ++open) {
        Checked c = open_checked(file);
        ASSERT_NE(c.db, nullptr) << c.error;
        ASSERT_EQ(use_wal(c.db), SQLITE_OK);
        int64_t sync = pragma(c.db, "PRAGMA synchronous");
        EXPECT_EQ(sync, 1);  // NORMAL
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(c.db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
        sqlite3_finalize(s);
        sqlite3_close(c.db);
    }
}

// The write check leaves the file as it was; when another connection holds
// the write lock it says busy and leaves no transaction open.
TEST(SqliteFile, ProveWritableLeavesNothingAndSaysBusyWhileAnotherWrites) {
    TempDir dir;
    const std::string file = (dir.path() / "w.sqlite3").string();
    ASSERT_NO_FATAL_FAILURE(make_file(file, 3));
    Checked c = open_checked(file);
    ASSERT_NE(c.db, nullptr) << c.error;
    ASSERT_EQ(use_wal(c.db), SQLITE_OK);
    std::string why;
    EXPECT_EQ(prove_writable(c.db, why), SQLITE_OK) << why;
    EXPECT_FALSE(has_table(c.db, "tq_write_check"));
    EXPECT_EQ(pragma(c.db, "PRAGMA user_version"), 3);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(begin(other), SQLITE_OK);
    sqlite3_busy_timeout(c.db, 0);
    const int rc = prove_writable(c.db, why);
    EXPECT_TRUE(is_busy(rc)) << sqlite3_errstr(rc);
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(sqlite3_get_autocommit(c.db));
    rollback(other);
    EXPECT_TRUE(sqlite3_get_autocommit(other));
    sqlite3_close(other);
    sqlite3_close(c.db);
}

// A transaction whose statement fails halfway keeps none of its earlier
// statements; one that runs through keeps them all.
TEST(SqliteFile, ExecTransactionIsAllOrNothing) {
    TempDir dir;
    Checked c = open_checked((dir.path() / "t.sqlite3").string());
    ASSERT_NE(c.db, nullptr) << c.error;
    std::string why;
    EXPECT_NE(
        exec_transaction(
            c.db, "BEGIN IMMEDIATE;CREATE TABLE a(x);INSERT INTO nowhere VALUES(1);COMMIT;", why),
        SQLITE_OK);
    EXPECT_NE(why.find("nowhere"), std::string::npos) << why;
    EXPECT_TRUE(sqlite3_get_autocommit(c.db));
    EXPECT_FALSE(has_table(c.db, "a"));

    why.clear();
    EXPECT_EQ(exec_transaction(c.db, "BEGIN IMMEDIATE;CREATE TABLE a(x);COMMIT;", why), SQLITE_OK);
    EXPECT_TRUE(why.empty());
    EXPECT_TRUE(has_table(c.db, "a"));

    // begin / commit / rollback by hand: a rollback with none open is harmless.
    ASSERT_EQ(begin(c.db), SQLITE_OK);
    ASSERT_EQ(exec(c.db, "CREATE TABLE b(x)"), SQLITE_OK);
    rollback(c.db);
    rollback(c.db);
    EXPECT_FALSE(has_table(c.db, "b"));
    ASSERT_EQ(begin(c.db), SQLITE_OK);
    ASSERT_EQ(exec(c.db, "CREATE TABLE b(x)"), SQLITE_OK);
    ASSERT_EQ(commit(c.db), SQLITE_OK);
    EXPECT_TRUE(has_table(c.db, "b"));
    sqlite3_close(c.db);
}

}  // namespace
}  // namespace tq::sqlite

// The SQLite store's everyday behaviour: values, defaults, batches, keys, reopening.
#include "platform/store/sqlite_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "engine/log.h"
#include "platform/store/store_test_support.h"

namespace tq {
namespace {

using testing::TempDir;

class SqliteStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log().set_echo(false);
        log().clear();
        ASSERT_NO_FATAL_FAILURE(reopen());
    }

    // Closes the store (if open) and opens the same file again, as a new game run would.
    void reopen() {
        store.reset();
        SqliteOpen opened = SqliteStore::open(file());
        ASSERT_TRUE(opened.store) << opened.error;
        store = std::move(opened.store);
    }

    std::string file() const { return (dir.path() / "settings.sqlite3").string(); }

    // A second connection, as another tool (or a failing disk) would see the file.
    sqlite3* raw() {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        return db;
    }

    int64_t raw_int(sqlite3* db, const char* key, int64_t fallback) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT ival FROM settings WHERE key = ?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, key, -1, SQLITE_TRANSIENT);
        int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : fallback;
        sqlite3_finalize(s);
        return v;
    }

    TempDir dir;
    std::unique_ptr<SqliteStore> store;
};

TEST_F(SqliteStoreTest, IntegersRoundTripAcrossReopen) {
    const int64_t values[] = {0,
                              1,
                              -1,
                              int64_t(std::numeric_limits<int32_t>::max()) + 1,
                              int64_t(std::numeric_limits<int32_t>::min()) - 1,
                              int64_t(1) << 53 | 1,  // not representable as a double
                              -(int64_t(1) << 40),
                              std::numeric_limits<int64_t>::max(),
                              std::numeric_limits<int64_t>::min()};
    for (size_t i = 0; i < std::size(values); ++i)
        store->set_int("int." + std::to_string(i), values[i]);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < std::size(values); ++i)
            EXPECT_EQ(store->get_int("int." + std::to_string(i), 7), values[i])
                << "value " << values[i] << (pass ? " after reopen" : "");
        ASSERT_NO_FATAL_FAILURE(reopen());
    }
}

TEST_F(SqliteStoreTest, FloatsRoundTripExactlyAcrossReopen) {
    // Float keys hold 64-bit floats: every power of two a double holds, single-precision
    // values as they were written, and the ends of both ranges.
    std::vector<double> values;
    for (int e = -1074; e <= 1023; ++e) values.push_back(std::ldexp(1.0, e));
    for (double v : {double(0.1f), 0.1, -3.75, 1.0 / 3.0, double(std::numeric_limits<float>::max()),
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                     std::numeric_limits<double>::denorm_min(), 0.0, -8.0})
        values.push_back(v);
    StoreBatch batch;
    for (size_t i = 0; i < values.size(); ++i) batch.set_float("f." + std::to_string(i), values[i]);
    store->write(batch);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(store->get_float("f." + std::to_string(i), 7.0), values[i])
                << "value " << values[i] << (pass ? " after reopen" : "");
        ASSERT_NO_FATAL_FAILURE(reopen());
    }
}

TEST_F(SqliteStoreTest, MissingKeysAndTheOtherTypeReadAsDefault) {
    store->set_int("sound", 1);
    store->set_float("volume", 0.5f);
    EXPECT_EQ(store->get_int("never.written", -42), -42);
    EXPECT_EQ(store->get_float("never.written", 2.5f), 2.5f);
    EXPECT_EQ(store->get_float("sound", 9.0f), 9.0f);
    EXPECT_EQ(store->get_int("volume", 9), 9);
    // Rewriting a key with the other type replaces it, old type included.
    store->set_float("sound", 0.25f);
    EXPECT_EQ(store->get_int("sound", -1), -1);
    EXPECT_EQ(store->get_float("sound", -1.0f), 0.25f);
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(store->get_int("sound", -1), -1);
    EXPECT_EQ(store->get_float("sound", -1.0f), 0.25f);
}

// What a hand-edited, foreign or damaged file may hold in a row. Anything that is not
// a number of the key's kind reads as the default, with one log line naming the key
// however often it is read; numbers read as they stand (the game judges a cell's).
TEST_F(SqliteStoreTest, EveryStoredValueKindHasOneOutcome) {
    constexpr double kDefault = 7.0;
    const double two_128 = std::ldexp(1.0, 128);
    const struct {
        const char* name;
        const char* row;              // kind, ival, fval as SQL; null: written by the store itself
        bool as_int;                  // read with get_int, else get_float
        std::optional<double> value;  // what the read gives; nullopt: the default
        const char* log;              // what the one line says the key holds
    } cases[] = {
        {"empty float", "1, NULL, NULL", false, std::nullopt, "holds nothing, not a finite float"},
        {"empty text", "1, NULL, ''", false, std::nullopt, "holds text"},
        {"text", "1, NULL, 'sixteen'", false, std::nullopt, "holds text"},
        {"blob", "1, NULL, x'00ff40'", false, std::nullopt, "holds a blob"},
        {"NaN", nullptr, false, std::nullopt, "holds nothing"},  // SQLite keeps NaN as NULL
        {"infinity", "1, NULL, 9e999", false, std::nullopt, "holds infinity"},
        {"minus infinity", "1, NULL, -9e999", false, std::nullopt, "holds infinity"},
        {"zero", "1, NULL, 0.0", false, 0.0, nullptr},
        {"negative", "1, NULL, -8.0", false, -8.0, nullptr},
        {"tiny", "1, NULL, 1e-50", false, 1e-50, nullptr},
        {"huge", "1, NULL, 1e300", false, 1e300, nullptr},
        {"2^128", "1, NULL, 3.4028236692093846346e38", false, two_128, nullptr},
        {"whole number in the float column", "1, NULL, 5", false, 5.0, nullptr},
        {"unknown kind", "7, 3, 3.0", false, std::nullopt, "a kind this version does not know"},
        {"kind as text", "'float', 3, 3.0", true, std::nullopt, "a kind this version"},
        {"integer read as a float", "0, 3, NULL", false, std::nullopt, "holds an integer"},
        {"int as text", "0, 'one', NULL", true, std::nullopt, "holds text, not an integer"},
        {"int as digits in text", "0, '12', NULL", true, 12.0, nullptr},  // column affinity
        {"int as a fraction", "0, 1.5, NULL", true, std::nullopt, "holds a float"},
        {"int past 64 bits", "0, 9223372036854775808, NULL", true, std::nullopt, "holds a float"},
        {"empty int", "0, NULL, NULL", true, std::nullopt, "holds nothing"},
        {"int as a blob", "0, x'01', NULL", true, std::nullopt, "holds a blob"},
        {"float read as an int", "1, NULL, 2.0", true, std::nullopt, "holds a float"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = std::string("k.") + c.name;
        if (c.row) {
            sqlite3* db = raw();
            const std::string sql =
                "INSERT OR REPLACE INTO settings(key, kind, ival, fval) VALUES('" + key + "', " +
                c.row + ")";
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db);
            sqlite3_close(db);
        } else {
            store->set_float(key, std::numeric_limits<double>::quiet_NaN());
        }
        ASSERT_NO_FATAL_FAILURE(reopen());
        log().clear();
        for (int read = 0; read < 3; ++read) {
            const double got = c.as_int ? double(store->get_int(key, int64_t(kDefault)))
                                        : store->get_float(key, kDefault);
            EXPECT_EQ(got, c.value.value_or(kDefault));
        }
        if (c.log) {
            ASSERT_EQ(log().lines().size(), 1u) << "one line however often the key is read";
            EXPECT_TRUE(log().contains("\"" + key + "\" ")) << log().lines()[0];
            EXPECT_TRUE(log().contains(c.log)) << log().lines()[0];
        } else {
            EXPECT_TRUE(log().lines().empty());
        }
    }
}

TEST_F(SqliteStoreTest, AnyKeyTextIsStoredAsDataAndEntriesAreSorted) {
    // Keys come from outside (scripts, bug reports); none of them may act as SQL.
    const std::vector<std::string> keys = {"b",
                                           "a",
                                           "",
                                           "x'); DROP TABLE settings;--",
                                           "?1",
                                           "with space",
                                           "\xc3\xa9t\xc3\xa9",  // UTF-8
                                           std::string("nul\0inside", 10),
                                           "nul",
                                           "B"};
    for (size_t i = 0; i < keys.size(); ++i) store->set_int(keys[i], int64_t(i) * 10);
    store->set_float("mixed.float", 1.5f);
    ASSERT_NO_FATAL_FAILURE(reopen());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->get_int(keys[i], -1), int64_t(i) * 10) << "key #" << i;

    std::vector<std::string> expected = keys;
    expected.push_back("mixed.float");
    std::sort(expected.begin(), expected.end());
    std::vector<StoreEntry> entries = store->entries();
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].key, expected[i]);
    auto mixed = std::find_if(entries.begin(), entries.end(),
                              [](const StoreEntry& e) { return e.key == "mixed.float"; });
    ASSERT_NE(mixed, entries.end());
    EXPECT_EQ(std::get<double>(mixed->value), 1.5f);
}

TEST_F(SqliteStoreTest, BatchThatFailsHalfwayLeavesTheFileAsItWas) {
    store->set_int("board.0", 1);
    store->set_int("board.1", 2);
    // Another connection makes one key refuse to be written, the way a full disk would
    // refuse some write partway through the batch.
    sqlite3* db = raw();
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TRIGGER refuse BEFORE INSERT ON settings "
                     "WHEN NEW.key = 'board.poison' BEGIN SELECT RAISE(ABORT, 'refused'); END",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);

    StoreBatch batch;
    batch.set_int("board.0", 10);
    batch.set_int("board.1", 20);
    batch.set_int("board.poison", 1);
    batch.set_int("board.2", 30);
    store->write(batch);
    store->set_int("board.3", 40);  // refused too: it carries the pending batch with it

    // On disk: nothing of the batch, not even the entries written before the refusal.
    EXPECT_EQ(raw_int(db, "board.0", -1), 1);
    EXPECT_EQ(raw_int(db, "board.1", -1), 2);
    EXPECT_EQ(raw_int(db, "board.2", -1), -1);
    EXPECT_EQ(raw_int(db, "board.3", -1), -1);
    // In the session: all of it, and one line in the log for both failures.
    EXPECT_TRUE(store->degraded());
    EXPECT_EQ(store->get_int("board.0", -1), 10);
    EXPECT_EQ(store->get_int("board.2", -1), 30);
    EXPECT_EQ(store->get_int("board.3", -1), 40);
    EXPECT_EQ(store->entries().size(), 5u);
    ASSERT_EQ(log().lines().size(), 1u);
    EXPECT_TRUE(log().contains(store->path()));

    // Once writes get through again, what was held in memory reaches the file.
    ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    store->set_int("board.4", 50);
    EXPECT_FALSE(store->degraded());
    for (auto [key, value] : {std::pair{"board.0", 10},
                              {"board.1", 20},
                              {"board.poison", 1},
                              {"board.2", 30},
                              {"board.3", 40},
                              {"board.4", 50}})
        EXPECT_EQ(raw_int(db, key, -1), value) << key;
    sqlite3_close(db);
    EXPECT_EQ(log().lines().size(), 1u);
}

TEST_F(SqliteStoreTest, BatchOverwritesAndLastEntryForAKeyWins) {
    store->set_int("score", 5);
    StoreBatch batch;
    batch.set_int("score", 6);
    batch.set_float("score", 7.5f);
    batch.set_int("moves", 3);
    store->write(batch);
    store->write(StoreBatch{});  // an empty batch is a no-op, not an error
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(store->get_float("score", 0.0f), 7.5f);
    EXPECT_EQ(store->get_int("moves", 0), 3);
    EXPECT_TRUE(log().lines().empty());
}

// ---- where the file lives ----

struct DirCase {
    const char* name;
    std::optional<std::string> override_dir;
    const char* xdg;
    const char* home;
    std::optional<std::string> expected;
};

TEST(SettingsDir, FollowsOverrideThenXdgThenHome) {
    const DirCase cases[] = {
        {"override wins", "/games/tq", "/xdg", "/home/p", "/games/tq"},
        {"empty override is ignored", "", "/xdg", "/home/p", "/xdg/tumblequin"},
        {"xdg", std::nullopt, "/xdg", "/home/p", "/xdg/tumblequin"},
        {"relative xdg is ignored", std::nullopt, "rel/xdg", "/home/p",
         "/home/p/.local/share/tumblequin"},
        {"empty xdg", std::nullopt, "", "/home/p", "/home/p/.local/share/tumblequin"},
        {"no xdg", std::nullopt, nullptr, "/home/p", "/home/p/.local/share/tumblequin"},
        {"nothing", std::nullopt, nullptr, nullptr, std::nullopt},
        {"empty home", std::nullopt, nullptr, "", std::nullopt},
    };
    for (const auto& c : cases) {
        auto dir = settings_dir(c.override_dir, c.xdg, c.home);
        if (c.expected) {
            ASSERT_TRUE(dir) << c.name;
            EXPECT_EQ(dir->string(), *c.expected) << c.name;
        } else {
            EXPECT_FALSE(dir) << c.name;
        }
    }
}

TEST(SettingsDir, OpeningCreatesTheXdgDirectoryAndParents) {
    log().set_echo(false);
    log().clear();
    TempDir dir;
    const std::string xdg = (dir.path() / "deep" / "data").string();
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);

    const std::string expected = xdg + "/tumblequin/settings.sqlite3";
    EXPECT_EQ(settings_file(std::nullopt), expected);
    {
        auto store = open_settings_store(std::nullopt);
        auto* sqlite = dynamic_cast<SqliteStore*>(store.get());
        ASSERT_NE(sqlite, nullptr);
        EXPECT_EQ(sqlite->path(), expected);
        store->set_int("opened", 1);
    }
    EXPECT_TRUE(std::filesystem::exists(expected));
    EXPECT_TRUE(log().lines().empty());

    if (saved)
        setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace tq

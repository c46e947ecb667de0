// SQLite behind SettingsStore, and the opening rules: where the file lives, what a damaged
// or unwritable file turns into.
#include "platform/store/sqlite_store.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>

#include "engine/log.h"
#include "engine/regular_file.h"
#include "engine/text.h"
#include "platform/sqlite/sqlite_file.h"

namespace tq {

namespace {

constexpr const char* kFileName = "settings.sqlite3";
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
// The layout this version writes, kept as the file's user_version.
constexpr int64_t kVersion = 1;
// A settings table that lacks our columns is someone else's; problem says why.
int check_layout(sqlite3* db, std::string& problem) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = 'settings'", -1, &s,
                                nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    sqlite3_finalize(s);
    if (rc == SQLITE_DONE) return SQLITE_OK;  // a new file: the table is made below
    if (rc != SQLITE_ROW) return rc;
    s = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, kind, ival, fval FROM settings LIMIT 0", -1, &s,
                            nullptr);
    if (rc != SQLITE_OK && (rc & 0xff) == SQLITE_ERROR) {
        problem = sqlite3_errmsg(db);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

// Resets a statement when a call leaves, whichever way it leaves.
struct ResetOnExit {
    sqlite3_stmt* s;
    ~ResetOnExit() { sqlite3_reset(s); }
};

bool bind_entry(sqlite3_stmt* s, std::string_view key, const StoreValue& value) {
    // An empty view may have no data pointer, and SQLite binds a null pointer as NULL.
    const char* text = key.data() ? key.data() : "";
    int rc = sqlite3_bind_text(s, 1, text, int(key.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<int64_t>(&value)) {
        rc |= sqlite3_bind_int(s, 2, kKindInt);
        rc |= sqlite3_bind_int64(s, 3, *i);
        rc |= sqlite3_bind_null(s, 4);
    } else {
        rc |= sqlite3_bind_int(s, 2, kKindFloat);
        rc |= sqlite3_bind_null(s, 3);
        // SQLite stores NaN as NULL, which reads back as no number at all.
        rc |= sqlite3_bind_double(s, 4, std::get<double>(value));
    }
    return rc == SQLITE_OK;
}

// What a column holds that is not the number it should be, for the log line.
const char* column_kind(sqlite3_stmt* s, int column) {
    switch (sqlite3_column_type(s, column)) {
        case SQLITE_NULL:
            return "nothing";
        case SQLITE_TEXT:
            return "text";
        case SQLITE_BLOB:
            return "a blob";
        case SQLITE_FLOAT:
            return "a float";
        default:
            return "an integer";
    }
}

// Reads columns start.. as kind, ival, fval. False, with what names the junk, for a
// kind this version does not know or a value column that holds no number of its kind
// (a hand-edited or foreign file). NaN was stored as NULL, so it reads as nothing.
bool read_value(sqlite3_stmt* s, int start, StoreValue& out, const char*& what) {
    const int kind =
        sqlite3_column_type(s, start) == SQLITE_INTEGER ? sqlite3_column_int(s, start) : -1;
    const int type = sqlite3_column_type(s, kind == kKindInt ? start + 1 : start + 2);
    if (kind == kKindInt && type == SQLITE_INTEGER) {
        out = int64_t(sqlite3_column_int64(s, start + 1));
        return true;
    }
    if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        out = sqlite3_column_double(s, start + 2);
        return true;
    }
    what = kind == kKindInt || kind == kKindFloat
               ? column_kind(s, kind == kKindInt ? start + 1 : start + 2)
               : "a kind this version does not know";
    return false;
}

// The first bytes of every SQLite database file.
constexpr char kHeader[] = "SQLite format 3";  // with its terminating zero: 16 bytes

// SQLite reads a 1-byte file as an empty database (a work-around of its own), and would
// then write over it; any file with bytes must start as a database does.
bool has_foreign_bytes(const std::string& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size == 0) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return false;  // SQLite says why it cannot open it
    char head[sizeof kHeader] = {};
    in.read(head, sizeof head);
    return in.gcount() < std::streamsize(sizeof head) ||
           std::memcmp(head, kHeader, sizeof kHeader) != 0;
}

std::unique_ptr<SettingsStore> memory_fallback(const std::string& why) {
    log().line("settings: " + escape_controls(why) +
               "; settings are kept in memory for this session");
    return std::make_unique<MemoryStore>();
}

// A file name as an SQLite URI path: everything but plain characters percent-encoded.
std::string uri_path(const std::string& file) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file:";
    for (char c : file) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || std::strchr("/-._~", c))
            out += c;
        else
            out += {'%', hex[u >> 4], hex[u & 15]};
    }
    return out;
}

// What a file that takes no writes holds, copied into store; false when it cannot be
// read either. A directory without room for the reader's shared memory still opens
// as an unchanging file.
bool copy_readable(const std::string& file, MemoryStore& store, std::string& error) {
    for (const bool immutable : {false, true}) {
        sqlite3* db = nullptr;
        const std::string name = immutable ? uri_path(file) + "?immutable=1" : file;
        int rc = sqlite::open(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        sqlite3_stmt* s = nullptr;
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, 500);
            rc = sqlite3_prepare_v2(db, "SELECT key, kind, ival, fval FROM settings", -1, &s,
                                    nullptr);
        }
        StoreBatch batch;
        while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            rc = SQLITE_OK;
            auto* key = static_cast<const char*>(sqlite3_column_blob(s, 0));
            std::string k(key ? key : "", size_t(sqlite3_column_bytes(s, 0)));
            StoreValue v;
            const char* what = "";
            // Junk is left out, so it reads as the default as it would from the file.
            if (!read_value(s, 1, v, what)) continue;
            if (const auto* i = std::get_if<int64_t>(&v))
                batch.set_int(std::move(k), *i);
            else
                batch.set_float(std::move(k), std::get<double>(v));
        }
        if (rc == SQLITE_DONE) {
            store.write(batch);
        } else {
            error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        }
        sqlite3_finalize(s);
        sqlite3_close_v2(db);
        if (rc == SQLITE_DONE) return true;
    }
    return false;
}

}  // namespace

// ---- opening ----

SqliteOpen SqliteStore::open(const std::string& file) {
    SqliteOpen result;
    // Before anything opens it: a FIFO there would block the open for good.
    if (result.error = database_file_problem(file); !result.error.empty()) return result;
    if (has_foreign_bytes(file)) {
        result.damaged = true;
        result.error = "not an SQLite database";
        return result;
    }
    sqlite::Checked opened = sqlite::open_checked(file);
    auto fail = [&](int code, std::string why) {
        sqlite::fail(opened, code, std::move(why));
        result.damaged = opened.damaged;
        result.error = opened.error;
        return std::move(result);
    };
    if (!opened.db) {
        result.damaged = opened.damaged;
        result.error = opened.error;
        return result;
    }
    sqlite3* db = opened.db;
    if (opened.version > kVersion) {
        // A later version's file: read, never written; the caller copies what it can.
        result.newer = opened.version;
        return fail(SQLITE_OK, "of version " + std::to_string(opened.version));
    }
    // Checked before anything is written, so a file we will move aside stays as it was.
    std::string problem;
    int rc = SQLITE_OK;
    if ((rc = check_layout(db, problem)) != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    if (!problem.empty()) return fail(SQLITE_CORRUPT, "unrecognised layout: " + problem);
    if ((rc = sqlite::use_wal(db)) != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));

    // A new file, or one from before versions were kept, gets its table and its
    // version; an up-to-date one is proved writable.
    std::string refused;
    rc = opened.version < kVersion
             ? sqlite::exec_transaction(
                   db,
                   "BEGIN IMMEDIATE;CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT "
                   "NULL, kind INTEGER NOT NULL, ival INTEGER, fval REAL) WITHOUT ROWID;"
                   "PRAGMA user_version=" +
                       std::to_string(kVersion) + ";COMMIT;",
                   refused)
             : sqlite::prove_writable(db, refused);
    if (rc != SQLITE_OK) return fail(rc, refused);

    std::unique_ptr<SqliteStore> store(new SqliteStore(db, file));
    if (std::string why = store->prepare_statements(); !why.empty()) {
        result.error = why;
        return result;
    }
    result.store = std::move(store);
    return result;
}

SqliteStore::SqliteStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

std::string SqliteStore::prepare_statements() {
    const struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } table[] = {
        {&select_, "SELECT kind, ival, fval FROM settings WHERE key = ?1"},
        {&upsert_, "INSERT OR REPLACE INTO settings(key, kind, ival, fval) VALUES(?1, ?2, ?3, ?4)"},
        {&select_all_, "SELECT key, kind, ival, fval FROM settings ORDER BY key"},
    };
    for (const auto& t : table)
        if (sqlite3_prepare_v3(db_, t.sql, -1, SQLITE_PREPARE_PERSISTENT, t.stmt, nullptr) !=
            SQLITE_OK)
            return sqlite3_errmsg(db_);
    return {};
}

SqliteStore::~SqliteStore() {
    // One last try for values a failed write left in memory.
    if (!overlay_.empty()) put_all({});
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(select_all_);
    sqlite3_close_v2(db_);
}

// ---- reading ----

SqliteStore::Lookup SqliteStore::find(std::string_view key, StoreValue& out, const char*& what) {
    if (auto it = overlay_.find(key); it != overlay_.end()) {
        out = it->second;
        return Lookup::found;
    }
    ResetOnExit reset{select_};
    const char* text = key.data() ? key.data() : "";
    if (sqlite3_bind_text(select_, 1, text, int(key.size()), SQLITE_STATIC) != SQLITE_OK)
        return Lookup::error;
    switch (sqlite3_step(select_)) {
        case SQLITE_ROW:
            return read_value(select_, 0, out, what) ? Lookup::found : Lookup::junk;
        case SQLITE_DONE:
            return Lookup::missing;
        default:
            last_error_ = sqlite3_errmsg(db_);
            return Lookup::error;
    }
}

// One read for both key types: a value of the wrong kind reads as the
// default with a line naming the key, a failed read as the default too.
template <class T>
T SqliteStore::read(std::string_view key, T fallback, Usable usable, const char* kind) {
    StoreValue v;
    const char* what = "";
    switch (find(key, v, what)) {
        case Lookup::found:
            if (usable(v, what)) return std::get<T>(v);
            [[fallthrough]];
        case Lookup::junk:
            bad_.note(key, what, kind);
            break;
        case Lookup::error:
            trouble("reading");
            break;
        case Lookup::missing:
            break;
    }
    return fallback;
}

int64_t SqliteStore::get_int(std::string_view key, int64_t fallback) {
    return read<int64_t>(key, fallback, usable_int, "an integer");
}

double SqliteStore::get_float(std::string_view key, double fallback) {
    return read<double>(key, fallback, usable_float, "a finite float");
}

std::vector<StoreEntry> SqliteStore::entries() {
    std::map<std::string, StoreValue> all;
    {
        ResetOnExit reset{select_all_};
        int rc;
        while ((rc = sqlite3_step(select_all_)) == SQLITE_ROW) {
            auto* key = static_cast<const char*>(sqlite3_column_blob(select_all_, 0));
            std::string k(key ? key : "", size_t(sqlite3_column_bytes(select_all_, 0)));
            StoreValue v;
            const char* what = "";
            if (read_value(select_all_, 1, v, what)) all.insert_or_assign(std::move(k), v);
        }
        if (rc != SQLITE_DONE) {
            last_error_ = sqlite3_errmsg(db_);
            trouble("reading");
        }
    }
    for (const auto& [k, v] : overlay_) all.insert_or_assign(k, v);
    std::vector<StoreEntry> out;
    out.reserve(all.size());
    for (auto& [k, v] : all) out.push_back({k, v});
    return out;
}

// ---- writing ----

bool SqliteStore::put(std::string_view key, const StoreValue& value) {
    ResetOnExit reset{upsert_};
    if (bind_entry(upsert_, key, value) && sqlite3_step(upsert_) == SQLITE_DONE) return true;
    last_error_ = sqlite3_errmsg(db_);
    return false;
}

bool SqliteStore::put_all(const std::vector<StoreEntry>& batch) {
    if (sqlite::begin(db_) != SQLITE_OK) {
        last_error_ = sqlite3_errmsg(db_);
        return false;
    }
    // Earlier failed values go first so the batch's own values win.
    bool ok = true;
    for (const auto& [k, v] : overlay_)
        if (!(ok = put(k, v))) break;
    for (size_t i = 0; ok && i < batch.size(); ++i) ok = put(batch[i].key, batch[i].value);
    if (ok && sqlite::commit(db_) == SQLITE_OK) {
        overlay_.clear();
        return true;
    }
    if (ok) last_error_ = sqlite3_errmsg(db_);
    sqlite::rollback(db_);
    return false;
}

void SqliteStore::save(std::string_view key, StoreValue value) {
    // With nothing pending, one autocommit statement is its own transaction.
    if (overlay_.empty() ? put(key, value) : put_all({StoreEntry{std::string(key), value}})) return;
    trouble("saving to");
    overlay_.insert_or_assign(std::string(key), value);
}

void SqliteStore::set_int(std::string_view key, int64_t value) {
    save(key, value);
}
void SqliteStore::set_float(std::string_view key, double value) {
    save(key, value);
}

void SqliteStore::write(const StoreBatch& batch) {
    if (batch.empty() || put_all(batch.entries())) return;
    trouble("saving to");
    for (const auto& e : batch.entries()) overlay_.insert_or_assign(e.key, e.value);
}

void SqliteStore::trouble(std::string_view what) {
    if (trouble_logged_) return;
    trouble_logged_ = true;
    log().line("settings: " + std::string(what) + " " + escape_controls(path_) + " failed (" +
               escape_controls(last_error_) + "); changes are kept in memory for this session");
}

// ---- where the file lives ----

std::optional<std::filesystem::path> settings_dir(
    const std::optional<std::string>& data_dir_override, const char* xdg_data_home,
    const char* home) {
    namespace fs = std::filesystem;
    if (data_dir_override && !data_dir_override->empty()) return fs::path(*data_dir_override);
    // Relative XDG paths are invalid and must be ignored.
    if (xdg_data_home && *xdg_data_home && fs::path(xdg_data_home).is_absolute())
        return fs::path(xdg_data_home) / "tumblequin";
    if (home && *home) return fs::path(home) / ".local" / "share" / "tumblequin";
    return std::nullopt;
}

std::string settings_file(const std::optional<std::string>& data_dir_override) {
    auto dir = settings_dir(data_dir_override, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    return dir ? (*dir / kFileName).string() : std::string();
}

std::unique_ptr<SettingsStore> open_settings_store(
    const std::optional<std::string>& data_dir_override) {
    try {
        auto dir =
            settings_dir(data_dir_override, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        if (!dir) return memory_fallback("no data directory (HOME is not set)");
        std::error_code error;
        std::filesystem::create_directories(*dir, error);
        if (error)
            return memory_fallback("cannot create " + dir->string() + " (" + error.message() + ")");
        const std::string file = (*dir / kFileName).string();
        // Not even read: the read-only fallback below would block on a FIFO too.
        if (std::string odd = database_file_problem(file); !odd.empty())
            return memory_fallback(odd);

        SqliteOpen first = SqliteStore::open(file);
        if (first.store) return std::move(first.store);
        if (first.newer) {
            auto store = std::make_unique<MemoryStore>();
            std::string why;
            copy_readable(file, *store, why);
            log().line("settings: " + escape_controls(file) + " is of version " +
                       std::to_string(first.newer) +
                       ", from a later version of the game (this one knows up to " +
                       std::to_string(kVersion) +
                       "); playing on with what it holds, but nothing will be kept this session");
            return store;
        }
        if (!first.damaged) {
            // Read-only, locked, or no room: play on with what the file holds.
            auto store = std::make_unique<MemoryStore>();
            std::string why;
            if (std::filesystem::exists(file, error) && copy_readable(file, *store, why)) {
                log().line("settings: cannot write " + escape_controls(file) + " (" +
                           escape_controls(first.error) +
                           "); playing on with the saved game and settings it holds, but "
                           "progress will not be kept");
                return store;
            }
            return memory_fallback("cannot write " + file + " (" + first.error + ")");
        }

        SqliteOpen fresh;
        const sqlite::Replacement r =
            sqlite::replace_damaged(file, first.error, [&](std::string& why) {
                fresh = SqliteStore::open(file);
                why = fresh.error;
                return fresh.store != nullptr;
            });
        if (!r.failure.empty()) return memory_fallback(r.failure);
        log().line("settings: " + escape_controls(file) + " was damaged (" +
                   escape_controls(first.error) + "); moved it to " + escape_controls(r.aside) +
                   " and started with fresh settings");
        return std::move(fresh.store);
    } catch (const std::exception& e) {
        return memory_fallback(std::string("cannot open the settings store (") + e.what() + ")");
    }
}

}  // namespace tq

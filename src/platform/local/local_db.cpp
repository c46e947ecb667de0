#include "platform/local/local_db.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <system_error>

#include "engine/file_aside.h"
#include "engine/log.h"
#include "engine/regular_file.h"
#include "engine/text.h"

namespace tq::local {

namespace {

constexpr int kBusyTimeoutMs = 2000;

// Each connection's page cache starts empty and grows a page at a time: the
// block SQLite would otherwise hand every connection up front (twenty pages)
// is more than most of these files hold. Set once, before SQLite starts (the
// game opens its settings store first, which sets the same).
int open_db(const char* name, sqlite3** db, int flags) {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0); });
    return sqlite3_open_v2(name, db, flags, nullptr);
}

bool is_damage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// Empty when the file checks out and holds the tables as laid out (or none yet).
std::string check(sqlite3* db, const std::vector<TableLayout>& layout, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr);
    std::string problem;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            if (!text || std::strcmp(text, "ok") != 0) problem = text ? text : "check failed";
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_OK) {
        if (is_damage(rc)) problem = sqlite3_errmsg(db);
        return problem;
    }
    if (!problem.empty()) return problem;
    for (const TableLayout& t : layout) {
        s = nullptr;
        const std::string exists =
            std::string("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = '") + t.name +
            "'";
        rc = sqlite3_prepare_v2(db, exists.c_str(), -1, &s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
            continue;  // made by the schema
        }
        if (rc != SQLITE_ROW) return is_damage(rc) ? sqlite3_errmsg(db) : "";
        rc = SQLITE_OK;
        s = nullptr;
        const std::string sql = std::string("SELECT ") + t.columns + " FROM " + t.name + " LIMIT 0";
        const int prc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
        sqlite3_finalize(s);
        if (prc != SQLITE_OK) return std::string("unrecognised layout: ") + sqlite3_errmsg(db);
    }
    return {};
}

bool is_busy(int rc) {
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

int64_t user_version(sqlite3* db, int& rc) {
    sqlite3_stmt* s = nullptr;
    int64_t v = 0;
    rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        v = sqlite3_column_int64(s, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return v;
}

struct Attempt {
    sqlite3* db = nullptr;
    bool damaged = false;
    int64_t newer = 0;  // the file's version when a later version of the game wrote it
    bool readable = true;
    std::string error;
};

// Opens the file, or makes it. Nothing is written unless the file is new or
// of an older layout; a file that takes no writes is refused untouched.
Attempt try_open(const std::string& file, const FileLayout& want) {
    Attempt a;
    int rc = open_db(file.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    auto fail = [&](int code, std::string why) {
        a.damaged = a.damaged || is_damage(code);
        a.error = std::move(why);
        sqlite3_close_v2(a.db);
        a.db = nullptr;
        return a;
    };
    if (rc != SQLITE_OK) return fail(rc, a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(a.db, 1);
    sqlite3_busy_timeout(a.db, kBusyTimeoutMs);
    // SQLite opens a file it may not write read-only rather than failing.
    if (sqlite3_db_readonly(a.db, "main") == 1)
        return fail(SQLITE_READONLY, "the file is read-only");
    int64_t version = 0;
    std::string problem = check(a.db, {}, rc);
    if (problem.empty() && rc == SQLITE_OK) version = user_version(a.db, rc);
    if (!problem.empty()) {
        a.damaged = true;
        return fail(SQLITE_CORRUPT, problem);
    }
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(a.db));
    if (version > want.version) {
        // A later version's file: read what this version can, write nothing.
        sqlite3_close_v2(a.db);
        a.db = nullptr;
        rc = open_db(file.c_str(), &a.db, SQLITE_OPEN_READONLY);
        if (rc != SQLITE_OK) return fail(rc, a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(rc));
        sqlite3_extended_result_codes(a.db, 1);
        sqlite3_busy_timeout(a.db, kBusyTimeoutMs);
        a.newer = version;
        a.readable = check(a.db, want.tables, rc).empty() && rc == SQLITE_OK;
        return a;
    }
    // An up-to-date file must hold our columns; an older one must once it is
    // brought up to date (below).
    if (version == want.version) {
        problem = check(a.db, want.tables, rc);
        if (!problem.empty()) {
            a.damaged = true;
            return fail(SQLITE_CORRUPT, problem);
        }
        if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(a.db));
    }
    // WAL with synchronous=NORMAL: a commit has reached the OS when it returns.
    // The journal mode is kept in the file, so it is set only when it is not yet.
    sqlite3_stmt* mode = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(a.db, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
        wal = text && std::strcmp(text, "wal") == 0;
    }
    sqlite3_finalize(mode);
    if ((!wal && (rc = sqlite3_exec(a.db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) !=
                     SQLITE_OK) ||
        (rc = sqlite3_exec(a.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) !=
            SQLITE_OK)
        return fail(rc, sqlite3_errmsg(a.db));
    if (version < want.version) {
        // A new file, or one of an older layout: made or brought up to date in
        // one transaction. Files from before versions were kept hold the
        // first version's tables.
        sqlite3_stmt* any = nullptr;
        bool has_tables = false;
        if (sqlite3_prepare_v2(a.db, "SELECT 1 FROM sqlite_schema WHERE type = 'table'", -1, &any,
                               nullptr) == SQLITE_OK)
            has_tables = sqlite3_step(any) == SQLITE_ROW;
        sqlite3_finalize(any);
        const int64_t from = std::max<int64_t>(version, 1);
        std::string txn = "BEGIN IMMEDIATE;";
        for (const Migration& m : want.migrations)
            if (has_tables && m.from >= from) txn += std::string(m.sql) + ";";
        txn += std::string(want.schema) + ";";
        rc = sqlite3_exec(a.db, txn.c_str(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            // What the file holds now must be our layout; if not it is someone else's.
            problem = check(a.db, want.tables, rc);
            if (!problem.empty()) {
                sqlite3_exec(a.db, "ROLLBACK", nullptr, nullptr, nullptr);
                a.damaged = true;
                return fail(SQLITE_CORRUPT, problem);
            }
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(
                a.db, ("PRAGMA user_version=" + std::to_string(want.version) + ";COMMIT;").c_str(),
                nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            std::string why = sqlite3_errmsg(a.db);
            if (!sqlite3_get_autocommit(a.db))
                sqlite3_exec(a.db, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(rc, why);
        }
        return a;
    }
    // Up to date: a write that is rolled back proves the file takes writes
    // (a wal file someone else left, a full disk) and leaves it as it was.
    // Another program holding the file is no reason to give it up: what is
    // written meanwhile waits for it.
    rc = sqlite3_exec(a.db, "BEGIN IMMEDIATE;CREATE TABLE tq_write_check(x);ROLLBACK;", nullptr,
                      nullptr, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = sqlite3_errmsg(a.db);
        if (!sqlite3_get_autocommit(a.db))
            sqlite3_exec(a.db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!is_busy(rc)) return fail(rc, why);
    }
    return a;
}

}  // namespace

// ---- statements ----

Statement::Statement(LocalDb& db, const char* sql) : db_(db) {
    if (!db.readable()) return;  // said so when it opened
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &s_, nullptr) != SQLITE_OK) {
        s_ = nullptr;
        db_.failed("preparing a statement for");
    }
}

Statement::~Statement() {
    sqlite3_finalize(s_);
}

Statement& Statement::bind(int index, int64_t v) {
    if (s_) sqlite3_bind_int64(s_, index, v);
    return *this;
}

Statement& Statement::bind(int index, std::string_view v) {
    if (s_) sqlite3_bind_text(s_, index, v.data() ? v.data() : "", int(v.size()), SQLITE_TRANSIENT);
    return *this;
}

bool Statement::step() {
    if (!s_ || done_) return false;
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    done_ = true;
    if (rc != SQLITE_DONE) {
        error_ = true;
        db_.failed("using");
    }
    return false;
}

bool Statement::run() {
    while (step()) {
    }
    return s_ && !error_;
}

int64_t Statement::integer(int column) const {
    return s_ ? sqlite3_column_int64(s_, column) : 0;
}

std::string Statement::text(int column) const {
    if (!s_) return {};
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
    return t ? std::string(t, size_t(sqlite3_column_bytes(s_, column))) : std::string();
}

// ---- the file ----

LocalDb::LocalDb(sqlite3* db, std::string path, std::string what, bool in_memory)
    : db_(db), path_(std::move(path)), what_(std::move(what)), in_memory_(in_memory) {}

LocalDb::~LocalDb() {
    sqlite3_close_v2(db_);
}

std::unique_ptr<LocalDb> LocalDb::open(const std::filesystem::path& file, std::string_view what,
                                       const FileLayout& layout) {
    const std::string name(what);
    const std::string path = file.string();
    auto in_memory = [&](const std::string& why) -> std::unique_ptr<LocalDb> {
        log().line(escape_controls(name + ": " + why + "; kept in memory for this session"));
        Attempt m = try_open(":memory:", layout);
        if (!m.db) return nullptr;
        return std::unique_ptr<LocalDb>(new LocalDb(m.db, path, name, true));
    };
    if (file.empty()) {
        // Nothing is to be kept: a database in memory, and nothing to say about it.
        Attempt m = try_open(":memory:", layout);
        return m.db ? std::unique_ptr<LocalDb>(new LocalDb(m.db, ":memory:", name, true)) : nullptr;
    }
    try {
        std::error_code error;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
        if (error)
            return in_memory("cannot create " + file.parent_path().string() + " (" +
                             error.message() + ")");
        // Before anything opens it: a FIFO there would block the open for good.
        if (std::string odd = database_file_problem(path); !odd.empty()) return in_memory(odd);
        Attempt first = try_open(path, layout);
        if (first.db && first.newer) {
            log().line(escape_controls(name + ": " + path + " is of version " +
                                       std::to_string(first.newer) +
                                       ", from a later version of the game (this one knows up to " +
                                       std::to_string(layout.version) + "); " +
                                       (first.readable ? "reading it" : "leaving it as it is") +
                                       ", but nothing will be kept this session"));
            auto db = std::unique_ptr<LocalDb>(new LocalDb(first.db, path, name, false));
            db->read_only_ = true;
            db->readable_ = first.readable;
            return db;
        }
        if (first.db) return std::unique_ptr<LocalDb>(new LocalDb(first.db, path, name, false));
        if (!first.damaged) return in_memory("cannot write " + path + " (" + first.error + ")");
        const std::string aside = move_file_aside(path, error);
        if (aside.empty())
            return in_memory(path + " is damaged (" + first.error +
                             ") and could not be moved aside (" + error.message() + ")");
        Attempt fresh = try_open(path, layout);
        if (!fresh.db)
            return in_memory(path + " was damaged (" + first.error + "), moved to " + aside +
                             ", but a fresh one could not be made (" + fresh.error + ")");
        log().line(escape_controls(name + ": " + path + " was damaged (" + first.error +
                                   "); moved it to " + aside + " and started afresh"));
        return std::unique_ptr<LocalDb>(new LocalDb(fresh.db, path, name, false));
    } catch (const std::exception& e) {
        return in_memory(std::string("cannot open ") + path + " (" + e.what() + ")");
    }
}

std::unique_ptr<LocalDb> LocalDb::open_read_only(const std::filesystem::path& file,
                                                 const FileLayout& layout, std::string& why) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        why = "nothing recorded yet";
        return nullptr;
    }
    if (why = database_file_problem(file.string()); !why.empty()) return nullptr;
    sqlite3* db = nullptr;
    int rc = open_db(file.string().c_str(), &db, SQLITE_OPEN_READONLY);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        std::string problem = check(db, layout.tables, rc);
        if (problem.empty() && rc == SQLITE_OK) {
            auto out = std::unique_ptr<LocalDb>(new LocalDb(db, file.string(), "report", false));
            out->read_only_ = true;
            out->version_ = user_version(db, rc);
            return out;
        }
        why = problem.empty() ? sqlite3_errmsg(db) : problem;
        int vrc = SQLITE_OK;
        if (const int64_t v = user_version(db, vrc); vrc == SQLITE_OK && v > layout.version)
            why = "it is of version " + std::to_string(v) +
                  ", from a later version of the game (this one knows up to " +
                  std::to_string(layout.version) + ")";
    } else {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    sqlite3_close_v2(db);
    return nullptr;
}

LocalDb::Outcome LocalDb::transaction(const std::function<bool()>& body) {
    if (read_only_) return Outcome::failed;  // the open said nothing is kept
    const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (is_busy(rc)) return Outcome::busy;
    if (rc != SQLITE_OK) {
        failed("writing");
        return Outcome::failed;
    }
    if (!body()) {
        rollback();
        return Outcome::failed;
    }
    const int crc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (crc == SQLITE_OK) return Outcome::written;
    if (!is_busy(crc)) failed("writing");
    rollback();
    return is_busy(crc) ? Outcome::busy : Outcome::failed;
}

bool LocalDb::exec(const char* sql) {
    if (read_only_) return false;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    failed("writing");
    return false;
}

bool LocalDb::begin() {
    return exec("BEGIN IMMEDIATE");
}

bool LocalDb::commit() {
    if (exec("COMMIT")) return true;
    rollback();
    return false;
}

int64_t LocalDb::last_insert_rowid() {
    return sqlite3_last_insert_rowid(db_);
}

void LocalDb::rollback() {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void LocalDb::failed(std::string_view doing) {
    if (trouble_logged_) return;
    trouble_logged_ = true;
    log().line(escape_controls(what_ + ": " + std::string(doing) + " " + path_ + " failed (" +
                               sqlite3_errmsg(db_) + ")"));
}

}  // namespace tq::local

/*
 * Opens a service's SQLite file, decides whether it can be used, and wraps it for running
 * statements and transactions. A current file is used as it is, an older one is brought up to
 * date, one from a later version is only read, a damaged one is moved aside and remade, and one
 * that cannot be written gives way to a database in memory. Statements borrow the connection of
 * the LocalDb they are built on, so that object must outlive them. Errors in use come back as
 * return values, and each LocalDb logs only the first.
 */
#include "platform/local/local_db.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <system_error>

#include "engine/log.h"
#include "engine/regular_file.h"
#include "engine/text.h"
#include "platform/sqlite/sqlite_file.h"

namespace tq::local {

namespace {

// Empty when the file checks out and holds the tables as laid out (or none yet).
std::string check(sqlite3* db, const std::vector<TableLayout>& layout, int& rc) {
    std::string problem;
    if ((rc = sqlite::quick_check(db, problem)) != SQLITE_OK) {
        if (sqlite::is_damage(rc)) problem = sqlite3_errmsg(db);
        return problem;
    }
    if (!problem.empty()) return problem;
    for (const TableLayout& t : layout) {
        sqlite3_stmt* s = nullptr;
        const std::string exists =
            std::string("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = '") + t.name +
            "'";
        rc = sqlite3_prepare_v2(db, exists.c_str(), -1, &s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        sqlite3_finalize(s);
        // No row means the table does not exist. rc goes back to SQLITE_OK because callers would
        // take SQLITE_DONE for a failure.
        if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
            continue;  // made by the schema
        }
        // A failure that is not damage returns an empty string with rc still set, so callers must
        // test both before they call the file good.
        if (rc != SQLITE_ROW) return sqlite::is_damage(rc) ? sqlite3_errmsg(db) : "";
        rc = SQLITE_OK;
        s = nullptr;
        // Preparing the query makes SQLite resolve every column name, so a missing column fails
        // here. The statement is finalized without being stepped, and no row is read.
        const std::string sql = std::string("SELECT ") + t.columns + " FROM " + t.name + " LIMIT 0";
        const int prc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
        sqlite3_finalize(s);
        if (prc != SQLITE_OK) return std::string("unrecognised layout: ") + sqlite3_errmsg(db);
    }
    return {};
}

int64_t user_version(sqlite3* db, int& rc) {
    int64_t v = 0;
    rc = sqlite::pragma_int(db, "PRAGMA user_version", v);
    return v;
}

// What try_open found. A set db is a usable connection that passes to the caller; with db null,
// damaged tells LocalDb::open to replace the file, and otherwise the file is left alone and memory
// is used.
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
    sqlite::Checked c = sqlite::open_checked(file);
    Attempt a;
    auto fail = [&](int code, std::string why) {
        sqlite::fail(c, code, std::move(why));
        a.db = nullptr;
        // Keeps damage flagged before the call, as a wrong layout is, even if the error code alone
        // would not count as damage.
        a.damaged = a.damaged || c.damaged;
        a.error = c.error;
        return a;
    };
    if (!c.db) {
        a.damaged = c.damaged;
        a.error = c.error;
        return a;
    }
    a.db = c.db;
    int rc = SQLITE_OK;
    std::string problem;
    if (c.version > want.version) {
        // A later version's file: read what this version can, write nothing.
        sqlite3_close_v2(c.db);
        // Both copies of the closed handle are cleared, so a failed reopening cannot leave a stale
        // pointer behind.
        a.db = c.db = nullptr;
        rc = sqlite::open(file.c_str(), &c.db, SQLITE_OPEN_READONLY);
        if (rc != SQLITE_OK) return fail(rc, c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc));
        a.db = c.db;
        // These settings belong to a connection, not to the file, so the reopened one needs them
        // set again.
        sqlite3_extended_result_codes(a.db, 1);
        sqlite3_busy_timeout(a.db, sqlite::kBusyTimeoutMs);
        a.newer = c.version;
        // A layout this version cannot read is not a failure here: the handle is still returned
        // with readable false, so LocalDb::open leaves the file in place instead of replacing it.
        a.readable = check(a.db, want.tables, rc).empty() && rc == SQLITE_OK;
        return a;
    }
    // An up-to-date file must hold our columns; an older one must once it is
    // brought up to date (below).
    if (c.version == want.version) {
        problem = check(a.db, want.tables, rc);
        if (!problem.empty()) {
            a.damaged = true;
            return fail(SQLITE_CORRUPT, problem);
        }
        if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(a.db));
    }
    // WAL mode is recorded in the file itself, so an up-to-date file is switched only after its
    // layout has passed the check.
    if ((rc = sqlite::use_wal(a.db)) != SQLITE_OK) return fail(rc, sqlite3_errmsg(a.db));
    if (c.version < want.version) {
        // A new file, or one of an older layout: made or brought up to date in
        // one transaction. Files from before versions were kept hold the
        // first version's tables.
        sqlite3_stmt* any = nullptr;
        bool has_tables = false;
        if (sqlite3_prepare_v2(a.db, "SELECT 1 FROM sqlite_schema WHERE type = 'table'", -1, &any,
                               nullptr) == SQLITE_OK)
            has_tables = sqlite3_step(any) == SQLITE_ROW;
        sqlite3_finalize(any);
        // Version 0 with tables counts as version 1. A file at 2 with a wanted version of 4 skips
        // the step from 1 and runs those from 2 and 3, in list order, so the list must run from
        // oldest to newest.
        const int64_t from = std::max<int64_t>(c.version, 1);
        std::string txn = "BEGIN IMMEDIATE;";
        for (const Migration& m : want.migrations)
            if (has_tables && m.from >= from) txn += std::string(m.sql) + ";";
        // The schema runs after the migrations even where tables exist, so its statements must
        // tolerate that, as CREATE TABLE IF NOT EXISTS does.
        txn += std::string(want.schema) + ";";
        // The text has no COMMIT, so the transaction stays open and the check below sees the new
        // tables while they can still be rolled back.
        rc = sqlite::exec(a.db, txn.c_str());
        if (rc == SQLITE_OK) {
            // What the file holds now must be our layout; if not it is someone else's.
            problem = check(a.db, want.tables, rc);
            if (!problem.empty()) {
                sqlite::rollback(a.db);
                a.damaged = true;
                return fail(SQLITE_CORRUPT, problem);
            }
        }
        std::string why;
        if (rc == SQLITE_OK) {
            // The version number is set in the same transaction as the tables, so an interruption
            // cannot leave one without the other.
            rc = sqlite::exec_transaction(
                a.db, "PRAGMA user_version=" + std::to_string(want.version) + ";COMMIT;", why);
        } else {
            // The message is copied first, because the rollback may replace the connection's last
            // error. A check that failed without finding damage also ends up here.
            why = sqlite3_errmsg(a.db);
            sqlite::rollback(a.db);
        }
        if (rc != SQLITE_OK) return fail(rc, why);
        return a;
    }
    // Up to date: proved to take writes. Another program holding the file is
    // no reason to give it up: what is written meanwhile waits for it.
    std::string why;
    if ((rc = sqlite::prove_writable(a.db, why)) != SQLITE_OK && !sqlite::is_busy(rc))
        return fail(rc, why);
    return a;
}

}  // namespace

// ---- statements ----

Statement::Statement(LocalDb& db, const char* sql) : db_(db) {
    if (!db.readable()) return;  // said so when it opened
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &s_, nullptr) != SQLITE_OK) {
        // With s_ null the other methods do nothing harmful: bind is ignored, step and run return
        // false, integer gives 0 and text an empty string.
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
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive the call. A null
    // pointer would bind SQL NULL, which a NOT NULL column refuses, so an empty view without data
    // is bound as "".
    if (s_) sqlite3_bind_text(s_, index, v.data() ? v.data() : "", int(v.size()), SQLITE_TRANSIENT);
    return *this;
}

bool Statement::step() {
    // Stepping a finished statement again would restart it, and an INSERT would add its row twice;
    // done_ prevents that.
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
    // Steps to the end and discards any rows, so the statement has fully run before its success is
    // judged.
    while (step()) {
    }
    return s_ && !error_;
}

int64_t Statement::integer(int column) const {
    return s_ ? sqlite3_column_int64(s_, column) : 0;
}

std::string Statement::text(int column) const {
    if (!s_) return {};
    // The text is fetched before its length, since fetching may convert the value. Using the
    // length keeps embedded zero bytes, and SQL NULL becomes an empty string.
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
        // The real path is kept for later messages although the data lives in memory. Null is
        // returned only if this attempt fails too.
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
            // read_only_ makes transaction and exec refuse before reaching SQLite, and a false
            // readable_ keeps Statement from preparing anything.
            db->read_only_ = true;
            db->readable_ = first.readable;
            return db;
        }
        if (first.db) return std::unique_ptr<LocalDb>(new LocalDb(first.db, path, name, false));
        // Only damage allows the file to be replaced; one that is merely locked or unwritable
        // stays where it is.
        if (!first.damaged) return in_memory("cannot write " + path + " (" + first.error + ")");
        Attempt fresh;
        const sqlite::Replacement r =
            sqlite::replace_damaged(path, first.error, [&](std::string& why) {
                // The callback keeps the new connection in fresh, which outlives the call, and
                // reports success by whether there is one.
                fresh = try_open(path, layout);
                why = fresh.error;
                return fresh.db != nullptr;
            });
        if (!r.failure.empty()) return in_memory(r.failure);
        log().line(escape_controls(name + ": " + path + " was damaged (" + first.error +
                                   "); moved it to " + r.aside + " and started afresh"));
        return std::unique_ptr<LocalDb>(new LocalDb(fresh.db, path, name, false));
    } catch (const std::exception& e) {
        return in_memory(std::string("cannot open ") + path + " (" + e.what() + ")");
    }
}

// Unlike open, this neither creates, repairs nor replaces the file, and has no fallback in memory:
// the caller gets null and the reason in why.
std::unique_ptr<LocalDb> LocalDb::open_read_only(const std::filesystem::path& file,
                                                 const FileLayout& layout, std::string& why) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        why = "nothing recorded yet";
        return nullptr;
    }
    if (why = database_file_problem(file.string()); !why.empty()) return nullptr;
    sqlite3* db = nullptr;
    int rc = sqlite::open(file.string().c_str(), &db, SQLITE_OPEN_READONLY);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, sqlite::kBusyTimeoutMs);
        std::string problem = check(db, layout.tables, rc);
        if (problem.empty() && rc == SQLITE_OK) {
            auto out = std::unique_ptr<LocalDb>(new LocalDb(db, file.string(), "report", false));
            out->read_only_ = true;
            out->version_ = user_version(db, rc);
            return out;
        }
        why = problem.empty() ? sqlite3_errmsg(db) : problem;
        int vrc = SQLITE_OK;
        // A later version may have changed the columns, so its number explains a failed check
        // better than the SQLite message does.
        if (const int64_t v = user_version(db, vrc); vrc == SQLITE_OK && v > layout.version)
            why = "it is of version " + std::to_string(v) +
                  ", from a later version of the game (this one knows up to " +
                  std::to_string(layout.version) + ")";
    } else {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    // SQLite can hand back a connection even when opening fails, so it is closed on both paths;
    // closing null does nothing.
    sqlite3_close_v2(db);
    return nullptr;
}

// A busy outcome can come before the body has run or after it, at the commit. A caller that tries
// again may therefore run the body twice, and it must bear that.
LocalDb::Outcome LocalDb::transaction(const std::function<bool()>& body) {
    if (read_only_) return Outcome::failed;  // the open said nothing is kept
    const int rc = sqlite::begin(db_);
    if (sqlite::is_busy(rc)) return Outcome::busy;
    if (rc != SQLITE_OK) {
        failed("writing");
        return Outcome::failed;
    }
    if (!body()) {
        rollback();
        return Outcome::failed;
    }
    const int crc = sqlite::commit(db_);
    if (crc == SQLITE_OK) return Outcome::written;
    // Logged before the rollback, while the connection still holds the commit's error.
    if (!sqlite::is_busy(crc)) failed("writing");
    // A commit refused as busy leaves the transaction open, and the next BEGIN on this connection
    // would then fail.
    rollback();
    return sqlite::is_busy(crc) ? Outcome::busy : Outcome::failed;
}

bool LocalDb::exec(const char* sql) {
    if (read_only_) return false;
    if (sqlite::exec(db_, sql) == SQLITE_OK) return true;
    failed("writing");
    return false;
}

bool LocalDb::begin() {
    // IMMEDIATE takes the write lock at once, so a conflict with another writer shows here and not
    // halfway through the work.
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
    sqlite::rollback(db_);
}

void LocalDb::failed(std::string_view doing) {
    // One line for each LocalDb, so a lasting fault does not fill the log. The text comes from the
    // connection's last error, so call this before any other SQLite call.
    if (trouble_logged_) return;
    trouble_logged_ = true;
    log().line(escape_controls(what_ + ": " + std::string(doing) + " " + path_ + " failed (" +
                               sqlite3_errmsg(db_) + ")"));
}

}  // namespace tq::local

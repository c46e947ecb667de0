/*
 * Opens SQLite databases, checks them before use and gives the callers result codes and error text
 * to act on. open_checked ends with either a live handle and its version number, or a null handle
 * and an error. The damage mark it may also set tells a broken file from one that is merely locked
 * or read-only. replace_damaged deals with a broken file by moving it away and having the caller's
 * function make a new one. The transaction helpers work on a handle that is already open.
 */
#include "platform/sqlite/sqlite_file.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/file_aside.h"

namespace tq::sqlite {

// Extended codes keep the primary code in their low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
bool is_damage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool is_busy(int rc) {
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

int open(const char* name, sqlite3** db, int flags) {
    // Set once, before SQLite starts; a no-op if something else started it first.
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0); });
    return sqlite3_open_v2(name, db, flags, nullptr);
}

// `why` is taken by value because sqlite3_errmsg's text belongs to the connection, which is closed
// here.
void fail(Checked& c, int code, std::string why) {
    c.damaged = c.damaged || is_damage(code);
    c.error = std::move(why);
    sqlite3_close_v2(c.db);
    c.db = nullptr;
}

Checked open_checked(const std::string& file) {
    Checked c;
    int rc = open(file.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // without one, only the code can be explained.
        fail(c, rc, c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc));
        return c;
    }
    sqlite3_extended_result_codes(c.db, 1);
    sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
    // SQLite opens a file it may not write read-only rather than failing.
    if (sqlite3_db_readonly(c.db, "main") == 1) {
        fail(c, SQLITE_READONLY, "the file is read-only");
        return c;
    }
    std::string problem;
    if ((rc = quick_check(c.db, problem)) != SQLITE_OK) {
        fail(c, rc, sqlite3_errmsg(c.db));
    } else if (!problem.empty()) {
        // The query itself succeeded, so the damage code is supplied here to set the mark.
        fail(c, SQLITE_CORRUPT, problem);
    } else if ((rc = pragma_int(c.db, "PRAGMA user_version", c.version)) != SQLITE_OK) {
        fail(c, rc, sqlite3_errmsg(c.db));
    }
    return c;
}

int quick_check(sqlite3* db, std::string& problem) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            // Copied into a string, since finalizing the statement frees the text.
            if (!text || std::strcmp(text, "ok") != 0) problem = text ? text : "check failed";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(s);
    return rc;
}

// With no row, `out` is left alone and SQLITE_DONE is returned, which callers see as a failure.
int pragma_int(sqlite3* db, const char* sql, int64_t& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_int64(s, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(s);
    return rc;
}

// WAL mode persists in the file, so it is switched only when not already on; synchronous belongs
// to the connection and is set each time.
int use_wal(sqlite3* db) {
    sqlite3_stmt* mode = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
        wal = text && std::strcmp(text, "wal") == 0;
    }
    sqlite3_finalize(mode);
    int rc = SQLITE_OK;
    if (!wal && (rc = exec(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return rc;
    return exec(db, "PRAGMA synchronous=NORMAL");
}

int prove_writable(sqlite3* db, std::string& why) {
    return exec_transaction(db, "BEGIN IMMEDIATE;CREATE TABLE tq_write_check(x);ROLLBACK;", why);
}

// Exactly one of `aside` and `failure` is filled in. The move comes first, so that `reopen` finds
// the path free.
Replacement replace_damaged(const std::string& file, const std::string& damage,
                            const std::function<bool(std::string& why)>& reopen) {
    Replacement r;
    std::error_code error;
    const std::string aside = move_file_aside(file, error);
    if (aside.empty()) {
        r.failure = file + " is damaged (" + damage + ") and could not be moved aside (" +
                    error.message() + ")";
        return r;
    }
    if (std::string why; !reopen(why)) {
        r.failure = file + " was damaged (" + damage + "), moved to " + aside +
                    ", but a fresh one could not be made (" + why + ")";
        return r;
    }
    r.aside = aside;
    return r;
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

int exec_transaction(sqlite3* db, const std::string& sql, std::string& why) {
    const int rc = exec(db, sql.c_str());
    if (rc != SQLITE_OK) {
        // Read before the rollback, whose own result would replace the message.
        why = sqlite3_errmsg(db);
        rollback(db);
    }
    return rc;
}

// Takes the write lock at once, so a busy database shows up here and not at a later write.
int begin(sqlite3* db) {
    return exec(db, "BEGIN IMMEDIATE");
}

int commit(sqlite3* db) {
    return exec(db, "COMMIT");
}

void rollback(sqlite3* db) {
    // Some errors make SQLite roll back by itself; autocommit is then on again and a second
    // ROLLBACK would fail.
    if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
}

}  // namespace tq::sqlite

#include "platform/local/local_db.h"

#include <sqlite3.h>

#include <cstring>
#include <ctime>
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

struct Attempt {
    sqlite3* db = nullptr;
    bool damaged = false;
    std::string error;
};

Attempt try_open(const std::string& file, const char* schema,
                 const std::vector<TableLayout>& layout) {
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
    std::string problem = check(a.db, layout, rc);
    if (!problem.empty()) {
        a.damaged = true;
        return fail(SQLITE_CORRUPT, problem);
    }
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(a.db));
    // WAL with synchronous=NORMAL: a commit has reached the OS when it returns.
    if ((rc = sqlite3_exec(a.db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) !=
            SQLITE_OK ||
        (rc = sqlite3_exec(a.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) !=
            SQLITE_OK)
        return fail(rc, sqlite3_errmsg(a.db));
    // Making the tables doubles as the proof that the file takes writes.
    const std::string txn = std::string("BEGIN IMMEDIATE;") + schema + ";COMMIT;";
    if ((rc = sqlite3_exec(a.db, txn.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
        std::string why = sqlite3_errmsg(a.db);
        if (!sqlite3_get_autocommit(a.db))
            sqlite3_exec(a.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(rc, why);
    }
    return a;
}

}  // namespace

// ---- statements ----

Statement::Statement(LocalDb& db, const char* sql) : db_(db) {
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
                                       const char* schema, const std::vector<TableLayout>& layout) {
    const std::string name(what);
    const std::string path = file.string();
    auto in_memory = [&](const std::string& why) -> std::unique_ptr<LocalDb> {
        log().line(escape_controls(name + ": " + why + "; kept in memory for this session"));
        Attempt m = try_open(":memory:", schema, layout);
        if (!m.db) return nullptr;
        return std::unique_ptr<LocalDb>(new LocalDb(m.db, path, name, true));
    };
    if (file.empty()) {
        // Nothing is to be kept: a database in memory, and nothing to say about it.
        Attempt m = try_open(":memory:", schema, layout);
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
        Attempt first = try_open(path, schema, layout);
        if (first.db) return std::unique_ptr<LocalDb>(new LocalDb(first.db, path, name, false));
        if (!first.damaged) return in_memory("cannot write " + path + " (" + first.error + ")");
        const std::string aside = move_file_aside(path, error);
        if (aside.empty())
            return in_memory(path + " is damaged (" + first.error +
                             ") and could not be moved aside (" + error.message() + ")");
        Attempt fresh = try_open(path, schema, layout);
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
                                                 const std::vector<TableLayout>& layout,
                                                 std::string& why) {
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
        std::string problem = check(db, layout, rc);
        if (problem.empty() && rc == SQLITE_OK)
            return std::unique_ptr<LocalDb>(new LocalDb(db, file.string(), "report", false));
        why = problem.empty() ? sqlite3_errmsg(db) : problem;
    } else {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    sqlite3_close_v2(db);
    return nullptr;
}

bool LocalDb::exec(const char* sql) {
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

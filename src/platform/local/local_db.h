// One SQLite file of a local service in the game's data directory. Opening
// checks the file; a damaged file, or one laid out for something else, is
// moved aside with one log line and a fresh one takes its place; a place
// that cannot be written gives a database in memory for the session, also
// with one log line. Nothing here throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tq::local {

// A table the file must have, with the columns the service reads.
struct TableLayout {
    const char* name;
    const char* columns;  // "a, b, c": must all be readable
};

// Brings a file of version `from` to version from + 1.
struct Migration {
    int64_t from;
    const char* sql;
};

// What a service keeps in its file, as this version of the game lays it out.
// The version is the file's user_version: a file of an older version is
// brought up to date at its open, in one transaction; a file of a newer one
// is read where its tables still hold our columns, and never written.
struct FileLayout {
    int64_t version = 1;
    const char* schema = "";            // every table, with IF NOT EXISTS
    std::vector<TableLayout> tables;    // what an existing file must hold
    std::vector<Migration> migrations;  // in order
};

class LocalDb;

// A prepared statement, for one use.
class Statement {
  public:
    Statement(LocalDb& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, int64_t v);
    Statement& bind(int index, std::string_view v);
    // One row ready to read; false when done or on an error (see LocalDb::ok).
    bool step();
    // Runs to the end; false on an error.
    bool run();
    int64_t integer(int column) const;
    std::string text(int column) const;

  private:
    LocalDb& db_;
    sqlite3_stmt* s_ = nullptr;
    bool done_ = false;
    bool error_ = false;
};

class LocalDb {
  public:
    // what names the service in log lines ("leaderboards"). An empty file name
    // keeps everything in memory, quietly. Opening writes nothing to a file
    // that is up to date, and keeps a file that takes no writes untouched.
    static std::unique_ptr<LocalDb> open(const std::filesystem::path& file, std::string_view what,
                                         const FileLayout& layout);
    // Read only, for reports: null with why set when the file is missing or unreadable.
    static std::unique_ptr<LocalDb> open_read_only(const std::filesystem::path& file,
                                                   const FileLayout& layout, std::string& why);
    ~LocalDb();
    LocalDb(const LocalDb&) = delete;
    LocalDb& operator=(const LocalDb&) = delete;

    bool exec(const char* sql);
    // BEGIN IMMEDIATE ... COMMIT around several writes; rolled back on failure.
    bool begin();
    bool commit();
    void rollback();

    enum class Outcome { written, busy, failed };
    // body's writes in one transaction. busy: another program holds the file,
    // nothing was written and the same may be tried again; failed: logged
    // (once a session), or the file is a later version's and takes nothing.
    Outcome transaction(const std::function<bool()>& body);

    // Records a failure; the first one of the session gets a log line.
    void failed(std::string_view doing);
    int64_t last_insert_rowid();
    bool in_memory() const { return in_memory_; }
    // A later version's file, read but never written.
    bool read_only() const { return read_only_; }
    // False for a later version's file whose tables this version cannot read.
    bool readable() const { return readable_; }
    int64_t version() const { return version_; }  // reports only
    const std::string& path() const { return path_; }
    sqlite3* handle() { return db_; }

  private:
    LocalDb(sqlite3* db, std::string path, std::string what, bool in_memory);

    sqlite3* db_;
    std::string path_, what_;
    bool in_memory_;
    bool trouble_logged_ = false;
    bool read_only_ = false;
    bool readable_ = true;
    int64_t version_ = 0;
};

}  // namespace tq::local

// One SQLite file of a local service in the game's data directory. Opening
// checks the file; a damaged file, or one laid out for something else, is
// moved aside with one log line and a fresh one takes its place; a place
// that cannot be written gives a database in memory for the session, also
// with one log line. Nothing here throws.
#pragma once

#include <cstdint>
#include <filesystem>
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
    // what names the service in log lines ("leaderboards"); schema creates the
    // tables with IF NOT EXISTS; layout is what an existing file must hold. An
    // empty file name keeps everything in memory, quietly.
    static std::unique_ptr<LocalDb> open(const std::filesystem::path& file, std::string_view what,
                                         const char* schema,
                                         const std::vector<TableLayout>& layout);
    // Read only, for reports: null with why set when the file is missing or unreadable.
    static std::unique_ptr<LocalDb> open_read_only(const std::filesystem::path& file,
                                                   const std::vector<TableLayout>& layout,
                                                   std::string& why);
    ~LocalDb();
    LocalDb(const LocalDb&) = delete;
    LocalDb& operator=(const LocalDb&) = delete;

    bool exec(const char* sql);
    // BEGIN IMMEDIATE ... COMMIT around several writes; rolled back on failure.
    bool begin();
    bool commit();
    void rollback();

    // Records a failure; the first one of the session gets a log line.
    void failed(std::string_view doing);
    int64_t last_insert_rowid();
    bool in_memory() const { return in_memory_; }
    const std::string& path() const { return path_; }
    sqlite3* handle() { return db_; }

  private:
    LocalDb(sqlite3* db, std::string path, std::string what, bool in_memory);

    sqlite3* db_;
    std::string path_, what_;
    bool in_memory_;
    bool trouble_logged_ = false;
};

}  // namespace tq::local

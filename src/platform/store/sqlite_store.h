// The settings store on disk: one SQLite file in the player's data directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tq {

class SqliteStore;

// What came of opening a database file; the caller decides what to do with a bad one.
struct SqliteOpen {
    std::unique_ptr<SqliteStore> store;  // null when the file could not be used
    bool damaged = false;                // the file is not a settings database we can read
    int64_t newer = 0;  // the file's version, when a later version of the game wrote it
    std::string error;  // why, for the log line
};

// Single writes commit on their own, batches in one transaction. The database runs in
// WAL mode with synchronous=NORMAL: a commit has reached the OS when it returns, so it
// survives the game being killed (not a power cut, which settings can afford).
class SqliteStore final : public SettingsStore {
  public:
    // Opens or creates the file and proves it writable; writes nothing to a file
    // that is up to date, and refuses a later version's file untouched.
    static SqliteOpen open(const std::string& file);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int64_t get_int(std::string_view key, int64_t fallback) override;
    double get_float(std::string_view key, double fallback) override;
    void set_int(std::string_view key, int64_t value) override;
    void set_float(std::string_view key, double value) override;
    void write(const StoreBatch& batch) override;
    std::vector<StoreEntry> entries() override;

    const std::string& path() const { return path_; }
    // True once a write has failed this session; those values live in memory only
    // until a later write gets through.
    bool degraded() const { return !overlay_.empty(); }

  private:
    enum class Lookup { found, missing, junk, error };

    SqliteStore(sqlite3* db, std::string path);
    std::string prepare_statements();
    // On junk, `what` names what the row holds instead of a number.
    Lookup find(std::string_view key, StoreValue& out, const char*& what);
    using Usable = bool (*)(const StoreValue&, const char*&);
    template <class T>
    T read(std::string_view key, T fallback, Usable usable, const char* kind);
    void save(std::string_view key, StoreValue value);
    bool put(std::string_view key, const StoreValue& value);
    bool put_all(const std::vector<StoreEntry>& batch);
    void trouble(std::string_view what);

    sqlite3* db_;
    std::string path_;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* select_all_ = nullptr;
    // Values whose write failed, so the session still reads what it wrote.
    std::map<std::string, StoreValue, std::less<>> overlay_;
    std::string last_error_;  // SQLite's words for the latest failure, for the log line
    bool trouble_logged_ = false;
    BadValueLog bad_;
};

// The directory for the settings file: the override when given, else
// $XDG_DATA_HOME/tumblequin when that is absolute, else $HOME/.local/share/tumblequin;
// nullopt when none applies. Takes the environment as arguments so tests need not edit it.
std::optional<std::filesystem::path> settings_dir(
    const std::optional<std::string>& data_dir_override, const char* xdg_data_home,
    const char* home);

// The settings file for this run (reads the environment); empty when there is no place.
std::string settings_file(const std::optional<std::string>& data_dir_override);

// The game's store. A damaged file (anything with bytes that is not a settings database)
// is moved aside and replaced by a fresh one; a place that cannot be written gives a
// memory store, filled with what the file holds when it can still be read. Either way
// one log line says so, and this never throws.
std::unique_ptr<SettingsStore> open_settings_store(
    const std::optional<std::string>& data_dir_override);

}  // namespace tq

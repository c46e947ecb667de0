// One game per data directory: a lock file in it, held while the game runs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tq {

// Two copies on one data directory would overwrite each other's saved game,
// so the first holds an flock on `DIR/lock` for as long as it lives. The OS
// drops the lock with the process, so a killed game never blocks the next start.
// A game plays on a directory only while it holds the lock, or where nothing
// can be written at all: a `lock` that is there but cannot be held (a directory,
// a symbolic link, a FIFO, a file this user may not write) could let a second
// copy play beside the first, so the game refuses it rather than play unlocked.
class DataDirLock {
  public:
    enum class Status {
        held,         // this process holds the lock
        busy,         // another process holds it
        unavailable,  // the directory takes no files (read-only, or it cannot be made), so
                      // no copy can save anything there: play goes on, the store says why
        unusable,     // a `lock` is there that cannot be held; why() says what it is
    };

    // Creates the directory if needed and tries the lock without waiting.
    static DataDirLock acquire(const std::filesystem::path& dir);

    DataDirLock(DataDirLock&& other) noexcept;
    DataDirLock& operator=(DataDirLock&& other) noexcept;
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;
    ~DataDirLock();

    Status status() const { return status_; }
    // When busy: the process id the holder wrote into the file, if it could be read.
    std::optional<long> holder() const { return holder_; }
    const std::filesystem::path& file() const { return file_; }
    // When unusable: what is wrong with the file, after its name ("is a symbolic
    // link", "cannot be written by this user (Permission denied)").
    const std::string& why() const { return why_; }

  private:
    DataDirLock() = default;

    int fd_ = -1;
    Status status_ = Status::unavailable;
    std::optional<long> holder_;
    std::filesystem::path file_;
    std::string why_;
};

}  // namespace tq

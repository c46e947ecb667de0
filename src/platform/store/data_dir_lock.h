// One game per data directory: a lock file in it, held while the game runs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tq {

// Two copies on one data directory would overwrite each other's saved game,
// so the first holds an flock on `DIR/lock` for as long as it lives. The OS
// drops the lock with the process, so a killed game never blocks the next start.
class DataDirLock {
  public:
    enum class Status {
        held,         // this process holds the lock
        busy,         // another process holds it
        unavailable,  // no lock file can be made here (the store will say why)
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

  private:
    DataDirLock() = default;

    int fd_ = -1;
    Status status_ = Status::unavailable;
    std::optional<long> holder_;
    std::filesystem::path file_;
};

}  // namespace tq

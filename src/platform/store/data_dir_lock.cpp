#include "platform/store/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <utility>

namespace tq {

namespace {

// The holder's pid as written into the file; nullopt when it is not there yet
// (the holder may be between its lock and its write) or not a number.
std::optional<long> read_holder(int fd) {
    char buf[32] = {};
    const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return std::nullopt;
    long pid = 0;
    const auto [end, ec] = std::from_chars(buf, buf + n, pid);
    if (ec != std::errc() || pid <= 0 || (end != buf + n && *end != '\n')) return std::nullopt;
    return pid;
}

}  // namespace

DataDirLock DataDirLock::acquire(const std::filesystem::path& dir) {
    DataDirLock lock;
    lock.file_ = dir / "lock";
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    const int fd = ::open(lock.file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return lock;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            lock.status_ = Status::busy;
            lock.holder_ = read_holder(fd);
        }
        ::close(fd);
        return lock;
    }
    lock.fd_ = fd;
    lock.status_ = Status::held;
    // Only for the message a second copy prints; the lock itself is the flock.
    const std::string pid = std::to_string(long(::getpid())) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return lock;
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      status_(std::exchange(other.status_, Status::unavailable)),
      holder_(std::move(other.holder_)),
      file_(std::move(other.file_)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        status_ = std::exchange(other.status_, Status::unavailable);
        holder_ = std::move(other.holder_);
        file_ = std::move(other.file_);
    }
    return *this;
}

DataDirLock::~DataDirLock() {
    // Closing the only descriptor drops the flock; the file stays for the next start.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace tq

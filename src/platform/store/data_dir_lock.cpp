#include "platform/store/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <utility>

#include "engine/regular_file.h"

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
    const auto unusable = [&lock](std::string why) {
        lock.status_ = Status::unusable;
        lock.why_ = std::move(why);
        return std::move(lock);
    };
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    // Looked at before it is opened: opening a FIFO or a device does things of its own,
    // and a link would lock whatever it points at (/dev/null, a file anyone may
    // replace), not this directory.
    struct stat st {};
    const bool existed = ::lstat(lock.file_.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode)) return unusable("is " + kind_of_file(st.st_mode));
    // O_NOFOLLOW and O_NONBLOCK: whatever took its place since cannot block the open.
    const int fd = ::open(lock.file_.c_str(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        const int error = errno;
        // No directory, or one that takes no new file: nothing can be saved there either.
        if (error == ENOENT || error == ENOTDIR || error == EROFS) return lock;
        // Not allowed: where this user may make no file at all, it can save nothing
        // either (a read-only place); where it may, the lock is a file it cannot
        // write, someone else's, and playing unlocked beside its holder is what the
        // lock is there to prevent.
        if ((error == EACCES || error == EPERM) &&
            (!existed || ::faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) != 0))
            return lock;
        if (error == ELOOP) return unusable("is a symbolic link");
        if (error == EISDIR) return unusable("is a directory");
        if (error == EACCES || error == EPERM)
            return unusable(std::string("cannot be written by this user (") + std::strerror(error) +
                            ")");
        return unusable(std::string("cannot be opened (") + std::strerror(error) + ")");
    }
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return unusable(std::string("cannot be opened (") + std::strerror(error) + ")");
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return unusable("is " + kind_of_file(st.st_mode));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            lock.status_ = Status::busy;
            lock.holder_ = read_holder(fd);
        }
        ::close(fd);
        if (error == EWOULDBLOCK) return lock;
        return unusable(std::string("cannot be locked (") + std::strerror(error) + ")");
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
      file_(std::move(other.file_)),
      why_(std::move(other.why_)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        status_ = std::exchange(other.status_, Status::unavailable);
        holder_ = std::move(other.holder_);
        file_ = std::move(other.file_);
        why_ = std::move(other.why_);
    }
    return *this;
}

DataDirLock::~DataDirLock() {
    // Closing the only descriptor drops the flock; the file stays for the next start.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace tq

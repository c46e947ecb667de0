// The data directory lock: one holder at a time, released when the holder
// goes away by any road, and no lock (but no failure) where none can be made.
#include "platform/store/data_dir_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/store/store_test_support.h"

namespace tq {
namespace {

using Status = DataDirLock::Status;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

TEST(DataDirLock, OneHolderAtATime) {
    TempDir tmp;
    const auto dir = tmp.path() / "new" / "data";  // made on the way
    {
        DataDirLock first = DataDirLock::acquire(dir);
        ASSERT_EQ(first.status(), Status::held);
        EXPECT_EQ(first.file(), dir / "lock");
        EXPECT_EQ(read_bytes(dir / "lock"), std::to_string(getpid()) + "\n");

        DataDirLock second = DataDirLock::acquire(dir);
        EXPECT_EQ(second.status(), Status::busy);
        EXPECT_EQ(second.holder(), std::optional<long>(getpid()));

        // A moved lock is still held; the moved-from one releases nothing.
        DataDirLock moved = std::move(first);
        { DataDirLock gone = std::move(second); }
        EXPECT_EQ(moved.status(), Status::held);
        EXPECT_EQ(DataDirLock::acquire(dir).status(), Status::busy);
    }
    EXPECT_EQ(DataDirLock::acquire(dir).status(), Status::held);
}

TEST(DataDirLock, AStaleFileFromAnEarlierRunDoesNotBlock) {
    TempDir tmp;
    for (const std::string stale : {"", "12345\n", "not a pid", "99999999999999999999999\n"}) {
        write_bytes(tmp.path() / "lock", stale);
        DataDirLock lock = DataDirLock::acquire(tmp.path());
        EXPECT_EQ(lock.status(), Status::held) << "'" << stale << "'";
        EXPECT_EQ(read_bytes(tmp.path() / "lock"), std::to_string(getpid()) + "\n");
    }
    // A holder whose pid is not readable yet is still a holder.
    DataDirLock held = DataDirLock::acquire(tmp.path());
    write_bytes(tmp.path() / "lock", "garbage");
    DataDirLock busy = DataDirLock::acquire(tmp.path());
    EXPECT_EQ(busy.status(), Status::busy);
    EXPECT_EQ(busy.holder(), std::nullopt);
}

TEST(DataDirLock, AKilledHolderLeavesItFree) {
    TempDir tmp;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataDirLock lock = DataDirLock::acquire(tmp.path());
        const char c = lock.status() == Status::held ? 'y' : 'n';
        if (write(ready[1], &c, 1) != 1) _exit(1);
        for (;;) pause();  // until killed
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    ASSERT_EQ(c, 'y');
    {
        DataDirLock busy = DataDirLock::acquire(tmp.path());
        EXPECT_EQ(busy.status(), Status::busy);
        EXPECT_EQ(busy.holder(), std::optional<long>(child));
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(DataDirLock::acquire(tmp.path()).status(), Status::held);
}

TEST(DataDirLock, NoPlaceForALockIsNoFailure) {
    TempDir tmp;
    write_bytes(tmp.path() / "file", "x");
    // A "directory" that is a file, and a lock path that is a directory.
    std::filesystem::create_directories(tmp.path() / "odd" / "lock");
    for (const auto& dir : {tmp.path() / "file" / "data", tmp.path() / "odd"}) {
        DataDirLock lock = DataDirLock::acquire(dir);
        EXPECT_EQ(lock.status(), Status::unavailable) << dir;
        EXPECT_EQ(lock.holder(), std::nullopt) << dir;
    }
}

}  // namespace
}  // namespace tq

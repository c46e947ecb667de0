// The data directory lock: one holder at a time, released when the holder
// goes away by any road, no lock (but no failure) where nothing can be written,
// and a lock that is there but cannot be held named as such.
#include "platform/store/data_dir_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/store/store_test_support.h"

namespace tq {
namespace {

using Status = DataDirLock::Status;
using testing::read_bytes;
using testing::run_in_child;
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
    // A "directory" that is a file, and one below a directory that takes no files:
    // nothing can be saved there either, so no lock is needed.
    std::filesystem::create_directories(tmp.path() / "shut");
    std::filesystem::permissions(tmp.path() / "shut", std::filesystem::perms(0555));
    for (const auto& dir : {tmp.path() / "file" / "data", tmp.path() / "shut" / "data"}) {
        const int code = run_in_child(
            [&] {
                DataDirLock lock = DataDirLock::acquire(dir);
                if (lock.status() != Status::unavailable) return 10 + int(lock.status());
                return lock.holder() ? 20 : 0;
            },
            /*as_other_user=*/true);
        if (code == testing::kCannotDropRoot) GTEST_SKIP() << "cannot switch to uid 65534";
        EXPECT_EQ(code, 0) << dir << ": 1x: the status, 20: a holder";
    }
}

// A lock that is there but cannot be held could let a second copy play beside the
// first, so it is named, never taken for no lock at all.
TEST(DataDirLock, ALockThatCannotBeHeldIsUnusableAndSaysWhy) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const fs::path& lock)> make;
        const char* why;
    };
    const Case cases[] = {
        {"a directory", [](const fs::path& l) { fs::create_directory(l); }, "is a directory"},
        {"a link to a file",
         [](const fs::path& l) {
             write_bytes(l.parent_path() / "elsewhere", "");
             fs::create_symlink("elsewhere", l);
         },
         "is a symbolic link"},
        {"a link to /dev/null", [](const fs::path& l) { fs::create_symlink("/dev/null", l); },
         "is a symbolic link"},
        {"a dangling link", [](const fs::path& l) { fs::create_symlink("nowhere", l); },
         "is a symbolic link"},
        {"a FIFO", [](const fs::path& l) { ASSERT_EQ(mkfifo(l.c_str(), 0644), 0); }, "is a FIFO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        ASSERT_NO_FATAL_FAILURE(c.make(tmp.path() / "lock"));
        DataDirLock lock = DataDirLock::acquire(tmp.path());
        EXPECT_EQ(lock.status(), Status::unusable);
        EXPECT_EQ(lock.why(), c.why);
        EXPECT_EQ(lock.holder(), std::nullopt);
        // Nothing was made through the link.
        EXPECT_FALSE(std::filesystem::exists(tmp.path() / "nowhere"));
        DataDirLock moved = std::move(lock);
        EXPECT_EQ(moved.why(), c.why);
    }
}

// A lock file this user may not write, in a directory it may write (a shared
// place, another user's file): unusable, where a read-only directory is not.
TEST(DataDirLock, AnotherUsersReadOnlyLockIsUnusable) {
    TempDir tmp;
    std::filesystem::permissions(tmp.path(), std::filesystem::perms(0777));
    write_bytes(tmp.path() / "lock", "1\n");
    std::filesystem::permissions(tmp.path() / "lock", std::filesystem::perms(0444));
    // Root may write any file, so the check runs as another user.
    const int code = run_in_child(
        [&] {
            DataDirLock lock = DataDirLock::acquire(tmp.path());
            if (lock.status() != Status::unusable) return 10 + int(lock.status());
            return lock.why() == "cannot be written by this user (Permission denied)" ? 0 : 20;
        },
        /*as_other_user=*/true);
    if (code == testing::kCannotDropRoot) GTEST_SKIP() << "cannot switch to uid 65534";
    EXPECT_EQ(code, 0) << "1x: the status, 20: the reason";
    EXPECT_EQ(read_bytes(tmp.path() / "lock"), "1\n");
}

}  // namespace
}  // namespace tq

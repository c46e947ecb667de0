// Shared by the store tests: a scratch directory and running code in a child process.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace tq::testing {

namespace fs = std::filesystem;

// A fresh directory, removed with everything in it when the test ends. Traversable by
// other users so a child that drops to another uid can reach what lies inside.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tq-store-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
        fs::permissions(path_, fs::perms(0755));
    }
    ~TempDir() {
        std::error_code ec;
        // Locked folders inside must be opened up again before they can be removed.
        for (auto& e : fs::recursive_directory_iterator(path_, ec))
            if (e.is_directory(ec))
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

  private:
    fs::path path_;
};

inline std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Exit code a child uses to say it could not become another user.
constexpr int kCannotDropRoot = 77;

// Runs body in a forked child and returns its exit code, or 128 + signal if it died by
// one. With as_other_user, a root child first becomes nobody (65534), because root
// ignores file modes; a non-root child is already bound by them.
inline int run_in_child(const std::function<int()>& body, bool as_other_user = false) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (as_other_user && geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                _exit(kCannotDropRoot);
        }
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace tq::testing

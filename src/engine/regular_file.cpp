/*
 * Turns the mode bits stat reports into a phrase for a message, and applies that to a database
 * path and its companions in turn, stopping at the first that exists but is no regular file.
 */
#include "engine/regular_file.h"

#include <sys/stat.h>

namespace tq {

std::string kind_of_file(unsigned mode) {
    if (S_ISREG(mode)) return "a file";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "an unknown kind of file";
}

std::string not_a_regular_file(const std::string& path) {
    struct stat st {};
    // stat, not open: asking what a FIFO or a device is never blocks or touches it.
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    // stat has followed links, so "a symbolic link" cannot come out here: a link to a directory
    // gives "a directory".
    return kind_of_file(st.st_mode);
}

std::string database_file_problem(const std::string& file) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string path = file + suffix;
        if (const std::string what = not_a_regular_file(path); !what.empty())
            return path + " is " + what + ", not a file";
    }
    return {};
}

}  // namespace tq

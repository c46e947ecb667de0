// Files that must be files: a database opened where a FIFO stands blocks in
// open() until a writer comes, one opened on a device reads and writes it,
// and a directory is no file at all. Asked before anything opens the path.
#pragma once

#include <string>

namespace tq {

// What a file of this st_mode is, for a message: "a directory", "a FIFO",
// "a symbolic link", ...; "a file" for a regular one.
std::string kind_of_file(unsigned mode);

// Empty when `path` is missing or names a regular file (a symbolic link is
// followed: a link to a file is that file); otherwise what stands there
// instead: "a FIFO", "a directory", "a character device", ... Never opens
// the path. Errors other than the kind (no such file, no access) are left to
// whoever opens it next, who can say them.
std::string not_a_regular_file(const std::string& path);

// The same for a database file and the companions SQLite opens beside it
// (-wal, -shm, -journal): empty when each is missing or a regular file, else
// one phrase for the first that is not: "PATH is a FIFO, not a file".
std::string database_file_problem(const std::string& file);

}  // namespace tq

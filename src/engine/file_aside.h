// Moving a damaged file out of the way so a fresh one can take its place,
// with its bytes kept for whoever wants to look at them.
#pragma once

#include <string>
#include <system_error>

namespace tq {

// Renames FILE to FILE.damaged-<time> (with -N added while that name is taken),
// and its journal companions (-wal, -shm, -journal) beside it, or removes a
// companion that cannot be moved: a stale -wal must never meet the fresh file.
// Returns the new name, or empty with ERROR set.
std::string move_file_aside(const std::string& file, std::error_code& error);

}  // namespace tq

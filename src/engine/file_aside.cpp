/*
 * Renames a damaged file to an unused timestamped name and takes its journal companions along.
 */
#include "engine/file_aside.h"

#include <ctime>
#include <filesystem>

namespace tq {

std::string move_file_aside(const std::string& file, std::error_code& error) {
    namespace fs = std::filesystem;
    const std::string base = file + ".damaged-" + std::to_string(std::time(nullptr));
    std::string aside = base;
    // symlink_status does not follow links, so a dangling link also counts as a taken name.
    for (int n = 1; fs::exists(fs::symlink_status(aside)) && n < 1000; ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(file, aside, error);
    if (error) return {};
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string from = file + suffix;
        if (!fs::exists(fs::symlink_status(from))) continue;
        fs::rename(from, aside + suffix, error);
        // Failure here is reported although the main file has already been renamed.
        if (error && !fs::remove(from, error)) return {};
        error.clear();
    }
    return aside;
}

}  // namespace tq

/*
 * Keeps every line in memory under one mutex and echoes it to standard error when asked.
 */
#include "engine/log.h"

#include <cstdio>

namespace tq {

void Log::line(std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(text);
    // A string_view need not end in a zero byte, so its length is passed along.
    if (echo_) std::fprintf(stderr, "tumblequin: %.*s\n", int(text.size()), text.data());
}

std::vector<std::string> Log::lines() const {
    std::lock_guard lock(mutex_);
    // The copy is made under the lock.
    return lines_;
}

bool Log::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

Log& log() {
    static Log instance;
    return instance;
}

}  // namespace tq

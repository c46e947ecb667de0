#include "engine/log.h"

#include <cstdio>

#include "engine/text.h"

namespace tq {

void Log::line(std::string_view raw) {
    // Lines carry outside text (paths, names from files, the environment): escaped
    // here once more, so no caller can break a line in two or reach the terminal.
    const std::string text = escape_controls(raw);
    std::lock_guard lock(mutex_);
    if (echo_) std::fprintf(stderr, "tumblequin: %s\n", text.c_str());
    lines_.push_back(text);
}

std::vector<std::string> Log::lines() const {
    std::lock_guard lock(mutex_);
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

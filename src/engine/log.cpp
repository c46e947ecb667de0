/*
 * Keeps diagnostic lines in memory and copies them to standard error and to a size-limited file.
 * Both kinds of line pass through add, which escapes the text and then echoes, writes and stores
 * it under the mutex; the kinds differ only in when they echo. write_file counts bytes and rotates
 * the file, relying on its caller to hold the mutex. After a failed open_file the file pointer is
 * null, so lines still reach memory and the echo.
 */
#include "engine/log.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/text.h"

namespace tq {

void Log::line(std::string_view text) {
    add(text, echo_);
}

void Log::info(std::string_view text) {
    add(text, echo_ && verbose_);
}

void Log::add(std::string_view raw, bool echo) {
    // Lines carry outside text (paths, names from files, the environment): escaped
    // here once more, so no caller can break a line in two or reach the terminal.
    const std::string text = escape_controls(raw);
    std::lock_guard lock(mutex_);
    if (echo) std::fprintf(stderr, "tumblequin: %s\n", text.c_str());
    if (file_) write_file(text);
    lines_.push_back(text);
}

void Log::write_file(std::string_view text) {
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    // The precision bounds the read, since a string_view need not end in a null byte.
    const int n = std::fprintf(file_, "%s %.*s\n", stamp, int(text.size()), text.data());
    std::fflush(file_);
    if (n > 0) size_ += uintmax_t(n);
    // Checked after writing, so the line that crosses the limit goes with the older file: limit
    // 100, size 90 and a 30-byte line make 120, and all 120 bytes move.
    if (size_ <= limit_) return;
    // Full: the lines so far become the older file and a fresh one starts.
    std::fclose(file_);
    file_ = nullptr;
    std::error_code error;
    std::filesystem::rename(path_, path_ + ".1", error);
    // If this fails, file_ is null and add skips the file from then on.
    file_ = std::fopen(path_.c_str(), "w");
    size_ = 0;
}

bool Log::open_file(const std::string& file, uintmax_t limit, std::string& error) {
    const std::filesystem::path path(file);
    std::lock_guard lock(mutex_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "cannot make " + path.parent_path().string() + " (" + ec.message() + ")";
        return false;
    }
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // A file that does not exist yet sets ec, which only skips the move.
    if (!ec && size > limit) std::filesystem::rename(path, path.string() + ".1", ec);
    file_ = std::fopen(path.c_str(), "a");
    if (!file_) {
        error = "cannot write " + path.string();
        return false;
    }
    path_ = file;
    limit_ = limit;
    const long at = std::ftell(file_);
    // Appending continues an existing file, so its present length counts towards the limit.
    size_ = at > 0 ? uintmax_t(at) : 0;
    return true;
}

void Log::close_file() {
    std::lock_guard lock(mutex_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

Log::~Log() {
    if (file_) std::fclose(file_);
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

// Built on the first call, so code running before any engine can use it.
Log& log() {
    static Log instance;
    return instance;
}

std::string log_file_path(const char* xdg_state_home, const char* home) {
    std::filesystem::path base;
    // A relative value is ignored in favour of home.
    if (xdg_state_home && std::filesystem::path(xdg_state_home).is_absolute())
        base = xdg_state_home;
    else if (home && *home)
        base = std::filesystem::path(home) / ".local" / "state";
    else
        return {};
    return (base / "tumblequin" / "tumblequin.log").string();
}

}  // namespace tq

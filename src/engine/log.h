// The engine log: one place for the game's diagnostic lines, readable by tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

class Log {
  public:
    // A warning or an error: echoed to standard error unless echo is off
    // (tests, scripts). Each line, of either kind, is kept, shown and written
    // escaped (escape_controls): one line, whatever it carries.
    void line(std::string_view text);
    // An informational line (advert events, sign-ins, the renderer's choice):
    // kept and written to the log file, echoed only when verbose.
    void info(std::string_view text);
    std::vector<std::string> lines() const;
    bool contains(std::string_view fragment) const;
    void clear();
    void set_echo(bool echo) { echo_ = echo; }
    void set_verbose(bool verbose) { verbose_ = verbose; }

    // From now on every line also goes to `path` (its folder is made). When the
    // file grows past `limit` bytes it is moved to `path` + ".1", replacing the
    // one before, so the two hold the newest lines and at most twice the limit.
    // False, with the reason in `error`, when the file cannot be opened.
    bool open_file(const std::string& path, uintmax_t limit, std::string& error);
    void close_file();
    ~Log();

  private:
    void add(std::string_view text, bool echo);
    void write_file(std::string_view text);

    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    bool echo_ = true;
    bool verbose_ = false;
    std::FILE* file_ = nullptr;
    std::string path_;
    uintmax_t limit_ = 0;
    uintmax_t size_ = 0;
};

// The process-wide log. Platform code that runs before an engine exists
// (store opening, device probing) writes here too.
Log& log();

// (Paths as strings: <filesystem> here would bring std::quoted into every file.)
// Where the window's log file goes: $XDG_STATE_HOME/tumblequin/tumblequin.log
// when that is an absolute path, else ~/.local/state/tumblequin/tumblequin.log;
// empty when neither can be found.
std::string log_file_path(const char* xdg_state_home, const char* home);

}  // namespace tq

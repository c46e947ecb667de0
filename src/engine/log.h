// The engine log: one place for the game's diagnostic lines, readable by tests.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

class Log {
  public:
    // Lines are echoed to standard error unless quiet is set (tests, scripts). Each
    // is kept and shown escaped (escape_controls): one line, whatever it carries.
    void line(std::string_view text);
    std::vector<std::string> lines() const;
    bool contains(std::string_view fragment) const;
    void clear();
    void set_echo(bool echo) { echo_ = echo; }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    bool echo_ = true;
};

// The process-wide log. Platform code that runs before an engine exists
// (store opening, device probing) writes here too.
Log& log();

}  // namespace tq

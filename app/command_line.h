// The command line: what one run of the game was asked to do.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace tq::app {

struct Options {
    bool headless = false;
    std::optional<std::string> script;  // "-" is standard input
    std::optional<uint64_t> seed;
    std::optional<std::string> data_dir;
    bool memory_store = false;
    int width = 1080, height = 1920;  // the headless screen
    // --report KIND: print what a local service holds ("leaderboards", "reminders",
    // "events") and exit; --json prints it for tools.
    std::optional<std::string> report;
    bool json = false;
    // The window's adverts: free (none; a rewarded video pays at once), serve,
    // fail or off.
    std::string ads = "free";
    bool verbose = false;  // informational log lines on standard error too
};

struct CommandLine {
    Options options;
    // Set when the run ends here: 0 after --help or --version, 2 after bad
    // arguments (one line on `err` says what was wrong).
    std::optional<int> exit_code;
};

CommandLine parse_command_line(int argc, const char* const* argv, std::ostream& out,
                               std::ostream& err);

}  // namespace tq::app

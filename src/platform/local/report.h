// `tumblequin --report leaderboards|reminders|events`: what the local
// services keep in the data directory, as a table for people or as JSON for
// tools. It only reads; a file that is missing reports nothing recorded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "services/wall_clock.h"

namespace tq::local {

enum class ReportKind { Leaderboards, Reminders, Events };

std::optional<ReportKind> report_kind(std::string_view name);

// How the game's own screen shows the boards; the table follows it, JSON keeps
// the ids and the numbers as stored.
struct ReportStyle {
    std::vector<std::string> board_order;  // ids, in the order the screen shows them
    std::function<std::string(const std::string& board)> title;
    std::function<std::string(const std::string& board, int64_t score)> score;
    const WallClock* clock = nullptr;  // what "due" is measured against; the system's when null
};

// What every report with nothing in it says, as its one line.
inline constexpr const char* kNothingRecorded = "Nothing recorded yet.";

// Returns the exit status: 0, or 1 when a file could not be read (one line on err).
int print_report(const std::filesystem::path& dir, ReportKind kind, bool json, std::ostream& out,
                 std::ostream& err, const ReportStyle& style = {});

// Columns a UTF-8 text takes in a terminal: East Asian wide characters two,
// combining marks none, everything else one.
size_t display_width(std::string_view text);

}  // namespace tq::local

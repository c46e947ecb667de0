// `tumblequin --report leaderboards|reminders|events`: what the local
// services keep in the data directory, as a table for people or as JSON for
// tools. It only reads; a file that is missing reports nothing recorded.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

namespace tq::local {

enum class ReportKind { Leaderboards, Reminders, Events };

std::optional<ReportKind> report_kind(std::string_view name);

// Returns the exit status: 0, or 1 when a file could not be read (one line on err).
int print_report(const std::filesystem::path& dir, ReportKind kind, bool json, std::ostream& out,
                 std::ostream& err);

}  // namespace tq::local

#include "platform/local/report.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "engine/text.h"
#include "platform/local/local_analytics.h"
#include "platform/local/local_game_services.h"
#include "platform/local/local_notifications.h"

namespace tq::local {

namespace {

// JSON text of a string.
std::string json_string(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string local_time(std::time_t t) {
    return format_local(local_from_instant(t));
}

// A plain text table: columns padded to their widest cell.
void table(std::ostream& out, const std::vector<std::string>& head,
           const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> width(head.size());
    for (size_t c = 0; c < head.size(); ++c) {
        width[c] = head[c].size();
        for (const auto& r : rows) width[c] = std::max(width[c], r[c].size());
    }
    auto line = [&](const std::vector<std::string>& cells) {
        std::string s = "  ";
        for (size_t c = 0; c < cells.size(); ++c) {
            s += cells[c];
            if (c + 1 < cells.size()) s += std::string(width[c] - cells[c].size() + 2, ' ');
        }
        out << s << "\n";
    };
    line(head);
    for (const auto& r : rows) line(r);
}

int leaderboards(LocalDb* db, bool json, std::ostream& out) {
    const std::vector<BoardScores> boards = db ? read_boards(*db) : std::vector<BoardScores>{};
    if (json) {
        out << "{\"boards\":[";
        for (size_t b = 0; b < boards.size(); ++b) {
            out << (b ? "," : "") << "{\"board\":" << json_string(boards[b].board)
                << ",\"entries\":[";
            for (size_t i = 0; i < boards[b].entries.size(); ++i) {
                const ScoreEntry& e = boards[b].entries[i];
                out << (i ? "," : "") << "{\"player\":" << json_string(e.player)
                    << ",\"score\":" << e.score << ",\"time\":" << json_string(local_time(e.at))
                    << "}";
            }
            out << "]}";
        }
        out << "]}\n";
        return 0;
    }
    if (boards.empty()) out << "No scores reported yet.\n";
    for (const BoardScores& b : boards) {
        out << b.board << "\n";
        std::vector<std::vector<std::string>> rows;
        for (size_t i = 0; i < b.entries.size(); ++i)
            rows.push_back({std::to_string(i + 1), b.entries[i].player,
                            std::to_string(b.entries[i].score), local_time(b.entries[i].at)});
        table(out, {"#", "player", "score", "first reported"}, rows);
    }
    return 0;
}

int reminders(LocalDb* db, bool json, std::ostream& out) {
    const auto channels = db ? read_channels(*db) : std::vector<NotificationChannel>{};
    const auto pending =
        db ? read_notifications(*db, "pending") : std::vector<StoredNotification>{};
    const auto shown = db ? read_notifications(*db, "shown") : std::vector<StoredNotification>{};
    auto json_list = [&](const std::vector<StoredNotification>& list) {
        out << "[";
        for (size_t i = 0; i < list.size(); ++i)
            out << (i ? "," : "") << "{\"title\":" << json_string(list[i].title)
                << ",\"text\":" << json_string(list[i].text)
                << ",\"fire\":" << json_string(list[i].fire)
                << ",\"channel\":" << json_string(list[i].channel) << "}";
        out << "]";
    };
    if (json) {
        out << "{\"channels\":[";
        for (size_t i = 0; i < channels.size(); ++i)
            out << (i ? "," : "") << "{\"id\":" << json_string(channels[i].id)
                << ",\"name\":" << json_string(channels[i].name)
                << ",\"description\":" << json_string(channels[i].description)
                << ",\"importance\":" << int(channels[i].importance) << "}";
        out << "],\"pending\":";
        json_list(pending);
        out << ",\"shown\":";
        json_list(shown);
        out << "}\n";
        return 0;
    }
    out << "Channels\n";
    std::vector<std::vector<std::string>> rows;
    for (const auto& c : channels)
        rows.push_back({c.id, c.name, c.description, std::to_string(int(c.importance))});
    table(out, {"id", "name", "description", "importance"}, rows);
    for (const auto& [title, list] : {std::pair{"Pending", &pending}, std::pair{"Shown", &shown}}) {
        out << title << "\n";
        rows.clear();
        for (const auto& n : *list) rows.push_back({n.fire, n.channel, n.title, n.text});
        table(out, {"fire", "channel", "title", "text"}, rows);
    }
    return 0;
}

int events(LocalDb* db, bool json, std::ostream& out) {
    const auto list = db ? read_events(*db) : std::vector<LoggedEvent>{};
    if (json) {
        out << "{\"events\":[";
        for (size_t i = 0; i < list.size(); ++i)
            out << (i ? "," : "") << "{\"time\":" << json_string(list[i].time)
                << ",\"session\":" << list[i].session << ",\"kind\":" << json_string(list[i].kind)
                << ",\"id\":" << json_string(list[i].id) << "}";
        out << "]}\n";
        return 0;
    }
    std::vector<std::vector<std::string>> rows;
    for (const auto& e : list) rows.push_back({e.time, std::to_string(e.session), e.kind, e.id});
    table(out, {"time", "session", "kind", "event"}, rows);
    return 0;
}

}  // namespace

std::optional<ReportKind> report_kind(std::string_view name) {
    if (name == "leaderboards") return ReportKind::Leaderboards;
    if (name == "reminders") return ReportKind::Reminders;
    if (name == "events") return ReportKind::Events;
    return std::nullopt;
}

int print_report(const std::filesystem::path& dir, ReportKind kind, bool json, std::ostream& out,
                 std::ostream& err) {
    const char* file = kind == ReportKind::Leaderboards ? LocalGameServices::kFileName
                       : kind == ReportKind::Reminders  ? LocalNotifications::kFileName
                                                        : LocalAnalytics::kFileName;
    const std::vector<TableLayout>& layout = kind == ReportKind::Leaderboards
                                                 ? leaderboards_layout()
                                             : kind == ReportKind::Reminders ? reminders_layout()
                                                                             : events_layout();
    const std::filesystem::path path = dir / file;
    std::string why;
    std::unique_ptr<LocalDb> db = LocalDb::open_read_only(path, layout, why);
    std::error_code error;
    if (!db && std::filesystem::exists(path, error)) {
        err << "tumblequin: cannot read " << escape_controls(path.string()) << " ("
            << escape_controls(why) << ")\n";
        return 1;
    }
    switch (kind) {
        case ReportKind::Leaderboards:
            return leaderboards(db.get(), json, out);
        case ReportKind::Reminders:
            return reminders(db.get(), json, out);
        case ReportKind::Events:
            return events(db.get(), json, out);
    }
    return 0;
}

}  // namespace tq::local

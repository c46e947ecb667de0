/*
 * Prints what a local service has stored, as a text table or as one line of JSON. print_report
 * picks the file and layout for the kind, opens the file read only and passes the database, or
 * null when there is no file, to one of three printers. Each printer loads its rows through the
 * service's own read functions, then writes either form to out. The text form goes through table,
 * which measures cells with display_width so that columns line up for accented, CJK and emoji text
 * as well.
 */
#include "platform/local/report.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <string>
#include <utility>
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

// A plain text table: columns padded to their widest cell, as a terminal shows them.
void table(std::ostream& out, const std::vector<std::string>& head,
           const std::vector<std::vector<std::string>>& rows) {
    // Each row needs at least as many cells as head, since r[c] is read unchecked for every
    // heading.
    std::vector<size_t> width(head.size());
    for (size_t c = 0; c < head.size(); ++c) {
        width[c] = display_width(head[c]);
        for (const auto& r : rows) width[c] = std::max(width[c], display_width(r[c]));
    }
    auto line = [&](const std::vector<std::string>& cells) {
        std::string s = "  ";
        for (size_t c = 0; c < cells.size(); ++c) {
            s += cells[c];
            // Padding counts terminal columns, not bytes. In a column 6 wide the cell "ab" gets 6
            // - 2 + 2 = 6 blanks, two of them the gap. The difference cannot go below zero because
            // width holds the widest cell, and the last cell gets none, so lines carry no trailing
            // blanks.
            if (c + 1 < cells.size()) s += std::string(width[c] - display_width(cells[c]) + 2, ' ');
        }
        out << s << "\n";
    };
    line(head);
    for (const auto& r : rows) line(r);
}

// The boards in the screen's order; boards it does not know follow as stored.
std::vector<BoardScores> screen_order(const std::vector<BoardScores>& boards,
                                      const ReportStyle& style) {
    // With the order b, a and stored boards a, b, c the result is b, a, c. An id in the order with
    // nothing stored is skipped.
    const auto& order = style.board_order;
    std::vector<BoardScores> out;
    for (const std::string& id : order)
        for (const BoardScores& b : boards)
            if (b.board == id) out.push_back(b);
    for (const BoardScores& b : boards)
        if (std::find(order.begin(), order.end(), b.board) == order.end()) out.push_back(b);
    return out;
}

int leaderboards(LocalDb* db, bool json, std::ostream& out, const ReportStyle& style) {
    const std::vector<BoardScores> boards =
        screen_order(db ? read_boards(*db) : std::vector<BoardScores>{}, style);
    // JSON keeps raw board ids and scores; the style's titles and score format apply to the text
    // form only. With no boards it is still a complete object with an empty list.
    if (json) {
        out << "{\"boards\":[";
        // The comma goes before every element but the first, so none is left hanging at the end;
        // the other lists here do the same.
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
    if (boards.empty()) out << kNothingRecorded << "\n";
    for (const BoardScores& b : boards) {
        // Title and score are optional functions of the style; where one is unset, the stored id
        // or the plain number is shown.
        out << (style.title ? style.title(b.board) : b.board) << "\n";
        std::vector<std::vector<std::string>> rows;
        for (size_t i = 0; i < b.entries.size(); ++i) {
            const ScoreEntry& e = b.entries[i];
            // The rank is the position in read_boards' order, so equal scores get different ranks,
            // the earlier one first.
            rows.push_back({std::to_string(i + 1), e.player,
                            style.score ? style.score(b.board, e.score) : std::to_string(e.score),
                            local_time(e.at)});
        }
        table(out, {"#", "player", "score", "first reported"}, rows);
    }
    return 0;
}

// Pending reminders whose time has come are listed as due: on a phone they
// would be in the shade by now.
int reminders(LocalDb* db, bool json, std::ostream& out, const ReportStyle& style) {
    const auto channels = db ? read_channels(*db) : std::vector<NotificationChannel>{};
    const auto stored = db ? read_notifications(*db, "pending") : std::vector<StoredNotification>{};
    const auto shown = db ? read_notifications(*db, "shown") : std::vector<StoredNotification>{};
    const int64_t now = int64_t(to_instant(clock_or_system(style.clock).now()));
    std::vector<StoredNotification> pending, due;
    // The same test as in move_due, but made on copies in memory: the file is open read only, so
    // nothing moves between its tables. A reminder firing exactly now counts as due.
    for (const auto& n : stored) (n.fire_at <= now ? due : pending).push_back(n);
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
        out << ",\"due\":";
        json_list(due);
        out << ",\"shown\":";
        json_list(shown);
        out << "}\n";
        return 0;
    }
    // Testing stored covers both pending and due, which are split from it.
    if (channels.empty() && stored.empty() && shown.empty()) {
        out << kNothingRecorded << "\n";
        return 0;
    }
    out << "Channels\n";
    std::vector<std::vector<std::string>> rows;
    for (const auto& c : channels)
        rows.push_back({c.id, c.name, c.description, std::to_string(int(c.importance))});
    table(out, {"id", "name", "description", "importance"}, rows);
    // The initializer list needs one type for all three pairs. shown is const already, so as_const
    // gives the other two pointers the same type.
    for (const auto& [title, list] :
         {std::pair{"Pending", &std::as_const(pending)}, std::pair{"Due", &std::as_const(due)},
          std::pair{"Shown", &shown}}) {
        out << title << "\n";
        rows.clear();
        for (const auto& n : *list) rows.push_back({n.fire, n.channel, n.title, n.text});
        table(out, {"fire", "channel", "title", "text"}, rows);
    }
    return 0;
}

int events(LocalDb* db, bool json, std::ostream& out) {
    const auto list = db ? read_events(*db) : std::vector<LoggedEvent>{};
    // The JSON form comes before the empty check, so a reader of it gets an empty list and never
    // the plain text message.
    if (json) {
        out << "{\"events\":[";
        for (size_t i = 0; i < list.size(); ++i)
            out << (i ? "," : "") << "{\"time\":" << json_string(list[i].time)
                << ",\"session\":" << list[i].session << ",\"kind\":" << json_string(list[i].kind)
                << ",\"id\":" << json_string(list[i].id) << "}";
        out << "]}\n";
        return 0;
    }
    if (list.empty()) {
        out << kNothingRecorded << "\n";
        return 0;
    }
    std::vector<std::vector<std::string>> rows;
    for (const auto& e : list) rows.push_back({e.time, std::to_string(e.session), e.kind, e.id});
    table(out, {"time", "session", "kind", "event"}, rows);
    return 0;
}

// The next code point of s from i, moving i past it; a stray byte counts as one.
char32_t next_code_point(std::string_view s, size_t& i) {
    // Reading past the end gives 0, which is no continuation byte, so a sequence cut off by the
    // end of the text fails the check below instead of reading outside s.
    const auto b = [&](size_t k) { return k < s.size() ? (unsigned char)s[k] : 0u; };
    const unsigned c = b(i);
    // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is
    // 14, so three; 0xF0 >> 3 is 30, so four. A continuation byte in first place matches none of
    // these and counts as one.
    const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        if ((b(i + size_t(k)) & 0xC0) != 0x80) {
            // Only the first byte is skipped, so the byte that broke the sequence is read again as
            // a possible start. Moving by at least one also guarantees that the loop in
            // display_width ends.
            i += 1;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: C3 A9 gives 0x03 shifted to 0xC0, then 0x29 added,
        // which is 0xE9.
        cp = (cp << 6) | (b(i + size_t(k)) & 0x3F);
    }
    i += size_t(len);
    return cp;
}

// Both ends of a range belong to it.
bool in(char32_t c, std::initializer_list<std::pair<char32_t, char32_t>> ranges) {
    for (const auto& [lo, hi] : ranges)
        if (c >= lo && c <= hi) return true;
    return false;
}

}  // namespace

size_t display_width(std::string_view text) {
    size_t width = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_code_point(text, i);
        // Combining marks, zero-width characters and variation selectors take no column of their
        // own: "e" followed by U+0301 is 1 wide.
        if (in(c, {{0x0300, 0x036F},
                   {0x0483, 0x0489},
                   {0x0591, 0x05BD},
                   {0x1AB0, 0x1AFF},
                   {0x1DC0, 0x1DFF},
                   {0x200B, 0x200F},
                   {0x20D0, 0x20FF},
                   {0xFE00, 0xFE0F},
                   {0xFE20, 0xFE2F}}))
            continue;
        // Wide characters, mainly CJK and emoji, take two columns, and everything else takes one,
        // control characters included. Two ideographs of three bytes each come to 4. Emoji linked
        // by U+200D are added up separately, so a pair counts 2 + 0 + 2 = 4.
        width += in(c, {{0x1100, 0x115F},
                        {0x2E80, 0x303E},
                        {0x3041, 0x33FF},
                        {0x3400, 0x4DBF},
                        {0x4E00, 0x9FFF},
                        {0xA000, 0xA4CF},
                        {0xAC00, 0xD7A3},
                        {0xF900, 0xFAFF},
                        {0xFE30, 0xFE4F},
                        {0xFF00, 0xFF60},
                        {0xFFE0, 0xFFE6},
                        {0x1F300, 0x1F64F},
                        {0x1F900, 0x1F9FF},
                        {0x20000, 0x3FFFD}})
                     ? 2
                     : 1;
    }
    return width;
}

// The match is exact, case included; an unknown name gives nullopt and leaves the answer to the
// caller.
std::optional<ReportKind> report_kind(std::string_view name) {
    if (name == "leaderboards") return ReportKind::Leaderboards;
    if (name == "reminders") return ReportKind::Reminders;
    if (name == "events") return ReportKind::Events;
    return std::nullopt;
}

int print_report(const std::filesystem::path& dir, ReportKind kind, bool json, std::ostream& out,
                 std::ostream& err, const ReportStyle& style) {
    // File and layout are chosen by the same tests and must stay paired, as the layout says which
    // tables and columns the file should hold. A new kind needs a branch in both, or it falls to
    // the events.
    const char* file = kind == ReportKind::Leaderboards ? LocalGameServices::kFileName
                       : kind == ReportKind::Reminders  ? LocalNotifications::kFileName
                                                        : LocalAnalytics::kFileName;
    const FileLayout& layout = kind == ReportKind::Leaderboards ? leaderboards_layout()
                               : kind == ReportKind::Reminders  ? reminders_layout()
                                                                : events_layout();
    const std::filesystem::path path = dir / file;
    std::string why;
    std::unique_ptr<LocalDb> db = LocalDb::open_read_only(path, layout, why);
    std::error_code error;
    // A missing file is not an error: the service has simply recorded nothing, so the printers run
    // with null and the result is 0. Only a file that exists but cannot be opened gives 1, with
    // the reason on err and nothing on out. The overload taking error does not throw; if the check
    // itself fails, the file counts as missing.
    if (!db && std::filesystem::exists(path, error)) {
        err << "tumblequin: cannot read " << escape_controls(path.string()) << " ("
            << escape_controls(why) << ")\n";
        return 1;
    }
    switch (kind) {
        case ReportKind::Leaderboards:
            // The printers only borrow the database; db closes it after they return.
            return leaderboards(db.get(), json, out, style);
        case ReportKind::Reminders:
            return reminders(db.get(), json, out, style);
        case ReportKind::Events:
            return events(db.get(), json, out);
    }
    // Reached only by a value outside the three kinds, as each case above returns.
    return 0;
}

}  // namespace tq::local

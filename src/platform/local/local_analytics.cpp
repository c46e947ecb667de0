#include "platform/local/local_analytics.h"

namespace tq::local {

const FileLayout& events_layout() {
    static const FileLayout layout{
        1,
        "CREATE TABLE IF NOT EXISTS events(seq INTEGER PRIMARY KEY AUTOINCREMENT, "
        "time TEXT NOT NULL, session INTEGER NOT NULL, kind TEXT NOT NULL, id TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS sessions(last INTEGER NOT NULL)",
        {{"events", "seq, time, session, kind, id"}, {"sessions", "last"}},
        {}};
    return layout;
}

std::vector<LoggedEvent> read_events(LocalDb& db) {
    std::vector<LoggedEvent> out;
    Statement s(db, "SELECT seq, time, session, kind, id FROM events ORDER BY seq");
    while (s.step()) out.push_back({s.integer(0), s.text(1), s.integer(2), s.text(3), s.text(4)});
    return out;
}

LocalAnalytics::LocalAnalytics(const std::filesystem::path& dir, const WallClock* clock)
    : clock_(clock_or_system(clock)),
      file_(dir.empty() ? dir : dir / kFileName, "analytics", events_layout()) {
    // The first write of the session counts it; the events after it carry its number.
    file_.write([this](LocalDb& db) {
        Statement last(db, "SELECT last FROM sessions");
        const int64_t session = last.step() ? last.integer(0) + 1 : 1;
        session_ = session;
        return Statement(db, "DELETE FROM sessions").run() &&
               Statement(db, "INSERT INTO sessions(last) VALUES(?1)").bind(1, session).run();
    });
}

void LocalAnalytics::design_event(const std::string& id) {
    append("design", id);
}

void LocalAnalytics::ad_event(AdAction action, AdType type, const std::string& ad_sdk_name,
                              const std::string& placement) {
    append("ad", std::string(ad_action_name(action)) + ":" + ad_type_name(type) + ":" +
                     ad_sdk_name + ":" + placement);
}

void LocalAnalytics::append(const char* kind, const std::string& id) {
    // A burst of events (a board's 48 numbers) is one transaction: the writes
    // queued by the time the service's thread comes to them go together.
    // Oldest first out, so the log never holds more than kMaxEvents.
    file_.write([this, time = format_local(clock_.now()), kind = std::string(kind),
                 id](LocalDb& db) {
        return Statement(db, "INSERT INTO events(time, session, kind, id) VALUES(?1, ?2, ?3, ?4)")
                   .bind(1, time)
                   .bind(2, int64_t(session_))
                   .bind(3, kind)
                   .bind(4, id)
                   .run() &&
               Statement(db, "DELETE FROM events WHERE seq <= (SELECT MAX(seq) FROM events) - ?1")
                   .bind(1, kMaxEvents)
                   .run();
    });
}

std::vector<LoggedEvent> LocalAnalytics::events() {
    return file_.read_now(
        [](LocalDb* db) { return db ? read_events(*db) : std::vector<LoggedEvent>{}; });
}

}  // namespace tq::local

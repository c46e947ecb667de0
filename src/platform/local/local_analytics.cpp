/*
 * Stamps each event with its time and session on the caller's thread, queues it under a mutex, and
 * lets the worker write the queue to SQLite in batches. The constructor claims the session number
 * before any job is posted; after that the database is touched only by worker jobs. Reading the
 * log back goes through the same worker, so it sees everything queued before it. With no database,
 * events are accepted and then dropped.
 */
#include "platform/local/local_analytics.h"

namespace tq::local {

// AUTOINCREMENT never reuses a seq, so its order is the order of writing, which the trimming in
// flush relies on. The sessions table holds a single row.
const char* events_schema() {
    return "CREATE TABLE IF NOT EXISTS events(seq INTEGER PRIMARY KEY AUTOINCREMENT, "
           "time TEXT NOT NULL, session INTEGER NOT NULL, kind TEXT NOT NULL, id TEXT NOT NULL);"
           "CREATE TABLE IF NOT EXISTS sessions(last INTEGER NOT NULL)";
}

// Must name the same tables and columns as the schema above: a file lacking a listed column is
// treated as damaged when opened.
const std::vector<TableLayout>& events_layout() {
    static const std::vector<TableLayout> layout{{"events", "seq, time, session, kind, id"},
                                                 {"sessions", "last"}};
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
      db_(LocalDb::open(dir.empty() ? dir : dir / kFileName, "analytics", events_schema(),
                        events_layout())) {
    // The transaction takes the write lock before reading, so two programs starting together
    // cannot claim the same number. On failure the session stays 1.
    if (!db_ || !db_->begin()) return;
    Statement last(*db_, "SELECT last FROM sessions");
    if (last.step()) session_ = last.integer(0) + 1;
    // Replaces the row: a stored 7 makes this session 8 and leaves only 8.
    const bool ok =
        Statement(*db_, "DELETE FROM sessions").run() &&
        Statement(*db_, "INSERT INTO sessions(last) VALUES(?1)").bind(1, session_).run();
    if (ok)
        db_->commit();
    else
        db_->rollback();
}

LocalAnalytics::~LocalAnalytics() {
    // Whatever is still queued is written before the worker stops.
    worker_.post([this] { flush(); });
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
    // The time is taken here, so a late flush does not shift it. The 0 is a placeholder; the
    // database assigns seq.
    LoggedEvent e{0, format_local(clock_.now()), session_, kind, id};
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(e));
    // One flush task at a time takes everything queued by then: a burst of
    // events (a board's 48 numbers) is one transaction.
    if (flush_posted_) return;
    flush_posted_ = true;
    worker_.post([this] { flush(); });
}

void LocalAnalytics::flush() {
    std::vector<LoggedEvent> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queued_);
        // Cleared under the same lock as the swap, so an event added after it posts a new flush.
        flush_posted_ = false;
    }
    // The batch has already left the queue, so it is not tried again if the transaction cannot
    // start.
    if (batch.empty() || !db_ || !db_->begin()) return;
    bool ok = true;
    for (const LoggedEvent& e : batch) {
        ok = Statement(*db_, "INSERT INTO events(time, session, kind, id) VALUES(?1, ?2, ?3, ?4)")
                 .bind(1, e.time)
                 .bind(2, e.session)
                 .bind(3, e.kind)
                 .bind(4, e.id)
                 .run();
        // One failed insert rolls back the whole batch.
        if (!ok) break;
    }
    // Oldest first out, so the log never holds more than kMaxEvents.
    ok = ok && Statement(*db_, "DELETE FROM events WHERE seq <= (SELECT MAX(seq) FROM events) - ?1")
                   .bind(1, kMaxEvents)
                   .run();
    // If the newest seq is 5003, the delete removes 3 and below, leaving at most 5000 rows.
    if (ok)
        db_->commit();
    else
        db_->rollback();
}

std::vector<LoggedEvent> LocalAnalytics::events() {
    std::vector<LoggedEvent> out;
    // The job writes to a local variable by reference, so the drain below must finish before this
    // returns.
    worker_.post([this, &out] {
        flush();
        if (db_) out = read_events(*db_);
    });
    worker_.drain();
    return out;
}

}  // namespace tq::local

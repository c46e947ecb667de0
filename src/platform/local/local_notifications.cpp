/*
 * Channels, pending and shown notifications are three tables of one SQLite file, all reached
 * through file_. Writers copy their arguments and the current time on the calling thread, then
 * queue a small batch of SQL that also trims the table to its limit. A notification enters pending
 * through schedule and moves to shown through move_due, keeping its id. The free functions hold
 * the SQL for reading and moving, so the report can read the same tables without the service.
 */
#include "platform/local/local_notifications.h"

#include <string>

namespace tq::local {

namespace {
// One list serves the layout check, the reads and the copy in move_due. Its order is fixed twice
// over: read_notifications reads by position, and move_due inserts by position into shown, whose
// columns are declared in this same order.
constexpr const char* kColumns =
    "id, title, text, small_icon, large_icon, fire_local, fire_at, channel";
}

// AUTOINCREMENT keeps SQLite from reusing an id of pending, even once the table is empty. After 1
// to 3 have moved to shown, the next is 4; a reused 1 would replace the old entry there, since
// move_due inserts with OR REPLACE.
const FileLayout& reminders_layout() {
    static const FileLayout layout{
        1,
        "CREATE TABLE IF NOT EXISTS channels(id TEXT PRIMARY KEY NOT NULL, name TEXT, "
        "description TEXT, importance INTEGER, bypass_dnd INTEGER, badge INTEGER, "
        "lights INTEGER, vibration INTEGER, lock_screen INTEGER, at INTEGER);"
        "CREATE TABLE IF NOT EXISTS pending(id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, "
        "text TEXT, small_icon TEXT, large_icon TEXT, fire_local TEXT, fire_at INTEGER, "
        "channel TEXT);"
        "CREATE TABLE IF NOT EXISTS shown(id INTEGER PRIMARY KEY, title TEXT, text TEXT, "
        "small_icon TEXT, large_icon TEXT, fire_local TEXT, fire_at INTEGER, channel TEXT)",
        {
            {"channels",
             "id, name, description, importance, bypass_dnd, badge, lights, vibration, "
             "lock_screen, at"},
            {"pending", kColumns},
            {"shown", kColumns},
        },
        {}};
    return layout;
}

std::vector<NotificationChannel> read_channels(LocalDb& db) {
    std::vector<NotificationChannel> out;
    Statement s(db,
                "SELECT id, name, description, importance, bypass_dnd, badge, lights, vibration, "
                "lock_screen FROM channels ORDER BY id");
    while (s.step()) {
        NotificationChannel c;
        c.id = s.text(0);
        c.name = s.text(1);
        c.description = s.text(2);
        // Enums and flags are stored as plain integers by register_channel and turned back here
        // without a range check.
        c.importance = Importance(s.integer(3));
        c.can_bypass_dnd = s.integer(4) != 0;
        c.can_show_badge = s.integer(5) != 0;
        c.enable_lights = s.integer(6) != 0;
        c.enable_vibration = s.integer(7) != 0;
        c.lock_screen_visibility = LockScreenVisibility(s.integer(8));
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<StoredNotification> read_notifications(LocalDb& db, const char* table) {
    std::vector<StoredNotification> out;
    // SQLite cannot bind a table name, so it is pasted into the text: pass only a fixed name,
    // never input.
    const std::string sql = std::string("SELECT ") + kColumns + " FROM " + table + " ORDER BY id";
    Statement s(db, sql.c_str());
    // The struct holds channel before fire_at while the columns run the other way, hence 7 before
    // 6.
    while (s.step())
        out.push_back({s.integer(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5),
                       s.text(7), s.integer(6)});
    return out;
}

// Copy first, then delete with the same now, so exactly the copied rows leave pending; a failed
// copy stops the chain before the delete. At now = 1000 a row with fire_at 1000 moves and one with
// 1001 stays. The trim goes by id, so it keeps the latest scheduled, whatever their fire times.
bool move_due(LocalDb& db, int64_t now) {
    return Statement(db, ("INSERT OR REPLACE INTO shown SELECT " + std::string(kColumns) +
                          " FROM pending WHERE fire_at <= ?1")
                             .c_str())
               .bind(1, now)
               .run() &&
           Statement(db, "DELETE FROM pending WHERE fire_at <= ?1").bind(1, now).run() &&
           Statement(db,
                     "DELETE FROM shown WHERE id NOT IN "
                     "(SELECT id FROM shown ORDER BY id DESC LIMIT ?1)")
               .bind(1, int64_t(LocalNotifications::kMaxShown))
               .run();
}

LocalNotifications::LocalNotifications(const std::filesystem::path& dir, const WallClock* clock)
    : clock_(clock_or_system(clock)),
      file_(dir.empty() ? dir : dir / kFileName, "reminders", reminders_layout()) {
    // Reminders that fell due while the game was closed are moved before any later call on this
    // object is queued.
    deliver_due();
}

// No timer runs this: a reminder that falls due while the service is open stays in pending until
// the next call.
void LocalNotifications::deliver_due() {
    // The time is read here: the clock belongs to the caller's thread.
    const int64_t now = int64_t(to_instant(clock_.now()));
    file_.write([now](LocalDb& db) { return move_due(db, now); });
}

void LocalNotifications::cancel_all_shown() {
    file_.write([](LocalDb& db) { return Statement(db, "DELETE FROM shown").run(); });
}

// Neither the session's count nor the id sequence starts again, so later reminders still sort
// after earlier ones.
void LocalNotifications::cancel_all_pending() {
    file_.write([](LocalDb& db) { return Statement(db, "DELETE FROM pending").run(); });
}

// Registering an id again replaces its whole row and renews its time, which makes it one of the
// last to be trimmed. A 17th channel pushes out the one registered longest ago; within the same
// second the id that sorts first is kept.
void LocalNotifications::register_channel(const NotificationChannel& c) {
    const int64_t now = int64_t(to_instant(clock_.now()));
    file_.write([c, now](LocalDb& db) {
        return Statement(db,
                         "INSERT OR REPLACE INTO channels(id, name, description, importance, "
                         "bypass_dnd, badge, lights, vibration, lock_screen, at) "
                         "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
                   .bind(1, c.id)
                   .bind(2, c.name)
                   .bind(3, c.description)
                   .bind(4, int64_t(c.importance))
                   .bind(5, int64_t(c.can_bypass_dnd))
                   .bind(6, int64_t(c.can_show_badge))
                   .bind(7, int64_t(c.enable_lights))
                   .bind(8, int64_t(c.enable_vibration))
                   .bind(9, int64_t(c.lock_screen_visibility))
                   .bind(10, now)
                   .run() &&
               Statement(db,
                         "DELETE FROM channels WHERE id NOT IN "
                         "(SELECT id FROM channels ORDER BY at DESC, id LIMIT ?1)")
                   .bind(1, int64_t(kMaxChannels))
                   .run();
    });
}

// The fire time is stored in two forms: the local text for showing, the seconds for comparing with
// now. A 65th pending row pushes out the one scheduled first, even if it would fire soonest.
int LocalNotifications::schedule(const GameNotification& n, const std::string& channel_id) {
    const std::string fire_local = format_local(n.fire_time);
    const int64_t fire_at = int64_t(to_instant(n.fire_time));
    file_.write([n, channel_id, fire_local, fire_at](LocalDb& db) {
        return Statement(db,
                         "INSERT INTO pending(title, text, small_icon, large_icon, fire_local, "
                         "fire_at, channel) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")
                   .bind(1, n.title)
                   .bind(2, n.text)
                   .bind(3, n.small_icon)
                   .bind(4, n.large_icon)
                   .bind(5, fire_local)
                   .bind(6, fire_at)
                   .bind(7, channel_id)
                   .run() &&
               Statement(db,
                         "DELETE FROM pending WHERE id NOT IN "
                         "(SELECT id FROM pending ORDER BY id DESC LIMIT ?1)")
                   .bind(1, int64_t(kMaxPending))
                   .run();
    });
    // This is the session's count, not the row's id, which goes on across sessions. It is returned
    // without waiting for the write, so it does not tell whether the row was stored.
    return ++scheduled_;
}

std::vector<NotificationChannel> LocalNotifications::channels() {
    // A null database gives an empty list, here and in the two readers below, so callers cannot
    // tell it from an empty table.
    return file_.read_now(
        [](LocalDb* db) { return db ? read_channels(*db) : std::vector<NotificationChannel>{}; });
}

std::vector<StoredNotification> LocalNotifications::pending() {
    return file_.read_now([](LocalDb* db) {
        return db ? read_notifications(*db, "pending") : std::vector<StoredNotification>{};
    });
}

std::vector<StoredNotification> LocalNotifications::shown() {
    return file_.read_now([](LocalDb* db) {
        return db ? read_notifications(*db, "shown") : std::vector<StoredNotification>{};
    });
}

}  // namespace tq::local

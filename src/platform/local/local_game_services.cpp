/*
 * Scores live in one SQLite table, and every access to it is handed to file_, so the calling
 * thread touches no SQL itself. A report or sign-in runs on the worker, then posts its result to
 * the main queue, where the completion is called. Showing the boards goes the same way, while
 * boards() gets its answer straight back from file_. The layout and read_boards stand outside the
 * class because the report reads the same file with them.
 */
#include "platform/local/local_game_services.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/log.h"

namespace tq::local {

// The primary key spans board, player and score, so one player may hold several entries on a
// board, but never the same score twice.
const FileLayout& leaderboards_layout() {
    static const FileLayout layout{
        1,
        "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player TEXT NOT NULL, "
        "score INTEGER NOT NULL, at INTEGER NOT NULL, PRIMARY KEY(board, player, score))",
        {{"scores", "board, player, score, at"}},
        {}};
    return layout;
}

std::vector<BoardScores> read_boards(LocalDb& db) {
    std::vector<BoardScores> out;
    // Grouping below relies on this order: a board's rows must be adjacent. Rows a/90, a/70, b/50
    // give board a with two entries and board b with one.
    Statement s(db, "SELECT board, player, score, at FROM scores ORDER BY board, score DESC, at");
    while (s.step()) {
        const std::string board = s.text(0);
        if (out.empty() || out.back().board != board) out.push_back({board, {}});
        out.back().entries.push_back({s.text(1), s.integer(2), std::time_t(s.integer(3))});
    }
    return out;
}

std::string account_name() {
    std::vector<char> buf(4096);
    passwd pw{};
    passwd* found = nullptr;
    // The strings of pw point into buf, so the name is copied into the result before buf goes. A
    // failed lookup, an entry that does not fit in buf or an empty name falls through to USER.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return found->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "Player";
}

// An empty dir must stay empty: joined with the file name it would become a relative path in the
// working directory.
LocalGameServices::LocalGameServices(MainQueue& main, const std::filesystem::path& dir,
                                     std::string player, std::chrono::milliseconds latency,
                                     const WallClock* clock)
    : main_(main),
      clock_(clock_or_system(clock)),
      player_(std::move(player)),
      latency_(latency),
      file_(dir.empty() ? dir : dir / kFileName, "leaderboards", leaderboards_layout()) {}

LocalGameServices::~LocalGameServices() = default;

void LocalGameServices::initialize(const GameServicesConfig&) {}

void LocalGameServices::debug(const std::string& line) {
    if (debug_log_) log().info("game services: " + line);
}

void LocalGameServices::sign_in(Completion done) {
    file_.worker().post([this, done = std::move(done)] {
        // The local player always gets in; a stop during the wait only cuts it short.
        file_.worker().pause(latency_);
        // signed_in_ changes on the main thread before done runs, so a completion that asks
        // is_signed_in() already sees true.
        main_.post([this, done] {
            const bool ok = true;
            signed_in_ = ok;
            debug("signed in as " + player_);
            if (done) done(ok);
        });
    });
}

void LocalGameServices::report_score(int64_t score, const std::string& leaderboard_id,
                                     Completion done) {
    // Time and player are taken now and copied, so a wait in the worker's queue does not shift the
    // recorded time.
    const std::time_t now = to_instant(clock_.now());
    const std::string player = player_;
    // Reporting 500 twice leaves one row with the first time; 700 then adds a second. With 101
    // rows the trim drops the lowest score, and the latest among equals.
    file_.write(
        [score, leaderboard_id, now, player](LocalDb& db) {
            // A score already on the board keeps the time it was first reached.
            return Statement(db,
                             "INSERT OR IGNORE INTO scores(board, player, score, at) "
                             "VALUES(?1, ?2, ?3, ?4)")
                       .bind(1, leaderboard_id)
                       .bind(2, player)
                       .bind(3, score)
                       .bind(4, int64_t(now))
                       .run() &&
                   // The board keeps only its best entries.
                   Statement(db,
                             "DELETE FROM scores WHERE board = ?1 AND rowid NOT IN "
                             "(SELECT rowid FROM scores WHERE board = ?1 "
                             "ORDER BY score DESC, at LIMIT ?2)")
                       .bind(1, leaderboard_id)
                       .bind(2, int64_t(kEntriesPerBoard))
                       .run();
        },
        [this, score, leaderboard_id, done = std::move(done)](bool ok) {
            main_.post([this, score, leaderboard_id, ok, done] {
                debug("reported " + std::to_string(score) + " to " + leaderboard_id +
                      (ok ? "" : " (not kept)"));
                if (done) done(ok);
            });
        });
}

void LocalGameServices::show_leaderboards() {
    file_.read([this](LocalDb* db) {
        // Without a database the list is empty, and on_show is still called.
        std::vector<BoardScores> all = db ? read_boards(*db) : std::vector<BoardScores>{};
        main_.post([this, all = std::move(all)] {
            debug("showing the leaderboards");
            if (on_show) on_show(all);
        });
    });
}

std::vector<BoardScores> LocalGameServices::boards() {
    return file_.read_now(
        [](LocalDb* db) { return db ? read_boards(*db) : std::vector<BoardScores>{}; });
}

}  // namespace tq::local

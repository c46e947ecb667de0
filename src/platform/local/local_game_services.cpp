#include "platform/local/local_game_services.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/log.h"

namespace tq::local {

const char* leaderboards_schema() {
    return "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player TEXT NOT NULL, "
           "score INTEGER NOT NULL, at INTEGER NOT NULL, PRIMARY KEY(board, player, score))";
}

const std::vector<TableLayout>& leaderboards_layout() {
    static const std::vector<TableLayout> layout{{"scores", "board, player, score, at"}};
    return layout;
}

std::vector<BoardScores> read_boards(LocalDb& db) {
    std::vector<BoardScores> out;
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
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return found->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "Player";
}

LocalGameServices::LocalGameServices(MainQueue& main, const std::filesystem::path& dir,
                                     std::string player, std::chrono::milliseconds latency)
    : main_(main),
      player_(std::move(player)),
      latency_(latency),
      db_(LocalDb::open(dir.empty() ? dir : dir / kFileName, "leaderboards", leaderboards_schema(),
                        leaderboards_layout())) {}

LocalGameServices::~LocalGameServices() = default;

void LocalGameServices::initialize(const GameServicesConfig&) {}

void LocalGameServices::debug(const std::string& line) {
    if (debug_log_) log().info("game services: " + line);
}

void LocalGameServices::sign_in(Completion done) {
    worker_.post([this, done = std::move(done)] {
        // The local player always gets in; a stop during the wait only cuts it short.
        worker_.pause(latency_);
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
    const std::time_t now = std::time(nullptr);
    worker_.post([this, score, leaderboard_id, now, done = std::move(done)] {
        bool ok = false;
        {
            std::lock_guard lock(db_mutex_);
            if (db_ && db_->begin()) {
                // A score already on the board keeps the time it was first reached.
                ok = Statement(*db_,
                               "INSERT OR IGNORE INTO scores(board, player, score, at) "
                               "VALUES(?1, ?2, ?3, ?4)")
                         .bind(1, leaderboard_id)
                         .bind(2, player_)
                         .bind(3, score)
                         .bind(4, int64_t(now))
                         .run();
                // The board keeps only its best entries.
                ok = ok && Statement(*db_,
                                     "DELETE FROM scores WHERE board = ?1 AND rowid NOT IN "
                                     "(SELECT rowid FROM scores WHERE board = ?1 "
                                     "ORDER BY score DESC, at LIMIT ?2)")
                               .bind(1, leaderboard_id)
                               .bind(2, int64_t(kEntriesPerBoard))
                               .run();
                ok = ok ? db_->commit() : (db_->rollback(), false);
            }
        }
        main_.post([this, score, leaderboard_id, ok, done] {
            debug("reported " + std::to_string(score) + " to " + leaderboard_id +
                  (ok ? "" : " (not kept)"));
            if (done) done(ok);
        });
    });
}

void LocalGameServices::show_leaderboards() {
    worker_.post([this] {
        std::vector<BoardScores> all = boards();
        main_.post([this, all = std::move(all)] {
            debug("showing the leaderboards");
            if (on_show) on_show(all);
        });
    });
}

std::vector<BoardScores> LocalGameServices::boards() {
    std::lock_guard lock(db_mutex_);
    return db_ ? read_boards(*db_) : std::vector<BoardScores>{};
}

}  // namespace tq::local

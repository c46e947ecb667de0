// The desktop's game services: a local player, named after the user's
// account, signs in after a short latency; score reports are kept per
// leaderboard in the data directory with the time each score was first
// reported. The work happens on the service's own thread, and completions
// reach the game through the engine's main queue, as a phone SDK's would.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/main_queue.h"
#include "platform/local/local_db.h"
#include "platform/local/service_file.h"
#include "services/game_services_sdk.h"
#include "services/wall_clock.h"

namespace tq::local {

struct ScoreEntry {
    std::string player;
    int64_t score = 0;
    std::time_t at = 0;  // when this score was first reported
};

struct BoardScores {
    std::string board;
    std::vector<ScoreEntry> entries;  // best first
};

class LocalGameServices final : public GameServicesSdk {
  public:
    // Each board keeps at most this many entries: its best.
    static constexpr int kEntriesPerBoard = 100;
    static constexpr const char* kFileName = "leaderboards.sqlite3";

    // A score's time is read from clock (the system's when null) when it is reported.
    LocalGameServices(MainQueue& main, const std::filesystem::path& dir, std::string player,
                      std::chrono::milliseconds sign_in_latency = std::chrono::milliseconds(350),
                      const WallClock* clock = nullptr);
    ~LocalGameServices() override;

    void initialize(const GameServicesConfig& config) override;
    void set_debug_log(bool on) override { debug_log_ = on; }
    void activate() override { active_ = true; }
    bool is_signed_in() const override { return signed_in_; }
    void sign_in(Completion done) override;
    void report_score(int64_t score, const std::string& leaderboard_id, Completion done) override;
    // Reads the boards after every report already made, then hands them to on_show.
    void show_leaderboards() override;

    // Called on the main thread with every board's entries; the game shows its screen.
    std::function<void(std::vector<BoardScores>)> on_show;

    const std::string& player() const { return player_; }
    // Every board's entries, best first, after every report made so far (not on the
    // service's own thread).
    std::vector<BoardScores> boards();
    // Waits until everything asked of the service so far is done (tests).
    void finish_pending() { file_.drain(); }

  private:
    void debug(const std::string& line);

    MainQueue& main_;
    const WallClock& clock_;
    std::string player_;
    std::chrono::milliseconds latency_;
    bool debug_log_ = false;
    bool active_ = false;
    bool signed_in_ = false;  // main thread only
    ServiceFile file_;        // last: its thread stops before the rest goes
};

// Schema and reading of the leaderboards file, shared with the report.
const FileLayout& leaderboards_layout();
std::vector<BoardScores> read_boards(LocalDb& db);

// The user's account name, for the local player; "Player" when there is none.
std::string account_name();

}  // namespace tq::local

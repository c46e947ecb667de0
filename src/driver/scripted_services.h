// Scripted, deterministic platform services for headless runs: they keep
// everything in memory, answer the way the script says, and hand their
// completions to the game through the engine's main queue like a real SDK,
// so a completion arrives in the frame after the call. The script driver
// dumps what they received.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "driver/json_doc.h"
#include "driver/scripted_ads.h"
#include "engine/engine.h"
#include "services/ads_sdk.h"
#include "services/analytics_sdk.h"
#include "services/game_services_sdk.h"
#include "services/leaderboard_screen.h"
#include "services/notification_service.h"
#include "services/services.h"
#include "services/wall_clock.h"

namespace tq {

class ScriptedGameServices final : public GameServicesSdk {
  public:
    struct Report {
        std::string board;
        int64_t score;
        bool operator==(const Report&) const = default;
    };

    ScriptedGameServices(MainQueue& queue, const WallClock& clock) : queue_(queue), clock_(clock) {}

    void initialize(const GameServicesConfig&) override { ++initialized; }
    void set_debug_log(bool on) override { debug_log = on; }
    void activate() override { ++activated; }
    bool is_signed_in() const override { return signed_in_; }
    void sign_in(Completion done) override;
    void report_score(int64_t score, const std::string& leaderboard_id, Completion done) override;
    void show_leaderboards() override;

    // The outcome of the sign-ins that follow (the script's `sign-in ok|fail`).
    void set_sign_in_outcome(bool ok) { next_ok_ = ok; }
    // Signs the player in at once, for tests that start signed in.
    void sign_in_now() { signed_in_ = true; }
    // Reports since the previous call.
    std::vector<Report> take_reports();
    // What the leaderboard screen shows: every board's distinct scores, best first,
    // with the date each was first reported.
    std::vector<LeaderboardBoard> boards() const;

    int initialized = 0;
    int activated = 0;
    bool debug_log = false;
    int sign_ins = 0;
    int screen_opened = 0;
    // Opens the game's leaderboard screen, when the scene has one; set by the driver.
    std::function<void()> on_show;
    // Reports also go to it (see ScriptedServices::keep_in).
    GameServicesSdk* kept = nullptr;

  private:
    MainQueue& queue_;
    const WallClock& clock_;
    std::vector<LeaderboardBoard> boards_;
    bool signed_in_ = false;
    bool next_ok_ = true;
    std::vector<Report> reports_;
};

class ScriptedNotifications final : public NotificationService {
  public:
    struct Scheduled {
        GameNotification notification;
        std::string channel;
    };
    void cancel_all_shown() override;
    void cancel_all_pending() override;
    void register_channel(const NotificationChannel& c) override;
    int schedule(const GameNotification& n, const std::string& channel_id) override;

    NotificationService* kept = nullptr;  // also told everything
    std::optional<NotificationChannel> channel;
    std::vector<Scheduled> scheduled;  // pending, in the order scheduled
    int cancel_shown = 0;
    int cancel_pending = 0;

  private:
    int next_id_ = 1;
};

class ScriptedAnalytics final : public AnalyticsSdk {
  public:
    void initialize() override { ++initialized; }
    void design_event(const std::string& id) override;
    // Recorded as "ad:" and the four fields joined by colons.
    void ad_event(AdAction action, AdType type, const std::string& ad_sdk_name,
                  const std::string& placement) override;
    // Events since the previous call.
    std::vector<std::string> take_events();

    int initialized = 0;
    std::vector<std::string> events;
    AnalyticsSdk* kept = nullptr;  // also told every event
};

// The system clock, or, once fixed, a clock that starts at the fixed local time and
// runs with the game's own time, so a run sees the same times every time.
class ScriptedClock final : public WallClock {
  public:
    explicit ScriptedClock(const Engine& engine) : engine_(engine) {}
    void fix(const LocalDateTime& start);
    LocalDateTime now() const override;

  private:
    const Engine& engine_;
    std::optional<std::time_t> start_;
    double start_game_time_ = 0;
};

// The whole set, as the driver and the tests hand it to the scene.
struct ScriptedServices {
    explicit ScriptedServices(Engine& engine);
    ScriptedServices(const ScriptedServices&) = delete;
    ScriptedServices& operator=(const ScriptedServices&) = delete;
    Services set() { return Services{&ads, &games, &notifications, &analytics, &clock}; }

    // `sign-in ok|fail`, and `clock YYYY-MM-DDTHH:MM:SS` before the scene starts: empty,
    // or what was wrong with the words.
    std::string sign_in_command(const std::vector<std::string>& words);
    std::string clock_command(const std::vector<std::string>& words, bool started);
    // A run on a data directory: what the game reports, schedules and logs is
    // also kept by these (the window's own services, on the same files), while
    // the sign-in, the answers the game sees, the dump and the clock stay the
    // script's; the leaderboard screen shows what kept_boards reads, in the
    // frame it is asked for, so a run is the same every time.
    void keep_in(GameServicesSdk* kept_games, NotificationService* kept_notifications,
                 AnalyticsSdk* kept_analytics,
                 std::function<std::vector<LeaderboardBoard>()> kept_boards) {
        games.kept = kept_games;
        notifications.kept = kept_notifications;
        analytics.kept = kept_analytics;
        kept_boards_ = std::move(kept_boards);
    }
    // The dump's "events", "leaderboards", "notifications" and "ads" fields.
    void dump(JsonDoc& j);

    ScriptedClock clock;
    ScriptedGameServices games;
    ScriptedNotifications notifications;
    ScriptedAnalytics analytics;
    ScriptedAds ads;

  private:
    std::function<std::vector<LeaderboardBoard>()> kept_boards_;
};

}  // namespace tq

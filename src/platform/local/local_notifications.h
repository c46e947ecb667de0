// The desktop's notification service: the channels and the pending and shown
// notifications are kept in the data directory, written on the service's own
// thread. The desktop has no
// notification shade, so a reminder whose time has come when the service
// opens counts as shown until it is cancelled; how a phone delivers them is
// told beside the interface (services/notification_service.h).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/local/local_db.h"
#include "platform/local/service_file.h"
#include "services/notification_service.h"

namespace tq::local {

struct StoredNotification {
    int64_t id = 0;
    std::string title, text, small_icon, large_icon;
    std::string fire;  // local time, "YYYY-MM-DDTHH:MM:SS"
    std::string channel;
    int64_t fire_at = 0;  // the same, as seconds since the epoch
};

class LocalNotifications final : public NotificationService {
  public:
    // At most this many of each are kept, the most recent.
    static constexpr int kMaxPending = 64;
    static constexpr int kMaxShown = 64;
    static constexpr int kMaxChannels = 16;
    static constexpr const char* kFileName = "reminders.sqlite3";

    explicit LocalNotifications(const std::filesystem::path& dir, const WallClock* clock = nullptr);

    void cancel_all_shown() override;
    void cancel_all_pending() override;
    void register_channel(const NotificationChannel& channel) override;
    // Returns a number for the notification, counting up from 1 this session
    // (the game keeps none); it is written on the service's thread.
    int schedule(const GameNotification& notification, const std::string& channel_id) override;

    // Moves every pending notification whose time has come to the shown ones.
    void deliver_due();

    // After every call made so far (not on the service's own thread).
    std::vector<NotificationChannel> channels();
    std::vector<StoredNotification> pending();
    std::vector<StoredNotification> shown();
    void finish_pending() { file_.drain(); }

  private:
    const WallClock& clock_;
    int scheduled_ = 0;
    ServiceFile file_;  // last: its thread stops before the rest goes
};

const FileLayout& reminders_layout();
std::vector<NotificationChannel> read_channels(LocalDb& db);
// "pending" or "shown", in the order they were scheduled.
std::vector<StoredNotification> read_notifications(LocalDb& db, const char* table);
// The pending ones whose time has come at `now` (seconds since the epoch) moved to the shown.
bool move_due(LocalDb& db, int64_t now);

}  // namespace tq::local

// Notifications: keeps six reminders scheduled ahead of the player's last
// visit. Every load of the game scene clears every notification of the app,
// registers the reminder channel and schedules reminders 1, 2, 3, 5, 7 and 14
// days from now at the same clock time, so a player who keeps coming back
// never sees one.
#pragma once

#include <string>

#include "engine/singleton.h"

namespace tq {

class NotificationService;
class WallClock;

// A second copy leaves `instance` as it was and still does its work.
class Notifications : public Singleton<Notifications, SecondCopy::KeepFirst> {
  public:
    void awake() override;

    // Writes 0 under "longtime_notif" and schedules the six reminders.
    void longtime_notif();
    void CreateNotificationChannel(const std::string& channel_id, const std::string& channel_name);
    void ScheduleWithChannel(const std::string& head_text, const std::string& message, int day,
                             const std::string& channel_name);

    NotificationService* service = nullptr;  // null: no notifications on this build
    const WallClock* clock = nullptr;        // null: the system clock
};

}  // namespace tq

// What the game needs of a local notification service: one channel, and
// notifications scheduled for a local date and time.
//
// How a phone build delivers them: the platform's notification manager keeps
// the channel and the pending notifications itself, outside the game's
// process, and posts each one at its fire time whether or not the game is
// running; the game only schedules and cancels. The fire time is a local date
// and clock time, so a phone build hands it to the platform as local time (a
// calendar trigger, or the instant that local time names in the zone at the
// time of scheduling): a reminder for 10:00 fires at 10:00 even across a
// daylight-saving change. Shown notifications stay in the notification shade
// until the player dismisses them or the game cancels every shown one. On the
// desktop the local service keeps the same records in the data directory and
// treats a reminder whose time has come as shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/wall_clock.h"

namespace tq {

// The service's importance levels, with its numbers.
enum class Importance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

// Who may see a notification on a locked screen: 0 is private, the service's default.
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    Importance importance = Importance::Default;
    bool can_bypass_dnd = false;
    bool can_show_badge = false;
    bool enable_lights = false;
    bool enable_vibration = false;
    std::vector<int64_t> vibration_pattern;  // empty: none
    LockScreenVisibility lock_screen_visibility = LockScreenVisibility::Private;
};

// One notification; everything not set here is the service's default (no style,
// number, auto-cancel, group, sort key, intent data, timestamp, colour or repeat).
struct GameNotification {
    std::string title;
    std::string text;
    std::string small_icon;
    std::string large_icon;
    LocalDateTime fire_time;  // local date and clock time
};

class NotificationService {
  public:
    virtual ~NotificationService() = default;
    // Every notification of the app that is shown, or that is still to come.
    virtual void cancel_all_shown() = 0;
    virtual void cancel_all_pending() = 0;
    // Registering a channel again with the same id updates it.
    virtual void register_channel(const NotificationChannel& channel) = 0;
    // Returns the service's identifier for the notification.
    virtual int schedule(const GameNotification& notification, const std::string& channel_id) = 0;
};

}  // namespace tq

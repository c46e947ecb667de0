/*
 * Replaces the app's notifications with a fresh series of reminders each time the component
 * awakes. awake clears what earlier runs left, registers the channel, then has longtime_notif pass
 * each day offset to ScheduleWithChannel, which builds one notification and hands it to the
 * service. Without a service nothing is scheduled, though the stored longtime_notif value is still
 * written.
 */
#include "services/notifications.h"

#include "engine/engine.h"
#include "engine/translations.h"
#include "services/notification_service.h"
#include "services/wall_clock.h"

namespace tq {

namespace {
constexpr const char* kChannelId = "reminder.channel";
constexpr const char* kChannelName = N_("Reminder");
constexpr const char* kTitle = "Tumblequin";
constexpr const char* kText = N_("BORED? Let's play one round!");
constexpr int kDays[] = {1, 2, 3, 5, 7, 14};
}  // namespace

void Notifications::awake() {
    claim_instance();
    // Clearing comes before scheduling; the other way round, the new reminders would be cancelled
    // too.
    if (service) {
        service->cancel_all_shown();
        service->cancel_all_pending();
    }
    // The phone shows these to the player, so they go in the player's language.
    CreateNotificationChannel(kChannelId, std::string(i18n::tr(kChannelName)));
    longtime_notif();
}

void Notifications::longtime_notif() {
    engine().store().set_int("longtime_notif", 0);
    for (int day : kDays)
        ScheduleWithChannel(kTitle, std::string(i18n::tr(kText)), day, kChannelId);
}

void Notifications::CreateNotificationChannel(const std::string& channel_id,
                                              const std::string& channel_name) {
    if (!service) return;
    NotificationChannel channel;
    channel.id = channel_id;
    channel.name = channel_name;
    channel.description = channel_name;
    service->register_channel(channel);
}

void Notifications::ScheduleWithChannel(const std::string& head_text, const std::string& message,
                                        int day, const std::string& channel_name) {
    if (!service) return;
    GameNotification n;
    n.title = head_text;
    n.text = message;
    n.small_icon = "small_icon";
    // Each call reads the clock afresh and moves only the date: with day 2, 30 January 18:05
    // becomes 1 February 18:05.
    n.fire_time = add_days(clock_or_system(clock).now(), day);
    n.large_icon = "large_icon";
    // The identifier the service returns is not kept.
    service->schedule(n, channel_name);
}

}  // namespace tq

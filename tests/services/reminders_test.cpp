// The reminders: every scene load clears every notification and schedules
// six, 1 to 14 days ahead at the same clock time, across daylight-saving
// changes too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "services/notification_service.h"
#include "services/wall_clock.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

// Keeps the order of scheduling, so the comparisons check sequence and count as well as the times,
// and a failure prints readable dates.
std::vector<std::string> fire_times(const ScriptedNotifications& n) {
    std::vector<std::string> out;
    for (const auto& s : n.scheduled) out.push_back(format_local(s.notification.fire_time));
    return out;
}

// Runs the body with TZ set, and puts the old zone back afterwards.
class TimeZone {
  public:
    explicit TimeZone(const char* tz) {
        // The old value is copied because setenv may invalidate the pointer getenv returned. tzset
        // then makes the C library apply the new zone to its conversions.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    // TZ belongs to the whole process, so without this later tests would run in the wrong zone. A
    // variable that was unset is removed again, since unset and set to nothing are different
    // states.
    ~TimeZone() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

TEST(Reminders, ALaunchSchedulesSixAtTheSameClockTimeOnTheChannel) {
    GameHarness h;
    // The clock has to be set before the start, because the load computes the fire times from it.
    ASSERT_TRUE(h.run("clock 2027-05-10T10:00:00"));
    h.start();
    const ScriptedNotifications& n = h.services().notifications;
    EXPECT_EQ(n.cancel_shown, 1);
    EXPECT_EQ(n.cancel_pending, 1);
    ASSERT_TRUE(n.channel);
    EXPECT_EQ(n.channel->id, "reminder.channel");
    EXPECT_EQ(n.channel->name, "Reminder");
    EXPECT_EQ(n.channel->description, "Reminder");
    EXPECT_EQ(n.channel->importance, Importance::Default);
    // The number matters as well as the name: 3 is Android's own value for default importance.
    EXPECT_EQ(int(n.channel->importance), 3);
    EXPECT_FALSE(n.channel->can_bypass_dnd || n.channel->can_show_badge ||
                 n.channel->enable_lights || n.channel->enable_vibration);
    EXPECT_TRUE(n.channel->vibration_pattern.empty());
    EXPECT_EQ(n.channel->lock_screen_visibility, LockScreenVisibility::Private);

    // The reminders lie 1, 2, 3, 5, 7 and 14 days ahead: from 10 May that gives the 11th, 12th,
    // 13th, 15th, 17th and 24th.
    EXPECT_EQ(fire_times(n),
              (std::vector<std::string>{"2027-05-11T10:00:00", "2027-05-12T10:00:00",
                                        "2027-05-13T10:00:00", "2027-05-15T10:00:00",
                                        "2027-05-17T10:00:00", "2027-05-24T10:00:00"}));
    for (const auto& s : n.scheduled) {
        EXPECT_EQ(s.notification.title, "Tumblequin");
        EXPECT_EQ(s.notification.text, "BORED? Let's play one round!");
        EXPECT_EQ(s.notification.small_icon, "small_icon");
        EXPECT_EQ(s.notification.large_icon, "large_icon");
        EXPECT_EQ(s.channel, "reminder.channel");
    }
    EXPECT_EQ(h.store().get_int("longtime_notif", -1), 0);
}

TEST(Reminders, ANewGameTwoHoursLaterReplacesAllSix) {
    GameHarness h;
    ASSERT_TRUE(h.run("clock 2027-05-10T10:00:00"));
    h.start();
    h.store().set_int("longtime_notif", 5);  // to see it written again
    h.services().clock.fix(*parse_local("2027-05-10T12:00:00"));
    h.reload();
    const ScriptedNotifications& n = h.services().notifications;
    EXPECT_EQ(n.cancel_shown, 2);
    EXPECT_EQ(n.cancel_pending, 2);
    // Six entries and not twelve: the reload cancelled the first set before scheduling its own,
    // and the new times count from 12:00, the time of the reload.
    EXPECT_EQ(fire_times(n),
              (std::vector<std::string>{"2027-05-11T12:00:00", "2027-05-12T12:00:00",
                                        "2027-05-13T12:00:00", "2027-05-15T12:00:00",
                                        "2027-05-17T12:00:00", "2027-05-24T12:00:00"}));
    EXPECT_EQ(h.store().get_int("longtime_notif", -1), 0);
}

TEST(Reminders, TheFixedClockRunsWithGameTime) {
    GameHarness h;
    ASSERT_TRUE(h.run("clock 2027-12-31T23:59:00"));
    h.start();
    // 23:59:00 plus 90 seconds is 00:00:30 on 1 January, so the reload's first reminder, a day
    // ahead, falls on 2 January.
    h.seconds(90);
    h.reload();
    EXPECT_EQ(fire_times(h.services().notifications).front(), "2028-01-02T00:00:30");
}

// Across a daylight-saving change the clock time stays; the hours between differ.
TEST(Reminders, AcrossADaylightSavingChangeTheClockTimeStays) {
    // Declared before the harnesses so that the zone is in force for each conversion below and is
    // put back only after they are gone.
    TimeZone berlin("Europe/Berlin");
    struct Case {
        const char* launch;
        const char* first_fire;
        double hours_until_first;
    };
    // Berlin is one hour ahead of UTC in winter and two in summer. 27 March 10:00 is 09:00 UTC and
    // 28 March 10:00 is 08:00 UTC, hence 23 hours; in October the same sum gives 25. In the last
    // row 02:30 does not exist and becomes 03:30, so launch and reminder are 24 hours apart.
    const Case cases[] = {
        {"2027-03-27T10:00:00", "2027-03-28T10:00:00", 23},  // clocks go forward that night
        {"2027-10-30T10:00:00", "2027-10-31T10:00:00", 25},  // and back
        {"2027-06-01T10:00:00", "2027-06-02T10:00:00", 24},
        // A clock set to a time the jump skips reads an hour on.
        {"2027-03-28T02:30:00", "2027-03-29T03:30:00", 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launch);
        GameHarness h;
        ASSERT_TRUE(h.run(std::string("clock ") + c.launch));
        h.start();
        const auto& scheduled = h.services().notifications.scheduled;
        ASSERT_EQ(scheduled.size(), 6u);
        const LocalDateTime first = scheduled.front().notification.fire_time;
        EXPECT_EQ(format_local(first), c.first_fire);
        const double hours =
            std::difftime(to_instant(first), to_instant(*parse_local(c.launch))) / 3600;
        EXPECT_EQ(hours, c.hours_until_first);
    }
}

TEST(WallClock, CalendarDaysAndTheTextForm) {
    struct Case {
        const char* from;
        int days;
        const char* to;
    };
    // add_days moves the calendar date and leaves the clock time alone, carrying into the next
    // month or year: 14 days from 25 December use 6 to reach the 31st and 8 more to reach 8
    // January. Negative counts go back.
    const Case cases[] = {
        {"2027-01-31T08:15:00", 1, "2027-02-01T08:15:00"},
        {"2028-02-28T23:59:59", 1, "2028-02-29T23:59:59"},  // leap year
        {"2027-02-28T00:00:00", 1, "2027-03-01T00:00:00"},
        {"2027-12-25T10:00:00", 14, "2028-01-08T10:00:00"},
        {"2027-03-01T10:00:00", -1, "2027-02-28T10:00:00"},
    };
    for (const Case& c : cases) {
        const auto t = parse_local(c.from);
        ASSERT_TRUE(t) << c.from;
        EXPECT_EQ(format_local(add_days(*t, c.days)), c.to) << c.from << " + " << c.days;
    }
    // The parser accepts only the exact form format_local writes and only dates that exist.
    // Rolling over is not allowed, so 29 February 2027 and hour 24 fail, and so do a sign in place
    // of a digit, a one-digit month and trailing text.
    for (const char* bad : {"", "2027-02-29T10:00:00", "2027-13-01T10:00:00", "2027-01-01T24:00:00",
                            "2027-01-01 10:00:00", "2027-1-01T10:00:00", "2027-01-01T10:00:60",
                            "2027-01-01T10:00:00Z", "+027-01-01T10:00:00"})
        EXPECT_FALSE(parse_local(bad)) << bad;
}

}  // namespace
}  // namespace tq::test

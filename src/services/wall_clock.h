// The local wall clock: calendar dates and clock times as the player's time
// zone shows them, and the calendar arithmetic the reminders need.
#pragma once

#include <compare>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace tq {

// A date and clock time in local time, as a person reads it off a clock.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    auto operator<=>(const LocalDateTime&) const = default;
};

// The same clock time, days calendar days later (or earlier). Clock time is
// kept as it stands, so a daylight-saving change in between does not move it.
LocalDateTime add_days(const LocalDateTime& t, int days);

// "YYYY-MM-DDTHH:MM:SS".
std::string format_local(const LocalDateTime& t);
// Parses format_local's form; nullopt for anything else or a date that does not exist.
std::optional<LocalDateTime> parse_local(std::string_view text);

// Between local time and the instant it names, in the time zone of TZ. A clock time
// that a spring-forward gap skips comes out as the instant one gap later (02:30 on
// the night the clocks jump to 03:00 is read as 03:30); one that the autumn change
// repeats is one of its two instants, as the C library picks.
std::time_t to_instant(const LocalDateTime& t);
LocalDateTime local_from_instant(std::time_t instant);

class WallClock {
  public:
    virtual ~WallClock() = default;
    virtual LocalDateTime now() const = 0;
};

// The computer's clock in the time zone of TZ.
class SystemClock final : public WallClock {
  public:
    LocalDateTime now() const override;
};

// The clock the game reads: the given one, or the system clock when there is none.
const WallClock& clock_or_system(const WallClock* clock);

}  // namespace tq

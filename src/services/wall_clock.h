// The local wall clock: calendar dates and clock times as the player's time
// zone shows them, and the calendar arithmetic the reminders need. Header
// only, so the platform's services can use it without the game.
#pragma once

#include <chrono>
#include <compare>
#include <cstdio>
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

namespace wall_clock_detail {

inline bool valid_date(int y, int m, int d) {
    using namespace std::chrono;
    return year_month_day{year{y}, month{unsigned(m)}, day{unsigned(d)}}.ok();
}

inline std::tm to_tm(const LocalDateTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_isdst = -1;  // let the zone decide
    return tm;
}

inline LocalDateTime from_tm(const std::tm& tm) {
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace wall_clock_detail

// The same clock time, days calendar days later (or earlier). Clock time is
// kept as it stands, so a daylight-saving change in between does not move it.
inline LocalDateTime add_days(const LocalDateTime& t, int days) {
    using namespace std::chrono;
    const year_month_day ymd{year{t.year}, month{unsigned(t.month)}, day{unsigned(t.day)}};
    const year_month_day later{sys_days{ymd} + std::chrono::days{days}};
    LocalDateTime out = t;
    out.year = int(later.year());
    out.month = int(unsigned(later.month()));
    out.day = int(unsigned(later.day()));
    return out;
}

// "YYYY-MM-DDTHH:MM:SS".
inline std::string format_local(const LocalDateTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

// Parses format_local's form; nullopt for anything else or a date that does not exist.
inline std::optional<LocalDateTime> parse_local(std::string_view text) {
    // Exactly YYYY-MM-DDTHH:MM:SS, digits where digits belong.
    static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != kShape.size()) return std::nullopt;
    for (size_t i = 0; i < kShape.size(); ++i) {
        const char c = text[i];
        if (kShape[i] == 'd' ? (c < '0' || c > '9') : c != kShape[i]) return std::nullopt;
    }
    auto num = [&](size_t at, size_t len) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    LocalDateTime t{num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2)};
    if (!wall_clock_detail::valid_date(t.year, t.month, t.day) || t.hour > 23 || t.minute > 59 ||
        t.second > 59)
        return std::nullopt;
    return t;
}

// Between local time and the instant it names, in the time zone of TZ. A clock time
// that a spring-forward gap skips comes out as the instant one gap later (02:30 on
// the night the clocks jump to 03:00 is read as 03:30); one that the autumn change
// repeats is one of its two instants, as the C library picks.
inline std::time_t to_instant(const LocalDateTime& t) {
    std::tm tm = wall_clock_detail::to_tm(t);
    return std::mktime(&tm);
}

inline LocalDateTime local_from_instant(std::time_t instant) {
    std::tm tm{};
    localtime_r(&instant, &tm);
    return wall_clock_detail::from_tm(tm);
}

class WallClock {
  public:
    virtual ~WallClock() = default;
    virtual LocalDateTime now() const = 0;
};

// The computer's clock in the time zone of TZ.
class SystemClock final : public WallClock {
  public:
    LocalDateTime now() const override { return local_from_instant(std::time(nullptr)); }
};

// The clock the game reads: the given one, or the system clock when there is none.
inline const WallClock& clock_or_system(const WallClock* clock) {
    static const SystemClock system;
    return clock ? *clock : system;
}

}  // namespace tq

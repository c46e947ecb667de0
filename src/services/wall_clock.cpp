// Calendar arithmetic with the standard calendar types; time-zone conversions
// through the C library, which reads TZ.
#include "services/wall_clock.h"

#include <chrono>
#include <cstdio>

namespace tq {

namespace {

bool valid_date(int y, int m, int d) {
    using namespace std::chrono;
    // Knows month lengths and leap years: 29 February passes for 2024 but not for 2023.
    return year_month_day{year{y}, month{unsigned(m)}, day{unsigned(d)}}.ok();
}

std::tm to_tm(const LocalDateTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    // The C library counts months from 0 and years from 1900, so December 2026 is stored as 11 and
    // 126.
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_isdst = -1;  // let the zone decide
    return tm;
}

LocalDateTime from_tm(const std::tm& tm) {
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

LocalDateTime add_days(const LocalDateTime& t, int days) {
    using namespace std::chrono;
    const year_month_day ymd{year{t.year}, month{unsigned(t.month)}, day{unsigned(t.day)}};
    // Going through a day count carries over month and year ends: 2026-12-30 plus 3 days is
    // 2027-01-02. The month must be 1 to 12 for the conversion to be defined.
    const year_month_day later{sys_days{ymd} + std::chrono::days{days}};
    LocalDateTime out = t;
    out.year = int(later.year());
    out.month = int(unsigned(later.month()));
    out.day = int(unsigned(later.day()));
    return out;
}

std::string format_local(const LocalDateTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

std::optional<LocalDateTime> parse_local(std::string_view text) {
    // Exactly YYYY-MM-DDTHH:MM:SS, digits where digits belong.
    static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != kShape.size()) return std::nullopt;
    for (size_t i = 0; i < kShape.size(); ++i) {
        const char c = text[i];
        // A d in the shape stands for one digit; other characters, the T included, must match
        // exactly.
        if (kShape[i] == 'd' ? (c < '0' || c > '9') : c != kShape[i]) return std::nullopt;
    }
    // Needs no checks of its own, since the loop above has proved that each position it reads is a
    // digit.
    auto num = [&](size_t at, size_t len) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    LocalDateTime t{num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2)};
    // Digits alone still allow 2023-02-30 or 24:00:00, so ranges are checked here; a leap second
    // written as 60 is refused too.
    if (!valid_date(t.year, t.month, t.day) || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

std::time_t to_instant(const LocalDateTime& t) {
    // A local copy, because mktime rewrites the fields it is given into their normal ranges. It
    // returns -1 when the time cannot be represented.
    std::tm tm = to_tm(t);
    return std::mktime(&tm);
}

LocalDateTime local_from_instant(std::time_t instant) {
    std::tm tm{};
    // Fills the caller's own struct, unlike localtime, whose result sits in shared storage.
    localtime_r(&instant, &tm);
    return from_tm(tm);
}

LocalDateTime SystemClock::now() const {
    return local_from_instant(std::time(nullptr));
}

const WallClock& clock_or_system(const WallClock* clock) {
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid; a clock passed in must outlive the reference.
    static const SystemClock system;
    return clock ? *clock : system;
}

}  // namespace tq

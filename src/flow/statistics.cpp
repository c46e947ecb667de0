// The statistics' keys, their updates at a merge and a game over, and the panel's texts.
#include "flow/statistics.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "board/notation.h"
#include "engine/math.h"
#include "services/wall_clock.h"

namespace tq {

namespace {
// The board in play: its merges so far, whether a game over counted it, and with which score.
constexpr const char* kGameMoves = "stat_game_moves";
// 1 once a game over has added this board to "stat_games" and "stat_sum"; a further game over then
// only corrects the sum.
constexpr const char* kGameCounted = "stat_game_counted";
// The score the board last ended with, which the next game over of the same board takes off its
// new one.
constexpr const char* kGameScore = "stat_game_score";
// The integer keys a reset sets to 0 (with "stat_highest" and "stat_last_day" beside them).
constexpr const char* kCounts[] = {
    "stat_games",         "stat_best",         "stat_sum",    "stat_merges",
    "stat_biggest_group", "stat_longest_game", "stat_streak", "stat_longest_streak",
    kGameMoves,           kGameCounted,        kGameScore};

// A missing key and a negative number both read as 0, so no count or sum goes on from below zero.
int64_t at_least_0(SettingsStore& s, const char* key) {
    return std::max<int64_t>(0, s.get_int(key, 0));
}
}  // namespace

void Statistics::awake() {
    claim_instance();
    // A board that is not a saved one is new: nothing of it is counted yet.
    SettingsStore& s = engine().store();
    // A saved board keeps its three keys, so its merges go on counting after a reload. With no
    // merges counted the write is spared.
    if (s.get_int("saved_game", 0) == 0 && s.get_int(kGameMoves, 0) != 0) {
        StoreBatch b;
        b.set_int(kGameMoves, 0);
        b.set_int(kGameCounted, 0);
        b.set_int(kGameScore, 0);
        s.write(b);
    }
}

void Statistics::start() {
    show();
}

// Counts days from 1970-01-01 by the local date, not by elapsed hours, so neighbouring dates
// differ by exactly 1 across month ends too: 31 January 2024 is 19753, 1 February is 19754.
int64_t Statistics::today() const {
    using namespace std::chrono;
    const LocalDateTime now = clock_or_system(clock).now();
    const year_month_day ymd{year{now.year}, month{unsigned(now.month)}, day{unsigned(now.day)}};
    return int64_t(sys_days{ymd}.time_since_epoch().count());
}

// Adds to the caller's batch without writing it, so the day is stored together with the merge or
// game over. With last day 100 and a streak of 4, day 101 makes it 5 and day 103 starts again at
// 1; a second call on the same day adds nothing.
void Statistics::note_day_played(StoreBatch& b) {
    SettingsStore& s = engine().store();
    const int64_t day = today();
    const int64_t last = s.get_int("stat_last_day", -1);
    if (last == day) return;
    const int64_t streak = last == day - 1 ? saturating_add(at_least_0(s, "stat_streak"), 1) : 1;
    b.set_int("stat_last_day", day);
    b.set_int("stat_streak", streak);
    b.set_int("stat_longest_streak", std::max(streak, at_least_0(s, "stat_longest_streak")));
}

void Statistics::record_merge(int n, double number) {
    SettingsStore& s = engine().store();
    StoreBatch b;
    b.set_int("stat_merges", saturating_add(at_least_0(s, "stat_merges"), 1));
    b.set_int("stat_biggest_group", std::max<int64_t>(n, at_least_0(s, "stat_biggest_group")));
    // Kept in a variable because the store still returns the old count until the batch is written;
    // the longest game has to be compared with the new one.
    const int64_t moves = saturating_add(at_least_0(s, kGameMoves), 1);
    b.set_int(kGameMoves, moves);
    b.set_int("stat_longest_game", std::max(moves, at_least_0(s, "stat_longest_game")));
    if (number > s.get_float("stat_highest", 0)) b.set_float("stat_highest", number);
    note_day_played(b);
    s.write(b);
    // Comes after the write, since the panel's values are read back from the store.
    show();
}

// A board's first game over adds its whole score. If that was 1200 and the board ends again with
// 1500, the sum grows by 300 and the number of games stays. The `min` keeps that difference from
// falling below 0.
void Statistics::record_game_over(int64_t score) {
    SettingsStore& s = engine().store();
    StoreBatch b;
    int64_t sum = at_least_0(s, "stat_sum");
    if (s.get_int(kGameCounted, 0) == 1) {
        // Continued and over again: the sum takes the new score in place of the old.
        sum = saturating_add(sum, score - std::min(score, at_least_0(s, kGameScore)));
    } else {
        b.set_int("stat_games", saturating_add(at_least_0(s, "stat_games"), 1));
        sum = saturating_add(sum, score);
        b.set_int(kGameCounted, 1);
    }
    b.set_int(kGameScore, score);
    b.set_int("stat_sum", sum);
    b.set_int("stat_best", std::max(score, at_least_0(s, "stat_best")));
    note_day_played(b);
    s.write(b);
    show();
}

void Statistics::reset() {
    StoreBatch b;
    for (const char* key : kCounts) b.set_int(key, 0);
    b.set_float("stat_highest", 0);
    // -1 stands for no day played, as for a key never written, so the next merge or game over
    // starts a streak of 1.
    b.set_int("stat_last_day", -1);
    // The board in play counts from here, as a new one would.
    engine().store().write(b);
    show();
}

StatisticValues Statistics::values() {
    SettingsStore& s = engine().store();
    StatisticValues v;
    v.games = at_least_0(s, "stat_games");
    v.best = at_least_0(s, "stat_best");
    v.highest = std::max(0.0, s.get_float("stat_highest", 0));
    // The test also keeps the division from a zero count; 1000 over 3 games gives 333.
    v.average = v.games > 0 ? at_least_0(s, "stat_sum") / v.games : 0;
    v.merges = at_least_0(s, "stat_merges");
    v.biggest_group = at_least_0(s, "stat_biggest_group");
    v.longest_game = at_least_0(s, "stat_longest_game");
    const int64_t last = s.get_int("stat_last_day", -1);
    const int64_t day = today();
    // Missed days leave the stored streak alone; it merely reads as 0 here until the next play
    // writes 1. Yesterday still counts, because playing today would extend it.
    v.streak = last == day || last == day - 1 ? at_least_0(s, "stat_streak") : 0;
    v.longest_streak = at_least_0(s, "stat_longest_streak");
    return v;
}

void Statistics::show() {
    const StatisticValues v = values();
    // Must keep the order and the length of `texts`: the loop below runs over `texts` and takes
    // the string at the same index. A highest number below 2, as before the first merge, shows as
    // a dash.
    const std::string shown[] = {std::to_string(v.games),
                                 format_score(v.best),
                                 v.highest >= 2 ? ChangeNumber(v.highest) : "-",
                                 format_score(v.average),
                                 std::to_string(v.merges),
                                 std::to_string(v.biggest_group),
                                 std::to_string(v.longest_game),
                                 std::to_string(v.streak),
                                 std::to_string(v.longest_streak)};
    for (size_t i = 0; i < std::size(texts); ++i)
        if (texts[i] && texts[i]->text) texts[i]->text->value = shown[i];
    engine().mark_changed();
}

}  // namespace tq

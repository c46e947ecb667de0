// Random games played through the script driver, checked after every settle: every
// cell a positive power of two, no animation counted, the stored keys equal to the
// board, every score delta right, and GameOver exactly when no group is left.
//
// A short run is part of every test pass. For a long one (best on the sanitizer build):
//   TQ_SOAK_GAMES=10000 TQ_SOAK_FIRST_SEED=1 game_tests --gtest_filter='Soak.*'
// It prints its figures; it asserts no timing.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "board/notation.h"
#include "engine/math.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

uint64_t env_or(const char* name, uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

bool positive_power_of_two(double v) {
    int e = 0;
    return std::isfinite(v) && v > 0 && std::frexp(v, &e) == 0.5;
}

// The size of the group of equal orthogonal neighbours around (c, r).
int group_size(const Board& b, int c, int r) {
    std::vector<bool> seen(size_t(kColumns * kRows), false);
    std::vector<std::pair<int, int>> todo{{c, r}};
    seen[size_t(r * kColumns + c)] = true;
    int n = 0;
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        ++n;
        const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            const int nx = x + dx[k], ny = y + dy[k];
            if (nx < 0 || ny < 0 || nx >= kColumns || ny >= kRows) continue;
            if (seen[size_t(ny * kColumns + nx)] || b.at(nx, ny) != b.at(x, y)) continue;
            seen[size_t(ny * kColumns + nx)] = true;
            todo.push_back({nx, ny});
        }
    }
    return n;
}

bool has_group(const Board& b) {
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if ((c + 1 < kColumns && b.at(c, r) == b.at(c + 1, r)) ||
                (r + 1 < kRows && b.at(c, r) == b.at(c, r + 1)))
                return true;
    return false;
}

struct Figures {
    uint64_t games = 0, taps = 0, merges = 0, game_overs = 0, frames = 0;
    double largest = 0;
    int64_t best_score = 0;
};

// Plays one game; returns false (after a failure naming the seed) at the first
// broken check.
bool play(uint64_t seed, Figures& f) {
    GameHarness h(seed);
    h.store().inner.set_int("tutorial", 0);
    ScriptDriver& d = h.driver();
    int64_t line = 0;
    auto run = [&](const std::string& l) {
        const bool ok = d.run_line(l, ++line);
        if (!ok) ADD_FAILURE() << "seed " << seed << ": " << l << ": " << h.errors();
        return ok;
    };
    if (!run("start") || !run("begin") || !run("settle")) return false;
    std::mt19937_64 bot(seed);
    constexpr int kMaxTaps = 5000;  // far more than any game here lasts
    double highest = h.game().max_value;
    for (int tap = 0; tap < kMaxTaps && h.game().state != GameManager::State::GameOver; ++tap) {
        // A new highest number above 1000 pauses the game behind its
        // celebration; the player closes it before the next tap.
        if (h.game().max_value > highest && h.game().max_value > 1000 &&
            (!run("wait 1") || (h.services().ads.showing() && !run("ad-end close")) ||
             !run("press celebration-close") || !run("wait 0.6")))
            return false;
        highest = h.game().max_value;
        const Board before = h.board();
        // Mostly a tap on a group, as a player makes; now and then any cell.
        std::vector<std::pair<int, int>> moves;
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r)
                if (group_size(before, c, r) > 1) moves.push_back({c, r});
        std::pair<int, int> cell{int(bot() % kColumns), int(bot() % kRows)};
        if (!moves.empty() && bot() % 10 != 0) cell = moves[bot() % moves.size()];
        const int n = group_size(before, cell.first, cell.second);
        const int64_t score_before = h.game().score;

        if (!run("tap " + std::to_string(cell.first) + " " + std::to_string(cell.second)) ||
            !run("settle"))
            return false;
        ++f.taps;
        f.merges += n > 1;

        const Board after = h.board();
        const std::string where = "seed " + std::to_string(seed) + ", tap " + std::to_string(tap) +
                                  " at " + std::to_string(cell.first) + "," +
                                  std::to_string(cell.second) + "\nbefore:\n" + before.text() +
                                  "after:\n" + after.text();
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r) {
                const double v = after.at(c, r);
                f.largest = std::max(f.largest, v);
                if (!positive_power_of_two(v)) {
                    ADD_FAILURE() << "cell " << c << "," << r << " holds " << v << "; " << where;
                    return false;
                }
                if (h.store().inner.get_float(Grid::cell_key(c, r), -1) != v) {
                    ADD_FAILURE() << "stored " << Grid::cell_key(c, r) << " differs; " << where;
                    return false;
                }
            }
        if (h.grid().total_count_tile != 0 || h.grid().total_count_fake_tile != 0) {
            ADD_FAILURE() << "counters " << h.grid().total_count_tile << ", "
                          << h.grid().total_count_fake_tile << " after a settle; " << where;
            return false;
        }
        const int64_t want =
            n > 1
                ? saturating_add(score_before,
                                 int64_t(n) * n * score_weight(before.at(cell.first, cell.second)))
                : score_before;
        if (h.game().score != want || h.store().inner.get_int("score", -1) != want) {
            ADD_FAILURE() << "score " << h.game().score << " (stored "
                          << h.store().inner.get_int("score", -1) << "), wanted " << want << "; "
                          << where;
            return false;
        }
        const bool over = h.game().state == GameManager::State::GameOver;
        if (over == has_group(after)) {
            ADD_FAILURE() << (over ? "GameOver with a group left; " : "no group left but ")
                          << "state " << int(h.game().state) << "; " << where;
            return false;
        }
    }
    ++f.games;
    f.game_overs += h.game().state == GameManager::State::GameOver;
    f.frames += h.engine().frame_count();
    f.best_score = std::max(f.best_score, h.game().score);
    return true;
}

TEST(Soak, RandomGamesKeepEveryRuleAfterEverySettle) {
    const uint64_t games = env_or("TQ_SOAK_GAMES", 12);
    const uint64_t first = env_or("TQ_SOAK_FIRST_SEED", 1);
    Figures f;
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t seed = first; seed < first + games; ++seed)
        if (!play(seed, f)) break;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(f.games, games);
    EXPECT_EQ(f.game_overs, f.games) << "every game ends";
    std::printf(
        "soak: %llu games (seeds %llu..%llu), %llu taps, %llu merges, %llu game overs, %llu "
        "frames, largest number %g, best score %lld, %.1f s\n",
        (unsigned long long)f.games, (unsigned long long)first,
        (unsigned long long)(first + games - 1), (unsigned long long)f.taps,
        (unsigned long long)f.merges, (unsigned long long)f.game_overs,
        (unsigned long long)f.frames, f.largest, (long long)f.best_score, seconds);
}

}  // namespace
}  // namespace tq::test

// Random games played through the script driver, checked after every settle: every
// cell a positive power of two, no animation counted, the stored keys equal to the
// board, every score delta right, and GameOver exactly when no group is left.
// The second soak also presses every shown control and key at random frames, as a
// player could: the panels, the power-ups, the advert cards, the back key, a new
// game at any moment.
//
// A short run is part of every test pass. For a long one (best on the sanitizer build):
//   TQ_SOAK_GAMES=10000 TQ_SOAK_FIRST_SEED=1 game_tests --gtest_filter='Soak.*'
// It prints its figures; it asserts no timing.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "board/notation.h"
#include "engine/button.h"
#include "engine/math.h"
#include "engine/ui_focus.h"
#include "engine/ui_router.h"
#include "flow/tutorial.h"
#include "support/game_harness.h"
#include "support/observers.h"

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

// ---- pressing everything

struct PressFigures {
    uint64_t games = 0, actions = 0, taps = 0, taps_taken_by_ui = 0, settles = 0, merges = 0,
             game_overs = 0, new_games = 0, continues = 0, doubles = 0, frames = 0;
    std::map<std::string, uint64_t> presses, keys, ad_ends;
    std::map<std::string, uint64_t> breaks;  // by kind; every one a failure
};

bool any_hidden(GameHarness& h) {
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (!h.tile(c, r).shown()) return true;
    return false;
}

// One game: from the menu, random actions until a while after its first game
// over. Returns false at the first broken rule (after a failure naming it).
bool press_everything(uint64_t seed, PressFigures& f) {
    GameHarness h(seed);
    h.allow_any_log();
    std::mt19937_64 bot(seed * 7919 + 1);
    // One game in five plays the tutorial first.
    h.store().inner.set_int("tutorial", bot() % 5 == 0 ? 1 : 0);
    h.start_at_menu();
    ScriptDriver& d = h.driver();
    int64_t line = 0;
    std::string last;
    std::vector<std::string> recent;  // the last lines run, for the failure's message
    auto broke = [&](const std::string& kind, const std::string& what) {
        ++f.breaks[kind];
        std::string lines, open;
        for (const std::string& l : recent) lines += "  " + l + "\n";
        for (PanelId p : h.panels().open_panels()) open += std::string(" ") + panel_name(p).name;
        ADD_FAILURE() << "seed " << seed << ", after " << last << ": " << kind << ": " << what
                      << "\nstate " << int(h.game().state) << ", open:" << open << "\nlast lines:\n"
                      << lines << "board:\n"
                      << h.board_text();
        return false;
    };
    auto run = [&](const std::string& l) {
        last = l;
        recent.push_back(l);
        if (recent.size() > 16) recent.erase(recent.begin());
        if (d.run_line(l, ++line)) return true;
        return broke("script", l + ": " + h.errors());
    };
    static const char* const kKeys[] = {"escape", "tab",   "return", "space",
                                        "left",   "right", "up",     "down"};
    const GameManager* gm = &h.game();
    int64_t expected = 0;  // the sum of the merges' deltas, doubled where a double was paid
    int after_over = -1;   // actions since the first game over
    for (int step = 0; step < 900 && after_over < 25; ++step) {
        const Board before = h.board();
        const bool held_before = h.panels().holds_play();
        const bool double_asked = h.store().get_int("2xScore", 0) == 1;
        bool quiet = true;  // nothing in this action may change the board under a panel
        int64_t tap_delta = 0;
        bool tap_taken = false;
        bool keyed_tap = false;  // Enter or Space may tap the cursor's cell
        // Over a panel that holds play, mostly its controls, as a player answers it.
        const uint64_t roll = bot() % 100;
        // In play, mostly taps.
        const uint64_t kind = !held_before
                                  ? (roll < 80 ? roll * 62 / 80 : 62 + (roll - 80) * 38 / 20)
                              : roll < 25 ? roll
                                          : 62 + (roll - 25) * 25 / 75;
        const Scene& scene = *h.engine().scene();
        if (kind < 62) {
            // A tap: mostly on a group, now and then anywhere.
            std::vector<std::pair<int, int>> moves;
            for (int c = 0; c < kColumns; ++c)
                for (int r = 0; r < kRows; ++r)
                    if (group_size(before, c, r) > 1) moves.push_back({c, r});
            std::pair<int, int> cell{int(bot() % kColumns), int(bot() % kRows)};
            if (!moves.empty() && bot() % 4 != 0) cell = moves[bot() % moves.size()];
            const UiTarget* over =
                ui_target_at(scene, h.engine().camera(), h.cell_on_screen(cell.first, cell.second));
            tap_taken = (over && !over->passes_to_board) || h.services().ads.showing();
            const int n = group_size(before, cell.first, cell.second);
            if (n > 1)
                tap_delta = int64_t(n) * n * score_weight(before.at(cell.first, cell.second));
            ++f.taps;
            f.taps_taken_by_ui += tap_taken;
            const int64_t score_before = gm->score;
            if (!run("tap " + std::to_string(cell.first) + " " + std::to_string(cell.second)))
                return false;
            // A merge scores in the frame of its tap.
            if (tap_taken && !double_asked && &h.game() == gm && gm->score != score_before)
                return broke("a release the UI took reached the board",
                             std::string("over ") + (over ? over->object().name() : "a card"));
        } else if (kind < 87) {
            // Mostly a control a click reaches, as a player presses; now and then
            // any shown one, covered or not: what is on top there takes it.
            std::vector<Button*> shown = reachable_buttons(scene, h.engine().camera());
            if (shown.empty() || bot() % 4 == 0) shown = shown_buttons(scene);
            if (shown.empty()) continue;
            std::string name = shown[bot() % shown.size()]->name;
            // The ways out of play are pressed now and then, so games still end.
            if ((name == "menu" || name == "leaderboard" || name == "open-exit" ||
                 name == "new-game" || name == "results-new-game") &&
                bot() % 3 != 0)
                name = shown[bot() % shown.size()]->name;
            ++f.presses[name];
            quiet = false;
            if (!run("press " + name)) return false;
        } else if (kind < 94) {
            const std::string key = kKeys[bot() % std::size(kKeys)];
            ++f.keys[key];
            quiet = key != "return" && key != "space";
            keyed_tap = !quiet;
            if (!run("key " + key)) return false;
        } else if (h.services().ads.showing()) {
            const std::string how =
                h.services().ads.showing_rewarded() && bot() % 2 ? "reward" : "close";
            ++f.ad_ends[how];
            quiet = false;  // a reward may continue the game or double the score
            if (!run("ad-end " + how)) return false;
        }
        ++f.actions;
        if (!run("frames " + std::to_string(bot() % 40))) return false;
        if (!run("settle")) return false;
        ++f.settles;
        if (&h.game() != gm) {
            // A new game: a fresh scene at score 0.
            gm = &h.game();
            ++f.new_games;
            expected = 0;
            after_over = -1;
            if (h.game().score != 0)
                return broke("new game not at 0", std::to_string(h.game().score));
            continue;
        }
        const Board now = h.board();
        const bool over = gm->state == GameManager::State::GameOver;
        const bool tutorial = Tutorial::instance && Tutorial::instance->step() != 0;
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r)
                if (!positive_power_of_two(now.at(c, r)) || now.at(c, r) < 2)
                    return broke("bad cell", std::to_string(now.at(c, r)));
        if (any_hidden(h)) return broke("hidden tile at rest", "");
        if (held_before && h.panels().holds_play() && quiet && now != before)
            return broke("board changed under a panel", "before:\n" + before.text());
        if (gm->state == GameManager::State::Playing &&
            (h.panels().is_open(PanelId::Menu) || h.panels().is_open(PanelId::Results) ||
             h.panels().is_open(PanelId::Celebration)))
            return broke("playing under the menu, results or celebration", "");
        if (over && has_group(now)) return broke("game over with a pair on the board", "");
        if (gm->state == GameManager::State::Playing && !h.panels().holds_play() && !has_group(now))
            return broke("playing at rest with no pair", "");
        // From the game over's results on, until Continue closes them.
        if (over && h.panels().is_open(PanelId::Results) &&
            h.store().get_int("saved_game", -1) != 0)
            return broke("saved_game 1 after the game over", "");
        if (h.store().get_int("score", -1) != gm->score)
            return broke("stored score differs", std::to_string(h.store().get_int("score", -1)) +
                                                     " stored, " + std::to_string(gm->score) +
                                                     " shown");
        // The score: the merges' deltas, doubled where a double was paid.
        if (tutorial || (expected == 0 && gm->score != 0 && step == 0)) {
            expected = gm->score;
        } else if (gm->score != expected) {
            if (tap_delta > 0 && gm->score == saturating_add(expected, tap_delta)) {
                expected = gm->score;
                ++f.merges;
            } else if (keyed_tap && [&] {
                           for (int c = 0; c < kColumns; ++c)
                               for (int r = 0; r < kRows; ++r) {
                                   const int n = group_size(before, c, r);
                                   if (n > 1 && gm->score == saturating_add(
                                                                 expected,
                                                                 int64_t(n) * n *
                                                                     score_weight(before.at(c, r))))
                                       return true;
                               }
                           return false;
                       }()) {
                expected = gm->score;
                ++f.merges;
            } else if (double_asked && gm->score == saturating_add(expected, expected)) {
                expected = gm->score;
                ++f.doubles;
            } else if (double_asked && tap_delta > 0 &&
                       gm->score == 2 * saturating_add(expected, tap_delta)) {
                expected = gm->score;
                ++f.doubles;
            } else {
                return broke("score off the merges' deltas",
                             std::to_string(gm->score) + " for " + std::to_string(expected));
            }
        }
        if (over) {
            if (after_over < 0) {
                after_over = 0;
                ++f.game_overs;
            }
        }
        if (after_over >= 0) ++after_over;
    }
    ++f.games;
    f.frames += h.engine().frame_count();
    return true;
}

TEST(Soak, PressingEverythingAtRandomFramesKeepsEveryRule) {
    const uint64_t games = env_or("TQ_SOAK_GAMES", 30);
    const uint64_t first = env_or("TQ_SOAK_FIRST_SEED", 1);
    PressFigures f;
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t seed = first; seed < first + games; ++seed)
        if (!press_everything(seed, f)) break;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(f.games, games);
    uint64_t presses = 0;
    for (const auto& [name, n] : f.presses) presses += n;
    std::printf(
        "press soak: %llu games (seeds %llu..%llu), %llu actions, %llu settles, %llu taps (%llu "
        "taken by the UI), %llu merges, %llu doubles, %llu game overs, %llu new games, %llu "
        "presses, %llu frames, %.1f s\n",
        (unsigned long long)f.games, (unsigned long long)first,
        (unsigned long long)(first + games - 1), (unsigned long long)f.actions,
        (unsigned long long)f.settles, (unsigned long long)f.taps,
        (unsigned long long)f.taps_taken_by_ui, (unsigned long long)f.merges,
        (unsigned long long)f.doubles, (unsigned long long)f.game_overs,
        (unsigned long long)f.new_games, (unsigned long long)presses, (unsigned long long)f.frames,
        seconds);
    std::printf("press soak: presses");
    for (const auto& [name, n] : f.presses)
        std::printf(" %s=%llu", name.c_str(), (unsigned long long)n);
    std::printf("\npress soak: keys");
    for (const auto& [name, n] : f.keys)
        std::printf(" %s=%llu", name.c_str(), (unsigned long long)n);
    std::printf("\npress soak: ad ends");
    for (const auto& [name, n] : f.ad_ends)
        std::printf(" %s=%llu", name.c_str(), (unsigned long long)n);
    std::printf("\npress soak: breaks");
    for (const auto& [name, n] : f.breaks)
        std::printf(" %s=%llu", name.c_str(), (unsigned long long)n);
    std::printf(" (total %zu)\n", f.breaks.size());
}

}  // namespace
}  // namespace tq::test

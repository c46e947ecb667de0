// The player's statistics: games, best score, highest number, average score,
// merges, the biggest group, the longest game and the daily streaks. Kept in
// the settings store under keys of their own ("stat_..."), updated at each
// merge and each game over.
#pragma once

#include <cstdint>

#include "engine/object.h"
#include "engine/singleton.h"
#include "engine/store.h"

namespace tq {

class WallClock;

struct StatisticValues {
    int64_t games = 0;
    int64_t best = 0;
    double highest = 0;
    int64_t average = 0;  // the mean final score, rounded down; 0 before the first game
    int64_t merges = 0;
    int64_t biggest_group = 0;
    int64_t longest_game = 0;  // merges in one board
    int64_t streak = 0;        // days played in a row up to today or yesterday; else 0
    int64_t longest_streak = 0;
};

// A second copy keeps working beside the first; `instance` stays the first.
class Statistics : public Singleton<Statistics, SecondCopy::KeepFirst> {
  public:
    void awake() override;
    void start() override;

    // A group of n merged, the tapped tile now holding number.
    void record_merge(int n, double number);
    // The board ended with this score. A board continued after its game over
    // and ended again counts once, with its last score.
    void record_game_over(int64_t score);
    // Every statistic back to nothing (the settings' confirmation).
    void reset();

    StatisticValues values();
    // Shows the values on the panel.
    void show();

    const WallClock* clock = nullptr;  // null: the system's
    // The panel's value texts, in StatisticValues' order.
    Object* texts[9] = {};

  private:
    int64_t today() const;
    void note_day_played(StoreBatch& batch);
};

}  // namespace tq

// What the game asks of the game-services SDK's leaderboards.
#pragma once

#include <string>

namespace tq {

// Leaderboard ids the build is configured with.
inline constexpr const char* kHighestNumberBoard = "leaderboard_highest_number";
inline constexpr const char* kHighScoreBoard = "leaderboard_high_score";

class Leaderboards {
  public:
    virtual ~Leaderboards() = default;
    virtual void submit(const std::string& leaderboard_id, float score) = 0;
};

void set_leaderboards(Leaderboards* sink);
// Safe with no sink: the score is dropped.
void AddScoreToLeaderboard(const std::string& leaderboard_id, float score);

}  // namespace tq

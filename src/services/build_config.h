// Values this build is configured with: the ids the platform services know
// the game by. They live here, and only here.
#pragma once

namespace tq::build_config {

// Leaderboards of the game-services SDK.
inline constexpr const char* kHighestNumberLeaderboard = "leaderboard_highest_number";
inline constexpr const char* kHighScoreLeaderboard = "leaderboard_high_score";

}  // namespace tq::build_config

// Values this build is configured with: the ids the platform services know
// the game by. They live here, and only here.
#pragma once

namespace tq::build_config {

// Leaderboards of the game-services SDK.
inline constexpr const char* kHighestNumberLeaderboard = "leaderboard_highest_number";
inline constexpr const char* kHighScoreLeaderboard = "leaderboard_high_score";

// The game's page in the app store, opened by the rating prompt.
inline constexpr const char* kStorePage = "https://tumblequin.example/store";

// Ad units of the advertising SDK; both rewarded slots share one unit.
inline constexpr const char* kBannerAdUnit = "tumblequin-banner";
inline constexpr const char* kInterstitialAdUnit = "tumblequin-interstitial";
inline constexpr const char* kRewardedAdUnit = "tumblequin-rewarded";

}  // namespace tq::build_config

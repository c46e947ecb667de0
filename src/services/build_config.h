// Values this build is configured with: the ids the platform services know
// the game by. They live here, and only here.
#pragma once

namespace tq::build_config {

// Leaderboards of the game-services SDK.
inline constexpr const char* kHighestNumberLeaderboard = "leaderboard_highest_number";
inline constexpr const char* kHighScoreLeaderboard = "leaderboard_high_score";

// The id a desktop knows the game by (the build sets it; see CMakeLists.txt).
#ifndef TQ_APP_ID
#define TQ_APP_ID "org.tumblequin.Tumblequin"
#endif
inline constexpr const char* kAppId = TQ_APP_ID;

// The game's page in the software centre (GNOME Software, KDE Discover),
// opened by the rating prompt.
inline constexpr const char* kStorePage = "appstream://" TQ_APP_ID;

// Ad units of the advertising SDK; both rewarded slots share one unit.
inline constexpr const char* kBannerAdUnit = "tumblequin-banner";
inline constexpr const char* kInterstitialAdUnit = "tumblequin-interstitial";
inline constexpr const char* kRewardedAdUnit = "tumblequin-rewarded";

}  // namespace tq::build_config

// The game's analytics vocabulary: every event it sends. Each sending place
// calls one of these; events go out at once, in the order they are sent,
// with no batching, sampling or deduplication. With no SDK they go nowhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tq::events {

// Called first by GameManager before the first frame of every load of the game scene.
void initialize();
void send(std::string_view id);
// The one ad event: a rewarded-video reward was earned.
void reward_received();

// Fixed ids.
inline constexpr std::string_view kStartPlay = "Start:Play";
inline constexpr std::string_view kStartNewGame = "Start:NewGame";
inline constexpr std::string_view kStartContinue = "Start:Continue";
inline constexpr std::string_view kClickedMenu = "Clicked:Menu";
inline constexpr std::string_view kSoundOff = "Sound:OFF";
inline constexpr std::string_view kSoundOn = "Sound:ON";
// (A power-up's rewarded video sends its row's analytics id: powerups/powerup_table.h.)
inline constexpr std::string_view kLeaderboardClicked = "Leaderboard:Clicked";
inline constexpr std::string_view kLeaderboardShowed = "Leaderboard:Showed";
inline constexpr std::string_view kLeaderboardCannotShowed = "Leaderboard:CannotShowed";

// Composed ids: a prefix and a value written as text.
// The stored "bg" at scene load, in decimal.
std::string CurrentTheme(int64_t index);
// The theme index after adding 1 and before wrapping it, in decimal.
std::string NextTheme(int64_t index);
// The highest number of the game, in the short number notation.
std::string LostMaxValue(double max_value);
// A board tile's new number, in the short number notation.
std::string TileNumber(double number);

// The ad SDK name and placement the reward's ad event carries.
inline constexpr const char* kRewardAdSdkName = "appodeal";
inline constexpr const char* kRewardPlacement = "appodeal";

}  // namespace tq::events

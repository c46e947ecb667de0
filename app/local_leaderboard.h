// The local game services' boards as the game's leaderboard screen shows
// them: each board's best rows with the day each score was first reported.
// Shared by the desktop window and the page in a browser.
#pragma once

#include <vector>

#include "platform/local/local_game_services.h"
#include "services/leaderboard_screen.h"

namespace tq::app {

// The local leaderboards as the game's own screen shows them, as a phone's
// SDK would show its own.
std::vector<tq::LeaderboardBoard> screen_boards(const std::vector<tq::local::BoardScores>& boards);

// Opens the leaderboard screen on them, when the scene has one.
void show_local_boards(const std::vector<tq::local::BoardScores>& boards);

}  // namespace tq::app

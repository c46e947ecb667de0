/*
 * Converts the local services' scores into rows for the leaderboard screen and opens that screen
 * if an instance exists.
 */
#include "app/local_leaderboard.h"

#include "services/leaderboard_screen.h"
#include "services/wall_clock.h"

namespace tq::app {

std::vector<tq::LeaderboardBoard> screen_boards(const std::vector<tq::local::BoardScores>& boards) {
    std::vector<tq::LeaderboardBoard> shown;
    for (const auto& b : boards) {
        tq::LeaderboardBoard board{b.board, {}};
        for (const auto& e : b.entries) {
            // Rows are taken in the order given, without sorting, so the entries must arrive best
            // first.
            if (int(board.entries.size()) == tq::LeaderboardScreen::kRows) break;
            // The first ten characters of the formatted local time are the day.
            board.entries.push_back(
                {e.player, e.score, tq::format_local(tq::local_from_instant(e.at)).substr(0, 10)});
        }
        shown.push_back(std::move(board));
    }
    return shown;
}

void show_local_boards(const std::vector<tq::local::BoardScores>& boards) {
    if (tq::LeaderboardScreen::instance)
        tq::LeaderboardScreen::instance->open(screen_boards(boards));
}

}  // namespace tq::app

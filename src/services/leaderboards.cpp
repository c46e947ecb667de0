/*
 * Forwards scores to one process-wide sink, held as a plain pointer that must outlive its use
 * here.
 */
#include "services/leaderboards.h"

namespace tq {

namespace {
Leaderboards* g_boards = nullptr;
}

void set_leaderboards(Leaderboards* sink) {
    g_boards = sink;
}

void AddScoreToLeaderboard(const std::string& leaderboard_id, float score) {
    if (g_boards) g_boards->submit(leaderboard_id, score);
}

}  // namespace tq

// The controller's celebration side: every new highest number above 1000
// pauses the game 0.9 s after its merge and shows the celebration panel with
// a large copy of the new tile and the winning sound.
#include "board/game_manager.h"
#include "board/grid.h"
#include "effects/fake_tile.h"
#include "effects/sounds.h"
#include "flow/panel_stack.h"

namespace tq {

namespace {
constexpr double kCelebrationDelay = 0.9;
constexpr float kPanelSeconds = 0.5f;
}  // namespace

// Every call starts a routine of its own; none is ever stopped or merged, so
// a merge that passes two new highest numbers opens the panel twice.
void GameManager::open_high_number_panel(double c) {
    start_routine(celebration(c));
}

Routine GameManager::celebration(double c) {
    while (Grid::instance && Grid::instance->total_count_tile != 0) co_await next_frame();
    co_await wait_seconds(kCelebrationDelay);
    if (leaving_) co_return;
    show_interstitial();
    // A game that ended meanwhile stays over: the celebration closes into its results.
    if (state != State::GameOver) state = State::Pause;
    if (panels) panels->open(PanelId::Celebration, kPanelSeconds);
    // Routines resuming in one frame each write their own number; the last one shows.
    if (highest_new_tile) highest_new_tile->SetTileData_UI(c);
    if (Sounds::instance) Sounds::instance->play_new_high_score();
    engine().mark_changed();
}

void GameManager::close_high_number_panel() {
    if (!panels || !panels->is_open(PanelId::Celebration)) return;
    // Under the menu or the results the game stays paused or over.
    panels->close(PanelId::Celebration, kPanelSeconds, [this] { resume_play(); });
}

void GameManager::multiply_score() {
    double_score();
    close_high_number_panel();
}

void GameManager::double_score() {
    add_score(score);
    if (leaving_) return;
    engine().store().set_int("score", score);
    if (state == State::GameOver) show_final_scores(false);
}

}  // namespace tq

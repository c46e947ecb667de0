// The controller's celebration side: every new highest number above 1000
// pauses the game 0.9 s after its merge and shows the celebration panel with
// a large copy of the new tile and the winning sound.
#include "board/game_manager.h"
#include "board/grid.h"
#include "effects/fake_tile.h"
#include "effects/sounds.h"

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
    show_interstitial();
    state = State::Pause;
    panel_on();
    if (Object* p = new_highest_score_panel) {
        p->set_active(true);
        engine().tweens().kill(p);
        engine().tweens().scale(*p, 1.0f, kPanelSeconds).set_ease(Ease::OutBack);
    }
    // Routines resuming in one frame each write their own number; the last one shows.
    if (highest_new_tile) highest_new_tile->SetTileData_UI(c);
    if (Sounds::instance) Sounds::instance->play_new_high_score();
    engine().mark_changed();
}

void GameManager::close_high_number_panel() {
    panel_off();
    Object* p = new_highest_score_panel;
    if (!p) {
        state = State::Playing;
        return;
    }
    engine().tweens().kill(p);
    engine().tweens().scale(*p, 0.0f, kPanelSeconds).set_ease(Ease::InBack).on_complete([this, p] {
        p->set_active(false);
        state = State::Playing;
    });
    engine().mark_changed();
}

void GameManager::multiply_score() {
    add_score(score);
    close_high_number_panel();
}

}  // namespace tq

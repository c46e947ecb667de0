// The controller's results side: game over and the celebration. The results
// and celebration panels arrive with the screens; until then these do the
// board-side part of their job.
#include "board/game_manager.h"
#include "board/grid.h"
#include "board/move_scan.h"
#include "flow/panel_motion.h"
#include "services/analytics_events.h"

namespace tq {

void GameManager::open_winlost() {
    // The finished game is not offered again, and nothing keeps scanning it.
    engine().store().set_int("saved_game", 0);
    if (HintManager::instance) HintManager::instance->cancel_hint();
    if (Grid::instance) Grid::instance->cancel_collapse();
    // The interstitial or rating decision, when the results arrive, goes before this.
    events::send(events::LostMaxValue(max_value));
}

// Play resumes on the finished board (the rating answer yes, the continue
// reward). The board's sort-shuffle and the fireworks arrive with their screens.
void GameManager::close_winlost_panel() {
    panel_off();
    engine().store().set_int("saved_game", 1);
    if (!winlost_panel) {
        state = State::Playing;
        return;
    }
    panels::fade_closed(engine(), *winlost_panel, 0.4f, [this] { state = State::Playing; });
}

void GameManager::open_high_number_panel(double) {}

}  // namespace tq

// The controller's flow side: entering play, game over, the celebration.
// The menu, results and celebration panels arrive with the screens; until
// then these do the board-side part of their job.
#include "board/game_manager.h"
#include "board/grid.h"
#include "board/move_scan.h"
#include "effects/sounds.h"
#include "services/analytics_events.h"

namespace tq {

// Play, from the menu or by itself after a new game. With a saved game offered the
// menu's Play asks first instead and sends nothing; that panel arrives with the menu.
void GameManager::enter_game() {
    events::send(events::kStartPlay);
    state = State::Playing;
}

void GameManager::open_winlost() {
    // The finished game is not offered again, and nothing keeps scanning it.
    engine().store().set_int("saved_game", 0);
    if (HintManager::instance) HintManager::instance->cancel_hint();
    if (Grid::instance) Grid::instance->cancel_collapse();
    // The interstitial or rating decision, when the results arrive, goes before this.
    events::send(events::LostMaxValue(max_value));
}

void GameManager::open_high_number_panel(double) {}

// The menu button during play. The menu panel arrives with the screens: the
// interstitial goes first, then, after the event, the panel opens here (show
// it, Pause, the continue button when "saved_game" is 1).
void GameManager::menu() {
    events::send(events::kClickedMenu);
}

void GameManager::Sound_onoff() {
    SettingsStore& store = engine().store();
    const bool was_on = store.get_int("sound", 1) == 1;
    events::send(was_on ? events::kSoundOff : events::kSoundOn);
    store.set_int("sound", was_on ? 0 : 1);
    if (sound_icon && sound_icon->image) {
        sound_icon->image->icon = was_on ? sound_off : sound_on;
        engine().mark_changed();
    }
    if (Sounds::instance) Sounds::instance->mute_sounds();
}

}  // namespace tq

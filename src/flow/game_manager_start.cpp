// The controller's start-up at each load of the game scene: the board's
// place and scale, the analytics link, the menu's stored state, the effects'
// pools, then the first board.
#include <algorithm>

#include "board/game_manager.h"
#include "board/grid.h"
#include "board/notation.h"
#include "effects/explosion.h"
#include "effects/fake_tile.h"
#include "services/analytics_events.h"

namespace tq {

void GameManager::wake_up() {
    claim_instance();
    grid = object().get<Grid>();
    const Camera& cam = engine().camera();
    // Full size at a width to height ratio of 0.5625 or more, smaller in proportion below it: 450
    // by 1000 gives 0.45 / 0.5625 = 0.8.
    scale = std::min((cam.screen_w / cam.screen_h) / 0.5625f, 1.0f);
    const Vec3 p = first_item_pos ? first_item_pos->local_position : Vec3{};
    // The x offset changes sign and the y offset does not: a first item at (-250, 300) gives 2.5
    // and 3.
    grid->GRID_OFFSET_X = p.x / -100.0f;
    grid->GRID_OFFSET_Y = p.y / 100.0f;
    grid->BuildSuffledIndexes();
}

void GameManager::start_up() {
    SettingsStore& store = engine().store();
    events::initialize();
    events::send(events::CurrentTheme(store.get_int("bg", 0)));
    if (store.get_int("saved_game", 0) == 1 && cont_go) cont_go->set_active(true);
    // new_game() stored saved_game as 0, so the step above does not raise the continue button,
    // which would make enter_game() ask first. Clearing the flag lets the next load stop at the
    // menu.
    if (store.get_int("new_game", 0) == 1) {
        store.set_float("max_value", 0.0);
        store.set_int("new_game", 0);
        enter_game();
    }
    if (sound_icon && sound_icon->image)
        sound_icon->image->icon = store.get_int("sound", 1) == 1 ? sound_on : sound_off;
    const float best = store.get_float("high_score", 0);
    if (best > 0 && menu_highscore_go) {
        menu_highscore_go->set_active(true);
        if (menu_highscore_text && menu_highscore_text->text)
            menu_highscore_text->text->value = default_float_text(best);
    }
    // Read after the new-game step, which sets the stored value to 0.
    max_value = store.get_float("max_value", 0);
    // open_winlost() compares this count with 2 to choose between the rating prompt and an
    // interstitial.
    store.set_int("Session", saturating_add(store.get_int("Session", 0), 1));
    FakeTile::Initialize();
    Explosion::Initialize();
    engine().set_target_frame_rate(60);
    engine().tweens().reserve(1000, 200);
    InitGame();
}

}  // namespace tq

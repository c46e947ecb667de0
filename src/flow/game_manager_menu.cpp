// The controller's menu side: from the menu into play and back, the
// are-you-sure and exit dialogs, the backdrop behind every panel, a new game
// and the sound switch.
#include "board/game_manager.h"
#include "board/grid.h"
#include "effects/sounds.h"
#include "engine/button.h"
#include "flow/panel_motion.h"
#include "flow/scene_name.h"
#include "services/ad_mob_manager.h"
#include "services/analytics_events.h"

namespace tq {

namespace {

constexpr float kBackdropAlpha = 0.7f;
constexpr float kBackdropFade = 0.5f;
constexpr float kDialogSeconds = 0.4f;
constexpr float kIntoPlaySeconds = 0.5f;

}  // namespace

void GameManager::panel_on() {
    if (!panel) return;
    engine().tweens().kill(panel);
    panel->set_active(true);
    engine().tweens().alpha(*panel, kBackdropAlpha, kBackdropFade);
    if (UiTarget* t = panel->get<UiTarget>()) t->raycast_target = true;
    engine().mark_changed();
}

void GameManager::panel_off() {
    if (!panel) return;
    if (UiTarget* t = panel->get<UiTarget>()) t->raycast_target = false;
    engine().tweens().kill(panel);
    Object* backdrop = panel;
    engine().tweens().alpha(*panel, 0.0f, kBackdropFade).on_complete([backdrop] {
        backdrop->set_active(false);
    });
    engine().mark_changed();
}

// An interstitial if one is loaded; otherwise the next one is asked for.
void GameManager::show_interstitial() {
    if (AdMobManager::instance) AdMobManager::instance->ShowInterstitial();
}

// Play. With a saved game on offer (the continue button is up) it asks first.
void GameManager::enter_game() {
    if (cont_go && cont_go->active_self()) {
        open_are_you_sure();
        return;
    }
    if (grid) grid->start_tutorial_check();
    events::send(events::kStartPlay);
    if (menu_panel) menu_panel->set_active(false);
    engine().mark_changed();
    // A timer on our own object: a move by nothing, then play.
    engine().tweens().move_by(object(), {0, 0, 0}, kIntoPlaySeconds).on_complete([this] {
        state = State::Playing;
    });
}

void GameManager::continue_game() {
    show_interstitial();
    events::send(events::kStartContinue);
    close_are_you_sure(0.1f);
    if (menu_panel) menu_panel->set_active(false);
    engine().mark_changed();
    engine().tweens().move_by(object(), {0, 0, 0}, kIntoPlaySeconds).on_complete([this] {
        state = State::Playing;
    });
}

void GameManager::new_game() {
    events::send(events::kStartNewGame);
    SettingsStore& store = engine().store();
    store.set_int("saved_game", 0);
    store.set_int("new_game", 1);
    engine().load_scene(kGameScene);
}

void GameManager::menu() {
    show_interstitial();
    events::send(events::kClickedMenu);
    if (menu_panel) menu_panel->set_active(true);
    state = State::Pause;
    // Shown here when a game may be resumed, never hidden here.
    if (engine().store().get_int("saved_game", 0) == 1 && cont_go) cont_go->set_active(true);
    engine().mark_changed();
}

void GameManager::exit() {
    engine().quit();
}

void GameManager::open_are_you_sure() {
    engine().store().set_int("saved_game", 1);
    panel_on();
    if (newgame_panel) panels::grow_open(engine(), *newgame_panel, kDialogSeconds);
}

void GameManager::close_are_you_sure(float time) {
    panel_off();
    if (newgame_panel) panels::shrink_closed(engine(), *newgame_panel, time);
}

void GameManager::open_exit() {
    panel_on();
    if (exit_panel) panels::grow_open(engine(), *exit_panel, kDialogSeconds);
}

void GameManager::close_exit() {
    panel_off();
    if (exit_panel) panels::shrink_closed(engine(), *exit_panel, kDialogSeconds);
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

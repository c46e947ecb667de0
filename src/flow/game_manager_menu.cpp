// The controller's menu side: from the menu into play and back, the
// are-you-sure and exit dialogs, the back key, a new game and the sound
// switch. Every panel opens and closes through the panel stack.
#include "board/game_manager.h"
#include "board/grid.h"
#include "board/move_scan.h"
#include "effects/sounds.h"
#include "engine/button.h"
#include "flow/panel_stack.h"
#include "flow/scene_name.h"
#include "flow/settings.h"
#include "flow/tutorial.h"
#include "services/ad_mob_manager.h"
#include "services/analytics_events.h"

namespace tq {

namespace {

constexpr float kDialogSeconds = 0.4f;
constexpr float kIntoPlaySeconds = 0.5f;

}  // namespace

// An interstitial if one is loaded; otherwise the next one is asked for.
void GameManager::show_interstitial() {
    if (AdMobManager::instance) AdMobManager::instance->ShowInterstitial();
}

void GameManager::resume_play() {
    if (state == State::GameOver || leaving_) return;
    if (panels && panels->holds_play()) return;
    state = State::Playing;
}

void GameManager::start_play_after_menu() {
    const int serial = play_serial_;
    // A timer on our own object: a move by nothing, then play.
    engine().tweens().move_by(object(), {0, 0, 0}, kIntoPlaySeconds).on_complete([this, serial] {
        if (serial == play_serial_) resume_play();
    });
}

// Play. With a saved game on offer (the continue button is up) it asks first.
void GameManager::enter_game() {
    if (cont_go && cont_go->active_self()) {
        open_are_you_sure();
        return;
    }
    if (grid) grid->start_tutorial_check();
    events::send(events::kStartPlay);
    if (panels) panels->close(PanelId::Menu, 0);
    engine().mark_changed();
    start_play_after_menu();
}

void GameManager::continue_game() {
    show_interstitial();
    events::send(events::kStartContinue);
    close_are_you_sure(0.1f);
    if (panels) panels->close(PanelId::Menu, 0);
    engine().mark_changed();
    start_play_after_menu();
}

void GameManager::new_game() {
    if (leaving_) return;
    events::send(events::kStartNewGame);
    // Whatever this board still has in flight (a landing, a collapse, a
    // shuffle, a power-up) stops here and saves nothing: the next scene
    // starts from a fresh board.
    leaving_ = true;
    if (grid) grid->cancel_collapse();
    if (HintManager::instance) HintManager::instance->cancel_hint();
    SettingsStore& store = engine().store();
    store.set_int("saved_game", 0);
    store.set_int("new_game", 1);
    engine().load_scene(kGameScene);
}

void GameManager::menu() {
    show_interstitial();
    events::send(events::kClickedMenu);
    open_menu();
}

void GameManager::open_menu() {
    ++play_serial_;  // a Play still in its half second stays off
    if (panels) panels->open(PanelId::Menu, 0);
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
    if (panels) panels->open(PanelId::AreYouSure, kDialogSeconds);
}

void GameManager::close_are_you_sure(float time) {
    if (panels) panels->close(PanelId::AreYouSure, time);
}

void GameManager::open_exit() {
    if (panels) panels->open(PanelId::Exit, kDialogSeconds);
}

void GameManager::close_exit() {
    if (panels) panels->close(PanelId::Exit, kDialogSeconds);
}

void GameManager::back_key() {
    if (!panels) return;
    const std::optional<PanelId> top = panels->top();
    if (top && panel_name(*top).back == Back::Closes) {
        if (*top == PanelId::Exit) close_exit();
        if (*top == PanelId::Help) close_help();
        if (*top == PanelId::About) close_about();
        if (*top == PanelId::Settings || *top == PanelId::Statistics ||
            *top == PanelId::ResetStatistics)
            panels->close(*top, kDialogSeconds);
        // The leaderboard screen takes its own back key.
        return;
    }
    open_exit();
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
    if (Settings::instance) Settings::instance->apply();  // the settings panel's switch
}

}  // namespace tq

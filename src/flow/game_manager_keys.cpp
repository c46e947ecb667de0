// The controller's help and About panels, and the desktop's shortcut keys:
// F1 (help), Ctrl+N (a new game, the menu's way) and Ctrl+Q (quit, the exit
// panel's way). A key acts only on what the player sees on top: a question
// already asked, or a screen of its own, keeps the keys that would go past it.
#include "board/game_manager.h"
#include "flow/panel_stack.h"

namespace tq {

namespace {

constexpr float kInfoSeconds = 0.4f;

}  // namespace

void GameManager::open_info(PanelId id) {
    if (!panels || leaving_ || panels->is_open(id)) return;
    if (state == State::Playing) state = State::Pause;
    panels->open(id, kInfoSeconds);
}

// Play comes back when nothing else holds it: the board it paused, Play's
// half second run out meanwhile, the results faded away under it.
void GameManager::close_info(PanelId id) {
    if (!panels || !panels->is_open(id)) return;
    panels->close(id, kInfoSeconds);
    if (state == State::Pause) resume_play();
}

void GameManager::open_help() {
    open_info(PanelId::Help);
}

void GameManager::close_help() {
    close_info(PanelId::Help);
}

void GameManager::open_about() {
    open_info(PanelId::About);
}

void GameManager::close_about() {
    close_info(PanelId::About);
}

// Help over whatever is up, but under nothing: the leaderboard screen draws
// over every panel, so the key waits for it to close.
void GameManager::help_key() {
    if (!panels || leaving_) return;
    if (panels->top() == PanelId::Leaderboard || panels->is_open(PanelId::Help)) return;
    open_help();
}

// The menu's way to a new game: PLAY on the menu (which asks first when a
// game is saved), NEW GAME on the results, and in play the menu with PLAY
// pressed on it. Over anything else (a question, help, a celebration, the
// leaderboard screen) and in the moments a game is ending it does nothing.
void GameManager::new_game_key() {
    if (!panels || leaving_) return;
    const std::optional<PanelId> top = panels->top();
    if (top == PanelId::Results) {
        new_game();
        return;
    }
    if (top == PanelId::Menu) {
        enter_game();
        return;
    }
    if ((top && *top != PanelId::Tutorial) || state != State::Playing) return;
    open_menu();
    enter_game();
}

void GameManager::quit_key() {
    exit();
}

}  // namespace tq

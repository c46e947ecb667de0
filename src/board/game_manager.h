// The game controller. Its board side (start-up, taps, score) lives in
// src/board; its menu and results side in src/flow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/rules/groups.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/singleton.h"

namespace tq {

class Grid;
class Tile;
class FakeTile;
class PanelStack;
enum class PanelId;

// A second copy keeps working beside the first; `instance` stays the first.
class GameManager : public Singleton<GameManager, SecondCopy::KeepFirst> {
  public:
    enum class State { Playing = 0, Pause = 1, GameOver = 2 };

    // The controller's start-up is the flow's (flow/game_manager_start.cpp).
    // Written here, so that no file of the board holds the class's virtual
    // table and with it a call into the flow.
    void awake() override { wake_up(); }
    void start() override { start_up(); }

    void InitGame();
    void set_sizes();

    // Taps.
    // Every release plays the tap sound; only one the UI left to the board
    // (to_board) may change it.
    void HandleTouchUp(Vec2 touch, bool to_board = true);
    Tile* TileCloseToPoint(Vec2 point);
    void add_score(int64_t value);
    std::string ChangeNumber(double amount) const;

    // Menu side: the way into play and back, the dialogs, the sound switch.
    void enter_game();
    void continue_game();
    void new_game();
    void menu();
    void exit();
    void open_are_you_sure();
    void close_are_you_sure(float time);
    void open_exit();
    void close_exit();
    // The back key: the exit panel over whatever is up, or closed when it is on top.
    void back_key();
    // Help and About, over whatever is up: each holds play while open, and
    // closing gives play back when opening took it.
    void open_help();
    void close_help();
    void open_about();
    void close_about();
    // F1, Ctrl+N and Ctrl+Q, each acting on what is on top (see shortcut_keys.h).
    void help_key();
    void new_game_key();
    void quit_key();
    void Sound_onoff();
    // Asks the ads side for an interstitial; empty until adverts arrive.
    void show_interstitial();
    // Play goes on where a pause ends: `Playing` again unless the game is over
    // or an open panel still holds it.
    void resume_play();
    // The hammer and the clear may act: playing, nothing over the board, and
    // not the tutorial's first step.
    bool board_takes_powerups() const;
    // A new game has been asked for: the scene is on its way out and nothing
    // of this board is saved any more.
    bool leaving() const { return leaving_; }

    // Results side: the panel at a game over, the new best and its
    // fireworks, and the way back into the same board.
    void open_winlost();
    void set_final_scores();
    void close_winlost_panel();
    void disable_fires();
    // The celebration of a new highest number above 1000.
    void open_high_number_panel(double c);
    void close_high_number_panel();
    void multiply_score();
    // The paid double: the score doubles and is stored at once; the results,
    // when they are up, show it and the best it makes.
    void double_score();

    Tile* selectedTile = nullptr;
    std::vector<Tile*> selectedTiles;  // the tapped group, in the order its tiles fly
    float scale = 1;
    bool mallet_active = false;
    Object* score_text = nullptr;
    int64_t score = 0;
    Object* highscore_text = nullptr;
    Object* score_final_text = nullptr;
    Object* new_high_score_text = nullptr;
    Object* menu_highscore_go = nullptr;
    Object* menu_highscore_text = nullptr;
    PanelStack* panels = nullptr;  // every panel opens and closes through it
    Object* bg_line_0 = nullptr;   // the results panel's two lines, green at a new best
    Object* bg_line_1 = nullptr;
    std::vector<Object*> fireworks;  // started one by one at a new best
    Object* cont_go = nullptr;
    State state = State::Pause;  // the scene starts behind the menu
    double max_value = 0;
    FakeTile* highest_new_tile = nullptr;  // the tile shown on the celebration panel
    Object* first_item_pos = nullptr;
    Object* sound_icon = nullptr;
    std::string sound_on = "sound_on", sound_off = "sound_off";  // its two icons

  private:
    // The board's place and scale; the stored menu state, the effects' pools
    // and the first board.
    void wake_up();
    void start_up();
    rules::Group tap_group_;  // the tap's flood, kept so a tap allocates nothing
    Routine celebration(double c);
    void wrong_tap_shake(Tile* tile);
    void merge(int n);
    Routine fire_works();
    // Into play half a second after leaving the menu, unless the menu came back.
    void start_play_after_menu();
    // The menu up and play paused, with no advert and no event (a key's way in).
    void open_menu();
    void open_info(PanelId id);
    void close_info(PanelId id);
    // The final and best scores as the results show them; a new best is stored.
    void show_final_scores(bool first);
    // The board's numbers laid out again in ascending order as play resumes;
    // empty until the power-ups bring the sort-shuffle.
    void sort_shuffle();

    Grid* grid = nullptr;
    int play_serial_ = 0;  // bumped by the menu: a Play timer from before it does nothing
    bool leaving_ = false;
    bool new_best_shown_ = false;
};

}  // namespace tq

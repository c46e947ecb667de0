// The game controller. Its board side (start-up, taps, score) lives in
// src/board; its menu and results side in src/flow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/singleton.h"

namespace tq {

class Grid;
class Tile;
class FakeTile;

// A second copy keeps working beside the first; `instance` stays the first.
class GameManager : public Singleton<GameManager, SecondCopy::KeepFirst> {
  public:
    enum class State { Playing = 0, Pause = 1, GameOver = 2 };

    void awake() override;
    void start() override;

    void InitGame();
    void set_sizes();

    // Taps.
    void HandleTouchUp(Vec2 touch);
    Tile* TileCloseToPoint(Vec2 point);
    void recursive_search(Tile* tile, double number_value);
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
    void Sound_onoff();
    // The backdrop behind every open panel.
    void panel_on();
    void panel_off();
    // Asks the ads side for an interstitial; empty until adverts arrive.
    void show_interstitial();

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

    Tile* selectedTile = nullptr;
    std::vector<Tile*> selectedTiles;
    float scale = 1;
    bool mallet_active = false;
    Object* score_text = nullptr;
    int64_t score = 0;
    Object* highscore_text = nullptr;
    Object* score_final_text = nullptr;
    Object* new_high_score_text = nullptr;
    Object* menu_highscore_go = nullptr;
    Object* menu_highscore_text = nullptr;
    Object* panel = nullptr;
    Object* winlost_panel = nullptr;  // fades by its canvas group's alpha
    Object* bg_line_0 = nullptr;      // the results panel's two lines, green at a new best
    Object* bg_line_1 = nullptr;
    std::vector<Object*> fireworks;  // started one by one at a new best
    Object* menu_panel = nullptr;
    Object* newgame_panel = nullptr;
    Object* exit_panel = nullptr;
    Object* cont_go = nullptr;
    State state = State::Pause;  // the scene starts behind the menu
    double max_value = 0;
    Object* new_highest_score_panel = nullptr;
    FakeTile* highest_new_tile = nullptr;  // the tile shown on the celebration panel
    Object* first_item_pos = nullptr;
    Object* sound_icon = nullptr;
    std::string sound_on = "sound_on", sound_off = "sound_off";  // its two icons

  private:
    Routine celebration(double c);
    void wrong_tap_shake(Tile* tile);
    void merge(int n);
    Routine fire_works();
    // The board's numbers laid out again in ascending order as play resumes;
    // empty until the power-ups bring the sort-shuffle.
    void sort_shuffle();

    Grid* grid = nullptr;
};

}  // namespace tq

// The board: the tiles by column and row, the animation counters, building
// (grid.cpp), collapsing and refilling (grid_collapse.cpp), the saved game
// (saved_game.cpp). Cell positions are in board_geometry.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/board_events.h"
#include "board/rules/board.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/singleton.h"

namespace tq {

class Tile;

// A second copy keeps working beside the first; `instance` stays the first.
class Grid : public Singleton<Grid, SecondCopy::KeepFirst> {
  public:
    struct Cell {
        int row = 0;
        int column = 0;
    };

    void awake() override;

    // Board construction.
    void BuildSuffledIndexes();
    void BuildGrid();
    double get_color(int x, int y);
    // Entering play: starts the tutorial's overlay when the tutorial was
    // never finished.
    void start_tutorial_check();

    // Collapse and refill.
    void CollapseGrid();
    void cancel_collapse();
    bool collapse_pending() const;
    double get_new_number_value();
    void finished_animation();

    // What the game does whenever the board comes to rest with new numbers
    // (the last landing of a collapse, a fresh or loaded board): save it,
    // start the move scan, refresh the preview. Once, in that order.
    void run_after_landing_actions();
    // The board is at rest: no animation counted, no collapse or sort-shuffle
    // pending and no move scan running.
    bool settled() const;

    // Saved game.
    void Save();
    void Load();
    static std::string cell_key(int column, int row);
    // The undo note's key of one cell.
    static std::string undo_key(int column, int row);
    // Puts numbers on the board the way a loaded game does (values[column][row]).
    void set_numbers(const std::vector<std::vector<double>>& values);

    // Power-ups (src/powerups/): the sort-shuffle, clearing one number, the hammer.
    void ShuffleGrid();
    Routine ShuffleGrid_routine();
    void remove_tiles(double number_value);
    Routine remove_tiles_routine(double number_value);
    void open_close_icon_tiles();
    // Hammer mode hands its tap here.
    void remove_tile(Tile* tile);
    // The tiles stop wobbling and lose their close icons; the hammer is unarmed.
    void disarm_hammer();
    // Power-ups earned while the board could not take them (the game ended,
    // a panel came up): kept until play resumes, gone with a new game.
    bool hammer_granted = false;
    bool clear_granted = false;
    bool shuffle_granted = false;  // Continue's sort-shuffle, waiting for play
    double clear_granted_number = 0;
    // Applies what is kept, once the board takes power-ups again.
    void apply_granted_powerups();

    // The undo (src/powerups/undo.cpp): a move about to change the board
    // notes the board and score before it; the note is stored with the board
    // the move leaves, so a relaunch keeps it. Taking the move back restores
    // both and saves at once; one take-back per move, and never past a new game.
    void note_move();
    bool can_take_back() const { return undo_ready_; }
    // Refused with no move to take back or while play is off; earned while a
    // move is in flight or a panel is up, it waits for the board to rest.
    void take_back_move();
    bool undo_granted = false;

    // What the board raises for the rest of the game to act on.
    BoardEvents events;

    Tile* tile_at(int column, int row) const { return gridTiles[size_t(column)][size_t(row)]; }
    Tile* tile_at(rules::Cell c) const { return tile_at(c.column, c.row); }
    // The numbers on the board as the rules take them, read from the tiles
    // afresh at each call into storage kept across calls.
    const rules::Board& numbers();
    const std::vector<Cell>& cells() const { return gridIndexes; }

    int ROWS = 8;
    int COLUMNS = 6;
    Template gridTileGO;
    Object* tiles_parent = nullptr;
    float GRID_OFFSET_X = 6.4f;
    float GRID_OFFSET_Y = 10.0f;
    float GRID_FAR_X = 0.2f;
    float GRID_FAR_Y = 0.3f;
    std::vector<std::vector<Tile*>> gridTiles;
    int total_count_tile = 0;
    int total_count_fake_tile = 0;
    Object* fake_tiles_parent = nullptr;
    Object* explosion_parent = nullptr;
    Template fake_tile_template;
    Template explosion_template;
    Template tutorial_template;
    Object* tutorial_go = nullptr;
    bool isTutorial = false;
    bool updateOn = true;

  private:
    Routine collapse();
    Routine game_over();
    // The undo's keys: read at a load, written with every save.
    void load_undo(bool saved_board);
    void save_undo(StoreBatch& batch);

    struct UndoNote {
        std::vector<double> cells;  // in gridIndexes' order
        int64_t score = 0;
    };
    std::optional<UndoNote> undo_pending_;  // noted by a move, stored with its board
    bool undo_ready_ = false;               // a stored note may be taken back
    bool undo_spent_ = false;               // taken back: the next save clears the note

    // Every cell has its number: BuildGrid has run. Before it (a new game's
    // start, where the tutorial's overlay comes first) the board is not one
    // to save.
    bool built_ = false;

    std::vector<Cell> gridIndexes;
    rules::Board numbers_;
    std::vector<bool> collapse_shown_;  // the collapse's scratch, one column
    std::vector<int> collapse_order_;
    float scale = 2;
    RoutineHandle collapse_routine;
    RoutineHandle shuffle_routine;
};

}  // namespace tq

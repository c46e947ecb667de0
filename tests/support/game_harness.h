// Runs the real game scene headless for tests: a recording in-memory store,
// recorded audio, seeded random, fixed 1/60 s frames, and taps and clicks
// through the same input snapshot a player's finger fills.
//
// The harness watches the engine log: a line the test did not declare with
// expect_log fails the test when the harness goes. The adverts' routine
// lines (loaded, an interstitial closed) are the one exception.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/game_manager.h"
#include "board/grid.h"
#include "board/tile.h"
#include "driver/script_driver.h"
#include "engine/engine.h"
#include "flow/panel_stack.h"
#include "platform/headless/recorded_audio.h"
#include "scene/game_scene.h"
#include "support/board_text.h"
#include "support/recording_store.h"

namespace tq::test {

class GameHarness {
  public:
    explicit GameHarness(uint64_t seed = 1, float screen_w = 1080, float screen_h = 1920);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Writes to store().inner before start() are the saved state the game finds.
    RecordingStore& store() { return store_; }
    RecordedAudio& audio() { return audio_; }
    Engine& engine() { return engine_; }
    ScriptDriver& driver() { return driver_; }
    ScriptedServices& services() { return driver_.services(); }

    // Loads the game scene the first time and puts the game in play at once,
    // past the menu, for tests of the board; later calls do nothing.
    void start();
    // Loads the game scene the first time and leaves it at the menu, as a
    // player finds it; later calls do nothing.
    void start_at_menu() { driver_.start(); }
    // Puts a loaded scene in play at once, as Play does without its half second.
    void skip_menu();
    // Loads the game scene again, as a new game does.
    void reload() { engine_.load_scene(kGameScene); }
    // Lays out a board through the script's `board` command (scan, preview, save).
    // A board the driver refuses is a failure saying why, for the caller to
    // assert on: ASSERT_TRUE(h.set_board(...)).
    [[nodiscard]] testing::AssertionResult set_board(const std::string& text);
    [[nodiscard]] testing::AssertionResult set_board(const Board& board) {
        return set_board(board.text());
    }
    // Runs script lines up to the first bad one, which is a failure saying
    // why: ASSERT_TRUE(h.run(...)).
    [[nodiscard]] testing::AssertionResult run(const std::string& script);
    // Runs a whole script as `--script` does and returns its exit status;
    // a bad line stops it, with its message in errors().
    int run_script(const std::string& script);

    // A finger lifted over the centre of a cell, and the frame that reads it.
    void tap(int column, int row) { driver_.tap_cell(column, row); }
    // The mouse button over the centre of a cell, and the frame that reads it.
    void click(int column, int row, bool pressed, bool released);
    void frames(int n) { driver_.clock().frames(n); }
    void seconds(double s) { driver_.clock().seconds(s); }
    bool settle(double max_seconds = 30) { return driver_.settle(max_seconds); }

    Grid& grid() { return *Grid::instance; }
    PanelStack& panels() { return *game().panels; }
    // A panel's sheet (what grows, fades or shows) and its own shade.
    Object* panel(PanelId id) {
        const PanelStack::Panel* p = panels().find(id);
        return p ? p->sheet : nullptr;
    }
    Object* shade(PanelId id) {
        const PanelStack::Panel* p = panels().find(id);
        return p ? p->shade : nullptr;
    }
    GameManager& game() { return *GameManager::instance; }
    Tile& tile(int column, int row) { return *Grid::instance->tile_at(column, row); }
    // Screen pixels of a cell's centre.
    Vec2 cell_on_screen(int column, int row);
    // The numbers on the live board.
    Board board();
    std::string board_text() { return board().text(); }
    std::string output() const { return out_.str(); }
    std::string errors() const { return err_.str(); }

    // Declares a log line the test expects: any line holding `fragment` is
    // allowed, and at least one must come before the harness goes.
    void expect_log(std::string fragment) { expected_log_.push_back({std::move(fragment), false}); }
    // Any log line is fine (a soak that presses everything writes many).
    void allow_any_log() { any_log_ = true; }
    // Log lines written since the harness was made, but for the adverts' routine
    // lines; all_log_lines() keeps those too.
    std::vector<std::string> log_lines() const;
    std::vector<std::string> all_log_lines() const;

  private:
    void check_log();

    struct Expected {
        std::string fragment;
        bool seen;
    };

    RecordingStore store_;
    RecordedAudio audio_;
    Engine engine_;
    std::ostringstream out_, err_;
    ScriptDriver driver_;
    size_t log_start_ = 0;
    std::vector<Expected> expected_log_;
    bool any_log_ = false;
};

}  // namespace tq::test

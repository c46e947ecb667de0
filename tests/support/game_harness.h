// Runs the real game scene headless for tests: in-memory store, recorded
// audio, seeded random, fixed 1/60 s frames, taps through the input path.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "board/game_manager.h"
#include "board/grid.h"
#include "board/tile.h"
#include "driver/script_driver.h"
#include "engine/engine.h"
#include "engine/store.h"
#include "platform/headless/recorded_audio.h"
#include "scene/game_scene.h"

namespace tq::test {

// A board written as text, top row first, one row per line:
//   "2 2 4 8 16 32\n4 8 ..."
// Returns values[column][row], as Grid::set_numbers takes them.
std::vector<std::vector<double>> board_from_text(const std::string& text);

class GameHarness {
  public:
    explicit GameHarness(uint64_t seed = 1, float screen_w = 1080, float screen_h = 1920);

    // Store writes that must happen before the scene starts.
    MemoryStore& store() { return store_; }
    RecordedAudio& audio() { return audio_; }
    Engine& engine() { return engine_; }
    ScriptDriver& driver() { return driver_; }

    void start() { driver_.start(); }
    // Lays out a board as the script's `board` command does (scan, preview, save).
    void set_board(const std::string& text);
    // Runs script lines; fails the test on a bad line.
    void run(const std::string& script);
    void tap(int column, int row) { driver_.tap_cell(column, row); }
    void frames(int n) { driver_.clock().frames(n); }
    void seconds(double s) { driver_.clock().seconds(s); }
    bool settle(double max_seconds = 30) { return driver_.settle(max_seconds); }

    Grid& grid() { return *Grid::instance; }
    GameManager& game() { return *GameManager::instance; }
    Tile& tile(int column, int row) { return *Grid::instance->tile_at(column, row); }
    // Current numbers as text rows, top first: "2 4 8 ..." per line.
    std::string board_text();
    std::string output() const { return out_.str(); }

  private:
    MemoryStore store_;
    RecordedAudio audio_;
    Engine engine_;
    std::ostringstream out_, err_;
    ScriptDriver driver_;
};

}  // namespace tq::test

// Costs of the game loop, headless: a whole move from tap to settled board,
// an idle frame, and a start of the game scene.
#include <benchmark/benchmark.h>

#include <sstream>

#include "board/game_manager.h"
#include "board/grid.h"
#include "board/merge_preview.h"
#include "board/move_scan.h"
#include "board/tile.h"
#include "driver/script_driver.h"
#include "engine/engine.h"
#include "platform/headless/recorded_audio.h"
#include "scene/game_scene.h"

namespace {

struct Game {
    tq::MemoryStore store;
    tq::RecordedAudio audio;
    tq::Engine engine{store, audio};
    std::ostringstream out, err;
    tq::ScriptDriver driver{engine, &audio, out, err};
    explicit Game(uint64_t seed) {
        tq::log().set_echo(false);
        engine.random().set_seed(seed);
        tq::register_game_scenes(engine, driver.services().set());
        driver.start();
        driver.begin_play();
        driver.settle();
    }
    // Taps the first cell that has an equal neighbour; false if none.
    bool play_one_move() {
        tq::Grid& g = *tq::Grid::instance;
        for (int c = 0; c < g.COLUMNS; ++c)
            for (int r = 0; r < g.ROWS; ++r) {
                const double v = g.tile_at(c, r)->number_value;
                const bool right = c + 1 < g.COLUMNS && g.tile_at(c + 1, r)->number_value == v;
                const bool below = r + 1 < g.ROWS && g.tile_at(c, r + 1)->number_value == v;
                if (right || below) {
                    driver.tap_cell(c, r);
                    driver.settle();
                    return true;
                }
            }
        return false;
    }
};

void BM_MoveToSettled(benchmark::State& state) {
    uint64_t seed = 1;
    auto game = std::make_unique<Game>(seed);
    for (auto _ : state) {
        if (!game->play_one_move()) {
            state.PauseTiming();
            game.reset();  // the game's singletons belong to one scene at a time
            game = std::make_unique<Game>(++seed);
            state.ResumeTiming();
        }
    }
    state.SetLabel("tap, flight, collapse, landing, save, scan, preview");
}
BENCHMARK(BM_MoveToSettled)->Unit(benchmark::kMicrosecond);

void BM_IdleFrame(benchmark::State& state) {
    Game game(3);
    for (auto _ : state) game.driver.clock().step();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kNanosecond);

void BM_SceneStart(benchmark::State& state) {
    Game game(5);
    for (auto _ : state) game.engine.load_scene(tq::kGameScene);
}
BENCHMARK(BM_SceneStart)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The script driver's dump against the number of stored keys: it lists every
// key, so a bot that stores many should see a cost that grows with their number,
// not with its square.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "driver/script_driver.h"
#include "engine/engine.h"
#include "platform/headless/recorded_audio.h"
#include "scene/game_scene.h"

namespace {

void BM_DumpWithStoredKeys(benchmark::State& state) {
    tq::log().set_echo(false);
    tq::MemoryStore store;
    tq::StoreBatch batch;
    for (int64_t i = 0; i < state.range(0); ++i) batch.set_int("key." + std::to_string(i), i);
    store.write(batch);
    tq::RecordedAudio audio;
    tq::Engine engine{store, audio};
    std::ostringstream out, err;
    tq::ScriptDriver driver{engine, &audio, out, err};
    engine.random().set_seed(1);
    tq::register_game_scenes(engine, driver.services().set());
    driver.start();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string dump = driver.dump_json();
        bytes = dump.size();
        benchmark::DoNotOptimize(dump.data());
    }
    state.SetComplexityN(state.range(0));
    state.counters["dump_bytes"] = double(bytes);
}
BENCHMARK(BM_DumpWithStoredKeys)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Arg(30000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

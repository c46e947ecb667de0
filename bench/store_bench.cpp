// What the settings store costs the frame: a board save (a 50-key batch), one write, one read.
// Runs on the disk under $TQ_BENCH_DIR when set, else the system temp directory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/store/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

// A store in a scratch directory that is removed afterwards.
class BenchStore {
  public:
    // mkdtemp replaces the six X's of the pattern in place, so the string must be writable and
    // afterwards holds the directory's real name. An empty TQ_BENCH_DIR counts as unset.
    BenchStore() {
        const char* base = std::getenv("TQ_BENCH_DIR");
        std::string pattern =
            ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "tq-bench-XXXXXX";
        if (mkdtemp(pattern.data())) dir_ = pattern;
        tq::SqliteOpen opened = tq::SqliteStore::open((dir_ / "settings.sqlite3").string());
        store_ = std::move(opened.store);
    }
    ~BenchStore() {
        // The store goes first, so the database is let go before its directory is deleted; left to
        // member destruction it would outlive this body. The error_code overload keeps a failed
        // removal from throwing out of the destructor.
        store_.reset();
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    tq::SqliteStore* get() { return store_.get(); }

  private:
    fs::path dir_;
    std::unique_ptr<tq::SqliteStore> store_;
};

std::vector<std::string> board_keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 50; ++i) keys.push_back("board.cell." + std::to_string(i));
    return keys;
}

void BM_StoreBatch50(benchmark::State& state) {
    BenchStore store;
    // A skipped benchmark reports the message and must return before its loop.
    if (!store.get()) return state.SkipWithError("store did not open");
    // Two boards in turn, so every transaction really changes the rows.
    tq::StoreBatch boards[2];
    const auto keys = board_keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        // The values cycle through eleven powers of two, 2 to 2048 here and 4 to 4096 in the other
        // board. A key's two values always differ by a factor of two: at i = 12 they are 4 and 8.
        boards[0].set_int(keys[i], int64_t(2) << (i % 11));
        boards[1].set_int(keys[i], int64_t(4) << (i % 11));
    }
    size_t n = 0;
    for (auto _ : state) store.get()->write(boards[n++ & 1]);
    // Counts keys, not transactions, so the reported rate is per key written.
    state.SetItemsProcessed(int64_t(state.iterations()) * 50);
}
BENCHMARK(BM_StoreBatch50);

void BM_StoreSetInt(benchmark::State& state) {
    BenchStore store;
    if (!store.get()) return state.SkipWithError("store did not open");
    int64_t v = 0;
    for (auto _ : state) store.get()->set_int("score.best", ++v);
}
BENCHMARK(BM_StoreSetInt);

void BM_StoreSetFloat(benchmark::State& state) {
    BenchStore store;
    if (!store.get()) return state.SkipWithError("store did not open");
    float v = 0.0f;
    // Steps of 0.5 are exact in a float below 8388608, so up to there each write carries a new
    // value.
    for (auto _ : state) store.get()->set_float("volume.music", v += 0.5f);
}
BENCHMARK(BM_StoreSetFloat);

void BM_StoreGetInt(benchmark::State& state) {
    BenchStore store;
    if (!store.get()) return state.SkipWithError("store did not open");
    tq::StoreBatch board;
    // The board's 50 keys are stored too, so the lookup runs in a filled store and not against a
    // single row.
    for (const auto& k : board_keys()) board.set_int(k, 8);
    store.get()->write(board);
    store.get()->set_int("score.best", 2048);
    for (auto _ : state) benchmark::DoNotOptimize(store.get()->get_int("score.best", 0));
}
BENCHMARK(BM_StoreGetInt);

void BM_StoreEntries(benchmark::State& state) {
    BenchStore store;
    if (!store.get()) return state.SkipWithError("store did not open");
    tq::StoreBatch board;
    for (const auto& k : board_keys()) board.set_int(k, 8);
    store.get()->write(board);
    for (auto _ : state) benchmark::DoNotOptimize(store.get()->entries());
}
BENCHMARK(BM_StoreEntries);

}  // namespace

int main(int argc, char** argv) {
    tq::log().set_echo(false);
    benchmark::Initialize(&argc, argv);
    // An unknown flag ends the run with status 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

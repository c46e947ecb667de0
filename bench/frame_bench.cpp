// The cost of a frame in the window: one engine step and the real software
// painter at 540 x 960, as the window draws it (a frame is painted only when
// something visible changed). One iteration is one frame; the CPU column is
// CPU time per frame. Scenes: the still board, the shake of a lone tile, a
// merge of two, and the heaviest merge of all 48 tiles (48 copies, 48
// bursts, 48 landings), each played from the tap to the settled board and
// over again.
//   usage: build/bench/frame_bench [--benchmark_filter=Merge]
// With --one-merge it plays the heaviest merge once, from the tap to the
// settled board, for counting instructions rather than timing them:
//   valgrind --tool=callgrind --toggle-collect='*merge_frame*' build/bench/frame_bench --one-merge
//   valgrind --tool=callgrind --toggle-collect='*peak_frame*' build/bench/frame_bench --one-merge
// (every frame of the merge, or only the one with the most sparks in flight).
// With --shots DIR as well it writes every frame of it there as DIR/frame-NN.png,
// as the window would show it, and prints a hash of each frame's bytes.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/script_driver.h"
#include "engine/engine.h"
#include "platform/headless/recorded_audio.h"
#include "platform/sdl/raster/painter.h"
#include "platform/sdl/raster/png.h"
#include "scene/game_scene.h"

namespace {

constexpr int kW = 540, kH = 960;

// One pair, (0, 0) and (1, 0); every other tile is alone.
const char* kOnePair =
    "board 2 2 4 8 16 32 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128 / "
    "2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128";
// Every tile the same: one tap merges all 48.
const char* kAllEqual =
    "board 2 2 2 2 2 2 / 2 2 2 2 2 2 / 2 2 2 2 2 2 / 2 2 2 2 2 2 / "
    "2 2 2 2 2 2 / 2 2 2 2 2 2 / 2 2 2 2 2 2 / 2 2 2 2 2 2";

struct Window {
    tq::MemoryStore store;
    tq::RecordedAudio audio;
    tq::Engine engine{store, audio};
    std::ostringstream out, err;
    tq::ScriptDriver driver{engine, &audio, out, err};
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<tq::sdl::Painter> painter;

    Window() {
        tq::log().set_echo(false);
        engine.random().set_seed(7);
        engine.camera().screen_w = kW;
        engine.camera().screen_h = kH;
        tq::register_game_scenes(engine, driver.services().set());
        line("store int tutorial 0");  // a player past the first game's tutorial
        driver.start();
        line("begin");  // from the menu into play, as a player would
        driver.settle();
        // The window's own pixel format (X11, 24-bit depth).
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        painter = std::make_unique<tq::sdl::Painter>(renderer, tq::sdl::find_fonts(nullptr));
        painter->blend_into(surface);
        draw();
    }
    ~Window() {
        painter.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void line(const std::string& l) {
        if (!driver.run_line(l, 1)) std::abort();
    }
    void draw() {
        painter->paint_changes(engine, kW, kH);
        SDL_RenderFlush(renderer);
    }
    // One frame as the window runs it: a step, and a paint if anything changed.
    void frame() {
        driver.clock().step();
        if (engine.changed()) draw();
    }
};

// Plays `tap` on `board` from the tap to the settled board, again and again.
void animation(benchmark::State& state, const char* board, int column, int row) {
    Window w;
    auto begin = [&] {
        w.line(board);
        w.driver.settle();
        w.draw();
        w.driver.tap_cell(column, row);
        if (w.engine.changed()) w.draw();
    };
    begin();
    int64_t frames = 0;
    for (auto _ : state) {
        w.frame();
        ++frames;
        if (w.driver.settled()) {
            state.PauseTiming();
            begin();
            state.ResumeTiming();
        }
    }
    state.counters["frames"] = double(frames);
}

void BM_StillBoard(benchmark::State& state) {
    Window w;
    for (auto _ : state) w.frame();
    state.SetLabel("step only: nothing changed, nothing painted");
}
BENCHMARK(BM_StillBoard)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        w.painter->invalidate();
        w.draw();
    }
    state.SetLabel("the whole window, as after a resize");
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

void BM_Shake(benchmark::State& state) {
    animation(state, kOnePair, 5, 7);
}
BENCHMARK(BM_Shake)->Unit(benchmark::kMicrosecond);

void BM_MergeOfTwo(benchmark::State& state) {
    animation(state, kOnePair, 0, 0);
}
BENCHMARK(BM_MergeOfTwo)->Unit(benchmark::kMicrosecond);

void BM_MergeOf48(benchmark::State& state) {
    animation(state, kAllEqual, 2, 4);
}
BENCHMARK(BM_MergeOf48)->Unit(benchmark::kMicrosecond);

// Sparks in flight: what the heaviest frames spend their time on.
int sparks_in_flight(const tq::Engine& engine) {
    int n = 0;
    if (const tq::Scene* scene = engine.scene())
        scene->visit([&](const tq::Object& o) {
            if (o.particles && o.particles->alive()) n += o.particles->count;
        });
    return n;
}

// Kept out of line, and told apart, so that callgrind can count them alone.
volatile int counted[2];
[[gnu::noinline]] void merge_frame(Window& w) {
    w.frame();
    counted[0] = counted[0] + 1;
}
[[gnu::noinline]] void peak_frame(Window& w) {
    w.frame();
    counted[1] = counted[1] + 1;
}

// A frame as the window shows it, and the hash of every byte of it.
uint64_t shoot(const Window& w, const std::string& dir, int frame) {
    const SDL_Surface* s = w.surface;
    std::vector<uint8_t> rgba(size_t(kW) * kH * 4);
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint32_t p = 0;
            std::memcpy(&p, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
            for (int b = 0; b < 4; ++b) hash = (hash ^ ((p >> (8 * b)) & 255)) * 1099511628211ull;
            uint8_t* o = &rgba[(size_t(y) * kW + size_t(x)) * 4];
            SDL_GetRGBA(p, s->format, &o[0], &o[1], &o[2], &o[3]);
            o[3] = 255;
        }
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%02d.png", frame);
    if (!tq::sdl::write_png(dir + name, kW, kH, rgba.data(), size_t(kW) * 4)) std::abort();
    return hash;
}

// The heaviest merge once: first to find its frame with the most sparks,
// then again, playing that frame through peak_frame().
int one_merge(const char* shots) {
    int peak = -1, most = -1, frames = 0;
    for (int pass = 0; pass < 2; ++pass) {
        Window w;
        w.line(kAllEqual);
        w.driver.settle();
        w.draw();
        w.driver.tap_cell(2, 4);
        if (w.engine.changed()) w.draw();
        for (frames = 0; !w.driver.settled(); ++frames) {
            if (pass == 0) {
                merge_frame(w);
                const int n = sparks_in_flight(w.engine);
                if (n > most) most = n, peak = frames;
            } else if (frames == peak) {
                peak_frame(w);
            } else {
                w.frame();
            }
            if (pass == 1 && shots)
                std::printf("frame %02d: %016llx\n", frames,
                            static_cast<unsigned long long>(shoot(w, shots, frames)));
        }
    }
    std::printf("heaviest merge: %d frames; frame %d has the most sparks (%d)\n", frames, peak,
                most);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* shots = nullptr;
    bool once = false;
    for (int i = 1; i < argc; ++i) {
        once = once || std::strcmp(argv[i], "--one-merge") == 0;
        if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc) shots = argv[i + 1];
    }
    if (once) return one_merge(shots);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

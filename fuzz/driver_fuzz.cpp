// Fuzz entry for the script driver: each input is a script, run on a fresh game with
// an in-memory store, seeded random and the fixed step, exactly as --headless runs it.
// Built with AFL++ (scripts/fuzz) it runs in persistent mode; built with any other
// compiler it runs the files named on its command line (or standard input), which
// replays a corpus or a crash.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "driver/parse.h"
#include "driver/script_driver.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/store.h"
#include "platform/headless/recorded_audio.h"
#include "scene/game_scene.h"

namespace {

// Inputs past this add nothing but time; a frame budget keeps every run short.
constexpr size_t kMaxInput = 8192;
constexpr int64_t kMaxFramesPerLine = 600;
constexpr uint64_t kFrameBudget = 20000;

void run_script(const char* data, size_t size) {
    if (size > kMaxInput) return;
    tq::log().set_echo(false);
    tq::log().clear();
    tq::MemoryStore store;
    tq::RecordedAudio audio;
    tq::Engine engine(store, audio);
    engine.random().set_seed(7);
    std::ostringstream out, err;
    tq::ScriptDriver driver(engine, &audio, out, err);
    driver.set_max_frames(kMaxFramesPerLine);
    tq::register_game_scenes(engine, driver.services().set());
    std::istringstream in(std::string(data, size));
    // The driver's own loop, with a stop once the frame budget is spent.
    std::string line;
    for (int64_t n = 1; engine.frame_count() < kFrameBudget; ++n) {
        if (tq::driver::read_line(in, line) != tq::driver::LineRead::line) break;
        if (!driver.run_line(line, n) || engine.quit_requested()) break;
    }
}

}  // namespace

#ifdef __AFL_FUZZ_TESTCASE_LEN
// AFL++'s macros are GNU statement expressions.
#pragma clang diagnostic ignored "-Wgnu-statement-expression"
__AFL_FUZZ_INIT();

int main() {
    __AFL_INIT();
    const unsigned char* buf = __AFL_FUZZ_TESTCASE_BUF;
    while (__AFL_LOOP(1000)) {
        const size_t len = size_t(__AFL_FUZZ_TESTCASE_LEN);
        run_script(reinterpret_cast<const char*>(buf), len);
    }
    return 0;
}
#else
int main(int argc, char** argv) {
    if (argc < 2) {
        const std::string all{std::istreambuf_iterator<char>(std::cin.rdbuf()),
                              std::istreambuf_iterator<char>()};
        run_script(all.data(), all.size());
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        std::ifstream f(argv[i], std::ios::binary);
        const std::string all{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
        run_script(all.data(), all.size());
    }
    std::printf("driver_fuzz: ran %d scripts\n", argc - 1);
    return 0;
}
#endif

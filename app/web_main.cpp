// tumblequin on the web's portable core: the script driver on a memory store,
// run under Node from the web build. The same commands and dumps as
// `tumblequin --headless --memory-store`.
//
//   node tumblequin_core.js [--seed N] [--size WxH] [--script FILE|-]
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "driver/script_driver.h"
#include "engine/store.h"
#include "engine/text.h"
#include "platform/headless/recorded_audio.h"
#include "scene/game_scene.h"

namespace {

// True only when the whole text is a number that fits T. Unlike a digits-only test it lets a minus
// sign through for a signed T, so "-5" is a valid int here.
template <typename T>
bool whole(std::string_view s, T& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t seed = 0;
    int width = 1080, height = 1920;
    std::string script = "-";
    // Arguments are read as name and value pairs, hence the step of two. A name at the end with no
    // value gets an empty one and ok starts false, which leads to the usage text.
    for (int i = 1; i < argc; i += 2) {
        const std::string_view arg = argv[i];
        const std::string_view value = i + 1 < argc ? argv[i + 1] : "";
        const size_t x = value.find('x');
        bool ok = i + 1 < argc;
        if (arg == "--seed") {
            ok = ok && whole(value, seed);
        } else if (arg == "--size") {
            // The tests above zero are needed because whole() accepts negative ints. Width may be
            // set before height fails, which does no harm as the run then ends.
            ok = ok && x != value.npos && whole(value.substr(0, x), width) &&
                 whole(value.substr(x + 1), height) && width > 0 && height > 0;
        } else if (arg == "--script") {
            script = value;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr,
                         "usage: tumblequin_core [--seed N] [--size WxH] [--script FILE|-]\n");
            return 2;
        }
    }
    std::ifstream file;
    if (script != "-") {
        file.open(script);
        if (!file) {
            std::fprintf(stderr, "tumblequin: cannot read script %s\n",
                         tq::escape_controls(script).c_str());
            return 2;
        }
    }
    // The store and the audio are declared before the engine that is built on them, so they are
    // destroyed after it.
    tq::MemoryStore store;
    tq::RecordedAudio audio;
    tq::Engine engine(store, audio);
    // Without --seed this is 0 rather than a clock value, so repeated runs start from the same
    // seed.
    engine.random().set_seed(seed);
    engine.camera().screen_w = float(width);
    engine.camera().screen_h = float(height);
    tq::ScriptDriver driver(engine, &audio, std::cout, std::cerr);
    tq::register_game_scenes(engine, driver.services().set());
    return driver.run(script == "-" ? std::cin : file);
}

// tumblequin: plays in a window, or headless from a script.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "driver/script_driver.h"
#include "engine/engine.h"
#include "platform/headless/recorded_audio.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/window.h"
#include "platform/store/sqlite_store.h"
#include "scene/game_scene.h"

#ifndef TQ_VERSION
#define TQ_VERSION "0.0.0"
#endif

namespace {

const char* kUsage =
    "usage: tumblequin [options]\n"
    "\n"
    "Plays Tumblequin in a window (mouse or touch).\n"
    "\n"
    "  --headless          run with no window and no sound device (needs --script)\n"
    "  --script FILE       run the commands in FILE ('-' for standard input)\n"
    "  --seed N            seed the random generator (default: from the clock)\n"
    "  --data-dir DIR      keep the saved game and settings in DIR\n"
    "  --memory-store      keep nothing between runs\n"
    "  --size WxH          headless screen size in pixels (default 1080x1920)\n"
    "  --help              print this and exit\n"
    "  --version           print the version and exit\n";

struct Options {
    bool headless = false;
    std::optional<std::string> script;
    std::optional<unsigned long long> seed;
    std::optional<std::string> data_dir;
    bool memory_store = false;
    int width = 1080, height = 1920;
};

int bad_usage(const std::string& message) {
    std::fprintf(stderr, "tumblequin: %s (try --help)\n", message.c_str());
    return 2;
}

bool parse_size(const std::string& s, int& w, int& h) {
    int a = 0, b = 0;
    char x = 0, extra = 0;
    if (std::sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
    w = a;
    h = b;
    return true;
}

bool parse_seed(const std::string& s, unsigned long long& out) {
    if (s.empty() || s[0] == '-') return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](std::string& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("tumblequin %s\n", TQ_VERSION);
            return 0;
        } else if (a == "--headless") {
            opt.headless = true;
        } else if (a == "--memory-store") {
            opt.memory_store = true;
        } else if (a == "--script") {
            if (!next(v)) return bad_usage("--script needs a file");
            opt.script = v;
        } else if (a == "--seed") {
            unsigned long long s;
            if (!next(v) || !parse_seed(v, s)) return bad_usage("--seed needs a whole number");
            opt.seed = s;
        } else if (a == "--data-dir") {
            if (!next(v) || v.empty()) return bad_usage("--data-dir needs a directory");
            opt.data_dir = v;
        } else if (a == "--size") {
            if (!next(v) || !parse_size(v, opt.width, opt.height))
                return bad_usage("--size needs WxH, e.g. 1080x1920");
        } else {
            return bad_usage("unknown option " + a);
        }
    }
    if (opt.script && !opt.headless) return bad_usage("--script goes with --headless");
    if (opt.headless && !opt.script) return bad_usage("--headless needs --script FILE");
    if (opt.memory_store && opt.data_dir)
        return bad_usage("--memory-store and --data-dir exclude each other");

    std::unique_ptr<tq::SettingsStore> store;
    if (opt.memory_store)
        store = std::make_unique<tq::MemoryStore>();
    else
        store = tq::open_settings_store(opt.data_dir);

    const unsigned long long seed =
        opt.seed ? *opt.seed
                 : (unsigned long long)std::chrono::steady_clock::now().time_since_epoch().count();

    if (opt.headless) {
        std::ifstream file;
        std::istream* in = &std::cin;
        if (*opt.script != "-") {
            file.open(*opt.script);
            if (!file) {
                std::fprintf(stderr, "tumblequin: cannot read script %s\n", opt.script->c_str());
                return 2;
            }
            in = &file;
        }
        tq::RecordedAudio audio;
        tq::Engine engine(*store, audio);
        engine.random().set_seed(seed);
        engine.camera().screen_w = float(opt.width);
        engine.camera().screen_h = float(opt.height);
        tq::register_game_scenes(engine);
        tq::ScriptDriver driver(engine, &audio, std::cout, std::cerr);
        driver.set_screenshot([](tq::Engine& e, const std::string& path) {
            return tq::sdl::write_screenshot(e, path);
        });
        return driver.run(*in);
    }

    std::unique_ptr<tq::AudioDevice> audio = tq::SdlAudio::open_or_silent();
    tq::Engine engine(*store, *audio);
    engine.random().set_seed(seed);
    tq::register_game_scenes(engine);
    tq::sdl::WindowOptions window;
    return tq::sdl::run_window(engine, window, [&engine] { engine.load_scene(tq::kGameScene); });
}

// What every screen that moves costs through the real software painter at
// 540 x 960, as the window runs it: a fixed 1/60 s step, and a paint of
// what changed whenever anything did. Each screen is reached through the
// script driver's commands, as a player would reach it, in a fresh game;
// then its frames are played for a few seconds. For each: CPU per second
// of play (percent of one core: engine, measuring and painting, nothing
// sent to a screen), and the pixels repainted per frame. A screen whose
// motion the game asks to paint at a lower rate (the armed hammer) is
// painted at that rate, as the window does.
//   usage: build/bench/moving_screens_bench [--shots DIR] [NAME-PART]
// (only the screens whose name has NAME-PART; with --shots DIR, each one's
// last frame is written as DIR/NN.png, in the table's order).
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <ctime>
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
#include "services/house_ad_screen.h"

namespace {

constexpr int kW = 540, kH = 960;

// No move left: the game is over as soon as it is on the board.
const char* kNoMoves =
    "board 2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128 / "
    "2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128";
// Two 2048s at the top left: their merge is a new highest number.
const char* kNewHighest =
    "board 2048 2048 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128 / "
    "2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 64";

double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Window {
    tq::MemoryStore store;
    tq::RecordedAudio audio;
    tq::Engine engine{store, audio};
    std::ostringstream out, err;
    tq::ScriptDriver driver{engine, &audio, out, err};
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<tq::sdl::Painter> painter;
    int64_t line_number = 0;
    double painted = 0;  // pixels, since the count was last cleared
    bool ads_changed = false;

    Window() {
        tq::log().set_echo(false);
        engine.random().set_seed(7);
        engine.camera().screen_w = kW;
        engine.camera().screen_h = kH;
        tq::register_game_scenes(engine, driver.services().set());
        // The window's own pixel format (X11, 24-bit depth).
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        painter = std::make_unique<tq::sdl::Painter>(renderer, tq::sdl::find_fonts(nullptr));
        painter->blend_into(surface);
        // The scripted adverts change the screen before a frame starts,
        // which the frame's own account of changes leaves out: the window
        // hears of such changes in the frame, through its hand-over queue.
        auto ads = driver.clock().before_frame;
        driver.clock().before_frame = [this, ads] {
            tq::HouseAdScreen& screen = driver.services().ads.screen();
            const int serial = screen.banner_serial();
            const bool card = screen.card_open();
            if (ads) ads();
            ads_changed =
                ads_changed || serial != screen.banner_serial() || card != screen.card_open();
        };
    }
    void shoot(const std::string& path) const {
        std::vector<uint8_t> rgba(size_t(kW) * kH * 4);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                uint32_t p = 0;
                std::memcpy(
                    &p, static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4,
                    4);
                uint8_t* o = &rgba[(size_t(y) * kW + size_t(x)) * 4];
                SDL_GetRGBA(p, surface->format, &o[0], &o[1], &o[2], &o[3]);
                o[3] = 255;
            }
        tq::sdl::write_png(path, kW, kH, rgba.data(), size_t(kW) * 4);
    }
    ~Window() {
        painter.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    bool line(const std::string& l) {
        if (driver.run_line(l, ++line_number)) return true;
        std::fprintf(stderr, "moving_screens_bench: \"%s\" failed: %s\n", l.c_str(),
                     err.str().c_str());
        return false;
    }
    void draw() {
        if (!engine.scene()) return;
        for (const SDL_Rect& r : painter->paint_changes(engine, kW, kH))
            painted += double(r.w) * double(r.h);
        SDL_RenderFlush(renderer);
    }
    // One frame as the window runs it: a step (with what the scripted
    // adverts hand over), and a paint if anything changed, at most as often
    // as the game's paint rate for motion allows while it asks for one.
    void frame() {
        if (!driver.run_line("frames 1", line_number)) std::abort();
        played += 1.0 / 60;
        const bool changed = engine.changed() || ads_changed || owed;
        const int fps = engine.motion_paint_rate();
        if (changed && fps > 0 && played - last_paint < 1.0 / fps - 0.004) {
            owed = true;
        } else if (changed) {
            draw();
            last_paint = played;
            owed = false;
        }
        ads_changed = false;
    }
    double played = 0, last_paint = -1e9;  // seconds of frames
    bool owed = false;
};

struct Screen {
    const char* name;
    std::vector<std::string> setup;  // untimed: the way there
    std::string trigger;             // timed with the frames after it (none: it moves by itself)
    double seconds;
};

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> kPlaying = {"store int tutorial 0", "start", "begin", "settle"};
// The start menu, as the window opens on it.
const std::vector<std::string> kMenu = {"store int tutorial 0", "start", "wait 1"};
const std::vector<std::string> kTutorial = {"store int new_game 1", "start", "wait 0.5"};
const std::vector<std::string> kNewHighestBoard = plus(kPlaying, {kNewHighest, "settle"});
const std::vector<std::string> kCelebration = plus(kNewHighestBoard, {"tap 1 0", "wait 2.5"});
const std::vector<std::string> kResults = {"store int tutorial 0",
                                           "store int saved_game 1",
                                           "store int score 5000",
                                           "start",
                                           "begin",
                                           kNoMoves,
                                           "wait 2.5"};

const std::vector<Screen> kScreens = {
    {"tutorial, first step", kTutorial, "", 4},
    {"tutorial, second step", plus(kTutorial, {"tap 3 5", "settle"}), "", 4},
    {"celebration opens", kNewHighestBoard, "tap 1 0", 3},
    {"celebration", kCelebration, "", 4},
    {"celebration closes", kCelebration, "press celebration-close", 1.5},
    {"fireworks over the results", kResults, "", 4},
    {"results close, the shuffle", plus(kResults, {"wait 3"}), "press results-continue", 4},
    {"countdown card", plus(kPlaying, {"ads manual"}), "press hammer", 4},
    {"the hammer armed", plus(kPlaying, {"press hammer", "wait 2"}), "", 4},
    {"banner change", kPlaying, "focus lost", 2},
    {"menu opens", kPlaying, "press menu", 1.5},
    {"menu closes", plus(kPlaying, {"press menu", "wait 1"}), "press continue", 1.5},
    {"are-you-sure opens", plus(kPlaying, {"press menu", "wait 1"}), "press play", 1.5},
    {"are-you-sure closes", plus(kPlaying, {"press menu", "wait 1", "press play", "wait 1"}),
     "press continue-game", 1.5},
    {"exit panel opens", kPlaying, "key escape", 1.5},
    {"exit panel closes", plus(kPlaying, {"key escape", "wait 1"}), "press stay", 1.5},
    {"leaderboard opens", plus(kPlaying, {"press leaderboard", "wait 1"}), "press leaderboard",
     1.5},
    {"leaderboard closes",
     plus(kPlaying, {"press leaderboard", "wait 1", "press leaderboard", "wait 1"}),
     "press leaderboard-close", 1.5},
    {"help opens", kPlaying, "key f1", 1.5},
    {"help closes", plus(kPlaying, {"key f1", "wait 1"}), "press help-close", 1.5},
    {"settings opens", kMenu, "press settings", 1.5},
    {"settings closes", plus(kMenu, {"press settings", "wait 1"}), "press settings-close", 1.5},
    {"statistics opens", kMenu, "press statistics", 1.5},
    {"statistics closes", plus(kMenu, {"press statistics", "wait 1"}), "press statistics-close",
     1.5},
    {"about opens", kMenu, "press about", 1.5},
    {"about closes", plus(kMenu, {"press about", "wait 1"}), "press about-close", 1.5},
    {"theme change", {"start", "wait 1"}, "press theme", 1.5},
};

}  // namespace

int main(int argc, char** argv) {
    const char* only = nullptr;
    const char* shots = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc)
            shots = argv[++i];
        else
            only = argv[i];
    }
    int index = 0;
    std::printf("%-30s %12s %16s %8s\n", "screen", "CPU % core", "pixels a frame", "painted");
    for (const Screen& s : kScreens) {
        ++index;
        if (only && !std::strstr(s.name, only)) continue;
        Window w;
        bool ok = true;
        for (const std::string& l : s.setup) ok = ok && w.line(l);
        w.draw();
        const int frames = int(s.seconds * 60);
        int painted_frames = 0;
        w.painted = 0;
        const double t0 = cpu_seconds();
        if (ok && !s.trigger.empty()) {
            ok = w.line(s.trigger);
            w.draw();
        }
        for (int i = 0; ok && i < frames; ++i) {
            const double before = w.painted;
            w.frame();
            painted_frames += w.painted > before;
        }
        const double cpu = cpu_seconds() - t0;
        if (!ok) {
            std::printf("%-30s %12s\n", s.name, "did not run");
            continue;
        }
        if (shots)
            w.shoot(std::string(shots) + "/" + std::to_string(100 + index).substr(1) + ".png");
        std::printf("%-30s %11.2f%% %16.0f %5d/%d\n", s.name, 100 * cpu / s.seconds,
                    w.painted / frames, painted_frames, frames);
    }
    return 0;
}

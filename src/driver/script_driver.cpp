// The driver's runner: starting the scene, taps and presses through the input
// path, settling, and running a script line by line.
#include "driver/script_driver.h"

#include <cmath>
#include <istream>

#include "board/board_geometry.h"
#include "board/game_manager.h"
#include "board/grid.h"
#include "board/tile.h"
#include "driver/parse.h"
#include "engine/text.h"
#include "engine/ui_router.h"
#include "platform/headless/recorded_audio.h"
#include "scene/game_scene.h"

namespace tq {

ScriptDriver::ScriptDriver(Engine& engine, RecordedAudio* audio, std::ostream& out,
                           std::ostream& err)
    : engine_(engine),
      audio_(audio),
      out_(out),
      err_(err),
      clock_(engine, audio),
      services_(engine),
      log_seen_(engine.log().lines().size()) {
    clock_.before_frame = [this] { services_.ads.tick(); };
    // Nothing leaves the machine in a headless run: the address is kept for the dump.
    engine_.open_url = [this](const std::string& url) { urls_.push_back(url); };
}

ScriptDriver::~ScriptDriver() {
    engine_.open_url = nullptr;
}

bool ScriptDriver::fail(int64_t line_number, const std::string& message) {
    // Whatever a message quotes, it stays one line.
    err_ << "script line " << line_number << ": " << escape_controls(message) << "\n";
    return false;
}

void ScriptDriver::start() {
    if (started_) return;
    started_ = true;
    if (audio_) audio_->set_time(engine_.frame_count(), engine_.time());
    engine_.load_scene(kGameScene);
}

bool ScriptDriver::ensure_started() {
    start();
    return GameManager::instance && Grid::instance;
}

void ScriptDriver::tap_screen(float x, float y) {
    InputSnapshot& in = engine_.input();
    in.touches.push_back({0, {x, y}, TouchPhase::Ended});
    clock_.step();
}

void ScriptDriver::tap_cell(int column, int row) {
    const Vec3 centre =
        BoardGeometry::of(*Grid::instance, GameManager::instance->scale).cell_centre(column, row);
    const Vec2 p = engine_.camera().world_to_screen(centre);
    tap_screen(p.x, p.y);
}

bool ScriptDriver::press(const std::string& name) {
    const Scene* s = engine_.scene();
    const Button* b = s ? shown_button(*s, name) : nullptr;
    if (!b) return false;
    // A release at its centre, as a finger would make it: whatever is on top
    // there gets it, and the board's controller sees it too.
    const PixelRect r = b->screen_rect(engine_.camera());
    tap_screen(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    return true;
}

std::string ScriptDriver::begin_play() {
    if (!press("continue") && !press("play")) return "the menu is not up";
    // Play begins half a second after the press; a second is plenty.
    for (int i = 0; i < 60 && GameManager::instance->state != GameManager::State::Playing; ++i)
        clock_.step();
    if (GameManager::instance->state != GameManager::State::Playing)
        return "play did not begin: something over the menu took the press";
    return {};
}

bool ScriptDriver::key(const std::string& name) {
    static const std::pair<const char*, Key> kKeys[] = {
        {"left", Key::Left}, {"right", Key::Right},   {"up", Key::Up},
        {"down", Key::Down}, {"return", Key::Return}, {"space", Key::Space},
        {"tab", Key::Tab},   {"escape", Key::Escape}, {"f11", Key::F11},
        {"f1", Key::F1},     {"ctrl+n", Key::CtrlN},  {"ctrl+q", Key::CtrlQ}};
    for (const auto& [key_name, k] : kKeys) {
        if (name != key_name) continue;
        InputSnapshot& in = engine_.input();
        in.keys.push_back(k);
        // Escape is the back key, as it is in the window.
        if (k == Key::Escape) in.back_pressed = true;
        clock_.step();
        return true;
    }
    return false;
}

bool ScriptDriver::settled() const {
    return !Grid::instance || Grid::instance->settled();
}

bool ScriptDriver::settle(double max_seconds) {
    const int limit = int(std::ceil(max_seconds * 60));
    for (int i = 0; i < limit && !clock_.stopped(); ++i) {
        if (settled()) return true;
        clock_.step();
    }
    return settled();
}

int ScriptDriver::run(std::istream& script) {
    int64_t n = 0;
    std::string line;
    for (;;) {
        const driver::LineRead got = driver::read_line(script, line);
        // A stop that cut a read short leaves half a line: run none of it.
        if (clock_.stopped()) return 0;
        switch (got) {
            case driver::LineRead::end:
                return 0;
            case driver::LineRead::failed:
                fail(n + 1, "cannot read the script");
                return 2;
            case driver::LineRead::too_long:
                fail(n + 1,
                     "line is longer than " + std::to_string(driver::kMaxLineBytes) + " bytes");
                return 2;
            case driver::LineRead::line:
                if (!run_line(line, ++n)) return 2;
                if (engine_.quit_requested() || clock_.stopped()) return 0;
        }
    }
}

}  // namespace tq

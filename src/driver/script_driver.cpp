#include "driver/script_driver.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "board/game_manager.h"
#include "board/grid.h"
#include "board/hint_manager.h"
#include "board/previewer.h"
#include "board/tile.h"
#include "board/tile_colour.h"
#include "driver/json.h"
#include "effects/explosion.h"
#include "effects/fake_tile.h"
#include "platform/headless/recorded_audio.h"
#include "scene/game_scene.h"

namespace tq {

namespace {

std::vector<std::string> split_words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool parse_double(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

bool parse_int(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

const char* state_name(GameManager::State s) {
    switch (s) {
        case GameManager::State::Playing:
            return "Playing";
        case GameManager::State::Pause:
            return "Pause";
        case GameManager::State::GameOver:
            return "GameOver";
    }
    return "?";
}

}  // namespace

ScriptDriver::ScriptDriver(Engine& engine, RecordedAudio* audio, std::ostream& out,
                           std::ostream& err)
    : engine_(engine), audio_(audio), out_(out), err_(err), clock_(engine, audio) {}

bool ScriptDriver::fail(int line_number, const std::string& message) {
    err_ << "script line " << line_number << ": " << message << "\n";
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
    const Grid& g = *Grid::instance;
    const float s = GameManager::instance->scale;
    const Vec3 centre{(Tile::size_x * float(column) - g.GRID_OFFSET_X) * s,
                      (g.GRID_OFFSET_Y - Tile::size_y * float(row)) * s, 0};
    const Vec2 p = engine_.camera().world_to_screen(centre);
    tap_screen(p.x, p.y);
}

bool ScriptDriver::settled() const {
    const Grid* g = Grid::instance;
    if (!g) return true;
    const bool scanning = HintManager::instance && HintManager::instance->scanning;
    return g->total_count_tile == 0 && g->total_count_fake_tile == 0 && !g->collapse_pending() &&
           !scanning;
}

bool ScriptDriver::settle(double max_seconds) {
    const int limit = int(std::ceil(max_seconds * 60));
    for (int i = 0; i < limit; ++i) {
        if (settled()) return true;
        clock_.step();
    }
    return settled();
}

std::string ScriptDriver::dump_json() {
    const Grid& g = *Grid::instance;
    const GameManager& gm = *GameManager::instance;
    Json j;
    j.begin_object();
    j.key("frame").value(int64_t(engine_.frame_count()));
    j.key("time").value(engine_.time());
    j.key("state").value(state_name(gm.state));
    j.key("score").value(gm.score);
    j.key("max_value").value(gm.max_value);
    j.key("columns").value(int64_t(g.COLUMNS));
    j.key("rows").value(int64_t(g.ROWS));
    auto per_cell = [&](const char* name, auto&& write) {
        j.key(name).begin_array();
        for (int r = 0; r < g.ROWS; ++r) {
            j.begin_array();
            for (int c = 0; c < g.COLUMNS; ++c) write(*g.tile_at(c, r));
            j.end_array();
        }
        j.end_array();
    };
    per_cell("board", [&](const Tile& t) { j.value(t.number_value); });
    per_cell("shown", [&](const Tile& t) { j.value(t.shown()); });
    per_cell("text",
             [&](const Tile& t) { j.value(t.text && t.text->text ? t.text->text->value : ""); });
    per_cell("preview", [&](const Tile& t) {
        j.value(t.preview_text && t.preview_text->text ? t.preview_text->text->value : "");
    });
    per_cell("colour", [&](const Tile& t) {
        j.value(t.spriteRenderer && t.spriteRenderer->sprite
                    ? colour_hex(t.spriteRenderer->sprite->color)
                    : "");
    });
    j.key("counters").begin_object();
    j.key("tile").value(int64_t(g.total_count_tile));
    j.key("fake").value(int64_t(g.total_count_fake_tile));
    j.end_object();
    j.key("keys").begin_object();
    for (const StoreEntry& e : engine_.store().entries()) {
        j.key(e.key);
        if (std::holds_alternative<int64_t>(e.value))
            j.value(std::get<int64_t>(e.value));
        else
            j.value_float(std::get<float>(e.value));
    }
    j.end_object();
    j.key("sounds").begin_array();
    if (audio_)
        for (const auto& p : audio_->take_played()) {
            j.begin_object();
            j.key("clip").value(p.clip);
            j.key("voice").value(int64_t(p.voice));
            j.key("frame").value(int64_t(p.frame));
            j.end_object();
        }
    j.end_array();
    j.key("pools").begin_object();
    j.key("fake").value(int64_t(FakeTile::created_since_load));
    j.key("explosion").value(int64_t(Explosion::created_since_load));
    j.end_object();
    j.end_object();
    return j.str();
}

bool ScriptDriver::run_line(const std::string& raw, int n) {
    std::string line = raw.substr(0, raw.find('#'));
    const std::vector<std::string> w = split_words(line);
    if (w.empty()) return true;
    const std::string& cmd = w[0];

    if (cmd == "store") {
        if (w.size() != 4 || (w[1] != "int" && w[1] != "float"))
            return fail(n, "expected: store int|float KEY VALUE");
        if (w[1] == "int") {
            long long v;
            if (!parse_int(w[3], v)) return fail(n, "not an integer: " + w[3]);
            engine_.store().set_int(w[2], v);
        } else {
            double v;
            if (!parse_double(w[3], v)) return fail(n, "not a number: " + w[3]);
            engine_.store().set_float(w[2], float(v));
        }
        return true;
    }
    if (cmd == "start") {
        if (w.size() != 1) return fail(n, "start takes no arguments");
        start();
        return true;
    }
    if (!ensure_started()) return fail(n, "the game scene did not start");
    Grid& g = *Grid::instance;

    if (cmd == "board") {
        std::vector<std::vector<double>> rows(1);
        for (size_t i = 1; i < w.size(); ++i) {
            if (w[i] == "/") {
                rows.emplace_back();
                continue;
            }
            double v;
            if (!parse_double(w[i], v) || v <= 0) return fail(n, "not a tile number: " + w[i]);
            rows.back().push_back(v);
        }
        if (int(rows.size()) != g.ROWS)
            return fail(n, "board needs " + std::to_string(g.ROWS) + " rows");
        for (auto& r : rows)
            if (int(r.size()) != g.COLUMNS)
                return fail(n, "every board row needs " + std::to_string(g.COLUMNS) + " numbers");
        std::vector<std::vector<double>> by_column(size_t(g.COLUMNS),
                                                   std::vector<double>(size_t(g.ROWS)));
        for (int r = 0; r < g.ROWS; ++r)
            for (int c = 0; c < g.COLUMNS; ++c)
                by_column[size_t(c)][size_t(r)] = rows[size_t(r)][size_t(c)];
        g.set_numbers(by_column);
        if (HintManager::instance) HintManager::instance->check_movable();
        if (Previewer::instance) Previewer::instance->check_preview();
        g.Save();
        return true;
    }
    if (cmd == "wait") {
        double s;
        if (w.size() != 2 || !parse_double(w[1], s) || s < 0)
            return fail(n, "expected: wait SECONDS");
        clock_.seconds(s);
        return true;
    }
    if (cmd == "frames") {
        long long k;
        if (w.size() != 2 || !parse_int(w[1], k) || k < 0) return fail(n, "expected: frames N");
        clock_.frames(int(k));
        return true;
    }
    if (cmd == "dump") {
        if (w.size() != 1) return fail(n, "dump takes no arguments");
        out_ << dump_json() << "\n";
        out_.flush();
        return true;
    }
    if (cmd == "screenshot") {
        if (w.size() != 2) return fail(n, "expected: screenshot FILE");
        if (!screenshot_) return fail(n, "screenshots are not available in this build");
        if (!screenshot_(engine_, w[1])) return fail(n, "could not write " + w[1]);
        return true;
    }
    if (cmd == "tap") {
        long long c, r;
        if (w.size() != 3 || !parse_int(w[1], c) || !parse_int(w[2], r))
            return fail(n, "expected: tap C R");
        if (c < 0 || c >= g.COLUMNS || r < 0 || r >= g.ROWS) return fail(n, "no such cell");
        tap_cell(int(c), int(r));
        return true;
    }
    if (cmd == "tap-screen") {
        double x, y;
        if (w.size() != 3 || !parse_double(w[1], x) || !parse_double(w[2], y))
            return fail(n, "expected: tap-screen X Y");
        tap_screen(float(x), float(y));
        return true;
    }
    if (cmd == "settle") {
        if (w.size() != 1) return fail(n, "settle takes no arguments");
        if (!settle()) out_ << "{\"warning\":\"settle gave up after 30 s of game time\"}\n";
        return true;
    }
    return fail(n, "unknown command: " + cmd);
}

int ScriptDriver::run(std::istream& script) {
    int n = 0;
    for (std::string line; std::getline(script, line);) {
        ++n;
        if (!run_line(line, n)) return 2;
    }
    return 0;
}

}  // namespace tq

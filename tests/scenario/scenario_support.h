// Boards and observers shared by the scenario tests: they play the real scene
// through the harness and look at it the way a player (or a crash) would.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/notation.h"
#include "engine/random.h"
#include "platform/headless/recorded_audio.h"
#include "support/game_harness.h"

namespace tq::test::scenario {

inline constexpr int kColumns = 6;
inline constexpr int kRows = 8;

// A board as numbers, v[column][row], with the text the harness takes.
struct Board {
    double v[kColumns][kRows] = {};

    double& at(int c, int r) { return v[c][r]; }
    double at(int c, int r) const { return v[c][r]; }

    std::string text() const {
        std::string s;
        char buf[40];
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                std::snprintf(buf, sizeof buf, "%s%.17g", c ? " " : "", v[c][r]);
                s += buf;
            }
            s += '\n';
        }
        return s;
    }

    // The same board as a script `board` line.
    std::string script_line() const {
        std::string s = "board";
        char buf[40];
        for (int r = 0; r < kRows; ++r) {
            if (r) s += " /";
            for (int c = 0; c < kColumns; ++c) {
                std::snprintf(buf, sizeof buf, " %.17g", v[c][r]);
                s += buf;
            }
        }
        return s;
    }
};

// No two orthogonal neighbours are equal, but every tile has equal diagonal
// neighbours: a board without a move. 8 never appears on it.
inline Board diagonal_board() {
    static const double kValues[] = {2, 4, 16};
    Board b;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) b.at(c, r) = kValues[(c + r) % 3];
    return b;
}

// Every cell a different power of two: 2^1 at the top left, row by row.
inline Board distinct_board() {
    Board b;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) b.at(c, r) = double(2ull << (r * kColumns + c));
    return b;
}

// The first n cells in row-major order: a connected group for n <= 48.
inline std::vector<std::pair<int, int>> first_cells(int n) {
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < n; ++i) cells.push_back({i % kColumns, i / kColumns});
    return cells;
}

// Unordered equal orthogonal pairs, as "c,r-c,r" strings, to pin down a fixture.
inline std::set<std::string> equal_pairs(const Board& b) {
    std::set<std::string> out;
    auto name = [](int c, int r, int c2, int r2) {
        return std::to_string(c) + "," + std::to_string(r) + "-" + std::to_string(c2) + "," +
               std::to_string(r2);
    };
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            if (c + 1 < kColumns && b.at(c, r) == b.at(c + 1, r)) out.insert(name(c, r, c + 1, r));
            if (r + 1 < kRows && b.at(c, r) == b.at(c, r + 1)) out.insert(name(c, r, c, r + 1));
        }
    return out;
}

// The numbers on the live board.
inline Board live_board(GameHarness& h) {
    Board b;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) b.at(c, r) = h.tile(c, r).number_value;
    return b;
}

// Size of the orthogonal equal-number group through (c, r).
inline int group_size(const Board& b, int c, int r) {
    bool seen[kColumns][kRows] = {};
    std::vector<std::pair<int, int>> todo{{c, r}};
    seen[c][r] = true;
    int n = 0;
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        ++n;
        const int d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (auto& o : d) {
            const int nx = x + o[0], ny = y + o[1];
            if (nx < 0 || ny < 0 || nx >= kColumns || ny >= kRows || seen[nx][ny]) continue;
            if (b.at(nx, ny) != b.at(x, y)) continue;
            seen[nx][ny] = true;
            todo.push_back({nx, ny});
        }
    }
    return n;
}

// What the corner of (c, r) should say on board b: the group's merge result, or a blank.
inline std::string expected_preview(const Board& b, int c, int r) {
    int n = group_size(b, c, r);
    if (n < 2) return " ";
    double v = b.at(c, r);
    for (; n >= 2; n /= 2) v += v;
    return ChangeNumber(v);
}

inline std::string preview_of(GameHarness& h, int c, int r) {
    const Object* p = h.tile(c, r).preview_text;
    return p && p->text ? p->text->value : std::string("<no preview text>");
}

inline std::string score_text(GameHarness& h) {
    const Object* s = h.game().score_text;
    return s && s->text ? s->text->value : std::string("<no score text>");
}

inline std::vector<std::string> clip_names(GameHarness& h) {
    std::vector<std::string> names;
    for (const auto& p : h.audio().take_played()) names.push_back(p.clip);
    return names;
}

// The refill the generator will give next, worked out from a copy of it:
// the first random cell's number unless it is the game's largest, else the second's.
struct RefillDraw {
    int a, b, a2, b2;
    double value;
    bool first_was_max;
};

inline RefillDraw predict_refill(Random rng, const Board& board, double max_value) {
    RefillDraw d{};
    d.a = rng.range(0, kColumns);
    d.b = rng.range(0, kRows);
    d.a2 = rng.range(0, kColumns);
    d.b2 = rng.range(0, kRows);
    d.first_was_max = board.at(d.a, d.b) == max_value;
    d.value = d.first_was_max ? board.at(d.a2, d.b2) : board.at(d.a, d.b);
    return d;
}

// A store that counts how its writes arrive: one by one, or as batches.
class CountingStore final : public SettingsStore {
  public:
    int64_t get_int(std::string_view key, int64_t fallback) override {
        return inner_.get_int(key, fallback);
    }
    float get_float(std::string_view key, float fallback) override {
        return inner_.get_float(key, fallback);
    }
    void set_int(std::string_view key, int64_t value) override {
        ++single_writes;
        inner_.set_int(key, value);
    }
    void set_float(std::string_view key, float value) override {
        ++single_writes;
        inner_.set_float(key, value);
    }
    void write(const StoreBatch& batch) override {
        batches.push_back(batch);
        inner_.write(batch);
    }
    std::vector<StoreEntry> entries() override { return inner_.entries(); }

    int single_writes = 0;
    std::vector<StoreBatch> batches;

  private:
    MemoryStore inner_;
};

// The game scene on a counting store, driven like the harness drives it.
struct CountingGame {
    explicit CountingGame(uint64_t seed) {
        log().set_echo(false);
        engine.random().set_seed(seed);
        engine.camera().screen_w = 1080;
        engine.camera().screen_h = 1920;
        register_game_scenes(engine);
    }
    void set_board(const Board& b) {
        ASSERT_TRUE(driver.run_line(b.script_line(), 1)) << err.str();
    }

    CountingStore store;
    RecordedAudio audio;
    Engine engine{store, audio};
    std::ostringstream out, err;
    ScriptDriver driver{engine, &audio, out, err};
};

// Steps frames; after each frame's routines have run, and before any tween of
// that frame has moved, calls `seen`. Stops when it returns true; returns the
// number of frames run, or -1 after `limit` frames.
//
// It works because a tween added before the frame is updated ahead of every
// tween the frame's routines add, so its callback sees the board as the
// routines left it.
inline int frames_until_after_routines(GameHarness& h, const std::function<bool()>& seen,
                                       int limit = 300) {
    for (int i = 1; i <= limit; ++i) {
        bool hit = false;
        h.engine().tweens().timer(h.grid().object(), 0).on_complete([&] { hit = seen(); });
        h.frames(1);
        if (hit) return i;
    }
    return -1;
}

// World y of a resting tile in `row`.
inline float row_y(GameHarness& h, int row) {
    const float s = h.game().scale;
    return -float(row) * Tile::size_y * s + h.grid().GRID_OFFSET_Y * s;
}

}  // namespace tq::test::scenario

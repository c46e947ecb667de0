// The script's commands: one line in, one action on the game.
#include <algorithm>
#include <string>
#include <vector>

#include "board/game_manager.h"
#include "board/grid.h"
#include "board/tile.h"
#include "driver/parse.h"
#include "driver/script_driver.h"
#include "engine/text.h"

namespace tq {

using driver::parse_double;
using driver::parse_int;
using driver::split_words;

bool ScriptDriver::run_line(const std::string& raw, int64_t n) {
    std::string line = raw.substr(0, raw.find('#'));
    const std::vector<std::string> w = split_words(line);
    if (w.empty()) return true;
    const std::string& cmd = w[0];

    if (cmd == "store") {
        if (w.size() != 4 || (w[1] != "int" && w[1] != "float"))
            return fail(n, "expected: store int|float KEY VALUE");
        if (w[1] == "int") {
            long long v;
            if (!parse_int(w[3], v)) return fail(n, "not an integer: " + quoted(w[3]));
            engine_.store().set_int(w[2], v);
        } else {
            double v;
            if (!parse_double(w[3], v)) return fail(n, "not a number: " + quoted(w[3]));
            engine_.store().set_float(w[2], v);
        }
        return true;
    }
    if (std::string error; services_.run_command(w, started_, error))
        return error.empty() || fail(n, error);
    if (cmd == "focus") {
        if (w.size() != 2 || (w[1] != "lost" && w[1] != "gained"))
            return fail(n, "expected: focus lost|gained");
        engine_.application_focus(w[1] == "gained");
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
            if (!parse_double(w[i], v) || !is_tile_number(v))
                return fail(n, "not a tile number (2 or more): " + quoted(w[i]));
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
        // Laid out as a saved game is loaded behind the menu: a number above
        // the game's highest raises it, "max_value" too, without a celebration.
        double largest = 0;
        for (const auto& column : by_column)
            for (double v : column) largest = std::max(largest, v);
        if (GameManager* gm = GameManager::instance; gm && gm->max_value < largest) {
            engine_.store().set_float("max_value", largest);  // unnarrowed, as a merge writes it
            gm->max_value = largest;
        }
        g.set_numbers(by_column);
        g.run_after_landing_actions();
        return true;
    }
    if (cmd == "wait") {
        double s;
        if (w.size() != 2 || !parse_double(w[1], s) || s < 0)
            return fail(n, "expected: wait SECONDS");
        const std::optional<int64_t> k = FixedStep::frames_for(s);
        if (!k || *k > max_frames_)
            return fail(n, "wait " + quoted(w[1]) + " is more than " + std::to_string(max_frames_) +
                               " frames");
        clock_.frames(*k);
        return true;
    }
    if (cmd == "frames") {
        long long k;
        if (w.size() != 2 || !parse_int(w[1], k) || k < 0) return fail(n, "expected: frames N");
        if (k > max_frames_)
            return fail(n,
                        "frames " + quoted(w[1]) + " is more than " + std::to_string(max_frames_));
        clock_.frames(k);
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
        std::string why;
        if (!screenshot_(engine_, w[1], why))
            return fail(n,
                        "could not write " + quoted(w[1]) + (why.empty() ? "" : " (" + why + ")"));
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
    if (cmd == "press") {
        if (w.size() != 2) return fail(n, "expected: press NAME");
        if (!press(w[1])) return fail(n, "no control named " + quoted(w[1]) + " is shown");
        return true;
    }
    if (cmd == "begin") {
        if (w.size() != 1) return fail(n, "begin takes no arguments");
        if (const std::string why = begin_play(); !why.empty()) return fail(n, why);
        return true;
    }
    if (cmd == "key") {
        if (w.size() != 2) return fail(n, "expected: key NAME");
        if (!key(w[1])) return fail(n, "no key named " + quoted(w[1]));
        return true;
    }
    if (cmd == "settle") {
        if (w.size() != 1) return fail(n, "settle takes no arguments");
        if (!settle() && !clock_.stopped())
            out_ << "{\"warning\":\"settle gave up after 30 s of game time\"}\n";
        return true;
    }
    return fail(n, "unknown command: " + quoted(cmd));
}

}  // namespace tq

// The script's commands: one line in, one action on the game. Each command is
// a row of kCommands, its name and its handler; a handler returns what was
// wrong with the line, or nothing.
#include <algorithm>
#include <string>
#include <string_view>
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
using Words = std::vector<std::string>;

// The handlers share one signature, so kCommands can hold them as plain function pointers. An
// empty string means the line was carried out; other text goes to fail() in run_line. The words
// include the command itself, so w.size() is one more than the number of arguments. board and tap
// use Grid::instance without a test and rely on needs_scene in their row.
struct DriverCommands {
    // Before the scene: the commands that may set up what it starts with.
    static std::string store(ScriptDriver& d, const Words& w) {
        // The type word is settled here, so the else branch below can only mean float.
        if (w.size() != 4 || (w[1] != "int" && w[1] != "float"))
            return "expected: store int|float KEY VALUE";
        if (w[1] == "int") {
            long long v;
            if (!parse_int(w[3], v)) return "not an integer: " + quoted(w[3]);
            d.engine_.store().set_int(w[2], v);
        } else {
            double v;
            if (!parse_double(w[3], v)) return "not a number: " + quoted(w[3]);
            d.engine_.store().set_float(w[2], v);
        }
        return {};
    }
    static std::string sign_in(ScriptDriver& d, const Words& w) {
        return d.services_.sign_in_command(w);
    }
    static std::string clock(ScriptDriver& d, const Words& w) {
        return d.services_.clock_command(w, d.started_);
    }
    static std::string ads(ScriptDriver& d, const Words& w) {
        return d.services_.ads.ads_command(w);
    }
    static std::string ad_load(ScriptDriver& d, const Words& w) {
        return d.services_.ads.load_command(w);
    }
    static std::string ad_end(ScriptDriver& d, const Words& w) {
        return d.services_.ads.end_command(w);
    }
    static std::string focus(ScriptDriver& d, const Words& w) {
        // Checked here because the call below would take every word but "gained" as lost focus.
        if (w.size() != 2 || (w[1] != "lost" && w[1] != "gained"))
            return "expected: focus lost|gained";
        d.engine_.application_focus(w[1] == "gained");
        return {};
    }
    static std::string start(ScriptDriver& d, const Words& w) {
        if (w.size() != 1) return "start takes no arguments";
        // The row for start has needs_scene false, so run_line does not start the scene for it and
        // this call does.
        d.start();
        return {};
    }

    // On the started scene.
    static std::string board(ScriptDriver& d, const Words& w) {
        Grid& g = *Grid::instance;
        // One row is there from the outset and each slash opens another: "2 4 / 8 16" gives two
        // rows of two. A slash at the end opens an empty row, which the size checks below refuse.
        std::vector<std::vector<double>> rows(1);
        for (size_t i = 1; i < w.size(); ++i) {
            if (w[i] == "/") {
                rows.emplace_back();
                continue;
            }
            double v;
            // is_tile_number also turns away infinity and NaN, should parse_double let them
            // through.
            if (!parse_double(w[i], v) || !is_tile_number(v))
                return "not a tile number (2 or more): " + quoted(w[i]);
            rows.back().push_back(v);
        }
        // The shape is checked before anything is changed, so a refused line leaves the board as
        // it was and the indexing below stays in range.
        if (int(rows.size()) != g.ROWS) return "board needs " + std::to_string(g.ROWS) + " rows";
        for (auto& r : rows)
            if (int(r.size()) != g.COLUMNS)
                return "every board row needs " + std::to_string(g.COLUMNS) + " numbers";
        std::vector<std::vector<double>> by_column(size_t(g.COLUMNS),
                                                   std::vector<double>(size_t(g.ROWS)));
        // The script lists rows, the grid indexes by column first. The third number of the top row
        // lands in by_column[2][0].
        for (int r = 0; r < g.ROWS; ++r)
            for (int c = 0; c < g.COLUMNS; ++c)
                by_column[size_t(c)][size_t(r)] = rows[size_t(r)][size_t(c)];
        // Laid out as a saved game is loaded behind the menu: a number above
        // the game's highest raises it, "max_value" too, without a celebration.
        double largest = 0;
        for (const auto& column : by_column)
            for (double v : column) largest = std::max(largest, v);
        // Has to come before set_numbers: SetTileData raises new_highest for a number above
        // max_value, and with the largest already stored none is. The separate highest_number
        // record can still rise there.
        if (GameManager* gm = GameManager::instance; gm && gm->max_value < largest) {
            d.engine_.store().set_float("max_value", largest);  // unnarrowed, as a merge writes it
            gm->max_value = largest;
        }
        g.set_numbers(by_column);
        // set_numbers makes no tile fall, so no landing would run these actions; they are called
        // directly.
        g.run_after_landing_actions();
        return {};
    }
    static std::string wait(ScriptDriver& d, const Words& w) {
        double s;
        if (w.size() != 2 || !parse_double(w[1], s) || s < 0) return "expected: wait SECONDS";
        // Seconds become a whole number of frames first. A length without a frame count, or with
        // one above the limit, is refused before the clock moves.
        const std::optional<int64_t> k = FixedStep::frames_for(s);
        if (!k || *k > d.max_frames_)
            return "wait " + quoted(w[1]) + " is more than " + std::to_string(d.max_frames_) +
                   " frames";
        d.clock_.frames(*k);
        return {};
    }
    static std::string frames(ScriptDriver& d, const Words& w) {
        long long k;
        if (w.size() != 2 || !parse_int(w[1], k) || k < 0) return "expected: frames N";
        // Only this line's count is held against the limit, not the sum over several lines.
        if (k > d.max_frames_)
            return "frames " + quoted(w[1]) + " is more than " + std::to_string(d.max_frames_);
        d.clock_.frames(k);
        return {};
    }
    static std::string dump(ScriptDriver& d, const Words& w) {
        if (w.size() != 1) return "dump takes no arguments";
        d.out_ << d.dump_json() << "\n";
        // Flushed at once, so a program reading the output has the dump before the next command
        // runs.
        d.out_.flush();
        return {};
    }
    static std::string screenshot(ScriptDriver& d, const Words& w) {
        if (w.size() != 2) return "expected: screenshot FILE";
        if (!d.screenshot_) return "screenshots are not available in this build";
        std::string why;
        // The reason is optional: when the writer leaves it empty, the message ends after the file
        // name.
        if (!d.screenshot_(d.engine_, w[1], why))
            return "could not write " + quoted(w[1]) + (why.empty() ? "" : " (" + why + ")");
        return {};
    }
    static std::string tap(ScriptDriver& d, const Words& w) {
        const Grid& g = *Grid::instance;
        long long c, r;
        if (w.size() != 3 || !parse_int(w[1], c) || !parse_int(w[2], r)) return "expected: tap C R";
        // Tested as long long, before the narrowing to int: 4294967296 would otherwise become
        // column 0.
        if (c < 0 || c >= g.COLUMNS || r < 0 || r >= g.ROWS) return "no such cell";
        d.tap_cell(int(c), int(r));
        return {};
    }
    static std::string tap_screen(ScriptDriver& d, const Words& w) {
        double x, y;
        if (w.size() != 3 || !parse_double(w[1], x) || !parse_double(w[2], y))
            return "expected: tap-screen X Y";
        // Unlike tap, no range is tested here; two numbers that parse are passed on as they are.
        d.tap_screen(float(x), float(y));
        return {};
    }
    static std::string press(ScriptDriver& d, const Words& w) {
        if (w.size() != 2) return "expected: press NAME";
        if (!d.press(w[1])) return "no control named " + quoted(w[1]) + " is shown";
        return {};
    }
    static std::string begin(ScriptDriver& d, const Words& w) {
        if (w.size() != 1) return "begin takes no arguments";
        // begin_play answers in the handlers' own form, so its text is returned unchanged.
        return d.begin_play();
    }
    static std::string key(ScriptDriver& d, const Words& w) {
        if (w.size() != 2) return "expected: key NAME";
        if (!d.key(w[1])) return "no key named " + quoted(w[1]);
        return {};
    }
    static std::string settle(ScriptDriver& d, const Words& w) {
        if (w.size() != 1) return "settle takes no arguments";
        // Giving up is a warning in the output, not an error, so the line still counts as carried
        // out. Nothing is printed when the clock has been stopped.
        if (!d.settle() && !d.clock_.stopped())
            d.out_ << "{\"warning\":\"settle gave up after 30 s of game time\"}\n";
        return {};
    }
};

namespace {

// One row of the command table. The name views a string literal, so a row owns nothing. A new
// handler can be reached from a script only once it has a row in kCommands.
struct Command {
    std::string_view name;
    // Loads the game scene first (the first such command starts the game).
    bool needs_scene;
    std::string (*run)(ScriptDriver&, const Words&);
};

using C = DriverCommands;
// clang-format off
constexpr Command kCommands[] = {
    {"store",      false, C::store},
    {"sign-in",    false, C::sign_in},
    {"clock",      false, C::clock},
    {"ads",        false, C::ads},
    {"ad-load",    false, C::ad_load},
    {"ad-end",     false, C::ad_end},
    {"focus",      false, C::focus},
    {"start",      false, C::start},
    {"board",      true,  C::board},
    {"wait",       true,  C::wait},
    {"frames",     true,  C::frames},
    {"dump",       true,  C::dump},
    {"screenshot", true,  C::screenshot},
    {"tap",        true,  C::tap},
    {"tap-screen", true,  C::tap_screen},
    {"press",      true,  C::press},
    {"begin",      true,  C::begin},
    {"key",        true,  C::key},
    {"settle",     true,  C::settle},
};
// clang-format on

}  // namespace

// Read from the same table run_line searches, in table order, so the list cannot differ from what
// is accepted.
std::vector<std::string> ScriptDriver::command_names() {
    std::vector<std::string> names;
    for (const Command& c : kCommands) names.emplace_back(c.name);
    return names;
}

bool ScriptDriver::run_line(const std::string& raw, int64_t n) {
    // Text from the first # on is a comment, even within a word: "press A#1" runs as "press A".
    // Without a # the search gives npos and substr keeps the whole line.
    const Words w = split_words(raw.substr(0, raw.find('#')));
    // A blank or comment-only line succeeds without starting the scene.
    if (w.empty()) return true;
    const Command* c = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [&](const Command& k) { return k.name == w[0]; });
    // For an unknown word c points past the last row and must not be read. The test below asks for
    // known first, so c->needs_scene is reached only with a real row.
    const bool known = c != std::end(kCommands);
    // A word the driver does not know is reported once the scene has started,
    // as a command that needs it would be.
    if ((!known || c->needs_scene) && !ensure_started())
        return fail(n, "the game scene did not start");
    if (!known) return fail(n, "unknown command: " + quoted(w[0]));
    const std::string error = c->run(*this, w);
    // An empty error makes the line succeed; otherwise fail's answer becomes the result.
    return error.empty() || fail(n, error);
}

}  // namespace tq

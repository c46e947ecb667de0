/*
 * Turns argv into a CommandLine: either options to run with, or an exit code that says the run
 * ends here. CLI11 writes plain values straight into Options through references, while the seed
 * and the size arrive as text and become numbers only after the parse. The same small parsers
 * serve twice, first as checks inside app.parse(), then for the conversion, so what passed the
 * check converts. Help, version and bad arguments all leave app.parse() as exceptions and are
 * turned into output and a code here.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/text.h"

#ifndef TQ_VERSION
#define TQ_VERSION "0.0.0"
#endif

namespace tq::app {

namespace {

bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        // The cast matters: isdigit is undefined for a negative char, which a UTF-8 byte can be.
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// A whole number from 0 up, digits only: no sign, no spaces, nothing after it.
template <typename T>
bool parse_whole(std::string_view s, T& out) {
    // from_chars would take "-5" for a signed T, so the digits test comes first; it also refuses
    // empty text. A number too big for T, such as 18446744073709551616 for uint64_t, fails through
    // ec.
    if (!all_digits(s)) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Splits at the first x or X: "800X600" gives 800 and 600, while "800x600x2" fails because "600x2"
// is not all digits. w and h are written only when both sides pass, so a failure leaves the
// caller's values as they were.
bool parse_size(std::string_view s, int& w, int& h) {
    const size_t x = s.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    int a = 0, b = 0;
    if (!parse_whole(s.substr(0, x), a) || !parse_whole(s.substr(x + 1), b)) return false;
    if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
    w = a;
    h = b;
    return true;
}

// CLI11 names the option before a validator's message ("--seed: ...").
CLI::Validator check(std::string message, bool (*ok)(const std::string&)) {
    // CLI11 reads an empty string from a validator as success and other text as the error. ok is a
    // plain function pointer, so the lambdas passed in cannot capture.
    return CLI::Validator([message, ok](std::string& v) { return ok(v) ? std::string() : message; },
                          "");
}

// Help lists each option with its value's name only; what goes with what is
// in the descriptions, in words.
class HelpFormatter : public CLI::Formatter {
  public:
    // A flag takes no value, so its type size is 0 and nothing follows its name.
    std::string make_option_opts(const CLI::Option* opt) const override {
        return opt->get_type_size() != 0 ? " " + opt->get_type_name() : std::string();
    }
};

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv, std::ostream& out,
                               std::ostream& err) {
    CommandLine result;
    Options& o = result.options;
    // Kept as text so that empty means not given; the checks below refuse an empty value.
    std::string seed, size;

    CLI::App app("Plays Tumblequin in a window (mouse, touch or keyboard).", "tumblequin");
    app.formatter(std::make_shared<HelpFormatter>());
    app.get_formatter()->column_width(22);
    // As most tools do, a repeated option takes its last value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_help_flag("-h,--help", "print this and exit");
    app.footer(
        "Keys in the window:\n"
        "  arrows              show the cursor on the board, then move it a cell;\n"
        "                      over a panel or the menu, move the focus that way\n"
        "  Enter, Space        tap the cell under the cursor, or press the control in focus\n"
        "  Tab                 the next control a click could reach\n"
        "  Escape              open the exit panel, or close what is on top\n"
        "  F1                  help: how to play, the power-ups, the keys\n"
        "  Ctrl+N              a new game (asks first when a game is saved)\n"
        "  Ctrl+Q              quit (the board is saved)\n"
        "  F11                 full screen, or back to the window");
    app.set_version_flag("--version", std::string("tumblequin ") + TQ_VERSION,
                         "print the version and exit");
    auto* headless = app.add_flag("--headless", o.headless,
                                  "run with no window and no sound device (needs --script)");
    auto* script =
        app.add_option("--script", o.script, "run the commands in FILE ('-' for standard input)")
            ->type_name("FILE");
    app.add_option("--seed", seed, "seed the random generator (default: from the clock)")
        ->type_name("N")
        ->check(check("needs a whole number from 0 up", [](const std::string& v) {
            uint64_t n = 0;
            return parse_whole(v, n);
        }));
    auto* data_dir =
        app.add_option("--data-dir", o.data_dir, "keep the saved game and settings in DIR")
            ->type_name("DIR")
            ->check(check("needs a directory", [](const std::string& v) { return !v.empty(); }));
    auto* memory = app.add_flag("--memory-store", o.memory_store, "keep nothing between runs");
    app.add_option("--size", size, "headless screen size in pixels (default 1080x1920)")
        ->type_name("WxH")
        ->check(
            check("needs WxH from 16x16 to 8192x8192, e.g. 1080x1920", [](const std::string& v) {
                int w = 0, h = 0;
                return parse_size(v, w, h);
            }));
    auto* report =
        app.add_option("--report", o.report,
                       "print what the game keeps of KIND (leaderboards, reminders or events) "
                       "and exit")
            ->type_name("KIND")
            ->check(check("needs leaderboards, reminders or events", [](const std::string& v) {
                // main dereferences report_kind() of this value untested, so a kind accepted here
                // must be known there too.
                return v == "leaderboards" || v == "reminders" || v == "events";
            }));
    auto* json = app.add_flag("--json", o.json, "with --report: print JSON for tools");
    json->needs(report);
    // excludes() works in both directions, whichever of the two is typed first.
    report->excludes(headless)->excludes(memory);
    app.add_option("--ads", o.ads,
                   "adverts in the window: free (the default: none, and a power-up's video "
                   "pays at once), serve (house adverts, as on a phone), fail (every load "
                   "fails) or off (none; rewarded videos report no fill)")
        ->type_name("MODE")
        ->check(check("needs free, serve, fail or off", [](const std::string& v) {
            return v == "free" || v == "serve" || v == "fail" || v == "off";
        }));
    app.add_flag("--verbose", o.verbose,
                 "also print the informational log lines (advert events, sign-ins, the renderer) "
                 "on standard error");
    // needs() works one way only, so the pair is tied from both sides. main relies on it: a
    // headless run dereferences the script without testing it.
    script->needs(headless);
    headless->needs(script);
    memory->excludes(data_dir);

    try {
        // The help and version exceptions derive from ParseError in CLI11, so their handlers have
        // to stay ahead of the general one.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        result.exit_code = 0;
        return result;
    } catch (const CLI::CallForVersion& e) {
        out << e.what() << "\n";
        result.exit_code = 0;
        return result;
    } catch (const CLI::ParseError& e) {
        // CLI11 quotes the argument it could not take as it was typed.
        err << "tumblequin: " << tq::escape_controls(e.what()) << " (try --help)\n";
        result.exit_code = 2;
        return result;
    }
    // The result of the second parse can be ignored, since the check ran the same function on the
    // same text. Without --seed the optional stays empty and main picks a seed from the clock.
    if (!seed.empty()) {
        uint64_t n = 0;
        parse_whole(seed, n);
        o.seed = n;
    }
    if (!size.empty()) parse_size(size, o.width, o.height);
    return result;
}

}  // namespace tq::app

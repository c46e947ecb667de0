// tumblequin: plays in a window, or headless from a script.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/command_line.h"
#include "app/finish_move.h"
#include "app/local_leaderboard.h"
#include "app/quit_signals.h"
#include "driver/script_driver.h"
#include "effects/clips.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/text.h"
#include "engine/translations.h"
#include "platform/headless/recorded_audio.h"
#include "platform/local/local_ads.h"
#include "platform/local/local_analytics.h"
#include "platform/local/local_game_services.h"
#include "platform/local/local_notifications.h"
#include "platform/local/report.h"
#include "platform/sdl/raster/background_raster.h"
#include "platform/sdl/raster/screenshot.h"
#include "platform/sdl/window/desktop_motion.h"
#include "platform/sdl/window/sdl_audio.h"
#include "platform/sdl/window/window.h"
#include "platform/store/data_dir_lock.h"
#include "platform/store/sqlite_store.h"
#include "scene/game_scene.h"
#include "scene/look.h"
#include "services/build_config.h"
#include "services/house_ad_screen.h"
#include "services/leaderboard_screen.h"

#ifndef TQ_LOCALE_DIR
#define TQ_LOCALE_DIR ""
#endif

namespace {

// The log file's size before it is moved aside for a fresh one: the two keep
// the newest 256 to 512 KiB of lines.
constexpr uintmax_t kLogLimit = 256 * 1024;

// After the loop of a window that closed, or of a run a signal ended: the
// move in flight runs to its end and saves. (A script that simply runs out
// ends where it is, as its last line left it.) A signal ends the process
// with the status a shell expects of it.
int finish(tq::Engine& engine, int status, bool window) {
    const int sig = tq::app::quit_signal();
    if ((window || sig) && tq::app::finish_move(engine))
        std::fprintf(stderr, "tumblequin: finished the move in flight before quitting\n");
    return sig ? 128 + sig : status;
}

// Where the catalogues are: beside a game run from its build tree, then
// share/locale next to the installed game's folder (so a moved prefix still
// finds them), then the place the build installs them to.
std::vector<std::string> locale_dirs() {
    std::vector<std::string> dirs;
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        dirs.push_back((exe.parent_path() / "locale").string());
        dirs.push_back((exe.parent_path().parent_path() / "share" / "locale").string());
    }
    dirs.push_back(TQ_LOCALE_DIR);
    return dirs;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // One malloc arena for every thread. The helpers (backdrop bands, clip
    // synthesis, the sound device's opening, the services' workers) would each
    // get an arena of their own whose free top stays resident for good, as
    // malloc_trim gives back only the main arena's; they allocate little, and
    // seldom at the same time, so sharing the one lock costs nothing.
    mallopt(M_ARENA_MAX, 1);
#endif
    const tq::app::CommandLine command_line =
        tq::app::parse_command_line(argc, argv, std::cout, std::cerr);
    if (command_line.exit_code) return *command_line.exit_code;
    const tq::app::Options& opt = command_line.options;
    // Standard error carries warnings and errors; --verbose adds the rest.
    tq::log().set_verbose(opt.verbose);
    // The player's language, from the usual locale variables; the game's own
    // English when none of them names a language it has.
    tq::i18n::use_environment_language(tq::i18n::files_in(locale_dirs()),
                                       [](const char* name) { return std::getenv(name); });
    // Before the store opens: until the loop first asks whether to stop, a signal
    // ends the process at once (a start-up cannot hang on it); from then on it
    // finishes the move in flight. A headless run's reads of its script end at a
    // signal rather than restart.
    tq::app::install_quit_signals(!opt.headless);
    const auto stop = [] {
        tq::app::begin_play();
        return tq::app::quit_signal() != 0;
    };

    const std::optional<std::filesystem::path> data_dir =
        opt.memory_store
            ? std::nullopt
            : tq::settings_dir(opt.data_dir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    // Reports only read, so they run beside a game that is playing.
    if (opt.report) {
        if (!data_dir) {
            std::fprintf(stderr, "tumblequin: no data directory (HOME is not set)\n");
            return 1;
        }
        tq::local::ReportStyle style;
        style.board_order = {tq::build_config::kHighestNumberLeaderboard,
                             tq::build_config::kHighScoreLeaderboard};
        style.title = tq::LeaderboardScreen::board_title;
        style.score = tq::LeaderboardScreen::score_text;
        return tq::local::print_report(*data_dir, *tq::local::report_kind(*opt.report), opt.json,
                                       std::cout, std::cerr, style);
    }

    // Taken before the store opens, so a second copy never touches the files;
    // held until the process ends.
    std::optional<tq::DataDirLock> lock;
    if (!opt.memory_store) {
        if (const auto& dir = data_dir) {
            lock = tq::DataDirLock::acquire(*dir);
            const std::string where = tq::escape_controls(dir->string());
            if (lock->status() == tq::DataDirLock::Status::busy) {
                const std::string who =
                    lock->holder() ? " (process " + std::to_string(*lock->holder()) + ")" : "";
                std::fprintf(stderr, "tumblequin: another copy of the game is using %s%s\n",
                             where.c_str(), who.c_str());
                // Started from the desktop, there is no terminal to read that on.
                if (!opt.headless)
                    tq::sdl::show_message("Tumblequin",
                                          "Tumblequin is already running" + who + ".");
                return 1;
            }
            // Unlocked, a second copy could play beside this one on the same saved game.
            if (lock->status() == tq::DataDirLock::Status::unusable) {
                const std::string file = tq::escape_controls(lock->file().string());
                std::fprintf(stderr,
                             "tumblequin: cannot lock %s: %s %s, and the game does not play on a "
                             "directory it cannot lock (remove %s or use another --data-dir)\n",
                             where.c_str(), file.c_str(), tq::escape_controls(lock->why()).c_str(),
                             file.c_str());
                return 1;
            }
        }
    }
    // No window without a display: the game ends here rather than play unseen
    // while it holds the data directory.
    if (!opt.headless && !tq::sdl::display_named()) {
        std::fprintf(stderr, "tumblequin: %s\n", tq::sdl::kNoDisplay);
        return 1;
    }

    // The clips are made on a thread beside the rest of the start-up; the
    // scene waits only for what is left of them.
    if (!opt.headless) tq::make_clips_early();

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
            std::error_code error;
            const bool directory = std::filesystem::is_directory(*opt.script, error);
            if (!directory) file.open(*opt.script);
            if (directory || !file) {
                std::fprintf(stderr, "tumblequin: cannot read script %s%s\n",
                             tq::escape_controls(*opt.script).c_str(),
                             directory ? " (it is a directory)" : "");
                return 2;
            }
            in = &file;
        }
        tq::RecordedAudio audio;
        tq::Engine engine(*store, audio);
        engine.random().set_seed(seed);
        engine.camera().screen_w = float(opt.width);
        engine.camera().screen_h = float(opt.height);
        tq::ScriptDriver driver(engine, &audio, std::cout, std::cerr);
        // On a data directory the window's services keep what the game reports, under
        // the script's sign-in and clock; with --memory-store only the script's do.
        std::optional<tq::local::LocalGameServices> games;
        std::optional<tq::local::LocalNotifications> notifications;
        std::optional<tq::local::LocalAnalytics> analytics;
        if (data_dir) {
            tq::ScriptedServices& scripted = driver.services();
            games.emplace(engine.main_queue(), *data_dir, tq::local::account_name(),
                          std::chrono::milliseconds(0), &scripted.clock);
            notifications.emplace(*data_dir, &scripted.clock);
            analytics.emplace(*data_dir, &scripted.clock);
            scripted.keep_in(&*games, &*notifications, &*analytics,
                             [&games] { return tq::app::screen_boards(games->boards()); });
        }
        tq::register_game_scenes(engine, driver.services().set());
        driver.set_screenshot([](tq::Engine& e, const std::string& path, std::string& why) {
            return tq::sdl::write_screenshot(e, path, &why);
        });
        driver.set_stop(stop);
        return finish(engine, driver.run(*in), false);
    }

    // Quiet by default: informational lines go to the log file alone.
    const std::string log_path =
        tq::log_file_path(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    if (std::string error; !log_path.empty() && !tq::log().open_file(log_path, kLogLimit, error))
        tq::log().line("log: " + error);

    tq::SdlAudio audio;
    tq::Engine engine(*store, audio);
    engine.random().set_seed(seed);
    // The desktop's stand-ins for the phone SDKs keep what they receive beside the
    // settings; with --memory-store they keep it in memory.
    const std::filesystem::path services_dir = data_dir ? *data_dir : std::filesystem::path();
    tq::local::LocalGameServices games(engine.main_queue(), services_dir,
                                       tq::local::account_name());
    tq::local::LocalNotifications notifications(services_dir);
    tq::local::LocalAnalytics analytics(services_dir);
    games.on_show = tq::app::show_local_boards;
    // The house adverts: drawn by the game's own screen, served from a worker thread.
    tq::HouseAdScreen house_ads(engine);
    tq::local::LocalAdsOptions ads_options;
    tq::local::parse_ads_mode(opt.ads, ads_options.mode);
    tq::local::LocalAds ads(engine.main_queue(), house_ads, ads_options);
    tq::Services services;
    services.ads = &ads;
    services.games = &games;
    services.notifications = &notifications;
    services.analytics = &analytics;
    tq::register_game_scenes(engine, services);
    engine.desktop_reduced_motion =
        tq::sdl::desktop_reduced_motion(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    tq::sdl::WindowOptions window;
    window.app_id = tq::build_config::kAppId;
    window.title = "Tumblequin";
    window.icon = tq::look::app_icon();
    // The first frame does not wait for the sound device.
    window.after_first_frame = [&audio] { audio.open_device_async(); };
    window.before_close = [&audio] { audio.wait_opened(); };
    // The theme's backdrop, as the scene will show it, is worked out while the
    // scene loads.
    window.first_backdrop = [&store](int w, int h) {
        const std::vector<tq::Background> themes = tq::look::themes();
        if (themes.empty()) return;
        const int64_t stored = store->get_int("bg", 0);
        const size_t theme = stored < 0 ? 0 : size_t(stored % int64_t(themes.size()));
        tq::sdl::rasterise_background_early(themes[theme], tq::look::icons(), w, h);
    };
    window.stop_requested = stop;
    // A signal wakes the window's loop through this thread, so an idle
    // window sleeps without a timer.
    std::thread signal_watch([] {
        if (tq::app::wait_quit_signal()) tq::sdl::wake_window();
    });
    const int status =
        tq::sdl::run_window(engine, window, [&engine] { engine.load_scene(tq::kGameScene); });
    tq::app::release_quit_wait();
    signal_watch.join();
    return finish(engine, status, true);
}

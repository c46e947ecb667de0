// tumblequin in a browser page: the SDL window drawn on the page's canvas, the
// settings and saved game in an SQLite file under /data, which the page keeps
// in the browser's storage (IndexedDB) across reloads (cmake/web_page_pre.js).
// The phone services are the script driver's stand-ins; the page has no sound
// yet. ?seed=N in the address fixes the random seed.
#include <chrono>
#include <cstdlib>
#include <string>

#include "driver/scripted_services.h"
#include "engine/engine.h"
#include "engine/translations.h"
#include "flow/scene_name.h"
#include "platform/headless/recorded_audio.h"
#include "platform/sdl/window.h"
#include "platform/store/sqlite_store.h"
#include "scene/game_scene.h"
#include "scene/look.h"

int main() {
    // The catalogues are packed under /usr/share/locale (cmake/web.cmake), and
    // the page's LANG is the browser's first language.
    tq::i18n::use_environment_language(tq::i18n::files_in({"/usr/share/locale"}),
                                       [](const char* name) { return std::getenv(name); });
    std::unique_ptr<tq::SettingsStore> store = tq::open_settings_store(std::string("/data"));
    tq::RecordedAudio audio;
    tq::Engine engine(*store, audio);
    const char* seed = std::getenv("TUMBLEQUIN_SEED");
    engine.random().set_seed(
        seed && *seed
            ? std::strtoull(seed, nullptr, 10)
            : (unsigned long long)std::chrono::steady_clock::now().time_since_epoch().count());
    tq::ScriptedServices services(engine);
    tq::register_game_scenes(engine, services.set());
    tq::sdl::WindowOptions window;
    window.title = "Tumblequin";
    window.icon = tq::look::app_icon();
    return tq::sdl::run_window(engine, window, [&engine] { engine.load_scene(tq::kGameScene); });
}

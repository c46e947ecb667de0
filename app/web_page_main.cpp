// tumblequin in a browser page: the SDL window drawn on the page's canvas over
// the whole screen. Everything it keeps lives under /data, which the page
// keeps in the browser's storage (IndexedDB) across reloads
// (cmake/web_page_pre.js): the settings and saved game, and the desktop's
// local services' files (leaderboards, the reminders' schedule, the analytics
// events), run without threads. Sound is SDL's Web Audio device, opened at the
// first touch (browsers start no sound before one). ?seed=N in the address
// fixes the random seed.
//
// The page calls in through the tq_page_* functions below (cmake/web_page.html).
#include <emscripten.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/local_leaderboard.h"
#include "board/board_geometry.h"
#include "board/game_manager.h"
#include "board/grid.h"
#include "board/tile.h"
#include "effects/clips.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/translations.h"
#include "engine/ui_router.h"
#include "flow/scene_name.h"
#include "platform/local/local_analytics.h"
#include "platform/local/local_game_services.h"
#include "platform/local/local_notifications.h"
#include "platform/sdl/window/sdl_audio.h"
#include "platform/sdl/window/window.h"
#include "platform/store/sqlite_store.h"
#include "scene/game_scene.h"
#include "scene/look.h"
#include "services/ads_sdk.h"

namespace {

// The page's advert mode, the desktop's default: "free", no adverts, so no
// advertising SDK at all. The desktop's house adverts are served from a
// worker thread, which a page without threads cannot start; another mode
// would need them served from the page's own loop.
constexpr const char* kPageAdsMode = "free";

tq::AdsSdk* page_ads(const std::string& mode) {
    if (mode != "free")
        tq::log().line("page: advert mode " + mode + " is not served on the page; no adverts");
    return nullptr;
}

tq::Engine* g_engine = nullptr;
tq::SdlAudio* g_audio = nullptr;
tq::local::LocalNotifications* g_reminders = nullptr;
std::string g_text;  // what the last tq_page_* call that returns text returned

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            static const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

const char* state_name(tq::GameManager::State s) {
    switch (s) {
        case tq::GameManager::State::Playing:
            return "Playing";
        case tq::GameManager::State::Pause:
            return "Pause";
        case tq::GameManager::State::GameOver:
            return "GameOver";
    }
    return "?";
}

}  // namespace

extern "C" {

// The first touch: the sound device opens now, inside the page's handler of
// the touch, which is when a browser lets Web Audio start.
EMSCRIPTEN_KEEPALIVE void tq_page_start_sound() {
    if (g_audio) g_audio->open_device_async();
}

// The game as JSON: its state, score, whether the board is at rest, the sound
// setting and the numbers on the board, rows from the top as the script driver's dump has them.
EMSCRIPTEN_KEEPALIVE const char* tq_page_state() {
    const tq::Grid* g = tq::Grid::instance;
    const tq::GameManager* gm = tq::GameManager::instance;
    if (!g || !gm || !g_engine) return "null";
    g_text = std::string("{\"state\":\"") + state_name(gm->state) +
             "\",\"score\":" + std::to_string(int64_t(gm->score)) +
             ",\"settled\":" + (g->settled() ? "true" : "false") +
             ",\"sound\":" + std::to_string(g_engine->store().get_int("sound", 1)) + ",\"board\":[";
    for (int r = 0; r < g->ROWS; ++r) {
        g_text += r ? ",[" : "[";
        for (int c = 0; c < g->COLUMNS; ++c) {
            if (c) g_text += ',';
            g_text += tq::shortest_text(g->tile_at(c, r)->number_value);
        }
        g_text += ']';
    }
    g_text += "]}";
    return g_text.c_str();
}

// Where a cell's centre is, in the canvas's pixels from its top left corner
// (the game fills the canvas): axis 0 gives x, 1 gives y.
EMSCRIPTEN_KEEPALIVE float tq_page_cell(int column, int row, int axis) {
    if (!g_engine || !tq::Grid::instance || !tq::GameManager::instance) return -1;
    const tq::Vec3 centre =
        tq::BoardGeometry::of(*tq::Grid::instance, tq::GameManager::instance->scale)
            .cell_centre(column, row);
    const tq::Vec2 p = g_engine->camera().world_to_screen(centre);
    return axis == 0 ? p.x : p.y;
}

// Where the page writes a control's name for tq_page_control: kNameBytes bytes.
constexpr int kNameBytes = 64;
char g_name[kNameBytes];
EMSCRIPTEN_KEEPALIVE char* tq_page_name_buffer() {
    return g_name;
}

// Where the centre of the shown control named in the name buffer is (the
// script driver's names), in the canvas's pixels: axis 0 gives x, 1 gives y;
// -1 when it is not shown.
EMSCRIPTEN_KEEPALIVE float tq_page_control(int axis) {
    g_name[kNameBytes - 1] = 0;
    const tq::Scene* scene = g_engine ? g_engine->scene() : nullptr;
    const tq::Button* b = scene ? tq::shown_button(*scene, g_name) : nullptr;
    if (!b) return -1;
    const tq::PixelRect r = b->screen_rect(g_engine->camera());
    return axis == 0 ? r.x + r.w * 0.5f : r.y + r.h * 0.5f;
}

// The reminders whose time has come are counted as shown, as on the desktop,
// and returned as a JSON array of {title, text}: the page shows them through
// the Notifications API when the player allows it.
EMSCRIPTEN_KEEPALIVE const char* tq_page_due_reminders() {
    g_text = "[";
    if (g_reminders) {
        std::set<int64_t> before;
        for (const auto& n : g_reminders->shown()) before.insert(n.id);
        g_reminders->deliver_due();
        bool first = true;
        for (const auto& n : g_reminders->shown()) {
            if (before.count(n.id)) continue;
            g_text += first ? "" : ",";
            g_text += "{\"title\":" + quoted(n.title) + ",\"text\":" + quoted(n.text) + "}";
            first = false;
        }
    }
    g_text += "]";
    return g_text.c_str();
}

}  // extern "C"

int main() {
    // The catalogues are packed under /usr/share/locale (cmake/web.cmake), and
    // the page's LANG is the browser's first language.
    tq::i18n::use_environment_language(tq::i18n::files_in({"/usr/share/locale"}),
                                       [](const char* name) { return std::getenv(name); });
    // The page has one thread: the start is cut into turns, so the browser
    // stays responsive while it loads. The everyday clips are made first, in
    // a turn of their own.
    tq::game_clips();
    emscripten_sleep(0);

    const std::string data = "/data";
    std::unique_ptr<tq::SettingsStore> store = tq::open_settings_store(data);
    tq::SdlAudio audio;
    tq::Engine engine(*store, audio);
    const char* seed = std::getenv("TUMBLEQUIN_SEED");
    engine.random().set_seed(
        seed && *seed
            ? std::strtoull(seed, nullptr, 10)
            : (unsigned long long)std::chrono::steady_clock::now().time_since_epoch().count());

    // The desktop's local services, keeping what they receive beside the
    // settings; each file opens in a turn of its own.
    emscripten_sleep(0);
    tq::local::LocalGameServices games(engine.main_queue(), data, "Player");
    emscripten_sleep(0);
    tq::local::LocalNotifications notifications(data);
    emscripten_sleep(0);
    tq::local::LocalAnalytics analytics(data);
    games.on_show = tq::app::show_local_boards;
    tq::Services services;
    services.ads = page_ads(kPageAdsMode);
    services.games = &games;
    services.notifications = &notifications;
    services.analytics = &analytics;
    tq::register_game_scenes(engine, services);

    g_engine = &engine;
    g_audio = &audio;
    g_reminders = &notifications;

    emscripten_sleep(0);  // the files are open; the window next

    tq::sdl::WindowOptions window;
    window.title = "Tumblequin";
    window.icon = tq::look::app_icon();
    window.fill = true;
    // WebGL: its drawing buffer has the screen's own pixels, where SDL's
    // software frame buffer has the page's CSS pixels.
    window.renderer = tq::sdl::RendererKind::Accelerated;
    window.after_first_frame = [] {
        EM_ASM({
            if (Module.firstFrame) Module.firstFrame();
        });
    };
    const int status =
        tq::sdl::run_window(engine, window, [&engine] { engine.load_scene(tq::kGameScene); });
    g_reminders = nullptr;
    g_audio = nullptr;
    g_engine = nullptr;
    return status;
}

// tumblequin in a browser page: the SDL window drawn on the page's canvas over
// the whole screen. Everything it keeps lives under /data, which the page
// keeps in the browser's storage (IndexedDB) across reloads
// (cmake/web_page_pre.js): the settings and saved game, and the desktop's
// local services' files (leaderboards, the reminders' schedule, the analytics
// events) and its house adverts, run without threads. Sound is SDL's Web Audio
// device, opened at the first touch (browsers start no sound before one).
// ?seed=N in the address fixes the random seed, ?ads=MODE the advert mode.
//
// The page calls in through the tq_page_* functions below (cmake/web_page.html).
#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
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
#include "engine/ui_canvas.h"
#include "engine/ui_router.h"
#include "flow/scene_name.h"
#include "platform/local/local_ads.h"
#include "platform/local/local_analytics.h"
#include "platform/local/local_game_services.h"
#include "platform/local/local_notifications.h"
#include "platform/sdl/raster/background_raster.h"
#include "platform/sdl/raster/text.h"
#include "platform/sdl/raster/text_raster.h"
#include "platform/sdl/window/sdl_audio.h"
#include "platform/sdl/window/window.h"
#include "platform/store/sqlite_store.h"
#include "powerups/powerup_table.h"
#include "scene/game_scene.h"
#include "scene/look.h"
#include "services/ad_mob_manager.h"
#include "services/house_ad_screen.h"

namespace {

// The page's advert mode: ?ads=MODE in the address (free, serve, fail or off,
// as the desktop's --ads), else the desktop's default, free: a power-up's
// video is watched to its end at once.
tq::local::LocalAdsOptions::Mode page_ads_mode() {
    tq::local::LocalAdsOptions::Mode mode = tq::local::LocalAdsOptions::Mode::Free;
    const char* name = std::getenv("TUMBLEQUIN_ADS");
    if (name && *name && !tq::local::parse_ads_mode(name, mode))
        tq::log().line(std::string("page: no advert mode ") + name + "; free");
    return mode;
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

// A named object's text while it shows, else null, as JSON.
std::string shown_text(const tq::Scene& scene, const char* name) {
    const tq::Object* o = scene.find(name);
    return o && o->active_in_hierarchy() && o->text ? quoted(o->text->value) : "null";
}

}  // namespace

extern "C" {

// The first touch: the sound device opens now, inside the page's handler of
// the touch, which is when a browser lets Web Audio start.
EMSCRIPTEN_KEEPALIVE void tq_page_start_sound() {
    if (g_audio) g_audio->open_device_async();
}

// The game as JSON: its state, score, whether the board is at rest, whether
// the hammer is armed, the sound setting and the numbers on the board, rows
// from the top, with the script driver's dump's names.
EMSCRIPTEN_KEEPALIVE const char* tq_page_state() {
    const tq::Grid* g = tq::Grid::instance;
    const tq::GameManager* gm = tq::GameManager::instance;
    if (!g || !gm || !g_engine) return "null";
    g_text = std::string("{\"state\":\"") + state_name(gm->state) +
             "\",\"score\":" + std::to_string(int64_t(gm->score)) +
             ",\"settled\":" + (g->settled() ? "true" : "false") +
             ",\"mallet_active\":" + (gm->mallet_active ? "true" : "false") +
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

// The adverts as a player sees them, as JSON: "banner", the strip's text
// (null when none shows); "card", the card's title ("POWER-UP" for a rewarded
// video) or null; "countdown", its countdown line; and as the script driver's
// dump has them, "slots" (each rewarded slot holds a loaded video),
// "inter_try_count", "rewarded_try_count" and the pending-reward flags by key.
EMSCRIPTEN_KEEPALIVE const char* tq_page_ads() {
    const tq::Scene* scene = g_engine ? g_engine->scene() : nullptr;
    const tq::AdMobManager* m = tq::AdMobManager::instance;
    if (!scene || !m) return "null";
    const auto loaded = [](const std::shared_ptr<tq::RewardedAd>& ad) {
        return ad && ad->is_loaded() ? "true" : "false";
    };
    g_text = "{\"banner\":" + shown_text(*scene, "house_banner_text") +
             ",\"card\":" + shown_text(*scene, "house_card_title") +
             ",\"countdown\":" + shown_text(*scene, "house_card_countdown") + ",\"slots\":[" +
             loaded(m->rewardedAd) + "," + loaded(m->rewardedAd_2) +
             "],\"inter_try_count\":" + std::to_string(m->inter_try_count) +
             ",\"rewarded_try_count\":" + std::to_string(m->rewarded_try_count) + ",\"flags\":{";
    bool first = true;
    for (const tq::Powerup& p : tq::powerups()) {
        g_text += std::string(first ? "" : ",") + quoted(p.reward_flag) + ":" +
                  std::to_string(g_engine->store().get_int(p.reward_flag, 0));
        first = false;
    }
    g_text += "}}";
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

// Where the object named in the name buffer lands, the middle of a text at
// its anchor, in the canvas's pixels: axis 0 gives x, 1 gives y; -1 when no
// active object has that name in the scene.
EMSCRIPTEN_KEEPALIVE float tq_page_object(int axis) {
    g_name[kNameBytes - 1] = 0;
    const tq::Scene* scene = g_engine ? g_engine->scene() : nullptr;
    const tq::Object* o = scene ? scene->find(g_name) : nullptr;
    if (!o || !o->active_in_hierarchy()) return -1;
    const tq::Vec2 p = tq::ui_screen_position(*o, g_engine->camera());
    return axis == 0 ? p.x : p.y;
}

// The text in the name buffer as the page's text draws it, with the page's
// fonts: {"ink": the sum of its coverage, "marks": whether it is drawn as
// replacement marks, one for each of its characters}.
EMSCRIPTEN_KEEPALIVE const char* tq_page_text() {
    g_name[kNameBytes - 1] = 0;
    static tq::sdl::TextRaster* raster = nullptr;
    if (!raster) {
        const std::optional<tq::sdl::FontFiles> fonts = tq::sdl::find_fonts(nullptr);
        raster = new tq::sdl::TextRaster;
        if (!fonts || !raster->open(*fonts, nullptr)) return "null";
        raster->set_fallbacks(tq::sdl::fallback_fonts());
    }
    const std::string text = g_name;
    std::string marks;
    for (const char ch : text)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) marks += "\xef\xbf\xbd";  // U+FFFD
    const auto run = raster->render(text, 40, true);
    const auto mark_run = raster->render(marks, 40, true);
    if (!run || !mark_run) return "null";
    long ink = 0;
    for (const uint8_t a : run->alpha) ink += a;
    g_text = "{\"ink\":" + std::to_string(ink) +
             ",\"marks\":" + (run->alpha == mark_run->alpha ? "true" : "false") + "}";
    return g_text.c_str();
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

// What the page's font lacks is drawn from the second cut of it packed beside
// it (cmake/web.cmake), and what neither has as the replacement mark.
constexpr const char* kPageFallbackFont =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold-More.ttf";

int main() {
    // The page's log is the browser's console: every line the desktop's window
    // writes to its log file (the advert events, the sign-ins, the renderer)
    // goes to the page's standard output, which the page prints there.
    if (std::string error; !tq::log().open_file("/dev/stdout", UINTMAX_MAX, error))
        tq::log().line("page: no log in the console (" + error + ")");
    setenv("TUMBLEQUIN_FALLBACK_FONTS", kPageFallbackFont, 0);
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
    emscripten_sleep(0);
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
    // The house adverts, drawn by the game's own screen as on the desktop; the
    // page's timer stands in for the desktop's advert thread.
    tq::HouseAdScreen house_ads(engine);
    tq::local::LocalAdsOptions ads_options;
    ads_options.mode = page_ads_mode();
    tq::local::LocalAds ads(engine.main_queue(), house_ads, ads_options);
    tq::Services services;
    services.ads = &ads;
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
    // The software renderer, on a picture of the screen's own pixels sent to
    // the canvas's 2D context: of a frame only what changed is painted and
    // sent, where WebGL draws all of it, and a browser with no GPU spends
    // far longer compositing a WebGL canvas.
    window.renderer = tq::sdl::RendererKind::Software;
    // The first frame's backdrop, the longest part of its paint, is worked
    // out before the scene loads, a band of rows in each of the browser's
    // turns (the window's loop gives them).
    window.first_backdrop = [&store](int w, int h) {
        const std::vector<tq::Background> themes = tq::look::themes();
        if (themes.empty()) return;
        const int64_t stored = store->get_int("bg", 0);
        const size_t theme = stored < 0 ? 0 : size_t(stored % int64_t(themes.size()));
        const tq::sdl::BackdropSize size = tq::sdl::backdrop_size(w, h);
        tq::sdl::rasterise_background_in_steps(themes[theme], tq::look::icons(), size.w, size.h);
    };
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

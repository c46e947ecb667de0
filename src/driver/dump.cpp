// The driver's state dump: one line of JSON, as the README lists it.
#include <string>
#include <vector>

#include "board/game_manager.h"
#include "board/grid.h"
#include "board/keyboard_play.h"
#include "board/tile.h"
#include "board/tile_colour.h"
#include "driver/json.h"
#include "driver/script_driver.h"
#include "effects/explosion.h"
#include "effects/fake_tile.h"
#include "engine/ui_router.h"
#include "flow/change_theme.h"
#include "flow/rate.h"
#include "flow/tutorial.h"
#include "platform/headless/recorded_audio.h"

namespace tq {

namespace {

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

bool shown(const Object* o) {
    return o && o->active_in_hierarchy();
}

// The tutorial's step, its pointers, and every tile with a renderer raised
// in front of the dimming, row by row from the top.
void dump_tutorial(Json& j, const Grid& g) {
    const Tutorial* t = g.tutorial_go ? Tutorial::instance : nullptr;
    j.key("tutorial").begin_object();
    j.key("step").value(int64_t(t ? t->step() : 0));
    j.key("hand").value(t && shown(t->hand));
    j.key("arrow").value(t && shown(t->arrow));
    j.key("raised").begin_array();
    auto raised = [](const Object* o, bool text) {
        if (!o) return false;
        if (text) return o->text && o->text->layer == SortLayer::TileLabel;
        return o->sprite && o->sprite->layer == SortLayer::TileLabel;
    };
    for (int r = 0; r < g.ROWS; ++r)
        for (int c = 0; c < g.COLUMNS; ++c) {
            const Tile& tile = *g.tile_at(c, r);
            const bool parts[] = {raised(tile.spriteRenderer, false), raised(tile.text, true),
                                  raised(tile.preview_text, true)};
            if (!parts[0] && !parts[1] && !parts[2]) continue;
            j.begin_object();
            j.key("cell").begin_array().value(int64_t(c)).value(int64_t(r)).end_array();
            j.key("parts").begin_array();
            const char* names[] = {"sprite", "text", "preview"};
            for (int i = 0; i < 3; ++i)
                if (parts[i]) j.value(names[i]);
            j.end_array();
            j.end_object();
        }
    j.end_array();
    j.end_object();
}

}  // namespace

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
            j.value(std::get<double>(e.value));  // exactly, as the board prints it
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
    // The number the celebration panel's copy shows, while the panel is up.
    j.key("celebration");
    if (shown(gm.new_highest_score_panel) && gm.highest_new_tile)
        j.value(gm.highest_new_tile->number_value);
    else
        j.null();
    dump_tutorial(j, g);
    j.key("controls").begin_array();
    if (const Scene* s = engine_.scene())
        for (const Button* b : shown_buttons(*s)) {
            const PixelRect r = b->screen_rect(engine_.camera());
            j.begin_object();
            j.key("name").value(b->name);
            j.key("rect").begin_array();
            for (float v : {r.x, r.y, r.w, r.h}) j.value(double(v));
            j.end_array();
            j.end_object();
        }
    j.end_array();
    auto shown = [](const Object* o) { return o && o->active_in_hierarchy() && !o->destroyed(); };
    j.key("panels").begin_object();
    j.key("menu").value(shown(gm.menu_panel));
    j.key("are_you_sure").value(shown(gm.newgame_panel));
    j.key("exit").value(shown(gm.exit_panel));
    j.key("results").value(shown(gm.winlost_panel));
    j.key("rating").value(shown(Rate::instance ? Rate::instance->rate_panel : nullptr));
    j.key("celebration").value(shown(gm.new_highest_score_panel));
    j.key("tutorial").value(shown(g.tutorial_go));
    j.end_object();
    // A UI text as the player sees it; null while it is not on screen.
    auto text = [&](const char* name, const Object* o) {
        j.key(name);
        if (shown(o) && o->text)
            j.value(o->text->value);
        else
            j.null();
    };
    j.key("texts").begin_object();
    text("score_final", gm.score_final_text);
    text("high_score", gm.highscore_text);
    text("new_high_score", gm.new_high_score_text);
    text("menu_high_score", gm.menu_highscore_text);
    j.end_object();
    const ChangeTheme* theme = nullptr;
    if (const Scene* s = engine_.scene())
        s->visit([&](const Object& o) {
            if (const ChangeTheme* t = o.get<ChangeTheme>()) theme = t;
        });
    j.key("theme");
    if (theme)
        j.value(int64_t(theme->current_bg));
    else
        j.null();
    const KeyboardPlay* keys = nullptr;
    if (const Scene* s = engine_.scene())
        s->visit([&](const Object& o) {
            if (const KeyboardPlay* k = o.get<KeyboardPlay>()) keys = k;
        });
    j.key("keyboard").begin_object();
    j.key("cursor");
    if (const auto cell = keys ? keys->cursor() : std::nullopt)
        j.begin_array().value(int64_t(cell->column)).value(int64_t(cell->row)).end_array();
    else
        j.null();
    j.key("focus");
    if (keys && keys->focus())
        j.value(keys->focus()->name);
    else
        j.null();
    j.end_object();
    j.key("fullscreen").value(engine_.fullscreen());
    j.key("urls").begin_array();
    for (const std::string& url : urls_) j.value(url);
    urls_.clear();
    j.end_array();
    j.key("log").begin_array();
    const std::vector<std::string> lines = engine_.log().lines();
    // The log may have been cleared since the last dump.
    if (log_seen_ > lines.size()) log_seen_ = 0;
    for (size_t i = log_seen_; i < lines.size(); ++i) j.value(lines[i]);
    log_seen_ = lines.size();
    j.end_array();
    services_.dump(j);
    j.end_object();
    return j.str();
}

}  // namespace tq

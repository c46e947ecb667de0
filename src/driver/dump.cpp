// The driver's state dump: one line of JSON, as the README lists it.
#include <string>
#include <vector>

#include "board/game_manager.h"
#include "board/grid.h"
#include "board/keyboard_play.h"
#include "board/tile.h"
#include "board/tile_colour.h"
#include "driver/json_line.h"
#include "driver/script_driver.h"
#include "effects/explosion.h"
#include "effects/fake_tile.h"
#include "engine/number_text.h"
#include "engine/ui_router.h"
#include "flow/change_theme.h"
#include "flow/panel_stack.h"
#include "flow/rate.h"
#include "flow/settings.h"
#include "flow/statistics.h"
#include "flow/tutorial.h"
#include "platform/headless/recorded_audio.h"
#include "powerups/add_fill.h"

namespace tq {

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a state is added. Until it gets a case, such a state dumps as "?".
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

// A float as its shortest decimal form reads: 0.5, not 0.5 widened to a double's digits.
double float_as_written(float v) {
    // Widening 0.1f directly gives 0.10000000149011612. Its shortest text, "0.1", read back as a
    // double gives the value that prints as 0.1 again.
    double out = 0;
    parse_decimal(shortest_text(v), out);
    return out;
}

// Null counts as not shown, so callers can pass optional pointers unchecked.
bool shown(const Object* o) {
    return o && o->active_in_hierarchy();
}

// The tutorial's step, its pointers, and every tile with a renderer raised
// in front of the dimming, row by row from the top.
JsonDoc dump_tutorial(const Grid& g) {
    // The instance is consulted only while the grid has its tutorial_go. Without it the step is 0
    // and both pointers are false, but the tiles below are still scanned.
    const Tutorial* t = g.tutorial_go ? Tutorial::instance : nullptr;
    JsonDoc out = JsonDoc::object();
    out["step"] = int64_t(t ? t->step() : 0);
    out["hand"] = t && shown(t->hand);
    out["arrow"] = t && shown(t->arrow);
    JsonDoc raised_tiles = JsonDoc::array();
    // The flag picks which component's layer is tested, the text's or the sprite's. A missing
    // object or component counts as not raised.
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
            // Tiles with nothing raised are left out, so the list is sparse and each entry has to
            // carry its own cell.
            if (!parts[0] && !parts[1] && !parts[2]) continue;
            JsonDoc names = JsonDoc::array();
            // Same order as parts above, since one index walks both. A tile at column 2, row 0
            // with sprite and preview raised gives cell [2,0] and parts ["sprite","preview"].
            const char* part_names[] = {"sprite", "text", "preview"};
            for (int i = 0; i < 3; ++i)
                if (parts[i]) names.push_back(part_names[i]);
            JsonDoc one = JsonDoc::object();
            one["cell"] = JsonDoc::array({int64_t(c), int64_t(r)});
            one["parts"] = std::move(names);
            raised_tiles.push_back(std::move(one));
        }
    out["raised"] = std::move(raised_tiles);
    return out;
}

// The visit has no early exit, so with several matches the last one visited is returned. A null
// scene, or one without the component, gives null.
template <class T>
const T* find_component(const Scene* s) {
    const T* found = nullptr;
    if (s)
        s->visit([&](const Object& o) {
            if (const T* c = o.get<T>()) found = c;
        });
    return found;
}

}  // namespace

// Needs a live Grid and GameManager: both instances are dereferenced at once. The call also
// changes the driver, since it empties urls_ and moves log_seen_ forward, so a second dump
// straight after the first does not repeat those entries. Keys come out in the order they are
// first assigned here, so moving a block changes the printed line.
std::string ScriptDriver::dump_json() {
    const Grid& g = *Grid::instance;
    const GameManager& gm = *GameManager::instance;
    JsonDoc j = JsonDoc::object();
    j["frame"] = int64_t(engine_.frame_count());
    j["time"] = json_number(engine_.time());
    j["state"] = state_name(gm.state);
    j["score"] = int64_t(gm.score);
    j["max_value"] = json_number(gm.max_value);
    j["columns"] = int64_t(g.COLUMNS);
    j["rows"] = int64_t(g.ROWS);
    // Rows are the outer array, so a cell is read as [row][column]: column 2 of row 1 is
    // board[1][2], the reverse of the column-first order tile_at takes.
    auto per_cell = [&](const char* name, auto&& value_of) {
        JsonDoc rows = JsonDoc::array();
        for (int r = 0; r < g.ROWS; ++r) {
            JsonDoc row = JsonDoc::array();
            for (int c = 0; c < g.COLUMNS; ++c) row.push_back(value_of(*g.tile_at(c, r)));
            rows.push_back(std::move(row));
        }
        j[name] = std::move(rows);
    };
    per_cell("board", [](const Tile& t) { return json_number(t.number_value); });
    per_cell("shown", [](const Tile& t) { return JsonDoc(t.shown()); });
    per_cell("text", [](const Tile& t) {
        // A tile without a text still yields an entry, "", so each grid keeps the full rows by
        // columns shape and lines up with the board.
        return JsonDoc(t.text && t.text->text ? t.text->text->value : "");
    });
    per_cell("preview", [](const Tile& t) {
        return JsonDoc(t.preview_text && t.preview_text->text ? t.preview_text->text->value : "");
    });
    per_cell("colour", [](const Tile& t) {
        return JsonDoc(t.spriteRenderer && t.spriteRenderer->sprite
                           ? colour_hex(t.spriteRenderer->sprite->color)
                           : "");
    });
    per_cell("close_shown",
             [](const Tile& t) { return JsonDoc(t.close_go && t.close_go->active_self()); });
    j["mallet_active"] = gm.mallet_active;
    JsonDoc add_fill = JsonDoc::object();
    // With no AddFill the object stays empty but the key is still written, so a reader should test
    // for the inner fields.
    if (const AddFill* f = AddFill::instance) {
        const Object* fill = f->filling;
        add_fill["number"] = json_number(f->current_number);
        add_fill["text"] = f->text && f->text->text ? f->text->text->value : "";
        add_fill["colour"] = fill && fill->image ? colour_hex(fill->image->color) : "";
        // fill_amount is a float, hence the trip through its text. A missing image counts as 0.
        add_fill["fill"] =
            json_number(float_as_written(fill && fill->image ? fill->image->fill_amount : 0));
    }
    j["add_fill"] = std::move(add_fill);
    // nlohmann turns a braced list of pairs that each start with a string into an object, not an
    // array. Pools and the sound entries below rely on the same rule.
    j["counters"] = {{"tile", int64_t(g.total_count_tile)},
                     {"fake", int64_t(g.total_count_fake_tile)}};
    // The store gives each key once, sorted, so each is appended to the object's list
    // as it comes: keys[k] would first look for k among all before it, and a store of
    // many keys would dump in time growing with their square.
    JsonDoc keys = JsonDoc::object();
    const std::vector<StoreEntry> entries = engine_.store().entries();
    // nlohmann's ordered object is a vector of key and value pairs with a searching interface on
    // top. The cast reaches that vector, whose emplace_back does no lookup. The reference points
    // into keys, so keys must not be moved or reassigned until the loop is done.
    auto& list = static_cast<JsonDoc::object_t::Container&>(keys.get_ref<JsonDoc::object_t&>());
    list.reserve(entries.size());
    for (const StoreEntry& e : entries) {
        JsonDoc value =
            std::holds_alternative<int64_t>(e.value)
                ? JsonDoc(std::get<int64_t>(e.value))
                : json_number(std::get<double>(e.value));  // exactly, as the board prints it
        // In sorted order equal keys are neighbours, so comparing with the last entry is enough to
        // keep keys unique.
        if (!list.empty() && list.back().first == e.key)
            list.back().second = std::move(value);  // a store that broke its rule: the last wins
        else
            list.emplace_back(e.key, std::move(value));
    }
    j["keys"] = std::move(keys);
    JsonDoc sounds = JsonDoc::array();
    // A driver may be built without a recorder; the list is then empty rather than absent.
    if (audio_)
        for (const auto& p : audio_->take_played())
            sounds.push_back(
                {{"clip", p.clip}, {"voice", int64_t(p.voice)}, {"frame", int64_t(p.frame)}});
    j["sounds"] = std::move(sounds);
    j["pools"] = {{"fake", int64_t(FakeTile::created_since_load)},
                  {"explosion", int64_t(Explosion::created_since_load)}};
    // The number the celebration panel's copy shows, while the panel is up.
    const PanelStack* stack = gm.panels;
    // Null unless the panel stack exists, the celebration is shown and the tile is set, so null
    // covers "not celebrating" as well.
    j["celebration"] = stack && stack->shown(PanelId::Celebration) && gm.highest_new_tile
                           ? json_number(gm.highest_new_tile->number_value)
                           : JsonDoc(nullptr);
    j["tutorial"] = dump_tutorial(g);
    JsonDoc controls = JsonDoc::array();
    if (const Scene* s = engine_.scene())
        for (const Button* b : shown_buttons(*s)) {
            const PixelRect r = b->screen_rect(engine_.camera());
            JsonDoc rect = JsonDoc::array();
            // Screen coordinates are widened to double as they are, which is exact: 12.5f prints
            // as 12.5 and 640.0f as 640.
            for (float v : {r.x, r.y, r.w, r.h}) rect.push_back(json_number(double(v)));
            JsonDoc one = JsonDoc::object();
            one["name"] = b->name;
            one["rect"] = std::move(rect);
            controls.push_back(std::move(one));
        }
    j["controls"] = std::move(controls);
    // Stricter than shown() above: a destroyed object counts as down even if it is still active.
    auto up = [](const Object* o) { return o && o->active_in_hierarchy() && !o->destroyed(); };
    JsonDoc panels = JsonDoc::object();
    // Each known panel gets a key, false when there is no stack, so scripts can read a panel
    // without checking that its key exists.
    for (const PanelName& p : kPanelNames) panels[p.name] = stack && stack->shown(p.id);
    j["panels"] = std::move(panels);
    // A UI text as the game wrote it, in its own English whatever the player's
    // language, so scripts read the same dump everywhere; null while it is not on screen.
    auto text = [&](const Object* o) {
        return up(o) && o->text ? JsonDoc(o->text->value) : JsonDoc(nullptr);
    };
    JsonDoc texts = JsonDoc::object();
    texts["score_final"] = text(gm.score_final_text);
    texts["high_score"] = text(gm.highscore_text);
    texts["new_high_score"] = text(gm.new_high_score_text);
    texts["menu_high_score"] = text(gm.menu_highscore_text);
    j["texts"] = std::move(texts);
    const ChangeTheme* theme = find_component<ChangeTheme>(engine_.scene());
    j["theme"] = theme ? JsonDoc(int64_t(theme->current_bg)) : JsonDoc(nullptr);
    const KeyboardPlay* keyboard = find_component<KeyboardPlay>(engine_.scene());
    JsonDoc keyboard_doc = JsonDoc::object();
    // The cursor is empty both when the scene has no KeyboardPlay and when that component has no
    // cursor. Either way it dumps as null.
    const auto cell = keyboard ? keyboard->cursor() : std::nullopt;
    keyboard_doc["cursor"] =
        cell ? JsonDoc::array({int64_t(cell->column), int64_t(cell->row)}) : JsonDoc(nullptr);
    keyboard_doc["focus"] =
        keyboard && keyboard->focus() ? JsonDoc(keyboard->focus()->name) : JsonDoc(nullptr);
    j["keyboard"] = std::move(keyboard_doc);
    JsonDoc settings = JsonDoc::object();
    // Live settings win. Without an instance the same values are read from the store, so this
    // section is filled in either case.
    const SettingValues sv =
        Settings::instance ? Settings::instance->values()
                           : SettingValues::read(engine_.store(), engine_.desktop_reduced_motion);
    settings["volume"] = int64_t(sv.volume);
    settings["reduced_motion"] = sv.reduced_motion;
    settings["high_contrast"] = sv.high_contrast;
    // The language is held as an index into kLanguages, so it must be within that table; it is
    // used here without a range test.
    settings["language"] = kLanguages[sv.language];
    j["settings"] = std::move(settings);
    JsonDoc statistics = JsonDoc::object();
    // Without a Statistics instance the object is written empty.
    if (Statistics* st = Statistics::instance) {
        const StatisticValues v = st->values();
        statistics["games"] = v.games;
        statistics["best"] = v.best;
        statistics["highest"] = json_number(v.highest);
        statistics["average"] = v.average;
        statistics["merges"] = v.merges;
        statistics["biggest_group"] = v.biggest_group;
        statistics["longest_game"] = v.longest_game;
        statistics["streak"] = v.streak;
        statistics["longest_streak"] = v.longest_streak;
    }
    j["statistics"] = std::move(statistics);
    j["fullscreen"] = engine_.fullscreen();
    j["urls"] = urls_;
    // The addresses were copied into the document on the line above, so clearing them here makes
    // each one appear in a single dump.
    urls_.clear();
    JsonDoc log_lines = JsonDoc::array();
    const std::vector<std::string> lines = engine_.log().lines();
    // The log may have been cleared since the last dump.
    if (log_seen_ > lines.size()) log_seen_ = 0;
    // Only lines added since the last dump go out. With log_seen_ at 5 and 8 lines in the log,
    // entries 5, 6 and 7 are written and log_seen_ becomes 8. The driver's constructor starts it
    // at the log's size then, which leaves out what was logged earlier.
    for (size_t i = log_seen_; i < lines.size(); ++i) log_lines.push_back(lines[i]);
    log_seen_ = lines.size();
    j["log"] = std::move(log_lines);
    // The services add their own fields to the same document, so this has to come before it is
    // turned into text.
    services_.dump(j);
    return json_line(j);
}

}  // namespace tq

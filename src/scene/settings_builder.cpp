// The settings and statistics panels, both opened from the menu, and the
// confirmation that guards resetting the statistics. Each row: a name on the
// left and its control or value on the right.
#include <string>

#include "board/game_manager.h"
#include "board/grid.h"
#include "engine/translations.h"
#include "flow/panel_stack.h"
#include "flow/settings.h"
#include "flow/statistics.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "scene/palette.h"
#include "services/services.h"

namespace tq::scene {

namespace {

// Used for the closes and for opening the confirmation; the menu passes its own 0.4f when it opens
// Settings and Statistics, so change both together or those two will open and close at different
// speeds.
constexpr float kOpenSeconds = 0.4f;
constexpr Vec2 kSheetSize{940, 1420};
// The sheet's left edge is at -470, so names start 60 units in. With the 470 units allowed in
// row_name they may run to x = 60, just where a 340-wide switch centred on 230 begins.
constexpr float kRowLeft = -410;
// A key 144 units square: 48 dp on a phone 360 dp wide.
constexpr Vec2 kKey{144, 144};
constexpr float kNameSize = 34;  // one size for every row: the longest name fits

// A panel's root on the stack with its fading shade and its growing sheet.
Object& sheet(Scene& scene, PanelId id, const char* name, Vec2 size) {
    // The root's name derives from the sheet's, as in "settings_panel_root", so each caller's name
    // has to be distinct.
    Object& root = kit::stack_root(scene, std::string(name) + "_root");
    Object* shade = &kit::backdrop(root, "shade");
    Object& d =
        kit::dialog(root, {name, {0, -40}, size, palette::kDialog, 0.06f}, kit::Opens::ByScale);
    // Registering with Motion::Grow is also what lets collect_growing_sheets find this sheet
    // later; another motion would leave it out of that list.
    kit::panel_stack(scene).add(id, {&root, &d, shade, PanelStack::Motion::Grow, 0.7f});
    // Callers get the sheet, not the root, so the positions they give are measured from the
    // sheet's centre and their controls move with it.
    return d;
}

void row_name(Object& panel, float y, const char* text) {
    kit::label(panel,
               {"row_name", {kRowLeft, y}, text, palette::kLabel, kNameSize, 470, TextAlign::Left});
}

// Gives null when the button has no child named "caption".
Object* caption(Button& b) {
    return b.object().find_child("caption");
}

// The handlers run long after this function returns, so they capture copies of pointers. A
// reference capture of the locals s or stack would dangle; stats itself belongs to the scene's
// "settings" object.
void build_reset_confirmation(Scene& scene, Statistics& stats) {
    PanelStack* stack = &kit::panel_stack(scene);
    Object& d = sheet(scene, PanelId::ResetStatistics, "reset_statistics_panel", {900, 520});
    kit::label(d, {"title", {0, 165}, N_("RESET STATISTICS?"), palette::kTitle, 58, 820});
    kit::label(
        d, {"line", {0, 60}, N_("Every count goes back to nothing."), palette::kScore, 38, 810});
    Statistics* s = &stats;
    kit::button(d, {"reset-yes",
                    {-205, -110},
                    {380, kKey.y},
                    palette::kStop,
                    "",
                    [s, stack] {
                        // This handler is the only one here that clears the counts; the KEEP
                        // button just closes the panel.
                        s->reset();
                        stack->close(PanelId::ResetStatistics, kOpenSeconds);
                    },
                    0.3f,
                    N_("RESET"),
                    46});
    kit::button(d, {"reset-no",
                    {205, -110},
                    {380, kKey.y},
                    palette::kGo,
                    "",
                    [stack] { stack->close(PanelId::ResetStatistics, kOpenSeconds); },
                    0.3f,
                    N_("KEEP"),
                    46});
}

}  // namespace

// Run this after the fireworks are in gm and the grid's two parents are set: their pointers are
// copied into motion_layers here, once, and anything added afterwards is not picked up.
// build_results is what fills gm.fireworks.
void build_settings(Scene& scene, GameManager& gm, Grid& grid, const Services& services) {
    // collect_growing_sheets looks this root up by the name "settings", so the two strings must
    // stay equal.
    auto holder = kit::make_object("settings");
    Settings& settings = holder->add<Settings>();
    Statistics& stats = holder->add<Statistics>();
    stats.clock = services.clock;
    // The holder is given away here, so the references to both components are taken before the
    // move and used from then on.
    scene.add_root(std::move(holder));
    settings.grid = &grid;
    for (Object* f : gm.fireworks) settings.motion_layers.push_back(f);
    // Either parent may be null, in which case it is skipped and motion_layers holds no null from
    // the grid.
    if (grid.fake_tiles_parent) settings.motion_layers.push_back(grid.fake_tiles_parent);
    if (grid.explosion_parent) settings.motion_layers.push_back(grid.explosion_parent);

    PanelStack* stack = &kit::panel_stack(scene);
    Settings* s = &settings;
    GameManager* game = &gm;

    // The settings panel.
    Object& d = sheet(scene, PanelId::Settings, "settings_panel", kSheetSize);
    // Shifted left to clear the close key: 640 units centred on -40 end at x = 280, and the key's
    // left edge is at 370 - 72 = 298.
    kit::label(d, {"title", {-40, 595}, N_("SETTINGS"), palette::kTitle, 62, 640});
    kit::button(d, {"settings-close", {370, 590}, kKey, palette::kButton, "close", [stack] {
                        stack->close(PanelId::Settings, kOpenSeconds);
                    }});
    constexpr float kValueX = 230;
    constexpr Vec2 kSwitch{340, kKey.y};
    float y = 410;
    // Keys are 144 tall, so a step of 175 leaves 31 units between rows.
    constexpr float kStep = 175;

    row_name(d, y, N_("SOUND"));
    Button& sound = kit::button(d, {"settings-sound",
                                    {kValueX, y},
                                    kSwitch,
                                    palette::kButton,
                                    "",
                                    [game] { game->Sound_onoff(); },
                                    0.3f,
                                    N_("ON"),
                                    44});
    // A tap on this switch goes to GameManager, unlike the rows below, which call Settings;
    // Settings still gets the caption to write to.
    s->sound_text = caption(sound);
    y -= kStep;

    row_name(d, y, N_("VOLUME"));
    Button& down = kit::button(d, {"volume-down",
                                   {kValueX - 135, y},
                                   kKey,
                                   palette::kButton,
                                   "",
                                   [s] { s->change_volume(-Settings::kVolumeStep); },
                                   0.3f,
                                   "\u2212",
                                   60});
    // The value sits between the two keys: they end and begin at 230 - 135 + 72 = 167 and 230 +
    // 135 - 72 = 293, and its 120 units span 170 to 290. A wider text would run under them.
    s->volume_text = &kit::label(
        d, {"volume_text", {kValueX, y}, "", palette::kScore, 44, 120, TextAlign::Center, false});
    Button& up = kit::button(d, {"volume-up",
                                 {kValueX + 135, y},
                                 kKey,
                                 palette::kButton,
                                 "",
                                 [s] { s->change_volume(Settings::kVolumeStep); },
                                 0.3f,
                                 "+",
                                 60});
    // Signs and the languages' own names read the same in every language.
    for (Button* b : {&down, &up})
        if (Object* c = caption(*b)) c->text->translate = false;
    y -= kStep;

    row_name(d, y, N_("REDUCED MOTION"));
    s->reduced_motion_text = caption(kit::button(d, {"reduced-motion",
                                                     {kValueX, y},
                                                     kSwitch,
                                                     palette::kButton,
                                                     "",
                                                     [s] { s->toggle_reduced_motion(); },
                                                     0.3f,
                                                     N_("OFF"),
                                                     44}));
    y -= kStep;

    row_name(d, y, N_("HIGH CONTRAST"));
    s->high_contrast_text = caption(kit::button(d, {"high-contrast",
                                                    {kValueX, y},
                                                    kSwitch,
                                                    palette::kButton,
                                                    "",
                                                    [s] { s->toggle_high_contrast(); },
                                                    0.3f,
                                                    N_("OFF"),
                                                    44}));
    y -= kStep;

    row_name(d, y, N_("LANGUAGE"));
    s->language_text = caption(kit::button(d, {"language",
                                               {kValueX, y},
                                               kSwitch,
                                               palette::kButton,
                                               "",
                                               [s] { s->next_language(); },
                                               0.3f,
                                               N_("SYSTEM"),
                                               44}));
    // Four steps from 410 put the language row at -290; the extra 20 sets the reset button apart,
    // at -485.
    y -= kStep + 20;

    // Nothing is reset from here: the button only opens the confirmation, by its id, so that panel
    // can be built afterwards.
    kit::button(d, {"reset-statistics",
                    {0, y},
                    {700, kKey.y},
                    palette::kStop,
                    "",
                    [stack] { stack->open(PanelId::ResetStatistics, kOpenSeconds); },
                    0.3f,
                    N_("RESET STATISTICS"),
                    44});
    build_reset_confirmation(scene, stats);

    // The statistics panel: one row per value.
    Object& st = sheet(scene, PanelId::Statistics, "statistics_panel", kSheetSize);
    kit::label(st, {"title", {-40, 595}, N_("STATISTICS"), palette::kTitle, 62, 640});
    kit::button(st, {"statistics-close", {370, 590}, kKey, palette::kButton, "close", [stack] {
                         stack->close(PanelId::Statistics, kOpenSeconds);
                     }});
    // The order is a contract with Statistics: the name at index i labels the value shown in
    // stats.texts[i]. Adding or moving a name means changing that side too, and texts needs room
    // for all nine.
    const char* names[] = {N_("GAMES PLAYED"),  N_("BEST SCORE"),    N_("HIGHEST NUMBER"),
                           N_("AVERAGE SCORE"), N_("MERGES"),        N_("BIGGEST GROUP"),
                           N_("LONGEST GAME"),  N_("STREAK (DAYS)"), N_("LONGEST STREAK")};
    float sy = 440;
    for (size_t i = 0; i < std::size(names); ++i) {
        row_name(st, sy, names[i]);
        // Right-aligned at 410, mirroring kRowLeft; 330 units reach back to x = 80, just clear of
        // the names' limit at 60.
        stats.texts[i] = &kit::label(
            st, {"stat_value", {410, sy}, "0", palette::kScore, 44, 330, TextAlign::Right, false});
        // Nine rows from 440 end at 440 - 8 * 125 = -560, inside the sheet's lower edge at -710. A
        // tenth would land at -685, too close to the edge for its text.
        sy -= 125;
    }
}

// Call this once per scene, after every panel has been added: it appends to growing_sheets without
// clearing it, and panels registered later are missed.
void collect_growing_sheets(Scene& scene) {
    Settings* settings = nullptr;
    for (const auto& root : scene.roots())
        if (root->name() == "settings") settings = root->get<Settings>();
    // A scene without the settings object has nowhere to keep the list, so there is nothing to do.
    if (!settings) return;
    std::vector<Object*>& sheets = settings->growing_sheets;
    const PanelStack& stack = kit::panel_stack(scene);
    // Walks every known panel id, skipping those not on this scene's stack, those without a sheet
    // and those with another motion, such as the menu (Show) and the results (Fade).
    for (const PanelName& p : kPanelNames)
        if (const PanelStack::Panel* panel = stack.find(p.id);
            panel && panel->motion == PanelStack::Motion::Grow && panel->sheet)
            sheets.push_back(panel->sheet);
    // The leaderboard is found by object name instead of through the stack, so renaming that
    // object would silently drop it from the list.
    for (const auto& root : scene.roots())
        if (Object* o = root->find_child("leaderboard_panel")) sheets.push_back(o);
}

}  // namespace tq::scene

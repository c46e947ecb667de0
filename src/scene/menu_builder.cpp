// The menu panel: the game's name, the best score, Play and Continue, a
// row for the settings and the statistics, a row of small controls (theme,
// rate, exit) and under it help and About. It lies over the board, below the
// top bar, so the sound switch stays in reach.
#include "board/game_manager.h"
#include "flow/change_theme.h"
#include "flow/panel_stack.h"
#include "flow/rate.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "scene/palette.h"

namespace tq::scene {

void build_menu(Scene& scene, GameManager& gm, ChangeTheme& theme) {
    PanelStack& stack = kit::panel_stack(scene);
    Object& menu =
        kit::panel(stack.object(), {"menu_panel", {0, -82}, {940, 1380}, palette::kSheet, 0.06f});
    menu.add<UiTarget>();  // a release on the sheet stays on the sheet
    // Up when the scene starts; it has no shade of its own.
    stack.add(PanelId::Menu, {&menu, &menu, nullptr, PanelStack::Motion::Show});
    stack.open(PanelId::Menu, 0);
    gm.panels = &stack;

    kit::label(menu, {"menu_title", {0, 520}, N_("TUMBLEQUIN"), palette::kTitle, 96, 820});
    kit::label(menu,
               {"menu_tagline", {0, 425}, N_("TAP, MERGE, DOUBLE"), palette::kLabel, 34, 820});

    Object& best = kit::child(menu, "menu_highscore");
    best.local_position = {0, 300, 0};
    kit::label(best, {"menu_highscore_label", {0, 40}, N_("BEST"), palette::kLabel, 30});
    gm.menu_highscore_text = &kit::label(
        best,
        {"menu_highscore_text", {0, -24}, "0", palette::kScore, 60, 760, TextAlign::Center, false});
    best.set_active(false);
    gm.menu_highscore_go = &best;

    GameManager* game = &gm;
    kit::button(menu, {"play",
                       {0, 140},
                       {600, 170},
                       palette::kGo,
                       "",
                       [game] { game->enter_game(); },
                       0.3f,
                       N_("PLAY"),
                       76});
    Button& cont = kit::button(menu, {"continue",
                                      {0, -40},
                                      {600, 150},
                                      palette::kButton,
                                      "",
                                      [game] { game->continue_game(); },
                                      0.3f,
                                      N_("CONTINUE"),
                                      56});
    cont.object().set_active(false);
    gm.cont_go = &cont.object();

    // Every key is at least 144 units (48 dp) tall; the two rows of pairs
    // share one width.
    constexpr Vec2 kPairKey{380, 144};
    // Settings and statistics, side by side.
    Object& more = kit::child(menu, "menu_more_row");
    more.local_position = {0, -210, 0};
    PanelStack* panels = &stack;
    kit::button(more, {"settings",
                       {-210, 0},
                       kPairKey,
                       palette::kButton,
                       "",
                       [panels] { panels->open(PanelId::Settings, 0.4f); },
                       0.3f,
                       N_("SETTINGS"),
                       40});
    kit::button(more, {"statistics",
                       {210, 0},
                       kPairKey,
                       palette::kButton,
                       "",
                       [panels] { panels->open(PanelId::Statistics, 0.4f); },
                       0.3f,
                       N_("STATISTICS"),
                       40});

    // The small row: theme, rate, exit.
    Object& row = kit::child(menu, "menu_row");
    row.local_position = {0, -370, 0};
    ChangeTheme* themes = &theme;
    kit::button(row, {"theme",
                      {-290, 0},
                      {250, 144},
                      palette::kButton,
                      "",
                      [themes] { themes->set_next_bg(); },
                      0.3f,
                      N_("THEME"),
                      40});
    kit::button(row, {"rate",
                      {0, 0},
                      {250, 144},
                      palette::kButton,
                      "",
                      [] {
                          if (Rate::instance) Rate::instance->rate();
                      },
                      0.3f,
                      N_("RATE"),
                      40});
    kit::button(row, {"open-exit",
                      {290, 0},
                      {250, 144},
                      palette::kButton,
                      "",
                      [game] { game->open_exit(); },
                      0.3f,
                      N_("EXIT"),
                      40});

    // Under it: help and About.
    Object& info = kit::child(menu, "menu_info_row");
    info.local_position = {0, -530, 0};
    kit::button(info, {"help",
                       {-210, 0},
                       kPairKey,
                       palette::kButton,
                       "",
                       [game] { game->open_help(); },
                       0.3f,
                       N_("HELP"),
                       40});
    kit::button(info, {"about",
                       {210, 0},
                       kPairKey,
                       palette::kButton,
                       "",
                       [game] { game->open_about(); },
                       0.3f,
                       N_("ABOUT"),
                       40});
}

}  // namespace tq::scene

#include "board/game_manager.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "scene/palette.h"
#include "services/play_games_services.h"

namespace tq::scene {

void build_top_bar(Scene& scene, GameManager& gm, PlayGamesServices& leaderboards) {
    // Laid out on the reference canvas; the anchor keeps it at the top edge.
    Object& bar = kit::anchored_group(kit::canvas(scene), "top_bar", Anchor::Top);

    // The controls are 144 units square, 48 dp on a phone 360 dp wide; the
    // score panel sits between them, clear of the board below.
    Object& panel = kit::panel(bar, {"score_panel", {0, 750}, {400, 160}, palette::kPanel, 0.25f});
    kit::label(panel, {"score_label", {0, 45}, N_("SCORE"), palette::kLabel, 26});
    gm.score_text = &kit::label(
        panel, {"score_text", {0, -22}, "0", palette::kScore, 62, 370, TextAlign::Center, false});

    GameManager* game = &gm;
    PlayGamesServices* boards = &leaderboards;
    const kit::ButtonSpec controls[] = {
        {"menu", {-450, 745}, {144, 144}, palette::kButton, "menu", [game] { game->menu(); }},
        {"sound",
         {450, 745},
         {144, 144},
         palette::kButton,
         "sound_on",
         [game] { game->Sound_onoff(); }},
        {"leaderboard",
         {-290, 745},
         {144, 144},
         palette::kButton,
         "trophy",
         [boards] { boards->ShowLeaderboardsUI(); }},
    };
    for (const kit::ButtonSpec& spec : controls) kit::button(bar, spec);
    gm.sound_icon = bar.find_child("sound_button");
}

}  // namespace tq::scene

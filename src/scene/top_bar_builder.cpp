#include "board/game_manager.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "scene/palette.h"
#include "services/play_games_services.h"

namespace tq::scene {

void build_top_bar(Scene& scene, GameManager& gm, PlayGamesServices& leaderboards) {
    // Laid out on the reference canvas; the anchor keeps it at the top edge.
    Object& bar = kit::anchored_group(kit::canvas(scene), "top_bar", Anchor::Top);

    Object& panel = kit::panel(bar, {"score_panel", {0, 740}, {400, 180}, palette::kPanel, 0.25f});
    kit::label(panel, {"score_label", {0, 48}, N_("SCORE"), palette::kLabel, 26});
    gm.score_text = &kit::label(
        panel, {"score_text", {0, -22}, "0", palette::kScore, 62, 370, TextAlign::Center, false});

    GameManager* game = &gm;
    PlayGamesServices* boards = &leaderboards;
    const kit::ButtonSpec controls[] = {
        {"menu", {-405, 740}, {130, 130}, palette::kButton, "menu", [game] { game->menu(); }},
        {"sound",
         {405, 740},
         {130, 130},
         palette::kButton,
         "sound_on",
         [game] { game->Sound_onoff(); }},
        {"leaderboard",
         {-270, 740},
         {110, 110},
         palette::kButton,
         "trophy",
         [boards] { boards->ShowLeaderboardsUI(); }},
    };
    for (const kit::ButtonSpec& spec : controls) kit::button(bar, spec);
    gm.sound_icon = bar.find_child("sound_button");
}

}  // namespace tq::scene

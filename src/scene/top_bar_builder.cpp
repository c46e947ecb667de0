#include "board/game_manager.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "scene/palette.h"

namespace tq::scene {

void build_top_bar(Scene& scene, GameManager& gm) {
    // Laid out on the reference canvas; the anchor keeps it at the top edge.
    Object& bar = kit::anchored_group(kit::canvas(scene), "top_bar", Anchor::Top);

    Object& panel = kit::panel(bar, {"score_panel", {0, 740}, {500, 180}, palette::kPanel, 0.25f});
    kit::label(panel, {"score_label", {0, 48}, "SCORE", palette::kLabel, 26});
    gm.score_text = &kit::label(panel, {"score_text", {0, -22}, "0", palette::kScore, 62, 460});

    GameManager* game = &gm;
    const kit::ButtonSpec controls[] = {
        {"menu", {-405, 740}, {130, 130}, palette::kButton, "menu", [game] { game->menu(); }},
        {"sound",
         {405, 740},
         {130, 130},
         palette::kButton,
         "sound_on",
         [game] { game->Sound_onoff(); }},
    };
    for (const kit::ButtonSpec& spec : controls) kit::button(bar, spec);
    gm.sound_icon = bar.find_child("sound_button");
}

}  // namespace tq::scene

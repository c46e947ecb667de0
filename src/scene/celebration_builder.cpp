// The celebration panel: a large copy of the new highest number's tile, the
// doubling video and the close control. It grows open from nothing and shrinks back.
#include "board/game_manager.h"
#include "board/grid.h"
#include "effects/fake_tile.h"
#include "flow/panel_stack.h"
#include "powerups/powerup_table.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "scene/palette.h"
#include "services/watch_ad.h"

namespace tq::scene {

void build_celebration(Scene& scene, GameManager& gm, Grid& grid) {
    Object& root = kit::stack_root(scene, "celebration_root");
    Object& shade = kit::backdrop(root, "shade");
    Object& panel =
        kit::dialog(root, {"new_highest_score_panel", {0, 60}, {860, 860}, palette::kDialog, 0.12f},
                    kit::Opens::ByScale);
    kit::label(panel,
               {"celebration_title", {0, 310}, N_("NEW HIGHEST NUMBER"), palette::kTitle, 50, 720});

    // The copy of the tile: a UI image in the tile's colour with its number.
    Object& copy = kit::child(panel, "highest_new_tile");
    copy.local_position = {0, -10, 0};
    FakeTile& tile = copy.add<FakeTile>();
    Object& face = kit::child(copy, "image");
    face.image = Image{palette::kTileFallback, {420, 420}, 0.2f, 1, ""};
    Object& number = kit::label(
        face, {"text_ui", {0, 0}, "", palette::kTileText, 150, 360, TextAlign::Center, false});
    tile.tile_bg = &face;
    tile.image = &face;
    tile.text_ui = &number;

    GameManager* game = &gm;
    // Double the score after a rewarded video, or carry on.
    const Powerup& double_score = powerup(PowerupId::DoubleScore);
    Grid* board = &grid;
    Button& doubles =
        kit::button(panel, {double_score.button,
                            {-190, -330},
                            {340, 144},
                            palette::kButton,
                            double_score.icon,
                            [board, &double_score] { watch_ad(board->engine(), double_score); }});
    kit::label(doubles.object(),
               {"celebration_double_label", {0, 0}, N_("2X SCORE"), palette::kScore, 40, 300});
    kit::button(panel, {"celebration-close", {190, -330}, {340, 144}, palette::kGo, "", [game] {
                            game->close_high_number_panel();
                        }});
    kit::label(*panel.find_child("celebration-close_button"),
               {"celebration_close_label", {0, 0}, N_("CONTINUE"), palette::kScore, 40, 300});

    kit::panel_stack(scene).add(PanelId::Celebration,
                                {&root, &panel, &shade, PanelStack::Motion::Grow});
    gm.highest_new_tile = &tile;
}

}  // namespace tq::scene

// Wires the game scene together: which objects exist, in which order, and
// which component points at which. Each group is made by its own builder.
#include "scene/game_scene.h"

#include "board/game_manager.h"
#include "board/grid.h"
#include "board/input_controller.h"
#include "board/keyboard_play.h"
#include "board/merge_preview.h"
#include "board/move_scan.h"
#include "engine/ui_router.h"
#include "flow/exit_check.h"
#include "flow/shortcut_keys.h"
#include "powerups/add_fill.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "services/services.h"

namespace tq {

namespace {

void build_game_scene(Engine& engine, Scene& scene, const Services& services) {
    engine.camera().ortho_size = 6.4f;
    ChangeTheme& theme = scene::build_look(scene);
    PlayGamesServices& leaderboards = scene::build_services(scene, services);

    // GameManager and Grid share one object; GameManager finds its Grid there.
    auto game = kit::make_object("game");
    Grid& grid = game->add<Grid>();
    GameManager& gm = game->add<GameManager>();

    scene::build_board(scene, grid, gm);
    scene::subscribe_to_board(grid, gm);
    scene::build_effects(scene, grid);
    scene::build_tutorial(grid);
    scene::build_sounds(scene);

    auto helpers = kit::make_object("board_helpers");
    helpers->add<HintManager>();
    helpers->add<Previewer>();
    AddFill& add_fill = helpers->add<AddFill>();
    scene.add_root(std::move(helpers));

    // Canvas order is drawing order: the bar and the power-up row, then the
    // panel stack (the menu, the results, the dialogs, the celebration and
    // the tutorial's boxes, each drawn over those opened before it), the
    // leaderboard screen over everything.
    scene::build_top_bar(scene, gm, leaderboards);
    scene::build_powerups(scene, grid, add_fill);
    scene::build_menu(scene, gm, theme);
    scene::build_results(scene, gm, grid);
    scene::build_dialogs(scene, gm);
    scene::build_help(scene, gm);
    scene::build_celebration(scene, gm, grid);
    scene::build_settings(scene, gm, grid, services);
    scene::build_leaderboard_screen(scene);
    // The menu is up at the start: the board takes no taps until play begins.
    gm.state = GameManager::State::Pause;

    // The UI is offered every release first; the board's input controller
    // reads the same input on its own, gated by the game state.
    auto input = kit::make_object("input");
    // Keys first: a key's tap or press joins the frame's input before anyone reads it.
    KeyboardPlay& keys = input->add<KeyboardPlay>();
    keys.game = &gm;
    scene::build_keyboard_rings(scene, keys);
    input->add<UiRouter>();
    input->add<InputController>().game = &gm;
    // After the leaderboard screen, which keeps the back key to itself while up.
    input->add<ExitCheck>();
    input->add<ShortcutKeys>();
    scene.add_root(std::move(input));
    scene.add_root(std::move(game));
}

}  // namespace

void register_game_scenes(Engine& engine, const Services& services) {
    engine.register_scene(kGameScene, [&engine, services](Scene& scene) {
        build_game_scene(engine, scene, services);
    });
}

}  // namespace tq

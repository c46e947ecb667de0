// The results panel of a game over: a heading between two lines, the final
// and the best score, Continue (after a rewarded video) and New game; the fireworks of a new best
// go off behind its texts and over its top edge. It fades in and out by its canvas group.
#include <iterator>

#include "board/game_manager.h"
#include "board/grid.h"
#include "flow/panel_stack.h"
#include "powerups/powerup_table.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "scene/look.h"
#include "scene/palette.h"
#include "services/watch_ad.h"

namespace tq::scene {

namespace {

constexpr Vec2 kSize{900, 1060};

// Where each shell bursts, about the panel's centre, in the order the
// fireworks go off: high on the panel first, then out to the sides and above it.
constexpr Vec2 kShells[] = {{-250, 330}, {260, 380}, {0, 520},  {-320, 40},
                            {330, 110},  {-90, 640}, {150, 250}};
static_assert(std::size(kShells) == std::size(palette::kFireworks));

Object& line(Object& parent, const char* name, float y) {
    Object& o = kit::panel(parent, {name, {0, y}, {620, 10}, palette::kResultsLine, 0.5f});
    return o;
}

}  // namespace

void build_results(Scene& scene, GameManager& gm, Grid& grid) {
    Object& root = kit::stack_root(scene, "results_root");
    Object& shade = kit::backdrop(root, "shade");
    Object& results = kit::dialog(root, {"results_panel", {0, -40}, kSize, palette::kDialog, 0.07f},
                                  kit::Opens::ByAlpha);
    kit::panel_stack(scene).add(PanelId::Results,
                                {&root, &results, &shade, PanelStack::Motion::Fade});

    // First, so every text and control draws over the sparks.
    Object& shells = kit::child(results, "fireworks");
    for (size_t i = 0; i < std::size(kShells); ++i) {
        Object& shell = kit::child(shells, "firework");
        shell.local_position = {kShells[i].x, kShells[i].y, 0};
        shell.particles = look::firework_stars(palette::kFireworks[i].stars);
        Object& crackle = kit::child(shell, "crackle");
        crackle.particles = look::firework_crackle(palette::kFireworks[i].crackle);
        shell.set_active(false);
        gm.fireworks.push_back(&shell);
    }

    gm.bg_line_0 = &line(results, "results_line_0", 420);
    gm.new_high_score_text = &kit::label(
        results,
        {"new_high_score_text", {0, 345}, N_("GAME OVER"), palette::kTitle, 74, kSize.x - 120});
    gm.bg_line_1 = &line(results, "results_line_1", 270);

    const kit::LabelSpec texts[] = {
        {"score_final_label", {0, 170}, N_("SCORE"), palette::kLabel, 34},
        {"highscore_label", {0, -70}, N_("BEST"), palette::kLabel, 34},
    };
    for (const kit::LabelSpec& t : texts) kit::label(results, t);
    gm.score_final_text = &kit::label(
        results,
        {"score_final_text", {0, 70}, "0", palette::kScore, 104, 800, TextAlign::Center, false});
    gm.highscore_text = &kit::label(
        results,
        {"highscore_text", {0, -150}, "0", palette::kScore, 68, 800, TextAlign::Center, false});

    GameManager* game = &gm;
    // Go on with this board after a rewarded video, or start afresh.
    const Powerup& go_on = powerup(PowerupId::Continue);
    Grid* board = &grid;
    kit::button(results, {go_on.button,
                          {-205, -380},
                          {390, 170},
                          palette::kButton,
                          go_on.icon,
                          [board, &go_on] { watch_ad(board->engine(), go_on); },
                          0.3f,
                          N_("CONTINUE"),
                          50});
    kit::button(results, {"results-new-game",
                          {205, -380},
                          {390, 170},
                          palette::kGo,
                          "",
                          [game] { game->new_game(); },
                          0.3f,
                          N_("NEW GAME"),
                          50});
}

}  // namespace tq::scene

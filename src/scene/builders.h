// The game scene's builders, one per panel or group; game_scene.cpp wires
// them together.
#pragma once

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace tq {

struct Services;
class GameManager;
class PlayGamesServices;
class Grid;
class AddFill;
class Sounds;
class ChangeTheme;
class KeyboardPlay;

namespace scene {

// The scene's icons and the background behind everything, with the theme
// switch that picks it.
ChangeTheme& build_look(Scene& scene);

// The board container (tagged for the layout scale) with its backdrop, the
// marker of the first cell, and the tile template on the grid.
void build_board(Scene& scene, Grid& grid, GameManager& gm);
// A tile's coloured face with its number; board tiles and flying copies share it.
Object& tile_face(Object& root, SortLayer face_layer, SortLayer label_layer, Object*& number_out);

// The celebration panel of a new highest number, hidden until it opens.
void build_celebration(Scene& scene, GameManager& gm, Grid& grid);

// The tutorial overlay's template, copied when the tutorial starts.
void build_tutorial(Grid& grid);

// Who acts on each board event: the effects, the flow, the power-ups and the
// services subscribe to what the board raises.
void subscribe_to_board(Grid& grid, GameManager& gm);

// The flying copies and spark bursts: their templates and parents.
void build_effects(Scene& scene, Grid& grid);

// The sound player: its voices and the game's clips.
void build_sounds(Scene& scene);

// The service managers (analytics, leaderboards, reminders, adverts), wired to the
// platform services the scene is given. Built first, so every later
// component finds them.
// Returns the leaderboard manager, which the leaderboard button calls.
PlayGamesServices& build_services(Scene& scene, const Services& services);

// The menu: title, best score, Play, Continue, and the theme, rate and exit
// controls. Up when the scene starts, the first panel on the stack.
void build_menu(Scene& scene, GameManager& gm, ChangeTheme& theme);

// The settings panel (with its reset-statistics confirmation) and the
// statistics panel, both hidden until the menu opens them; the settings'
// and statistics' components they show.
void build_settings(Scene& scene, GameManager& gm, Grid& grid, const Services& services);

// The results panel of a game over, with the fireworks of a new best: over
// the backdrop, under the small dialogs. Hidden until a game ends.
void build_results(Scene& scene, GameManager& gm, Grid& grid);

// The small dialogs over everything but the leaderboard screen: are you
// sure (continue or new game), exit, and the rating prompt.
void build_dialogs(Scene& scene, GameManager& gm);

// The help panel (how to play, the power-ups, the keys) and the About panel
// (version, licence, the font), opened from the menu or by F1; hidden until then.
void build_help(Scene& scene, GameManager& gm);

// The leaderboard screen, over everything else on the canvas; hidden until opened.
void build_leaderboard_screen(Scene& scene);

// The top bar: score panel, menu and sound buttons, pinned to the top edge.
// The leaderboard button sits beside the menu button.
void build_top_bar(Scene& scene, GameManager& gm, PlayGamesServices& leaderboards);

// The keyboard's board cursor and focus ring, drawn over the whole canvas,
// handed to the keyboard player.
void build_keyboard_rings(Scene& scene, KeyboardPlay& keys);
// The power-up row below the board: the hammer button and the clear-one-number
// bar (AddFill), pinned to the bottom edge above the banner strip.
void build_powerups(Scene& scene, Grid& grid, AddFill& add_fill);

}  // namespace scene
}  // namespace tq

// The game's look beyond the tile colours: the night-sky background behind
// the board, the tiles' raised-key shadow, the sparks' flight and the icon
// art. The scene builder hands these to the painter as scene data.
#pragma once

#include <vector>

#include "engine/look.h"
#include "engine/object.h"

namespace tq::look {

// Deep navy at the top to indigo at the bottom, darker at the sides, with a
// faint glow behind the board.
Background night_sky();

// The background themes the menu's theme control steps through, night sky
// first. Every one stays dark enough for white text and keeps the board's
// own backdrop in front, so every tile reads the same on each.
std::vector<Background> themes();
// The small shapes the themes' patterns repeat: "dot", "ring", "diamond",
// "twinkle". Part of icons().
void add_pattern_icons(IconSet& set);

// A tile face's shadow and darker base.
void raise_tile(Sprite& face);

// A merge's sparks: they fly out, slow to a stop and sink a little.
ParticleBurst sparks();

// A firework shell of a new best, on the UI canvas: its stars fly out wide,
// slow down and droop; the crackle is a tighter, quicker ring inside it.
ParticleBurst firework_stars(Color color);
ParticleBurst firework_crackle(Color color);

// The application's icon: a tile with its darker underside and a 2 on it.
Emblem app_icon();

// Every icon the game's buttons name: "menu", "close", "play", "pause",
// "sound_on", "sound_off", "hammer", "shuffle", "restart", "check", "trophy",
// and the themes' pattern shapes.
IconSet icons();

}  // namespace tq::look

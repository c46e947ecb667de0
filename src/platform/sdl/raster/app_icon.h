// The application's icon from the emblem the game describes: the same
// drawing for the window's title bar, the PNGs installed at each size and
// the scalable SVG.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/look.h"
#include "platform/sdl/raster/text.h"

namespace tq::sdl {

// The icon `size` pixels square, transparent around the emblem's boxes; null
// (and one log line) when it cannot be drawn. The caller frees it.
SDL_Surface* draw_app_icon(const Emblem& art, int size, const FontFiles& fonts);

// The same drawing as an SVG document (its label set in DejaVu Sans Bold).
std::string app_icon_svg(const Emblem& art);

// draw_app_icon written to a PNG file; false, with one log line, when it cannot.
bool write_app_icon_png(const Emblem& art, int size, const FontFiles& fonts,
                        const std::string& path);

}  // namespace tq::sdl

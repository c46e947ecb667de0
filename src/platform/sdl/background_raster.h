// A scene's background worked out pixel by pixel: the gradient, vignette,
// glow and pattern it describes, dithered so smooth ramps show no bands.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/look.h"

namespace tq::sdl {

// w x h pixels as 0xAARRGGBB, opaque, top row first. Patterns look their
// icon up in `icons`; a name it lacks draws no pattern.
std::vector<uint32_t> rasterise_background(const Background& bg, const IconSet& icons, int w,
                                           int h);

// Changes whenever anything that decides how `bg` looks changes, including
// the pattern's icon.
uint64_t background_key(const Background& bg, const IconSet& icons);

}  // namespace tq::sdl

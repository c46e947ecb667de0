// Icons as distance fields: how far a point is from an icon's shapes, the
// one function that both icon masks and background patterns rasterise.
#pragma once

#include <cstdint>

#include "engine/look.h"

namespace tq::sdl {

// Signed distance from p (icon units, -1..1 with y up) to the icon: negative
// inside. An icon with no parts is far from everything.
float icon_distance(const Icon& icon, Vec2 p);

// Changes whenever the icon's shapes change; names the icon's cached masks.
uint64_t icon_key(const Icon& icon);

}  // namespace tq::sdl

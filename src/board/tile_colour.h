// Tile colours: hue, saturation and brightness from a number's exponent.
#pragma once

#include <string>

#include "engine/math.h"

namespace tq {

struct HSBColor {
    float h = 0, s = 0, b = 0, a = 1;
    HSBColor(float h_, float s_, float b_, float a_) : h(h_), s(s_), b(b_), a(a_) {}
    static Color ToColor(HSBColor hsbColor);
    std::string ToString() const;
};

// The colour every tile, flying copy and bar shows for number c.
Color tile_colour(double c);

// "#RRGGBB", channels rounded.
std::string colour_hex(Color c);

}  // namespace tq

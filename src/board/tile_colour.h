// Tile colours as the engine draws them; the rule itself is
// board/rules/tile_colour_rule.h.
#pragma once

#include <string>

#include "board/rules/tile_colour_rule.h"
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

// The colour of number c in high contrast: the same hue, darkened until white
// text on it reads at kHighContrastRatio or better, as the face is drawn (its
// channels rounded to bytes).
inline constexpr double kHighContrastRatio = rules::kHighContrastRatio;
Color tile_colour_high_contrast(double c);
// The face of number c as the settings want it.
Color tile_face_colour(double c, bool high_contrast);

// The contrast ratio of two opaque colours, 1 to 21, from their relative
// luminance (sRGB channels linearised).
double relative_luminance(Color c);
double contrast_ratio(Color a, Color b);

// "#RRGGBB", channels rounded.
std::string colour_hex(Color c);

}  // namespace tq

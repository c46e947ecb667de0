// The colour rule of the tiles: hue, saturation and brightness from a
// number's exponent, and the darker face high contrast gives it.
#pragma once

namespace tq::rules {

// Red, green and blue, 0 to 1.
struct Rgb {
    float r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Hue (0 to 1, a full turn), saturation and brightness to red, green and blue.
Rgb hsb_to_rgb(float h, float s, float b);

// The colour every tile, flying copy and bar shows for number c.
Rgb tile_rgb(double c);

// The colour of number c in high contrast: the same hue, darkened until white
// text on it reads at kHighContrastRatio or better, as the face is drawn (its
// channels rounded to bytes).
inline constexpr double kHighContrastRatio = 4.5;
Rgb tile_rgb_high_contrast(double c);

// The contrast ratio of two opaque colours, 1 to 21, from their relative
// luminance (sRGB channels linearised).
double relative_luminance(Rgb c);
double contrast_ratio(Rgb a, Rgb b);

}  // namespace tq::rules

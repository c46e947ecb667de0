/*
 * Turns a tile's number into a colour through its base-two logarithm, and darkens that colour
 * until white text stands out on it. tile_rgb derives hue, saturation and brightness and hands
 * them to hsb_to_rgb. tile_rgb_high_contrast scales the result down step by step and asks
 * contrast_ratio after each step.
 */
#include "board/rules/tile_colour_rule.h"

#include <algorithm>
#include <cmath>

namespace tq::rules {

Rgb hsb_to_rgb(float h, float s, float b) {
    float r = 0, g = 0, bl = 0;
    const float V = b, S = s;
    if (S == 0.0f) {
        r = g = bl = V;
    } else {
        const float C = V * S;
        const float m = V - C;
        const float D = h * 360.0f;
        // Each branch spans 60 degrees: one channel stays at V, one at m, and the third slides
        // between them. At D = 90 red is m + C / 2.
        if (D < 60.0f) {
            r = V, g = m + D * C / 60.0f, bl = m;
        } else if (D < 120.0f) {
            r = m + C * (D - 120.0f) / -60.0f, g = V, bl = m;
        } else if (D < 180.0f) {
            r = m, g = V, bl = m + C * (D - 120.0f) / 60.0f;
        } else if (D < 240.0f) {
            r = m, g = m + C * (D - 240.0f) / -60.0f, bl = V;
        } else if (D < 300.0f) {
            r = m + C * (D - 240.0f) / 60.0f, g = m, bl = V;
        } else if (D <= 360.0f) {
            r = V, g = m, bl = m + C * (D - 360.0f) / -60.0f;
        } else {
            // A hue past a full turn, or one that is not a number, ends here as black.
            r = g = bl = 0;
        }
    }
    return {std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f), std::clamp(bl, 0.0f, 1.0f)};
}

Rgb tile_rgb(double c) {
    // The precision of each step is part of the rule.
    const float L = float(std::log(double(float(c))) / std::log(2.0));
    const double Ld = L;
    const double H = std::fmod(Ld * 360.0 / 5.0 + (Ld * 5.0) * 5.0, 360.0);
    // Exponents divisible by five take the stronger factors. For 32, L is 5 and q is 1, so H is
    // 485 - 360 = 125, saturation 0.05 + 0.65 = 0.70 and brightness 0.8 - 0.04 = 0.76.
    const double r5 = std::fmod(Ld, 5.0);
    const double q = Ld / 5.0;
    const float Ps = std::fmod(float(r5 == 0.0 ? q * 5.0 : q * 3.0), 100.0f);
    const float Pb = std::fmod(float(r5 == 0.0 ? q * 4.0 : q * 2.0), 100.0f);
    const float h = float(H / 360.0);
    const float s = Ps / 100.0f + 0.65f;
    const float b = 0.8f - Pb / 100.0f;
    return hsb_to_rgb(h, s, b);
}

namespace {
float as_byte(float v) {
    return float(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)) / 255.0f;
}
}  // namespace

double relative_luminance(Rgb c) {
    auto linear = [](float v) {
        const double s = std::clamp(double(v), 0.0, 1.0);
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast_ratio(Rgb a, Rgb b) {
    const double la = relative_luminance(a), lb = relative_luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb tile_rgb_high_contrast(double c) {
    const Rgb base = tile_rgb(c);
    const Rgb white{1, 1, 1};
    // Darkened in small steps; black (21:1) ends the walk at the latest.
    for (int step = 0; step <= 100; ++step) {
        // One factor for all three channels keeps their proportions, and with them the hue, apart
        // from byte rounding.
        const float f = 1.0f - float(step) / 100.0f;
        const Rgb out{as_byte(base.r * f), as_byte(base.g * f), as_byte(base.b * f)};
        if (contrast_ratio(white, out) >= kHighContrastRatio) return out;
    }
    return {0, 0, 0};
}

}  // namespace tq::rules

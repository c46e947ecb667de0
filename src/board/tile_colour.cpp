/*
 * Carries colours between the engine's Color and the Rgb of the rules, which need no engine types.
 * drawn and rgb convert at the border, and the tile and contrast functions forward to the rule
 * between them. colour_hex writes a colour as text.
 */
#include "board/tile_colour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tq {

namespace {
Color drawn(rules::Rgb c, float alpha = 1) {
    return {c.r, c.g, c.b, alpha};
}
// Alpha is dropped, so the contrast functions treat a see-through colour as opaque.
rules::Rgb rgb(Color c) {
    return {c.r, c.g, c.b};
}
}  // namespace

Color HSBColor::ToColor(HSBColor hsb) {
    return drawn(rules::hsb_to_rgb(hsb.h, hsb.s, hsb.b), hsb.a);
}

std::string HSBColor::ToString() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "H:%g S:%g B:%g", double(h), double(s), double(b));
    return buf;
}

Color tile_colour(double c) {
    return drawn(rules::tile_rgb(c));
}

double relative_luminance(Color c) {
    return rules::relative_luminance(rgb(c));
}

double contrast_ratio(Color a, Color b) {
    return rules::contrast_ratio(rgb(a), rgb(b));
}

Color tile_colour_high_contrast(double c) {
    return drawn(rules::tile_rgb_high_contrast(c));
}

Color tile_face_colour(double c, bool high_contrast) {
    return high_contrast ? tile_colour_high_contrast(c) : tile_colour(c);
}

std::string colour_hex(Color c) {
    auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    // Room for seven characters and the closing zero; the clamp holds each channel to two digits.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

}  // namespace tq

// The background themes: gradients with a glow and a faint repeating
// pattern, all drawn by the painter from this description.
#include "scene/look.h"
#include "scene/palette.h"

namespace tq::look {

namespace {

using palette::rgb;

Background gradient(Color top, Color bottom, float vignette) {
    Background bg;
    bg.stops = {{0, top}, {1, bottom}};
    bg.curve = 0.6f;
    bg.vignette = vignette;
    return bg;
}

Background::Glow glow(Color color, Vec2 centre, float radius, float strength) {
    Background::Glow g;
    g.color = color;
    g.centre = centre;
    g.radius = radius;
    g.strength = strength;
    g.squash = 0.8f;
    return g;
}

Background::Pattern pattern(const char* icon, Color color, float cell, float size, float turn = 0) {
    Background::Pattern p;
    p.icon = icon;
    p.color = color;
    p.cell = cell;
    p.size = size;
    p.offset_rows = true;
    p.turn = turn;
    return p;
}

// Deep water: navy to teal, lit from above, with rising bubbles.
Background deep_sea() {
    Background bg = gradient(rgb(5, 24, 42), rgb(6, 52, 66), 0.2f);
    bg.glow = glow(rgb(28, 104, 124), {0.5f, 0.12f}, 0.9f, 0.32f);
    bg.pattern = pattern("ring", rgb(170, 235, 255, 12), 0.15f, 0.34f);
    return bg;
}

// Embers: maroon to a smouldering brown, warm from below, with a diamond weave.
Background ember() {
    Background bg = gradient(rgb(36, 9, 16), rgb(78, 28, 18), 0.22f);
    bg.glow = glow(rgb(140, 56, 28), {0.5f, 0.9f}, 1.0f, 0.3f);
    bg.pattern = pattern("diamond", rgb(255, 200, 150, 11), 0.11f, 0.3f);
    return bg;
}

// Forest: two greens, darker at the sides, dotted with leaf light.
Background forest() {
    Background bg = gradient(rgb(7, 28, 19), rgb(18, 52, 32), 0.28f);
    bg.glow = glow(rgb(48, 96, 52), {0.5f, 0.4f}, 0.9f, 0.25f);
    bg.pattern = pattern("dot", rgb(200, 255, 190, 13), 0.07f, 0.22f);
    return bg;
}

// Aurora: violet night over a green-blue horizon, with twinkling stars.
Background aurora() {
    Background bg = gradient(rgb(18, 10, 44), rgb(8, 46, 58), 0.18f);
    bg.glow = glow(rgb(86, 44, 138), {0.5f, 0.18f}, 1.0f, 0.34f);
    bg.pattern = pattern("twinkle", rgb(255, 255, 255, 18), 0.19f, 0.26f, 12);
    return bg;
}

IconPart part(IconPart::Kind kind, std::vector<Vec2> points) {
    IconPart p;
    p.kind = kind;
    p.points = std::move(points);
    return p;
}

}  // namespace

std::vector<Background> themes() {
    return {night_sky(), deep_sea(), ember(), forest(), aurora()};
}

void add_pattern_icons(IconSet& set) {
    IconPart dot = part(IconPart::Kind::Box, {{0, 0}});
    dot.half = {0.5f, 0.5f};
    dot.round = 0.5f;
    set["dot"] = {{dot}};
    IconPart ring = part(IconPart::Kind::Arc, {{0, 0}});
    ring.radius = 0.8f;
    ring.sweep = 180;
    ring.round = 0.14f;
    set["ring"] = {{ring}};
    set["diamond"] = {{part(IconPart::Kind::Polygon, {{0, 1}, {0.6f, 0}, {0, -1}, {-0.6f, 0}})}};
    // A four-pointed star: two thin diamonds across each other.
    set["twinkle"] = {{part(IconPart::Kind::Polygon, {{0, 1}, {0.18f, 0}, {0, -1}, {-0.18f, 0}}),
                       part(IconPart::Kind::Polygon, {{1, 0}, {0, 0.18f}, {-1, 0}, {0, -0.18f}})}};
}

}  // namespace tq::look

// The game's icon art: each icon a few lines, arcs, polygons and boxes in a
// box of -1..1 with y up.
#include <initializer_list>

#include "scene/look.h"

namespace tq::look {

namespace {

using Kind = IconPart::Kind;

IconPart line(Vec2 a, Vec2 b, float half_width) {
    IconPart p;
    p.kind = Kind::Line;
    p.points = {a, b};
    p.round = half_width;
    return p;
}

IconPart polygon(std::initializer_list<Vec2> corners, float round) {
    IconPart p;
    p.kind = Kind::Polygon;
    p.points = corners;
    p.round = round;
    return p;
}

IconPart arc(Vec2 centre, float radius, float sweep, float half_width) {
    IconPart p;
    p.kind = Kind::Arc;
    p.points = {centre};
    p.radius = radius;
    p.sweep = sweep;
    p.round = half_width;
    return p;
}

IconPart box(Vec2 centre, Vec2 half, float corner) {
    IconPart p;
    p.kind = Kind::Box;
    p.points = {centre};
    p.half = half;
    p.round = corner;
    return p;
}

IconPart turned(IconPart p, float degrees) {
    p.turn = degrees;
    return p;
}

// A loudspeaker on the left half, for both sound icons.
Icon speaker() {
    return {
        {box({-0.52f, 0}, {0.17f, 0.21f}, 0.05f),
         polygon({{-0.42f, 0.21f}, {-0.06f, 0.55f}, {-0.06f, -0.55f}, {-0.42f, -0.21f}}, 0.03f)}};
}

Icon with(Icon icon, std::initializer_list<IconPart> more) {
    icon.parts.insert(icon.parts.end(), more);
    return icon;
}

Icon shuffle() {
    Icon icon;
    for (float sgn : {1.0f, -1.0f}) {
        icon.parts.push_back(line({-0.66f, -0.42f * sgn}, {-0.3f, -0.42f * sgn}, 0.085f));
        icon.parts.push_back(line({-0.3f, -0.42f * sgn}, {0.14f, 0.42f * sgn}, 0.085f));
        icon.parts.push_back(line({0.14f, 0.42f * sgn}, {0.46f, 0.42f * sgn}, 0.085f));
        icon.parts.push_back(
            polygon({{0.42f, 0.66f * sgn}, {0.78f, 0.42f * sgn}, {0.42f, 0.18f * sgn}}, 0.02f));
    }
    return icon;
}

}  // namespace

IconSet icons() {
    IconSet set;
    set["menu"] = {{line({-0.55f, 0.42f}, {0.55f, 0.42f}, 0.1f),
                    line({-0.55f, 0.0f}, {0.55f, 0.0f}, 0.1f),
                    line({-0.55f, -0.42f}, {0.55f, -0.42f}, 0.1f)}};
    set["close"] = {
        {line({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.11f), line({-0.5f, 0.5f}, {0.5f, -0.5f}, 0.11f)}};
    set["play"] = {{polygon({{-0.36f, 0.56f}, {0.6f, 0}, {-0.36f, -0.56f}}, 0.07f)}};
    set["pause"] = {
        {box({-0.25f, 0}, {0.13f, 0.55f}, 0.06f), box({0.25f, 0}, {0.13f, 0.55f}, 0.06f)}};
    set["sound_on"] =
        with(speaker(), {arc({-0.08f, 0}, 0.34f, 45, 0.07f), arc({-0.08f, 0}, 0.64f, 45, 0.07f)});
    set["sound_off"] = with(speaker(), {line({0.2f, -0.22f}, {0.64f, 0.22f}, 0.075f),
                                        line({0.2f, 0.22f}, {0.64f, -0.22f}, 0.075f)});
    // Handle and head, leaning to the right.
    set["hammer"] = {{turned(line({0, -0.78f}, {0, 0.2f}, 0.1f), -40),
                      turned(box({0.05f, 0.38f}, {0.52f, 0.19f}, 0.07f), -40)}};
    set["shuffle"] = shuffle();
    // An open ring with an arrow head at its upper end.
    set["restart"] = {{turned(arc({0, 0}, 0.52f, 140, 0.09f), -60),
                       polygon({{0.02f, 0.82f}, {0.44f, 0.5f}, {0.02f, 0.22f}}, 0.02f)}};
    // A cup with two handles on a stem and a foot; the left handle is the
    // right one turned half round.
    set["trophy"] = {
        {polygon({{-0.46f, 0.62f}, {0.46f, 0.62f}, {0.24f, 0.0f}, {-0.24f, 0.0f}}, 0.05f),
         arc({0.42f, 0.36f}, 0.2f, 80, 0.06f), turned(arc({0.42f, -0.36f}, 0.2f, 80, 0.06f), 180),
         line({0, 0.02f}, {0, -0.42f}, 0.08f), box({0, -0.56f}, {0.36f, 0.1f}, 0.05f)}};
    set["check"] = {{line({-0.55f, 0.0f}, {-0.15f, -0.4f}, 0.11f),
                     line({-0.15f, -0.4f}, {0.58f, 0.38f}, 0.11f)}};
    add_pattern_icons(set);
    return set;
}

}  // namespace tq::look

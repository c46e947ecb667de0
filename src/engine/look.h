// How a scene looks beyond its sprites and texts: the screen's background,
// and icons as small lists of vector shapes. The game describes them; a
// painter draws them without knowing what they show.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace tq {

// One shape of an icon, in a box of -1..1 with y up. An icon is the union of
// its parts.
struct IconPart {
    enum class Kind {
        Line,     // points: the two ends; round: half the stroke width
        Polygon,  // points: the corners; round: grows it, rounding its corners
        Arc,      // points: the centre; radius; sweep degrees either side of +x;
                  // round: half the stroke width
        Box       // points: the centre; half: half extents; round: corner radius
    };
    Kind kind = Kind::Line;
    std::vector<Vec2> points;
    float round = 0;
    float radius = 0;
    float sweep = 180;
    Vec2 half;
    float turn = 0;  // degrees counter-clockwise about the icon's centre
};

struct Icon {
    std::vector<IconPart> parts;
};

// The icons a scene's images and background patterns name.
using IconSet = std::map<std::string, Icon, std::less<>>;

// What fills the screen behind every world drawable: a vertical gradient
// through its stops, optionally darker towards the sides, with a soft round
// glow and a repeating pattern over it.
struct Background {
    struct Stop {
        float at = 0;  // 0 at the top of the screen, 1 at the bottom
        Color color;
    };
    std::vector<Stop> stops;  // in order of `at`; none: black
    // Between two stops the colour follows a blend of a straight ramp and an
    // S-curve: 0 is straight, 1 the full curve.
    float curve = 0;
    float vignette = 0;  // how much darker the left and right edges are, 0..1

    struct Glow {
        Color color;
        Vec2 centre{0.5f, 0.5f};  // shares of the screen's width and height, from the top left
        float radius = 1;         // share of the screen's width
        float strength = 0.3f;    // how far the colour moves to the glow's at its centre
        float squash = 1;         // vertical distances count this much: below 1 is wider than tall
    };
    std::optional<Glow> glow;

    // An icon of the scene's drawn in every cell of a grid over the screen.
    struct Pattern {
        std::string icon;
        Color color;
        float cell = 0.1f;         // the cell's side, as a share of the screen's width
        float size = 0.5f;         // the icon's side, as a share of the cell
        bool offset_rows = false;  // every other row shifted by half a cell
        float turn = 0;            // degrees counter-clockwise, for the icon in its cell
    };
    std::optional<Pattern> pattern;
};

// A small flat picture on a square `units` across, y down from the top
// left as in an SVG: rounded boxes in drawing order, then a centred label.
// The application's icon is one.
struct Emblem {
    struct Box {
        Vec2 centre, half;
        float corner = 0;
        Color color;
    };
    float units = 64;
    std::vector<Box> boxes;
    std::string label;
    Color label_color{1, 1, 1, 1};
    float label_centre_y = 0;  // where the middle of its capitals sits
    float label_cap = 0;       // its capitals' height
};

}  // namespace tq

// Icons as distance fields: each kind of part at points inside, on and
// outside it, turned parts, unions, and parts with too few points.
#include "platform/sdl/raster/vector_icon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tq::sdl {
namespace {

using Kind = IconPart::Kind;

// Sets only what the kinds share; radius, sweep, half and turn keep their defaults until a test
// assigns them.
IconPart part(Kind kind, std::vector<Vec2> points, float round = 0) {
    IconPart p;
    p.kind = kind;
    p.points = std::move(points);
    p.round = round;
    return p;
}

TEST(VectorIcon, DistanceToEachKindOfPart) {
    IconPart arc = part(Kind::Arc, {{0, 0}}, 0.1f);
    arc.radius = 0.5f;
    // Degrees to either side of +x, so the ends lie at plus and minus 45. From (-0.5, 0) the
    // nearer end is hypot(0.854, 0.354) = 0.924 away, less the 0.1 half width: 0.824.
    arc.sweep = 45;  // the right-hand quarter
    IconPart box = part(Kind::Box, {{0.2f, 0}}, 0.1f);
    // The half extents already include the rounding: the right edge is at 0.2 + 0.4 = 0.6, and the
    // corner circle of radius 0.1 is centred at (0.5, 0.1). A polygon's round is added outside its
    // points instead.
    box.half = {0.4f, 0.2f};
    IconPart turned_line = part(Kind::Line, {{0, -0.5f}, {0, 0.5f}}, 0.1f);
    turned_line.turn = 90;  // now lying along x
    struct Case {
        const char* what;
        IconPart part;
        Vec2 at;
        float want;
    };
    // Distances are negative inside and positive outside. Past the line's end, (0.8, 0.4) is 0.5
    // from the end point (0.5, 0), less the 0.1 half width: 0.4.
    const std::vector<Case> cases = {
        {"line: on its axis, inside by its half width",
         part(Kind::Line, {{-0.5f, 0}, {0.5f, 0}}, 0.1f),
         {0.2f, 0},
         -0.1f},
        {"line: beside it", part(Kind::Line, {{-0.5f, 0}, {0.5f, 0}}, 0.1f), {0, 0.4f}, 0.3f},
        {"line: past its end, round cap",
         part(Kind::Line, {{-0.5f, 0}, {0.5f, 0}}, 0.1f),
         {0.8f, 0.4f},
         0.4f},
        {"polygon: centre of a square",
         part(Kind::Polygon, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}),
         {0, 0},
         -0.5f},
        {"polygon: outside, grown by round",
         part(Kind::Polygon, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, 0.1f),
         {0.9f, 0},
         0.3f},
        {"arc: on its stroke", arc, {0.5f, 0}, -0.1f},
        {"arc: at its centre", arc, {0, 0}, 0.4f},
        {"arc: in its gap, measured to the nearer end",
         arc,
         {-0.5f, 0},
         float(std::hypot(0.5 + 0.5 * std::cos(M_PI / 4), 0.5 * std::sin(M_PI / 4)) - 0.1)},
        {"box: centre", box, {0.2f, 0}, -0.2f},
        {"box: off its side", box, {1.0f, 0}, 0.4f},
        {"box: off its rounded corner",
         box,
         {0.6f + 0.3f, 0.2f + 0.4f},
         float(std::hypot(0.4, 0.5) - 0.1)},
        {"turned line lies along x", turned_line, {0.4f, 0}, -0.1f},
        {"turned line no longer along y", turned_line, {0, 0.4f}, 0.3f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(icon_distance(Icon{{c.part}}, c.at), c.want, 1e-4f) << c.what;
    }
}

TEST(VectorIcon, AnIconIsTheUnionOfItsParts) {
    const Icon two{{part(Kind::Line, {{-0.5f, 0.5f}, {0.5f, 0.5f}}, 0.1f),
                    part(Kind::Line, {{-0.5f, -0.5f}, {0.5f, -0.5f}}, 0.1f)}};
    EXPECT_NEAR(icon_distance(two, {0, 0.5f}), -0.1f, 1e-5f);
    EXPECT_NEAR(icon_distance(two, {0, -0.5f}), -0.1f, 1e-5f);
    // Midway, both lines are 0.5 off, less 0.1; on either line the nearer part decides.
    EXPECT_NEAR(icon_distance(two, {0, 0}), 0.4f, 1e-5f);
    // Nothing to draw: far from every point.
    EXPECT_GT(icon_distance(Icon{}, {0, 0}), 100);
    // A line needs two points, a polygon three, an arc or box its centre. The points given touch
    // the origin, so a part measured regardless would come out near 0 there.
    const Icon broken{{part(Kind::Line, {{0, 0}}), part(Kind::Polygon, {{0, 0}, {1, 1}}),
                       part(Kind::Arc, {}), part(Kind::Box, {})}};
    EXPECT_GT(icon_distance(broken, {0, 0}), 100);
}

TEST(VectorIcon, KeyChangesWithTheArt) {
    const Icon a{{part(Kind::Line, {{-0.5f, 0}, {0.5f, 0}}, 0.1f)}};
    Icon b = a;
    EXPECT_EQ(icon_key(a), icon_key(b));
    b.parts[0].round = 0.11f;
    EXPECT_NE(icon_key(a), icon_key(b));
    // Starting again from a keeps each comparison to a single difference.
    b = a;
    b.parts[0].turn = 10;
    EXPECT_NE(icon_key(a), icon_key(b));
    b = a;
    b.parts[0].kind = Kind::Polygon;
    EXPECT_NE(icon_key(a), icon_key(b));
    b = a;
    // The repeated part leaves the union's shape as it was, yet the key differs: it follows the
    // parts listed, not the resulting picture.
    b.parts.push_back(a.parts[0]);
    EXPECT_NE(icon_key(a), icon_key(b));
}

}  // namespace
}  // namespace tq::sdl

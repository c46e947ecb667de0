/*
 * Measures how far a point lies from a set of simple shapes and hashes those shapes into a key.
 * The distance to an icon is the smallest over its parts, which makes the icon their union. For
 * each part the point is first turned into the part's own frame, then handed to the formula for
 * its kind. The key is built from the same fields the formulas read, so a new field that alters a
 * shape has to be added to both.
 */
#include "platform/sdl/raster/vector_icon.h"

#include <algorithm>
#include <cmath>

namespace tq::sdl {

namespace {

constexpr float kPi = 3.14159265358979f;

Vec2 minus(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
float len(Vec2 a) {
    return std::sqrt(dot(a, a));
}

// Clamping h to 0..1 makes the nearest point an end once p is past it, which gives round caps.
// From (0,0) to (2,0) with r 0.25, p = (3,0) has h 1.5, clamped to 1, and distance 0.75.
float line(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = minus(p, a), ba = minus(b, a);
    const float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
    return len({pa.x - ba.x * h, pa.y - ba.y * h}) - r;
}

// Measures from a box shrunk by r and then takes r off, so rounding cuts the corners and leaves
// the outer size at `half`. The min term is what makes the inside negative.
float box(Vec2 p, Vec2 c, Vec2 half, float r) {
    const Vec2 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    const Vec2 o{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return len(o) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Keeps the smallest squared edge distance in d and takes one root at the end. The sign flips at
// each edge that a sideways ray from p crosses, so an odd count means inside, whichever way the
// points wind.
float polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = dot(minus(p, v[0]), minus(p, v[0]));
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = minus(v[j], v[i]), w = minus(p, v[i]);
        const float h = std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        const Vec2 b{w.x - e.x * h, w.y - e.y * h};
        d = std::min(d, dot(b, b));
        // One end is tested with >= and the other with <, so a corner shared by two edges is not
        // counted twice.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// An arc of `radius` around c, `sweep` degrees either side of +x.
float arc(Vec2 p, Vec2 c, float radius, float sweep, float r) {
    const Vec2 q = minus(p, c);
    const float a = std::atan2(q.y, q.x), lim = sweep * kPi / 180;
    if (std::fabs(a) <= lim) return std::fabs(len(q) - radius) - r;
    // Outside the sweep the nearest point is the end on p's side of the x axis.
    const Vec2 end{c.x + radius * std::cos(lim), c.y + radius * (a > 0 ? 1 : -1) * std::sin(lim)};
    return len(minus(p, end)) - r;
}

float part_distance(const IconPart& part, Vec2 p) {
    // The turn is about the icon's origin, not the part's centre: at 90 degrees the point (0,1) is
    // looked up at (1,0).
    if (part.turn != 0) {
        // Turning the shape one way is turning the point the other.
        const float a = part.turn * kPi / 180, c = std::cos(a), s = std::sin(a);
        p = {p.x * c + p.y * s, -p.x * s + p.y * c};
    }
    const auto& pts = part.points;
    switch (part.kind) {
        case IconPart::Kind::Line:
            if (pts.size() < 2) break;
            return line(p, pts[0], pts[1], part.round);
        case IconPart::Kind::Polygon:
            if (pts.size() < 3) break;
            return polygon(p, pts) - part.round;
        case IconPart::Kind::Arc:
            if (pts.empty()) break;
            return arc(p, pts[0], part.radius, part.sweep, part.round);
        case IconPart::Kind::Box:
            if (pts.empty()) break;
            return box(p, pts[0], part.half, part.round);
    }
    return 1e9f;  // too few points to be a shape
}

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void add(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void add(float v) { add(&v, sizeof v); }
};

}  // namespace

float icon_distance(const Icon& icon, Vec2 p) {
    float d = 1e9f;
    for (const IconPart& part : icon.parts) d = std::min(d, part_distance(part, p));
    return d;
}

uint64_t icon_key(const Icon& icon) {
    Fnv f;
    for (const IconPart& part : icon.parts) {
        const int kind = int(part.kind);
        f.add(&kind, sizeof kind);
        // Hashing the count first keeps points distinct from the fields that follow them.
        const size_t n = part.points.size();
        f.add(&n, sizeof n);
        for (const Vec2 v : part.points) f.add(v.x), f.add(v.y);
        f.add(part.round), f.add(part.radius), f.add(part.sweep);
        f.add(part.half.x), f.add(part.half.y), f.add(part.turn);
    }
    return f.h;
}

}  // namespace tq::sdl

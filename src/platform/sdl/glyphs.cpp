// The button glyphs as distance functions, rasterised into cached masks.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/shapes.h"

namespace tq::sdl {

namespace {

constexpr float kPi = 3.14159265358979f;

// --- glyph distance functions, in a box of -1..1 with y up

struct V2 {
    float x, y;
};
V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
float dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}
float len(V2 a) {
    return std::sqrt(dot(a, a));
}

// Signed distance to a line from a to b with round ends of radius r, negative inside. h is the
// nearest point's place along the line, clamped to its ends, so a and b must differ. For a line
// from (-0.55, 0) to (0.55, 0) with r = 0.1, the point (0.75, 0) clamps to b and gives 0.2 - 0.1 =
// 0.1.
float seg(V2 p, V2 a, V2 b, float r) {
    const V2 pa = p - a, ba = b - a;
    const float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
    return len({pa.x - ba.x * h, pa.y - ba.y * h}) - r;
}

// `half` is the full half size with the rounding included, so r should not exceed either side of
// it. Outside, o measures the way to the corner circle; inside, the second term takes the nearest
// side. At the centre of a 0.13 by 0.55 box the result is -0.13.
float rbox(V2 p, V2 c, V2 half, float r) {
    const V2 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    const V2 o{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return len(o) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Keeps the smallest squared distance to the edges and takes one root at the end. The sign starts
// positive and flips at each edge crossing, so either winding works, as the mirrored arrow heads
// of "shuffle" need. Two equal neighbouring points would divide by zero.
float polygon(V2 p, std::initializer_list<V2> pts) {
    const std::vector<V2> v(pts);
    float d = dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const V2 e = v[j] - v[i], w = p - v[i];
        const float h = std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        const V2 b{w.x - e.x * h, w.y - e.y * h};
        d = std::min(d, dot(b, b));
        // c1 and c2 tell whether the edge spans the point's height, c3 on which side of it the
        // point lies. Using >= at one end and < at the other counts a shared corner once.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// An arc of radius `radius` around c, `half_angle` degrees either side of +x.
float arc(V2 p, V2 c, float radius, float half_angle, float r) {
    const V2 q = p - c;
    const float a = std::atan2(q.y, q.x), lim = half_angle * kPi / 180;
    if (std::fabs(a) <= lim) return std::fabs(len(q) - radius) - r;
    // Past the arc's limits the nearest part is the end on the same side as the point, which gets
    // a round cap of radius r.
    const V2 end{c.x + radius * std::cos(lim), c.y + radius * (a > 0 ? 1 : -1) * std::sin(lim)};
    return len(p - end) - r;
}

float speaker(V2 p) {
    const float body = rbox(p, {-0.52f, 0}, {0.17f, 0.21f}, 0.05f);
    // Taking 0.03 off the distance grows the outline by that much and rounds its corners. The
    // smaller of two distances joins the shapes, here and in the glyphs below.
    const float cone =
        polygon(p, {{-0.42f, 0.21f}, {-0.06f, 0.55f}, {-0.06f, -0.55f}, {-0.42f, -0.21f}}) - 0.03f;
    return std::min(body, cone);
}

// Turns the shape counterclockwise by turning the point the other way. At 90 degrees the point (0,
// 1) is looked up at (1, 0), so what f draws on the right appears on top.
float rotated(V2 p, float degrees, const std::function<float(V2)>& f) {
    const float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    return f({p.x * c + p.y * s, -p.x * s + p.y * c});
}

using Glyph = float (*)(V2);

struct NamedGlyph {
    std::string_view name;
    Glyph f;
};

// The lambdas capture nothing, as they must to convert to the plain function pointer in Glyph. The
// array's length has to grow with the list.
const std::array<NamedGlyph, 10> kGlyphs{{
    {"menu",
     [](V2 p) {
         float d = 1e9f;
         for (float y : {0.42f, 0.0f, -0.42f})
             d = std::min(d, seg(p, {-0.55f, y}, {0.55f, y}, 0.1f));
         return d;
     }},
    {"close",
     [](V2 p) {
         return std::min(seg(p, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.11f),
                         seg(p, {-0.5f, 0.5f}, {0.5f, -0.5f}, 0.11f));
     }},
    {"play",
     [](V2 p) {
         return polygon(p, {{-0.36f, 0.56f}, {0.6f, 0}, {-0.36f, -0.56f}}) - 0.07f;
     }},
    {"pause",
     [](V2 p) {
         return std::min(rbox(p, {-0.25f, 0}, {0.13f, 0.55f}, 0.06f),
                         rbox(p, {0.25f, 0}, {0.13f, 0.55f}, 0.06f));
     }},
    {"sound_on",
     [](V2 p) {
         const float waves =
             std::min(arc(p, {-0.08f, 0}, 0.34f, 45, 0.07f), arc(p, {-0.08f, 0}, 0.64f, 45, 0.07f));
         return std::min(speaker(p), waves);
     }},
    {"sound_off",
     [](V2 p) {
         const float x = std::min(seg(p, {0.2f, -0.22f}, {0.64f, 0.22f}, 0.075f),
                                  seg(p, {0.2f, 0.22f}, {0.64f, -0.22f}, 0.075f));
         return std::min(speaker(p), x);
     }},
    {"hammer",
     [](V2 p) {
         // The hammer is described upright and then leans 40 degrees clockwise.
         return rotated(p, -40, [](V2 q) {
             const float handle = seg(q, {0, -0.78f}, {0, 0.2f}, 0.1f);
             const float head = rbox(q, {0.05f, 0.38f}, {0.52f, 0.19f}, 0.07f);
             return std::min(handle, head);
         });
     }},
    {"shuffle",
     [](V2 p) {
         float d = 1e9f;
         // Each pass draws one strand with its arrow head; the second is the first mirrored top to
         // bottom, which makes the two cross.
         for (float sgn : {1.0f, -1.0f}) {
             d = std::min(d, seg(p, {-0.66f, -0.42f * sgn}, {-0.3f, -0.42f * sgn}, 0.085f));
             d = std::min(d, seg(p, {-0.3f, -0.42f * sgn}, {0.14f, 0.42f * sgn}, 0.085f));
             d = std::min(d, seg(p, {0.14f, 0.42f * sgn}, {0.46f, 0.42f * sgn}, 0.085f));
             d = std::min(
                 d, polygon(p, {{0.42f, 0.66f * sgn}, {0.78f, 0.42f * sgn}, {0.42f, 0.18f * sgn}}) -
                        0.02f);
         }
         return d;
     }},
    {"restart",
     [](V2 p) {
         // An open ring with an arrow head at its upper end.
         const float ring = rotated(p, -60, [](V2 q) { return arc(q, {0, 0}, 0.52f, 140, 0.09f); });
         // The ring spans 280 degrees, and the turn by -60 leaves its gap between 80 and 160
         // degrees. The end at 80 degrees lies near (0.09, 0.51), where the base of this head
         // covers it.
         const float head = polygon(p, {{0.02f, 0.82f}, {0.44f, 0.5f}, {0.02f, 0.22f}}) - 0.02f;
         return std::min(ring, head);
     }},
    {"check",
     [](V2 p) {
         return std::min(seg(p, {-0.55f, 0.0f}, {-0.15f, -0.4f}, 0.11f),
                         seg(p, {-0.15f, -0.4f}, {0.58f, 0.38f}, 0.11f));
     }},
}};

Glyph find_glyph(std::string_view name) {
    for (const auto& g : kGlyphs)
        if (g.name == name) return g.f;
    return nullptr;
}

}  // namespace

bool ShapePainter::knows_icon(std::string_view name) {
    return find_glyph(name) != nullptr;
}

// Returns false for an unknown name alone. If the texture cannot be made the result is still true,
// with nothing drawn.
bool ShapePainter::icon(std::string_view name, const Placement& p, SDL_Color color) {
    const Glyph g = find_glyph(name);
    if (!g) return false;
    // The mask is a square over the longer side: hw = 10.3 and hh = 8 give 21 pixels. The cap of
    // 1024 limits the drawn size as well, since the quad below uses `size`.
    const int size = std::clamp(int(std::ceil(2 * std::max(p.hw, p.hh))), 2, 1024);
    // Name and size decide the mask. Colour and rotation stay out of the key because they are
    // passed to quad(), so one mask serves them all.
    std::string key = "icon ";
    key += name;
    key += ' ';
    key += std::to_string(size);
    const CachedTexture* hit = cache_.find(key);
    if (!hit) {
        std::vector<unsigned char> alpha(size_t(size) * size_t(size));
        const float px = 2.0f / float(size);  // glyph units per pixel
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Samples at the pixel's centre and flips y, as rows run downwards and glyphs have
                // y up.
                const V2 q{(float(x) + 0.5f) * px - 1, 1 - (float(y) + 0.5f) * px};
                const float cover = std::clamp(0.5f - g(q) / px, 0.0f, 1.0f);
                alpha[size_t(y) * size_t(size) + size_t(x)] =
                    (unsigned char)std::lround(cover * 255);
            }
        SDL_Texture* t = make_alpha_texture(r_, alpha.data(), size, size);
        if (!t) return true;
        hit = cache_.put(key, {t, size, size, 0, 0, 0});
    }
    // Half of the mask's own size, not hw and hh, so one mask pixel covers one output pixel.
    const float half = float(size) / 2;
    quad(hit->texture, {p.centre, half, half, p.rotation}, color);
    return true;
}

}  // namespace tq::sdl

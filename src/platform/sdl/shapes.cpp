#include "platform/sdl/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tq::sdl {

namespace {

constexpr float kPi = 3.14159265358979f;
// Masks are made for radii up to this many pixels; larger shapes stretch one.
constexpr float kMaxMaskRadius = 160;

float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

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

float seg(V2 p, V2 a, V2 b, float r) {
    const V2 pa = p - a, ba = b - a;
    const float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
    return len({pa.x - ba.x * h, pa.y - ba.y * h}) - r;
}

float rbox(V2 p, V2 c, V2 half, float r) {
    const V2 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    const V2 o{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return len(o) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float polygon(V2 p, std::initializer_list<V2> pts) {
    const std::vector<V2> v(pts);
    float d = dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const V2 e = v[j] - v[i], w = p - v[i];
        const float h = std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        const V2 b{w.x - e.x * h, w.y - e.y * h};
        d = std::min(d, dot(b, b));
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
    const V2 end{c.x + radius * std::cos(lim), c.y + radius * (a > 0 ? 1 : -1) * std::sin(lim)};
    return len(p - end) - r;
}

float speaker(V2 p) {
    const float body = rbox(p, {-0.52f, 0}, {0.17f, 0.21f}, 0.05f);
    const float cone =
        polygon(p, {{-0.42f, 0.21f}, {-0.06f, 0.55f}, {-0.06f, -0.55f}, {-0.42f, -0.21f}}) - 0.03f;
    return std::min(body, cone);
}

float rotated(V2 p, float degrees, const std::function<float(V2)>& f) {
    const float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    return f({p.x * c + p.y * s, -p.x * s + p.y * c});
}

using Glyph = float (*)(V2);

struct NamedGlyph {
    std::string_view name;
    Glyph f;
};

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
         return rotated(p, -40, [](V2 q) {
             const float handle = seg(q, {0, -0.78f}, {0, 0.2f}, 0.1f);
             const float head = rbox(q, {0.05f, 0.38f}, {0.52f, 0.19f}, 0.07f);
             return std::min(handle, head);
         });
     }},
    {"shuffle",
     [](V2 p) {
         float d = 1e9f;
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

Vec2 turn(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    // Screen y points down, so a counter-clockwise turn as seen flips the sine.
    const float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

namespace {
float blur_of(const CachedTexture& mask) {
    return mask.c;
}
SDL_BlendMode blend_of(const CachedTexture& mask) {
    SDL_BlendMode b = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(mask.texture, &b);
    return b;
}
}  // namespace

ShapePainter::ShapePainter(SDL_Renderer* r) : r_(r), cache_(320) {
    SDL_RendererInfo info{};
    snap_ = SDL_GetRendererInfo(r, &info) == 0 && info.name &&
            std::string_view(info.name) == "software";
}

SDL_Color to_sdl(Color c, float alpha_scale) {
    auto byte = [](float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha_scale)};
}

// A mask of a rounded box whose straight sides are one texel long: K texels
// of corner (margin included), one texel of side, K texels of corner. The
// middle texel is stretched to the box's real size.
const CachedTexture* ShapePainter::box_mask(float radius, float blur, SDL_BlendMode blend,
                                            SDL_Color tint) {
    const float rt = std::min(std::round(std::max(radius, 0.5f) * 4) / 4, kMaxMaskRadius);
    const float bt = blur > 0 ? std::max(1.0f, std::round(blur)) : 0;
    char key[64];
    std::snprintf(key, sizeof key, "box %.2f %.0f %d %02x%02x%02x%02x", double(rt), double(bt),
                  int(blend), tint.r, tint.g, tint.b, tint.a);
    if (const CachedTexture* hit = cache_.find(key)) return hit;

    const float margin = bt > 0 ? bt + 1 : 2;
    const int k = int(std::ceil(rt + margin));
    const int size = 2 * k + 1;
    const float mid = float(k) + 0.5f;
    std::vector<unsigned char> alpha(size_t(size) * size_t(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float qx = std::max(std::fabs(float(x) + 0.5f - mid) - 0.5f, 0.0f);
            const float qy = std::max(std::fabs(float(y) + 0.5f - mid) - 0.5f, 0.0f);
            const float d = std::sqrt(qx * qx + qy * qy) - rt;
            const float cover =
                bt > 0 ? 1 - smoothstep(-bt, bt, d) : std::clamp(0.5f - d, 0.0f, 1.0f);
            alpha[size_t(y) * size_t(size) + size_t(x)] = (unsigned char)std::lround(cover * 255);
        }
    SDL_Texture* t = make_alpha_texture(r_, alpha.data(), size, size, tint);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, blend);
    // Software blits copy the corners pixel for pixel and stretch a
    // one-texel strip, where nearest sampling is exact and much faster.
    if (snap_) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return cache_.put(key, {t, size, size, float(k), rt, bt, tint});
}

void ShapePainter::nine_slice(const CachedTexture& mask, const Placement& p, float radius,
                              SDL_Color color, float fill, bool hollow) {
    const float k = mask.a, rt = mask.b, size = float(mask.w);
    const float r = std::max(radius, 0.5f);
    const float s = r / rt;  // screen pixels per mask texel, about 1
    const float outer = (k - rt) * s;
    // Cell edges: screen offsets from the centre, and the mask texels they map to.
    std::array<float, 4> xs{-p.hw - outer, -p.hw + r, p.hw - r, p.hw + outer};
    const std::array<float, 4> ys{-p.hh - outer, -p.hh + r, p.hh - r, p.hh + outer};
    std::array<float, 4> us{0, k, k + 1, size};
    const std::array<float, 4> vs = us;
    if (snap_) {
        if (std::fabs(p.rotation) >= 0.01f)
            turned_box(p, radius, blur_of(mask), color, fill, blend_of(mask), mask.tint);
        else
            software_box(mask, p, xs, ys, color, fill, hollow);
        return;
    }
    if (fill < 1) {
        // Cut at the fill line, keeping each cell's texture mapping.
        const float cut = -p.hw + 2 * p.hw * std::max(fill, 0.0f);
        for (int j = 0; j < 3; ++j)
            if (xs[j] <= cut && cut <= xs[j + 1]) {
                const float span = xs[j + 1] - xs[j];
                const float u =
                    span > 0 ? us[j] + (us[j + 1] - us[j]) * (cut - xs[j]) / span : us[j];
                for (int i = j + 1; i < 4; ++i) {
                    xs[i] = cut;
                    us[i] = u;
                }
                break;
            }
    }

    std::array<SDL_Vertex, 16> v{};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const Vec2 q = turn({xs[i], ys[j]}, p.rotation);
            v[j * 4 + i] = {
                place(p.centre.x + q.x, p.centre.y + q.y), color, {us[i] / size, vs[j] / size}};
        }
    std::array<int, 54> idx{};
    int n = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int a = j * 4 + i, b = a + 1, c = a + 4, d = a + 5;
            for (int e : {a, b, d, a, d, c}) idx[n++] = e;
        }
    SDL_RenderGeometry(r_, mask.texture, v.data(), int(v.size()), idx.data(), n);
}

// SDL's software blits are slow once they blend and tint, so only the
// corners and the thin edge ramps are blitted from the mask; the opaque
// inside is filled as plain rectangles. A fill crops with the clip rectangle.
void ShapePainter::software_box(const CachedTexture& mask, const Placement& p,
                                const std::array<float, 4>& xs, const std::array<float, 4>& ys,
                                SDL_Color color, float fill, bool hollow) {
    const int k = int(mask.a), size = mask.w;
    const float rt = mask.b, blur = mask.c, s = (xs[1] - xs[0]) / float(k);
    // Texels from the mask's edge to where it is fully opaque.
    const int o = std::clamp(int(std::ceil(float(k) - rt + (blur > 0 ? blur : 0.5f))), 1, k);
    auto px = [](float v) { return int(std::lround(v)); };
    const int X0 = px(p.centre.x + xs[0]), X1 = px(p.centre.x + xs[1]), X2 = px(p.centre.x + xs[2]),
              X3 = px(p.centre.x + xs[3]);
    const int Y0 = px(p.centre.y + ys[0]), Y1 = px(p.centre.y + ys[1]), Y2 = px(p.centre.y + ys[2]),
              Y3 = px(p.centre.y + ys[3]);
    const int Xa = px(p.centre.x + xs[0] + float(o) * s),
              Xb = px(p.centre.x + xs[3] - float(o) * s);
    const int Ya = px(p.centre.y + ys[0] + float(o) * s),
              Yb = px(p.centre.y + ys[3] - float(o) * s);

    const bool cropped = fill < 1;
    if (cropped) {
        const SDL_Rect clip{X0, Y0, std::max(0, px(p.centre.x - p.hw + 2 * p.hw * fill) - X0),
                            Y3 - Y0};
        if (clip.w <= 0) return;
        SDL_RenderSetClipRect(r_, &clip);
    }
    SDL_SetTextureColorMod(mask.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(mask.texture, color.a);
    auto blit = [&](SDL_Rect src, SDL_Rect dst) {
        if (dst.w > 0 && dst.h > 0) SDL_RenderCopy(r_, mask.texture, &src, &dst);
    };
    blit({0, 0, k, k}, {X0, Y0, X1 - X0, Y1 - Y0});
    blit({k + 1, 0, k, k}, {X2, Y0, X3 - X2, Y1 - Y0});
    blit({0, k + 1, k, k}, {X0, Y2, X1 - X0, Y3 - Y2});
    blit({k + 1, k + 1, k, k}, {X2, Y2, X3 - X2, Y3 - Y2});
    blit({k, 0, 1, o}, {X1, Y0, X2 - X1, Ya - Y0});
    blit({k, size - o, 1, o}, {X1, Yb, X2 - X1, Y3 - Yb});
    blit({0, k, o, 1}, {X0, Y1, Xa - X0, Y2 - Y1});
    blit({size - o, k, o, 1}, {Xb, Y1, X3 - Xb, Y2 - Y1});
    SDL_SetTextureColorMod(mask.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(mask.texture, 255);
    if (!hollow) {
        SDL_BlendMode blend = blend_of(mask);
        if (blend == SDL_BLENDMODE_BLEND && color.a == 255 && mask.tint.a == 255)
            blend = SDL_BLENDMODE_NONE;
        SDL_SetRenderDrawBlendMode(r_, blend);
        // The inside is the mask's colour times the tint.
        auto mul = [](Uint8 a, Uint8 b) { return Uint8((a * b + 127) / 255); };
        const SDL_Color t = mask.tint;
        SDL_SetRenderDrawColor(r_, mul(color.r, t.r), mul(color.g, t.g), mul(color.b, t.b),
                               mul(color.a, t.a));
        const SDL_Rect inside[3] = {
            {X1, Ya, X2 - X1, Yb - Ya}, {Xa, Y1, X1 - Xa, Y2 - Y1}, {X2, Y1, Xb - X2, Y2 - Y1}};
        for (const SDL_Rect& rc : inside)
            if (rc.w > 0 && rc.h > 0) SDL_RenderFillRect(r_, &rc);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    }
    if (cropped) SDL_RenderSetClipRect(r_, nullptr);
}

// Software rotation is smooth only for blits, so a turned shape gets a mask
// of its own at its full size, kept while it turns.
void ShapePainter::turned_box(const Placement& p, float radius, float blur, SDL_Color color,
                              float fill, SDL_BlendMode blend, SDL_Color tint) {
    const float hw = std::round(p.hw * 2) / 2, hh = std::round(p.hh * 2) / 2;
    const float rt = std::round(radius * 4) / 4;
    char key[96];
    std::snprintf(key, sizeof key, "turned %.1f %.1f %.2f %.0f %d %02x%02x%02x%02x", double(hw),
                  double(hh), double(rt), double(blur), int(blend), tint.r, tint.g, tint.b, tint.a);
    const CachedTexture* hit = cache_.find(key);
    if (!hit) {
        const float margin = blur > 0 ? blur + 1 : 2;
        const int w = std::min(4096, int(std::ceil(2 * (hw + margin))));
        const int h = std::min(4096, int(std::ceil(2 * (hh + margin))));
        std::vector<unsigned char> alpha(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float qx =
                    std::max(std::fabs(float(x) + 0.5f - float(w) / 2) - (hw - rt), 0.0f);
                const float qy =
                    std::max(std::fabs(float(y) + 0.5f - float(h) / 2) - (hh - rt), 0.0f);
                const float d = std::sqrt(qx * qx + qy * qy) - rt;
                const float cover =
                    blur > 0 ? 1 - smoothstep(-blur, blur, d) : std::clamp(0.5f - d, 0.0f, 1.0f);
                alpha[size_t(y) * size_t(w) + size_t(x)] = (unsigned char)std::lround(cover * 255);
            }
        SDL_Texture* t = make_alpha_texture(r_, alpha.data(), w, h, tint);
        if (!t) return;
        SDL_SetTextureBlendMode(t, blend);
        hit = cache_.put(key, {t, w, h, 0, 0, 0, tint});
    }
    const float w = float(hit->w), h = float(hit->h);
    // A fill crops the mask from the right, turning about the whole shape's centre.
    const float keep =
        fill < 1 ? std::clamp((w / 2 - p.hw + 2 * p.hw * fill) / w, 0.0f, 1.0f) : 1.0f;
    const SDL_Rect src{0, 0, std::max(1, int(std::lround(w * keep))), hit->h};
    const SDL_FRect dst{p.centre.x - w / 2, p.centre.y - h / 2, float(src.w), h};
    const SDL_FPoint pivot{w / 2, h / 2};
    SDL_SetTextureColorMod(hit->texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(hit->texture, color.a);
    SDL_RenderCopyExF(r_, hit->texture, &src, &dst, -double(p.rotation), &pivot, SDL_FLIP_NONE);
    SDL_SetTextureColorMod(hit->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(hit->texture, 255);
}

void ShapePainter::box(const Placement& p, float radius, SDL_Color color, float fill,
                       SDL_BlendMode blend) {
    if (p.hw <= 0 || p.hh <= 0 || color.a == 0 || fill <= 0) return;
    radius = std::clamp(radius, 0.0f, std::min(p.hw, p.hh));
    if (const CachedTexture* m = box_mask(radius, 0, blend))
        nine_slice(*m, p, radius, color, fill, false);
}

void ShapePainter::soft_box(const Placement& p, float radius, float blur, SDL_Color color,
                            bool hollow, SDL_BlendMode blend) {
    if (p.hw <= 0 || p.hh <= 0 || color.a == 0) return;
    radius = std::clamp(radius, 0.0f, std::min(p.hw, p.hh));
    blur = std::max(blur, 1.0f);
    if (const CachedTexture* m = box_mask(radius, blur, blend))
        nine_slice(*m, p, radius, color, 1, hollow);
}

void ShapePainter::shadow(const Placement& p, float radius, float blur, float alpha, bool hollow) {
    if (p.hw <= 0 || p.hh <= 0 || alpha <= 0) return;
    radius = std::clamp(radius, 0.0f, std::min(p.hw, p.hh));
    blur = std::max(blur, 1.0f);
    // The colour lives in the mask, so an opaque shape's shadow blits untinted:
    // the software renderer's fast path.
    constexpr SDL_Color kShadow{5, 3, 20, 107};
    const Uint8 a = Uint8(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
    if (const CachedTexture* m = box_mask(radius, blur, SDL_BLENDMODE_BLEND, kShadow))
        nine_slice(*m, p, radius, {255, 255, 255, a}, 1, hollow);
}

bool ShapePainter::knows_icon(std::string_view name) {
    return find_glyph(name) != nullptr;
}

bool ShapePainter::icon(std::string_view name, const Placement& p, SDL_Color color) {
    const Glyph g = find_glyph(name);
    if (!g) return false;
    const int size = std::clamp(int(std::ceil(2 * std::max(p.hw, p.hh))), 2, 1024);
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
                const V2 q{(float(x) + 0.5f) * px - 1, 1 - (float(y) + 0.5f) * px};
                const float cover = std::clamp(0.5f - g(q) / px, 0.0f, 1.0f);
                alpha[size_t(y) * size_t(size) + size_t(x)] =
                    (unsigned char)std::lround(cover * 255);
            }
        SDL_Texture* t = make_alpha_texture(r_, alpha.data(), size, size);
        if (!t) return true;
        hit = cache_.put(key, {t, size, size, 0, 0, 0});
    }
    const float half = float(size) / 2;
    quad(hit->texture, {p.centre, half, half, p.rotation}, color);
    return true;
}

void ShapePainter::quad(SDL_Texture* t, const Placement& p, SDL_Color color, SDL_FRect uv) {
    if (snap_ && std::fabs(p.rotation) < 0.01f) {
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        const SDL_Rect src{int(std::lround(uv.x * float(tw))), int(std::lround(uv.y * float(th))),
                           std::max(1, int(std::lround(uv.w * float(tw)))),
                           std::max(1, int(std::lround(uv.h * float(th))))};
        const int x0 = int(std::lround(p.centre.x - p.hw)),
                  y0 = int(std::lround(p.centre.y - p.hh));
        const SDL_Rect dst{x0, y0, int(std::lround(p.centre.x + p.hw)) - x0,
                           int(std::lround(p.centre.y + p.hh)) - y0};
        SDL_SetTextureColorMod(t, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(t, color.a);
        SDL_RenderCopy(r_, t, &src, &dst);
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        return;
    }
    const std::array<Vec2, 4> corners{{{-p.hw, -p.hh}, {p.hw, -p.hh}, {p.hw, p.hh}, {-p.hw, p.hh}}};
    const std::array<SDL_FPoint, 4> tex{
        {{uv.x, uv.y}, {uv.x + uv.w, uv.y}, {uv.x + uv.w, uv.y + uv.h}, {uv.x, uv.y + uv.h}}};
    std::array<SDL_Vertex, 4> v{};
    for (int i = 0; i < 4; ++i) {
        const Vec2 q = turn(corners[i], p.rotation);
        v[i] = {place(p.centre.x + q.x, p.centre.y + q.y), color, tex[i]};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r_, t, v.data(), 4, idx, 6);
}

}  // namespace tq::sdl

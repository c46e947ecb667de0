// Laying a box mask onto the screen: nine slices on a small mesh, or on the
// software renderer blits for the corners and edges and plain fills inside.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/sdl/raster/paint_math.h"
#include "platform/sdl/raster/shapes.h"

namespace tq::sdl {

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

bool ShapePainter::blend_alpha(const BlendMask& m, SDL_Rect dst, SDL_Color mod) {
    if (record_ || !m.alpha || m.w != dst.w || m.h != dst.h) return false;
    settle();
    std::optional<BlendTarget> direct = target();
    if (!direct || !blender_.blends(*direct, mod, SDL_BLENDMODE_BLEND)) return false;
    // Everything queued before lands first.
    SDL_RenderFlush(r_);
    return blender_.copy(*direct, m, {0, 0, m.w, m.h}, dst, mod);
}

void ShapePainter::nine_slice(const CachedTexture& mask, const Placement& p, float radius,
                              SDL_Color color, float fill, bool hollow) {
    // Only the software boxes below keep pixels written later in mind.
    if (!snap_ || std::fabs(p.rotation) >= 0.01f) settle();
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

    // These renderers sample linearly: a middle cell stretched over the side
    // texel's edges would blend in the corners' edge texels all along it, so a
    // box of a small radius (a banner's strip) shades darker towards its ends.
    // The middle cells sample the side texel's centre alone, and meet the
    // corners, still mapped texel for texel, on cells of no width.
    const float side = k + 0.5f;
    const std::array<float, 6> cx{xs[0], xs[1], xs[1], xs[2], xs[2], xs[3]};
    const std::array<float, 6> cy{ys[0], ys[1], ys[1], ys[2], ys[2], ys[3]};
    const std::array<float, 6> cu{us[0], us[1], side, side, us[2], us[3]};
    const std::array<float, 6> cv{vs[0], vs[1], side, side, vs[2], vs[3]};
    std::array<SDL_Vertex, 36> v{};
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) {
            const Vec2 q = turn({cx[i], cy[j]}, p.rotation);
            v[j * 6 + i] = {
                place(p.centre.x + q.x, p.centre.y + q.y), color, {cu[i] / size, cv[j] / size}};
        }
    std::array<int, 150> idx{};
    int n = 0;
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) {
            if (cx[i] == cx[i + 1] || cy[j] == cy[j + 1]) continue;  // no width
            const int a = j * 6 + i, b = a + 1, c = a + 6, d = a + 7;
            for (int e : {a, b, d, a, d, c}) idx[n++] = e;
        }
    exact(bounds_of(v.data(), v.size()),
          [&] { SDL_RenderGeometry(r_, mask.texture, v.data(), int(v.size()), idx.data(), n); });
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
    auto px = [](float v) { return round_to_int(v); };
    const int X0 = px(p.centre.x + xs[0]), X3 = px(p.centre.x + xs[3]);
    const int Y0 = px(p.centre.y + ys[0]), Y3 = px(p.centre.y + ys[3]);
    int X1 = px(p.centre.x + xs[1]), X2 = px(p.centre.x + xs[2]);
    int Y1 = px(p.centre.y + ys[1]), Y2 = px(p.centre.y + ys[2]);
    int Xa = px(p.centre.x + xs[0] + float(o) * s), Xb = px(p.centre.x + xs[3] - float(o) * s);
    int Ya = px(p.centre.y + ys[0] + float(o) * s), Yb = px(p.centre.y + ys[3] - float(o) * s);
    // A mask made at the box's own radius (all but the largest boxes) is
    // copied texel for texel: each corner K pixels, wherever the edges fall.
    // Rounded on their own, a corner's edges may come out K + 1 apart, and
    // nearest sampling then repeats a column of its arc as a step.
    if (std::fabs(s - 1) < 0.02f) {
        if (X3 - X0 >= 2 * k) X1 = X0 + k, X2 = X3 - k, Xa = X0 + o, Xb = X3 - o;
        if (Y3 - Y0 >= 2 * k) Y1 = Y0 + k, Y2 = Y3 - k, Ya = Y0 + o, Yb = Y3 - o;
    }

    const bool cropped = fill < 1;
    const std::optional<SDL_Rect> uncropped = clip_;
    if (cropped) {
        SDL_Rect crop{X0, Y0, std::max(0, px(p.centre.x - p.hw + 2 * p.hw * fill) - X0), Y3 - Y0};
        if (crop.w <= 0) return;
        if (clip_) SDL_IntersectRect(&crop, &*clip_, &crop);
        set_clip(crop);
    }
    // Small masks are blended here, straight into the renderer's pixels,
    // once SDL has drawn everything queued before them.
    const SDL_BlendMode blend = blend_of(mask);
    const std::vector<uint8_t>* bytes = blend == SDL_BLENDMODE_BLEND ? blend_mask(mask) : nullptr;
    std::optional<BlendTarget> direct;
    if (bytes) {
        SDL_RenderFlush(r_);
        direct = target();
        if (direct && !blender_.blends(*direct, color, blend)) direct.reset();
    }
    const BlendMask bm{bytes ? bytes->data() : nullptr, mask.w, mask.h, mask.tint};
    SDL_SetTextureColorMod(mask.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(mask.texture, color.a);
    // Pixels kept to be written later (start_from()) are written before
    // anything lands on them, unless a fill works them out on the way.
    auto blit = [&](SDL_Rect src, SDL_Rect dst) {
        if (dst.w <= 0 || dst.h <= 0) return;
        if (meets_pending(dst)) settle_now();
        if (direct && blender_.copy(*direct, bm, src, dst, color)) return;
        exact(dst, [&] { SDL_RenderCopy(r_, mask.texture, &src, &dst); });
        if (direct) SDL_RenderFlush(r_);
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
        const SDL_BlendMode fill_blend =
            blend == SDL_BLENDMODE_BLEND && color.a == 255 && mask.tint.a == 255
                ? SDL_BLENDMODE_NONE
                : blend;
        SDL_SetRenderDrawBlendMode(r_, fill_blend);
        // The inside is the mask's colour times the tint.
        auto mul = [](Uint8 a, Uint8 b) { return Uint8((a * b + 127) / 255); };
        const SDL_Color t = mask.tint;
        SDL_SetRenderDrawColor(r_, mul(color.r, t.r), mul(color.g, t.g), mul(color.b, t.b),
                               mul(color.a, t.a));
        const SDL_Rect inside[3] = {
            {X1, Ya, X2 - X1, Yb - Ya}, {Xa, Y1, X1 - Xa, Y2 - Y1}, {X2, Y1, Xb - X2, Y2 - Y1}};
        const SDL_Color fill_colour{mul(color.r, t.r), mul(color.g, t.g), mul(color.b, t.b),
                                    mul(color.a, t.a)};
        // A blended fill is slow in SDL: done here where the pixels are at hand.
        std::optional<BlendTarget> filled;
        if (fill_blend == SDL_BLENDMODE_BLEND) {
            SDL_RenderFlush(r_);
            filled = target();
        }
        for (const SDL_Rect& rc : inside) {
            if (rc.w <= 0 || rc.h <= 0) continue;
            if (pending_ && filled && fill_pending(*filled, rc, fill_colour)) continue;
            if (meets_pending(rc)) settle_now();
            if (!(filled && blender_.fill(*filled, rc, fill_colour))) SDL_RenderFillRect(r_, &rc);
        }
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    }
    if (cropped) set_clip(uncropped);
}

}  // namespace tq::sdl

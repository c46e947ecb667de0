// Coverage masks: a rounded box's alpha worked out texel by texel at the
// size it is drawn at, sharp or blurred, and cached.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/raster/paint_math.h"
#include "platform/sdl/raster/shapes.h"

namespace tq::sdl {

namespace {

// Masks are made for radii up to this many pixels; larger shapes stretch one.
constexpr float kMaxMaskRadius = 160;

float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Texels from a mask's centre column to its edge.
int mask_half(float rt, float bt) {
    const float margin = bt > 0 ? bt + 1 : 2;
    return int(std::ceil(rt + margin));
}

// The coverage of a box mask of radius rt (blurred bt texels each way).
std::vector<unsigned char> box_alpha(float rt, float bt) {
    const int k = mask_half(rt, bt);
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
    return alpha;
}

// Masks blended here are kept as bytes too, up to this side and this many
// bytes in all (sparks of every size take a few dozen KiB); larger ones
// only as textures.
constexpr int kMaxBlendMask = 257;
constexpr size_t kMaxBlendBytes = 512 * 1024;

}  // namespace

// A mask of a rounded box whose straight sides are one texel long: K texels
// of corner (margin included), one texel of side, K texels of corner. The
// middle texel is stretched to the box's real size.
const CachedTexture* ShapePainter::box_mask(float radius, float blur, SDL_BlendMode blend,
                                            SDL_Color tint) {
    const float rt = std::min(std::round(std::max(radius, 0.5f) * 4) / 4, kMaxMaskRadius);
    const float bt = blur > 0 ? std::max(1.0f, std::round(blur)) : 0;
    // Looked up for every shape drawn, so the key is a few packed bytes, not text.
    struct {
        char kind = 'b';
        unsigned char blend;
        unsigned char tint[4];
        int16_t radius4, blur;
    } packed{
        'b', (unsigned char)blend, {tint.r, tint.g, tint.b, tint.a}, int16_t(rt * 4), int16_t(bt)};
    char bytes[sizeof packed];
    std::memcpy(bytes, &packed, sizeof packed);
    const std::string key(bytes, sizeof bytes);
    if (const CachedTexture* hit = cache_.find(key)) return hit;

    const int k = mask_half(rt, bt);
    const int size = 2 * k + 1;
    const std::vector<unsigned char> alpha = box_alpha(rt, bt);
    SDL_Texture* t = make_alpha_texture(r_, alpha.data(), size, size, tint);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, blend);
    // Software blits copy the corners pixel for pixel and stretch a
    // one-texel strip, where nearest sampling is exact and much faster.
    if (snap_) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return cache_.put(key, {t, size, size, float(k), rt, bt, tint});
}

const std::vector<uint8_t>* ShapePainter::blend_mask(const CachedTexture& mask) {
    if (mask.w > kMaxBlendMask || mask.w != mask.h) return nullptr;
    const float rt = mask.b, bt = mask.c;
    const SDL_Color tint = mask.tint;
    const uint64_t key = uint64_t(uint16_t(int16_t(rt * 4))) |
                         uint64_t(uint16_t(int16_t(bt))) << 16 | uint64_t(tint.r) << 32 |
                         uint64_t(tint.g) << 40 | uint64_t(tint.b) << 48 | uint64_t(tint.a) << 56;
    if (auto it = blend_masks_.find(key); it != blend_masks_.end()) return &it->second;
    if (mask_half(rt, bt) != int(mask.a)) return nullptr;  // not a box mask of these numbers
    if (blend_bytes_ + size_t(mask.w) * size_t(mask.h) > kMaxBlendBytes) {
        blend_masks_.clear();
        blend_bytes_ = 0;
    }
    blend_bytes_ += size_t(mask.w) * size_t(mask.h);
    std::vector<uint8_t> alpha = box_alpha(rt, bt);
    // The tint's alpha as make_alpha_texture() bakes it in.
    for (uint8_t& a : alpha) a = uint8_t((a * tint.a + 127) / 255);
    return &blend_masks_.emplace(key, std::move(alpha)).first->second;
}

// A turned box's coverage worked out for each pixel it touches, where it
// lands, and copied there unturned: SDL's turned copies rotate a whole
// surface on every call, many times the work. Blended here where that is
// done, else copied by SDL from a texture kept for it. False when the box
// is too large for that. Its centre lands on quarter pixels, so a box that
// only moves, as a pointer swaying, finds its coverage made before.
bool ShapePainter::blend_turned_box(const Placement& p, float hw, float hh, float rt, float blur,
                                    SDL_Color color, SDL_Color tint) {
    std::optional<BlendTarget> direct = target();
    if (direct && !blender_.blends(*direct, color, SDL_BLENDMODE_BLEND)) direct.reset();
    const float qcx = std::round(p.centre.x * 4) / 4, qcy = std::round(p.centre.y * 4) / 4;
    if (!(std::fabs(qcx) < 1e6f && std::fabs(qcy) < 1e6f)) return true;
    const int ix = int(std::floor(qcx)), iy = int(std::floor(qcy));
    const float fx = qcx - float(ix), fy = qcy - float(iy);  // 0, 1/4, 1/2 or 3/4
    struct {
        float hw, hh, rt, blur, rotation, fx, fy;
        SDL_Color tint;
    } key_parts{hw, hh, rt, blur, p.rotation, fx, fy, tint};
    ShapeRecord keyed;
    keyed.add(key_parts);
    const uint64_t key = keyed.hash;
    auto found = turned_.find(key);
    if (found == turned_.end()) {
        const float margin = blur > 0 ? blur + 1 : 2;
        float ex = 0, ey = 0;  // the turned box's half extents on screen
        for (const Vec2 corner :
             {Vec2{hw + margin, hh + margin}, Vec2{hw + margin, -hh - margin}}) {
            const Vec2 q = turn(corner, p.rotation);
            ex = std::max(ex, std::fabs(q.x));
            ey = std::max(ey, std::fabs(q.y));
        }
        // Relative to the whole pixel the centre is in.
        const int x0 = int(std::floor(fx - ex)), y0 = int(std::floor(fy - ey));
        const int w = int(std::ceil(fx + ex)) - x0, h = int(std::ceil(fy + ey)) - y0;
        if (w <= 0 || h <= 0) return true;
        if (w > 512 || h > 512) return false;
        if (turned_bytes_ + size_t(w) * size_t(h) > kMaxTurnedBytes) {
            turned_.clear();
            turned_bytes_ = 0;
        }
        turned_bytes_ += size_t(w) * size_t(h);
        TurnedMask& m = turned_[key];
        m = {x0, y0, w, h, std::vector<uint8_t>(size_t(w) * size_t(h))};
        const float a = -p.rotation * kPi / 180, c = std::cos(a), s = std::sin(a);
        const float sx = hw - rt, sy = hh - rt;
        // Beyond this distance from the straight sides a pixel is clear; within
        // them it is solid when the rounding is wider than the blur.
        const float reach = rt + (blur > 0 ? blur : 0.5f);
        const uint8_t solid = uint8_t((255 * tint.a + 127) / 255);
        const bool inside_solid = rt >= (blur > 0 ? blur : 0.5f);
        for (int y = 0; y < h; ++y) {
            const float vy = float(y0 + y) + 0.5f - fy;
            uint8_t* row = &m.alpha[size_t(y) * size_t(w)];
            // Back into the box's own axes (as turn() does, the other way),
            // stepping along the row.
            const float vx = float(x0) + 0.5f - fx;
            float lx = vx * c + vy * s, ly = -vx * s + vy * c;
            for (int x = 0; x < w; ++x, lx += c, ly -= s) {
                const float qx = std::fabs(lx) - sx, qy = std::fabs(ly) - sy;
                if (qx >= reach || qy >= reach) {
                    row[x] = 0;
                    continue;
                }
                if (qx <= 0 && qy <= 0 && inside_solid) {
                    row[x] = solid;
                    continue;
                }
                const float ax = std::max(qx, 0.0f), ay = std::max(qy, 0.0f);
                const float d = std::sqrt(ax * ax + ay * ay) - rt;
                const float cover =
                    blur > 0 ? 1 - smoothstep(-blur, blur, d) : std::clamp(0.5f - d, 0.0f, 1.0f);
                const int v = round_to_int(cover * 255);
                row[x] = uint8_t((v * tint.a + 127) / 255);
            }
        }
        found = turned_.find(key);
    }
    const TurnedMask& m = found->second;
    const int w = m.w, h = m.h, x0 = ix + m.x0, y0 = iy + m.y0;
    return copy_coverage(m.alpha.data(), w, h, tint, {x0, y0, w, h}, color, direct);
}

bool ShapePainter::copy_coverage(const uint8_t* px, int w, int h, SDL_Color tint, SDL_Rect dst,
                                 SDL_Color color, const std::optional<BlendTarget>& direct) {
    const SDL_Rect src{0, 0, w, h};
    if (w > 512 || h > 512) return false;
    if (direct) {
        SDL_RenderFlush(r_);
        if (blender_.copy(*direct, {px, w, h, tint}, src, dst, color)) return true;
    }
    if (!turned_tex_) {
        turned_tex_ =
            SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 512, 512);
        if (!turned_tex_) return false;
        SDL_SetTextureBlendMode(turned_tex_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(turned_tex_, SDL_ScaleModeNearest);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(turned_tex_, &src, &pixels, &pitch) != 0) return false;
    const Uint32 rgb = Uint32(tint.r) << 16 | Uint32(tint.g) << 8 | tint.b;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<char*>(pixels) + y * pitch);
        for (int x = 0; x < w; ++x)
            row[x] = Uint32(px[size_t(y) * size_t(w) + size_t(x)]) << 24 | rgb;
    }
    SDL_UnlockTexture(turned_tex_);
    SDL_SetTextureColorMod(turned_tex_, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(turned_tex_, color.a);
    SDL_RenderCopy(r_, turned_tex_, &src, &dst);
    return true;
}

// Worked out about the whole pixel the copy's corner is in, so the same
// coverage turned the same way is sampled once and found again wherever it
// lands (a tile's number as the tile wobbles through the same few turns).
bool ShapePainter::turned_alpha(const BlendMask& m, const SDL_FRect& dst, SDL_FPoint pivot,
                                float degrees, SDL_Color color) {
    if (!record_) settle();
    if (record_ || !m.alpha || m.w <= 0 || m.h <= 0 || dst.w <= 0 || dst.h <= 0) return false;
    if (!(std::fabs(dst.x) < 1e6f && std::fabs(dst.y) < 1e6f)) return true;
    std::optional<BlendTarget> direct = target();
    if (direct && !blender_.blends(*direct, color, SDL_BLENDMODE_BLEND)) direct.reset();
    // On quarter pixels, as turned boxes are: a tile's number turning with
    // it then lands on a few places about its pixel.
    const float qx = std::round(dst.x * 4) / 4, qy = std::round(dst.y * 4) / 4;
    const float ox = std::floor(qx), oy = std::floor(qy);
    const SDL_FRect at{qx - ox, qy - oy, dst.w, dst.h};  // exact
    ShapeRecord keyed;
    keyed.add(m.w), keyed.add(m.h), keyed.add(at.x), keyed.add(at.y), keyed.add(at.w),
        keyed.add(at.h), keyed.add(pivot.x), keyed.add(pivot.y), keyed.add(degrees);
    keyed.bytes(m.alpha, size_t(m.w) * size_t(m.h));
    auto found = turned_runs_.find(keyed.hash);
    if (found == turned_runs_.end()) {
        const SDL_Rect b = bounds_of(at, pivot, degrees);
        if (b.w > 512 || b.h > 512) return false;
        if (b.w <= 0 || b.h <= 0) return true;
        if (turned_run_bytes_ + size_t(b.w) * size_t(b.h) > kMaxTurnedRunBytes) {
            turned_runs_.clear();
            turned_run_bytes_ = 0;
        }
        turned_run_bytes_ += size_t(b.w) * size_t(b.h);
        TurnedMask& t = turned_runs_[keyed.hash];
        t = {b.x, b.y, b.w, b.h, std::vector<uint8_t>(size_t(b.w) * size_t(b.h))};
        // Each pixel's centre, turned back about the pivot into the copy's
        // rectangle, then into texels, sampled between the four nearest.
        const float a = -degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
        const float px = at.x + pivot.x, py = at.y + pivot.y;
        const float kx = float(m.w) / at.w, ky = float(m.h) / at.h;
        for (int y = 0; y < b.h; ++y) {
            const float vy = float(b.y + y) + 0.5f - py;
            uint8_t* row = &t.alpha[size_t(y) * size_t(b.w)];
            for (int x = 0; x < b.w; ++x) {
                const float vx = float(b.x + x) + 0.5f - px;
                const float u = (vx * c + vy * s + pivot.x) * kx - 0.5f;
                const float v = (-vx * s + vy * c + pivot.y) * ky - 0.5f;
                const float fu = std::floor(u), fv = std::floor(v);
                const int iu = int(fu), iv = int(fv);
                if (iu < -1 || iv < -1 || iu >= m.w || iv >= m.h) {
                    row[x] = 0;
                    continue;
                }
                auto texel = [&](int tu, int tv) -> float {
                    return tu < 0 || tv < 0 || tu >= m.w || tv >= m.h
                               ? 0.0f
                               : float(m.alpha[size_t(tv) * size_t(m.w) + size_t(tu)]);
                };
                const float du = u - fu, dv = v - fv;
                const float top = texel(iu, iv) + (texel(iu + 1, iv) - texel(iu, iv)) * du;
                const float low =
                    texel(iu, iv + 1) + (texel(iu + 1, iv + 1) - texel(iu, iv + 1)) * du;
                row[x] = uint8_t(round_to_int(top + (low - top) * dv));
            }
        }
        found = turned_runs_.find(keyed.hash);
    }
    const TurnedMask& t = found->second;
    return copy_coverage(t.alpha.data(), t.w, t.h, m.tint,
                         {int(ox) + t.x0, int(oy) + t.y0, t.w, t.h}, color, direct);
}

// Software rotation is smooth only for blits, so a turned shape gets a mask
// of its own at its full size, kept while it turns.
void ShapePainter::turned_box(const Placement& p, float radius, float blur, SDL_Color color,
                              float fill, SDL_BlendMode blend, SDL_Color tint) {
    const float hw = std::round(p.hw * 2) / 2, hh = std::round(p.hh * 2) / 2;
    const float rt = std::round(radius * 4) / 4;
    if (fill >= 1 && blend == SDL_BLENDMODE_BLEND &&
        blend_turned_box(p, hw, hh, rt, blur, color, tint))
        return;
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
    exact(bounds_of(dst, pivot, p.rotation), [&] {
        SDL_RenderCopyExF(r_, hit->texture, &src, &dst, -double(p.rotation), &pivot, SDL_FLIP_NONE);
    });
    SDL_SetTextureColorMod(hit->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(hit->texture, 255);
}

}  // namespace tq::sdl

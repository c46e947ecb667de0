// The software blend of a tinted mask, as SDL's blitter for a tinted,
// blended copy works it out per pixel (integer division by 255 throughout):
//   source = tint * mod / 255, alpha = texel * mod alpha / 255,
//   source premultiplied by alpha unless alpha is 255,
//   every byte of the pixel = source byte + (255 - alpha) * pixel byte / 255,
// alpha included, and a padding byte cleared.
#include "platform/sdl/raster/shape_blend.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/sdl/raster/texture_cache.h"

namespace tq::sdl {

namespace {

// x / 255 for x <= 255 * 255, on two 16-bit lanes at once.
constexpr uint32_t div255_lanes(uint32_t x) {
    return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

constexpr bool div255_exact() {
    for (uint32_t x = 0; x <= 255 * 255; ++x)
        if (div255_lanes(x) != x / 255 || div255_lanes(x << 16) != (x / 255) << 16) return false;
    return true;
}
static_assert(div255_exact());

constexpr bool div255_by_multiply() {
    for (uint32_t x = 0; x <= 255 * 255; ++x)
        if (((x * 0x8081u) >> 23) != x / 255) return false;
    return true;
}
static_assert(div255_by_multiply());

// One pixel d under a tinted texel: its colour plus what it leaves of d
// (left of 255), the padding cleared.
constexpr uint32_t tinted(uint32_t d, uint32_t colour, uint32_t left, uint32_t keep) {
    const uint32_t lo = div255_lanes((d & 0x00FF00FFu) * left);
    const uint32_t hi = div255_lanes(((d >> 8) & 0x00FF00FFu) * left);
    return (colour + lo + (hi << 8)) & keep;
}

#if defined(__SSE2__)
// Four pixels at a time, a byte to a 16-bit lane: what the texels leave of
// d (lefts_lo for the first two pixels, lefts_hi for the last two) plus
// their colours. Plain sums leave left of 256; tinted ones left of 255,
// where x / 255 for x <= 255 * 255 is (x * 0x8081) >> 23, the high half
// shifted by 7.
template <bool Plain>
__m128i sums4(__m128i d, __m128i lefts_lo, __m128i lefts_hi, __m128i colours) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), lefts_lo);
    __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), lefts_hi);
    if constexpr (Plain) {
        lo = _mm_srli_epi16(lo, 8);
        hi = _mm_srli_epi16(hi, 8);
    } else {
        const __m128i magic = _mm_set1_epi16(short(0x8081));
        lo = _mm_srli_epi16(_mm_mulhi_epu16(lo, magic), 7);
        hi = _mm_srli_epi16(_mm_mulhi_epu16(hi, magic), 7);
    }
    // Each byte's sum stays within 255: the colour is at most alpha.
    return _mm_add_epi8(_mm_packus_epi16(lo, hi), colours);
}
#endif

bool intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    out = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    return out.w > 0 && out.h > 0;
}

// The texel a stretched copy samples for destination pixel i of n.
struct Nearest {
    uint32_t step, pos;
    Nearest(int from, int to) : step((uint32_t(from) << 16) / uint32_t(to)), pos(step / 2) {}
    int next() {
        const int at = int(pos >> 16);
        pos += step;
        return at;
    }
};

// Copies longer than this, or from wider masks, are left to SDL.
constexpr int kMaxSpan = 512;

// Two equal surfaces of noise in the target's format, each with a software
// renderer: SDL draws on theirs, this blender on ours, and every byte is
// compared after.
struct Trial {
    using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;
    using Renderer = std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)>;
    Surface theirs, ours;
    Renderer r{nullptr, &SDL_DestroyRenderer}, mine{nullptr, &SDL_DestroyRenderer};
    int h;

    Trial(int w, int h_, Uint32 format, uint32_t seed)
        : theirs(SDL_CreateRGBSurfaceWithFormat(0, w, h_, 32, format), &SDL_FreeSurface),
          ours(SDL_CreateRGBSurfaceWithFormat(0, w, h_, 32, format), &SDL_FreeSurface),
          h(h_) {
        if (!theirs || !ours || theirs->pitch != ours->pitch) return;
        r.reset(SDL_CreateSoftwareRenderer(theirs.get()));
        mine.reset(SDL_CreateSoftwareRenderer(ours.get()));
        uint32_t x = seed;
        for (int i = 0; i < h * theirs->pitch / 4; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            static_cast<uint32_t*>(theirs->pixels)[i] = x;
        }
        std::memcpy(ours->pixels, theirs->pixels, bytes());
    }
    bool ready() const { return r && mine; }
    size_t bytes() const { return size_t(h) * size_t(theirs->pitch); }
    bool same() const { return std::memcmp(theirs->pixels, ours->pixels, bytes()) == 0; }
};

}  // namespace

std::optional<BlendTarget> blend_target(SDL_Renderer* r, SDL_Surface* s) {
    if (!r || !s || !s->pixels || SDL_MUSTLOCK(s) || SDL_GetRenderTarget(r)) return {};
    const SDL_PixelFormat* f = s->format;
    switch (f->format) {
        case SDL_PIXELFORMAT_RGB888:
        case SDL_PIXELFORMAT_BGR888:
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_ABGR8888:
        case SDL_PIXELFORMAT_RGBA8888:
        case SDL_PIXELFORMAT_BGRA8888:
            break;
        default:
            return {};
    }
    if (s->pitch % 4 != 0) return {};
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r, &sx, &sy);
    if (sx != 1 || sy != 1) return {};

    BlendTarget t;
    t.pixels = static_cast<uint32_t*>(s->pixels);
    t.stride = s->pitch / 4;
    SDL_Rect vp{0, 0, 0, 0};
    SDL_RenderGetViewport(r, &vp);
    t.ox = vp.x;
    t.oy = vp.y;
    // As the software renderer clips: the surface, the viewport and the
    // clip rectangle, which is given in viewport pixels.
    SDL_Rect clip{0, 0, s->w, s->h};
    intersect(clip, vp, clip);
    if (SDL_RenderIsClipEnabled(r)) {
        SDL_Rect c{0, 0, 0, 0};
        SDL_RenderGetClipRect(r, &c);
        c.x += vp.x;
        c.y += vp.y;
        intersect(clip, c, clip);
    }
    t.clip = clip;
    t.whole = clip;
    // The fourth byte: alpha, or the padding byte.
    const uint32_t colour = f->Rmask | f->Gmask | f->Bmask;
    int fourth = 0;
    while (colour & (0xFFu << fourth)) fourth += 8;
    t.shift = {f->Rshift, f->Gshift, f->Bshift, fourth};
    t.padding = f->Amask ? 0 : ~colour;
    t.format = f->format;
    return t;
}

const MaskBlender::Table& MaskBlender::table(const BlendTarget& t, SDL_Color tint, SDL_Color mod,
                                             Sums sums) {
    const uint64_t key = uint64_t(tint.r) | uint64_t(tint.g) << 8 | uint64_t(tint.b) << 16 |
                         uint64_t(mod.r) << 24 | uint64_t(mod.g) << 32 | uint64_t(mod.b) << 40 |
                         uint64_t(mod.a) << 48 | uint64_t(sums == Sums::Plain) << 56;
    const uint32_t layout = t.layout();
    for (const Table& tb : tables_)
        if (tb.key == key && tb.layout == layout) return tb;
    Table& tb = tables_[next_++ % tables_.size()];
    tb.key = key;
    tb.layout = layout;
    auto lanes = [](uint64_t left) { return left | left << 16 | left << 32 | left << 48; };
    if (sums == Sums::Plain) {
        // An untinted copy: each byte is (source * alpha >> 8) + (pixel *
        // (255 - alpha) >> 8), the fourth byte's source 255; a solid texel
        // is copied as it is and a clear one leaves the pixel (256 / 256).
        const uint32_t solid = 0xFFu << t.shift[3] | uint32_t(tint.r) << t.shift[0] |
                               uint32_t(tint.g) << t.shift[1] | uint32_t(tint.b) << t.shift[2];
        for (uint32_t v = 0; v < 256; ++v) {
            const uint32_t c = (tint.r * v >> 8) << t.shift[0] | (tint.g * v >> 8) << t.shift[1] |
                               (tint.b * v >> 8) << t.shift[2] | (255 * v >> 8) << t.shift[3];
            const uint32_t left = v == 0 ? 256 : 255 - v;
            tb.texel[v] = {v == 255 ? solid : c, left, lanes(left)};
        }
        return tb;
    }
    const uint32_t sr = tint.r * mod.r / 255u, sg = tint.g * mod.g / 255u,
                   sb = tint.b * mod.b / 255u;
    for (uint32_t v = 0; v < 256; ++v) {
        const uint32_t a = v * mod.a / 255u;
        auto pre = [&](uint32_t c) { return a < 255 ? c * a / 255u : c; };
        uint32_t c = pre(sr) << t.shift[0] | pre(sg) << t.shift[1] | pre(sb) << t.shift[2];
        if (!t.padding) c |= a << t.shift[3];
        const uint32_t left = 255 - a;
        tb.texel[v] = {c, left, lanes(left)};
    }
    return tb;
}

// One row of pixels, texel(i) giving the mask's alpha under pixel i.
template <MaskBlender::Sums S, class Texels>
void MaskBlender::blend_row(uint32_t* px, int n, Texels texel, const Table& tb, uint32_t padding) {
    constexpr bool plain = S == Sums::Plain;
    const uint32_t keep = plain ? ~0u : ~padding;
    int i = 0;
#if defined(__SSE2__)
    const __m128i kept = _mm_set1_epi32(int(keep));
    // Where the colour is opaque, its solid texels leave nothing of the pixel:
    // the sums below come to the colour alone.
    const bool opaque = tb.texel[255].left == 0;
    const __m128i solid = _mm_set1_epi32(int(tb.texel[255].colour & keep));
    for (; i + 4 <= n; i += 4) {
        const uint8_t v0 = texel(i), v1 = texel(i + 1), v2 = texel(i + 2), v3 = texel(i + 3);
        auto* at = reinterpret_cast<__m128i*>(px + i);
        if ((v0 | v1 | v2 | v3) == 0) {
            if (!plain && padding) _mm_storeu_si128(at, _mm_and_si128(_mm_loadu_si128(at), kept));
            continue;
        }
        if (opaque && (v0 & v1 & v2 & v3) == 255) {
            _mm_storeu_si128(at, solid);
            continue;
        }
        const __m128i e0 = _mm_load_si128(reinterpret_cast<const __m128i*>(&tb.texel[v0]));
        const __m128i e1 = _mm_load_si128(reinterpret_cast<const __m128i*>(&tb.texel[v1]));
        const __m128i e2 = _mm_load_si128(reinterpret_cast<const __m128i*>(&tb.texel[v2]));
        const __m128i e3 = _mm_load_si128(reinterpret_cast<const __m128i*>(&tb.texel[v3]));
        const __m128i colours =
            _mm_unpacklo_epi64(_mm_unpacklo_epi32(e0, e1), _mm_unpacklo_epi32(e2, e3));
        const __m128i out = sums4<plain>(_mm_loadu_si128(at), _mm_unpackhi_epi64(e0, e1),
                                         _mm_unpackhi_epi64(e2, e3), colours);
        _mm_storeu_si128(at, plain ? out : _mm_and_si128(out, kept));
    }
#endif
    for (; i < n; ++i) {
        const Texel& e = tb.texel[texel(i)];
        const uint32_t d = px[i];
        if constexpr (plain) {
            if (e.left == 256) continue;
            const uint32_t lo = (((d & 0x00FF00FFu) * e.left) >> 8) & 0x00FF00FFu;
            const uint32_t hi = ((((d >> 8) & 0x00FF00FFu) * e.left) >> 8) & 0x00FF00FFu;
            px[i] = e.colour + lo + (hi << 8);
        } else {
            if (e.left == 255) {
                if (d & padding) px[i] = d & keep;
                continue;
            }
            px[i] = tinted(d, e.colour, e.left, keep);
        }
    }
}

bool MaskBlender::copy(const BlendTarget& t, const BlendMask& m, SDL_Rect src, SDL_Rect dst,
                       SDL_Color mod) {
    if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return true;
    if (src.x < 0 || src.y < 0 || src.x + src.w > m.w || src.y + src.h > m.h) return false;
    if (dst.w > kMaxSpan || m.w > kMaxSpan) return false;
    dst.x += t.ox;
    dst.y += t.oy;
    const bool stretched = src.w != dst.w || src.h != dst.h;
    SDL_Rect vis;
    if (!intersect(dst, t.whole, vis)) return true;
    if (stretched && (vis.w != dst.w || vis.h != dst.h)) return false;
    if (!intersect(dst, t.clip, vis)) return true;

    // SDL stretches an untinted copy with the tinted sums (tinted by white).
    const bool plain = sums_for(mod) == Sums::Plain && !stretched;
    const Table& tb = table(t, m.tint, mod, plain ? Sums::Plain : Sums::Tinted);
    const int skip = vis.x - dst.x;  // columns cut off on the left
    // The texel column for every visible pixel of a row.
    int cols[kMaxSpan];
    if (stretched) {
        Nearest nx(src.w, dst.w);
        for (int i = 0; i < dst.w; ++i) cols[i] = nx.next();
    }
    Nearest ny(src.h, dst.h);
    for (int j = 0; j < dst.h; ++j) {
        const int row = stretched ? ny.next() : j;
        const int y = dst.y + j;
        if (y < vis.y || y >= vis.y + vis.h) continue;
        const uint8_t* texels = m.alpha + size_t(src.y + row) * size_t(m.w) + size_t(src.x);
        uint32_t* px = t.pixels + size_t(y) * size_t(t.stride) + size_t(vis.x);
        auto sampled = [&](int i) { return texels[cols[skip + i]]; };
        auto straight = [&](int i) { return texels[skip + i]; };
        if (plain) {
            if (stretched)
                blend_row<Sums::Plain>(px, vis.w, sampled, tb, t.padding);
            else
                blend_row<Sums::Plain>(px, vis.w, straight, tb, t.padding);
        } else if (stretched) {
            blend_row<Sums::Tinted>(px, vis.w, sampled, tb, t.padding);
        } else {
            blend_row<Sums::Tinted>(px, vis.w, straight, tb, t.padding);
        }
    }
    return true;
}

// SDL's blended fill makes the sums of a tinted copy of a solid texel: the
// colour premultiplied by its alpha, plus what is left of the pixel.
bool MaskBlender::fill(const BlendTarget& t, SDL_Rect r, SDL_Color colour, const uint32_t* from,
                       int stride) {
    const uint32_t layout = t.layout();
    bool same = false, seen = false;
    for (size_t i = 0; i < seen_fill_count_; ++i)
        if (seen_fills_[i].layout == layout) same = seen_fills_[i].same, seen = true;
    if (!seen) {
        same = fills_agree_with_sdl(t);
        if (seen_fill_count_ < seen_fills_.size()) seen_fills_[seen_fill_count_++] = {layout, same};
    }
    if (!same) return false;
    r.x += t.ox;
    r.y += t.oy;
    SDL_Rect vis;
    if (!intersect(r, t.clip, vis)) return true;
    const Table& tb = table(t, {255, 255, 255, 255}, colour, Sums::Tinted);
    for (int y = vis.y; y < vis.y + vis.h; ++y) {
        uint32_t* row = t.pixels + size_t(y) * size_t(t.stride) + size_t(vis.x);
        fill_row(from ? from + size_t(y - vis.y) * size_t(stride) : row, row, vis.w, tb, t.padding);
    }
    return true;
}

// One row of a fill: blend_row's sums for a solid texel, with the colour
// and what is left of the pixel the same for every pixel (a panel's shade
// over the whole window).
void MaskBlender::fill_row(const uint32_t* from, uint32_t* px, int n, const Table& tb,
                           uint32_t padding) {
    const Texel& e = tb.texel[255];
    const uint32_t keep = ~padding;
    int i = 0;
    if (e.left == 0) {
        std::fill(px, px + n, e.colour & keep);
        return;
    }
    if (e.left == 255 && from != px) std::memcpy(px, from, size_t(n) * 4);
#if defined(__SSE2__)
    const __m128i kept = _mm_set1_epi32(int(keep)), colours = _mm_set1_epi32(int(e.colour)),
                  lefts = _mm_set1_epi64x(int64_t(e.lefts));
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i),
                         _mm_and_si128(sums4<false>(d, lefts, lefts, colours), kept));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t d = from[i];
        if (e.left == 255) {
            if (d & padding) px[i] = d & keep;
            continue;
        }
        px[i] = tinted(d, e.colour, e.left, keep);
    }
}

// Fills noise with SDL and here, in a few colours, and compares every byte.
bool MaskBlender::fills_agree_with_sdl(const BlendTarget& t) {
    constexpr int W = 40, H = 6;
    Trial trial(W, H, t.format, 0x2545F491u);
    if (!trial.ready()) return false;
    SDL_Renderer* r = trial.r.get();
    const std::optional<BlendTarget> here = blend_target(trial.mine.get(), trial.ours.get());
    if (!here) return false;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    const SDL_Color colours[] = {{200, 90, 30, 160}, {12, 250, 131, 1}, {255, 255, 255, 254}};
    int at = 0;
    for (const SDL_Color c : colours) {
        const SDL_Rect rc{at, 0, 13, H};
        at += 13;
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(r, &rc);
        const Table& tb = table(*here, {255, 255, 255, 255}, c, Sums::Tinted);
        for (int y = 0; y < H; ++y)
            fill_row(here->pixels + size_t(y) * size_t(here->stride) + size_t(rc.x),
                     here->pixels + size_t(y) * size_t(here->stride) + size_t(rc.x), rc.w, tb,
                     here->padding);
    }
    SDL_RenderFlush(r);
    return trial.same();
}

bool MaskBlender::blends(const BlendTarget& t, SDL_Color mod, SDL_BlendMode blend) {
    if (blend != SDL_BLENDMODE_BLEND) return false;
    const Sums sums = sums_for(mod);
    // An untinted copy onto pixels laid out as the mask's texture is SDL's
    // own quick blend; onto others it takes a third, not done here.
    if (sums == Sums::Plain &&
        (t.shift[0] != 16 || t.shift[1] != 8 || t.shift[2] != 0 || t.shift[3] != 24))
        return false;
    const uint32_t layout = t.layout();
    for (size_t i = 0; i < seen_count_; ++i)
        if (seen_[i].layout == layout && seen_[i].sums == sums) return seen_[i].same;
    const bool same = agrees_with_sdl(t, sums);
    if (seen_count_ < seen_.size()) seen_[seen_count_++] = {layout, sums, same};
    return same;
}

// Blends a mask of every alpha value over noise, as SDL and as here, whole
// and stretched, and compares every byte.
bool MaskBlender::agrees_with_sdl(const BlendTarget& t, Sums sums) {
    constexpr int W = 64, H = 12, M = 32;  // the trial surface; the mask's side
    Trial trial(W, H, t.format, 0x9E3779B9u);
    if (!trial.ready()) return false;
    SDL_Renderer* r = trial.r.get();
    std::vector<uint8_t> alpha(M * M);
    for (int i = 0; i < M * M; ++i) alpha[size_t(i)] = uint8_t(i < 256 ? i : i * 37);
    const SDL_Color tint{200, 90, 30, 255};
    SDL_Texture* tex = make_alpha_texture(r, alpha.data(), M, M, tint);
    if (!tex) return false;
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    const SDL_Color mod =
        sums == Sums::Plain ? SDL_Color{255, 255, 255, 255} : SDL_Color{255, 140, 40, 160};
    SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(tex, mod.a);
    const SDL_Rect copies[][2] = {{{0, 0, M, M / 3}, {1, 1, M, M / 3}},
                                  {{0, 8, 23, 11}, {33, 0, 29, 12}}};
    const std::optional<BlendTarget> here = blend_target(trial.mine.get(), trial.ours.get());
    if (!here) return false;
    const BlendMask m{alpha.data(), M, M, tint};
    bool done = true;
    for (const auto& c : copies) {
        SDL_RenderCopy(r, tex, &c[0], &c[1]);
        done = copy(*here, m, c[0], c[1], mod) && done;
    }
    SDL_RenderFlush(r);
    SDL_DestroyTexture(tex);
    return done && trial.same();
}

}  // namespace tq::sdl

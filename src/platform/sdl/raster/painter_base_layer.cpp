// The backdrop behind everything, and the cached picture of the backdrop
// with the background layer drawn over it.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "platform/sdl/raster/background_raster.h"
#include "platform/sdl/raster/fnv_hash.h"
#include "platform/sdl/raster/paint_math.h"
#include "platform/sdl/raster/painter.h"
#include "platform/sdl/raster/painter_item.h"

namespace tq::sdl {

void Painter::background(int w, int h, const Background* bg, const IconSet& icons) {
    if (w <= 0 || h <= 0) return;
    static const Background kNone;  // no background in the scene: black
    if (!bg) bg = &kNone;
    const uint64_t key = background_key(*bg, icons);
    if (!backdrop_ || backdrop_w_ != w || backdrop_h_ != h || backdrop_key_ != key) {
        if (backdrop_) SDL_DestroyTexture(backdrop_);
        const auto [tw, th] = backdrop_size(w, h);
        const std::vector<uint32_t> px = rasterise_background(*bg, icons, tw, th);
        backdrop_ =
            SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th);
        if (backdrop_) {
            SDL_UpdateTexture(backdrop_, nullptr, px.data(), tw * 4);
            SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(backdrop_, SDL_ScaleModeLinear);
        }
        backdrop_w_ = w;
        backdrop_h_ = h;
        backdrop_key_ = key;
        base_valid_ = false;
    }
    if (!backdrop_) {
        const SDL_Color c = to_sdl(bg->stops.empty() ? Color{0, 0, 0, 1} : bg->stops[0].color);
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, 255);
        SDL_RenderFillRect(r_, nullptr);
    }
}

namespace {

// FNV-1a over what decides how the background layer looks.
using Signature = FnvHash;

}  // namespace

// The backdrop and the background layer (large panels, say) rarely change,
// and a large translucent panel is costly to blend in software, so they are
// kept in one picture and redrawn only when something in them changed.
bool Painter::refresh_base(int w, int h, const Camera& cam, const Background* bg,
                           const IconSet& icons, const Item* items, size_t n, bool& redrawn) {
    redrawn = false;
    base_ready_ = false;
    if (n == 0) {
        background(w, h, bg, icons);
        return false;
    }
    static const Background kNone;
    Signature sig;
    sig.add(w), sig.add(h), sig.add(cam.ortho_size), sig.add(cam.screen_w), sig.add(cam.screen_h);
    sig.add(background_key(bg ? *bg : kNone, icons));
    for (size_t i = 0; i < n; ++i) {
        const Object& o = *items[i].object;
        sig.add(&o), sig.add(items[i].kind), sig.add(items[i].alpha);
        const Vec3 p = o.world_position(), sc = o.world_scale();
        sig.add(p.x), sig.add(p.y), sig.add(sc.x), sig.add(sc.y), sig.add(o.world_rotation());
        if (items[i].kind == Item::SpriteItem) {
            const Sprite& s = *o.sprite;
            sig.add(s.color), sig.add(s.size), sig.add(s.corner), sig.add(s.shape),
                sig.add(s.shadow), sig.add(s.shadow_color), sig.add(s.base_shade);
        } else if (items[i].kind == Item::TextItem) {
            const Text& t = *o.text;
            const std::string shown = t.shown();  // a new language paints anew
            sig.bytes(shown.data(), shown.size());
            sig.add(t.color), sig.add(t.size), sig.add(t.align), sig.add(t.max_width),
                sig.add(t.ellipsis), sig.add(t.bold);
        }
    }
    if ((base_ || !base_px_.empty()) && base_valid_ && base_w_ == w && base_h_ == h &&
        sig.h == base_sig_) {
        base_ready_ = true;
        return true;
    }
    background(w, h, bg, icons);
    if (!backdrop_) return false;
    if (base_w_ != w || base_h_ != h) {
        drop_base();
        base_w_ = w;
        base_h_ = h;
        base_valid_ = false;
    }
    // Drawn in a texture the size of the screen, as everything else is drawn.
    SDL_Texture* target =
        base_ ? base_
              : SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    base_ = nullptr;
    base_px_.clear();
    if (!target) return false;
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
    SDL_Texture* previous = SDL_GetRenderTarget(r_);
    if (SDL_SetRenderTarget(r_, target) != 0) {
        SDL_DestroyTexture(target);  // no render targets here: draw it every time
        return false;
    }
    redrawn = true;
    SDL_RenderCopy(r_, backdrop_, nullptr, nullptr);
    for (size_t i = 0; i < n; ++i) draw_world(items[i], cam);
    const bool packed = pack_base(w, h);
    SDL_SetRenderTarget(r_, previous);
    if (packed)
        SDL_DestroyTexture(target);
    else
        base_ = target;
    base_sig_ = sig.h;
    base_valid_ = true;
    base_ready_ = true;
    // The base holds it now; it is made again only if the base must be.
    SDL_DestroyTexture(backdrop_);
    backdrop_ = nullptr;
    return true;
}

namespace {

// Rows of the strip the packed base goes out through.
constexpr int kStripRows = 32;

// n pixels of packed blue, green, red to 0x00RRGGBB, as SDL itself writes
// the screen's format with no alpha.
void widen_plain(const uint8_t* in, uint32_t* out, int n) {
    int i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Four pixels are three whole words.
        for (; i + 4 <= n; i += 4, in += 12) {
            uint32_t a, b, c;
            std::memcpy(&a, in, 4);
            std::memcpy(&b, in + 4, 4);
            std::memcpy(&c, in + 8, 4);
            out[i] = a & 0xFFFFFFu;
            out[i + 1] = ((a >> 24) | (b << 8)) & 0xFFFFFFu;
            out[i + 2] = ((b >> 16) | (c << 16)) & 0xFFFFFFu;
            out[i + 3] = c >> 8;
        }
    }
    for (; i < n; ++i, in += 3)
        out[i] = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same with one byte shuffle for four pixels: as fast as copying them.
__attribute__((target("ssse3"))) void widen_ssse3(const uint8_t* in, uint32_t* out, int n) {
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int i = 0;
    // Each load takes 16 bytes for 12: the last ones stay inside the row.
    for (; i + 6 <= n; i += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_shuffle_epi8(px, order));
    }
    widen_plain(in + 3 * i, out + i, n - i);
}
#endif

using Widen = void (*)(const uint8_t*, uint32_t*, int);

Widen pick_widen() {
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("ssse3")) return widen_ssse3;
#endif
    return widen_plain;
}

}  // namespace

bool Painter::pack_base(int w, int h) {
    if (!packs_base_) return false;
    // In the format of the window's pixels, so it goes out as a plain copy of
    // rows. One spare column: SDL copies rows whose length is a multiple of
    // 16 bytes with stores that skip the cache, and the items blended next
    // would then read every pixel back from memory.
    if (!strip_)
        strip_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w + 1,
                                   kStripRows);
    if (!strip_) return false;
    SDL_SetTextureBlendMode(strip_, SDL_BLENDMODE_NONE);
    // The base is opaque (an opaque backdrop under blended items), so its
    // colours are all of it.
    base_px_.resize(size_t(w) * size_t(h) * 3);
    if (SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_BGR24, base_px_.data(), w * 3) == 0)
        return true;
    base_px_.clear();
    return false;
}

void Painter::drop_base() {
    if (base_) SDL_DestroyTexture(base_);
    if (strip_) SDL_DestroyTexture(strip_);
    base_ = strip_ = nullptr;
    base_px_.clear();
    base_px_.shrink_to_fit();
}

void Painter::copy_base(const SDL_Rect& area) {
    if (base_) {
        SDL_RenderCopy(r_, base_, &area, &area);
        return;
    }
    const SDL_Rect whole{0, 0, base_w_, base_h_};
    SDL_Rect r;
    if (base_px_.empty() || !strip_ || !SDL_IntersectRect(&area, &whole, &r)) return;
    static const Widen widen = pick_widen();
    for (int y = r.y; y < r.y + r.h; y += kStripRows) {
        const int rows = std::min(kStripRows, r.y + r.h - y);
        const SDL_Rect part{0, 0, r.w, rows};
        void* pixels = nullptr;
        int pitch = 0;
        // Waits for the strip's last copy, if it is still queued.
        if (SDL_LockTexture(strip_, &part, &pixels, &pitch) != 0) return;
        for (int j = 0; j < rows; ++j)
            widen(&base_px_[(size_t(y + j) * size_t(base_w_) + size_t(r.x)) * 3],
                  reinterpret_cast<uint32_t*>(static_cast<char*>(pixels) + j * pitch), r.w);
        SDL_UnlockTexture(strip_);
        const SDL_Rect to{r.x, y, r.w, rows};
        SDL_RenderCopy(r_, strip_, &part, &to);
    }
}

void Painter::draw_base(const Camera& cam, const Item* items, size_t n) {
    if (base_ready_ && (base_ || !base_px_.empty())) {
        copy_base(SDL_Rect{0, 0, base_w_, base_h_});
        return;
    }
    if (backdrop_) SDL_RenderCopy(r_, backdrop_, nullptr, nullptr);
    for (size_t i = 0; i < n; ++i) draw_world(items[i], cam);
}

void Painter::base_layer(int w, int h, const Camera& cam, const Background* bg,
                         const IconSet& icons, const Item* items, size_t n) {
    bool redrawn = false;
    refresh_base(w, h, cam, bg, icons, items, n, redrawn);
    draw_base(cam, items, n);
}

}  // namespace tq::sdl

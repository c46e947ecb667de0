// The backdrop behind everything, and the cached picture of the backdrop
// with the background layer drawn over it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sdl/background_raster.h"
#include "platform/sdl/fnv_hash.h"
#include "platform/sdl/paint_math.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/painter_item.h"

namespace tq::sdl {

void Painter::background(int w, int h, const Background* bg, const IconSet& icons) {
    if (w <= 0 || h <= 0) return;
    static const Background kNone;  // no background in the scene: black
    if (!bg) bg = &kNone;
    const uint64_t key = background_key(*bg, icons);
    if (!backdrop_ || backdrop_w_ != w || backdrop_h_ != h || backdrop_key_ != key) {
        if (backdrop_) SDL_DestroyTexture(backdrop_);
        // Very large screens get a smaller picture scaled up: it is all smooth.
        const float k = std::min(1.0f, 2400.0f / float(std::max(w, h)));
        const int tw = std::max(1, int(float(w) * k)), th = std::max(1, int(float(h) * k));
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
            sig.bytes(t.value.data(), t.value.size());
            sig.add(t.color), sig.add(t.size), sig.add(t.align), sig.add(t.max_width),
                sig.add(t.bold);
        }
    }
    if (base_ && base_valid_ && base_w_ == w && base_h_ == h && sig.h == base_sig_) {
        base_ready_ = true;
        return true;
    }
    background(w, h, bg, icons);
    if (!backdrop_) return false;
    if (!base_ || base_w_ != w || base_h_ != h) {
        if (base_) SDL_DestroyTexture(base_);
        base_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        base_w_ = w;
        base_h_ = h;
        base_valid_ = false;
        if (base_) SDL_SetTextureBlendMode(base_, SDL_BLENDMODE_NONE);
    }
    if (base_ && (!base_valid_ || sig.h != base_sig_)) {
        redrawn = true;
        SDL_Texture* previous = SDL_GetRenderTarget(r_);
        if (SDL_SetRenderTarget(r_, base_) == 0) {
            SDL_RenderCopy(r_, backdrop_, nullptr, nullptr);
            for (size_t i = 0; i < n; ++i) draw_world(items[i], cam);
            SDL_SetRenderTarget(r_, previous);
            base_sig_ = sig.h;
            base_valid_ = true;
            base_ready_ = true;
            // The base holds it now; it is made again only if the base must be.
            SDL_DestroyTexture(backdrop_);
            backdrop_ = nullptr;
        } else {
            SDL_DestroyTexture(base_);  // no render targets here: draw it every time
            base_ = nullptr;
        }
    }
    return base_ != nullptr;
}

void Painter::draw_base(const Camera& cam, const Item* items, size_t n) {
    if (base_ready_ && base_) {
        SDL_RenderCopy(r_, base_, nullptr, nullptr);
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

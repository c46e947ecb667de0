// An icon rasterised into a coverage mask at the size it is drawn, cached.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/sdl/raster/shapes.h"
#include "platform/sdl/raster/vector_icon.h"

namespace tq::sdl {

// Draws an icon as a tinted quad over a square coverage mask built once per icon and size. Colour
// and rotation stay out of the cache key because quad() applies them at draw time. With record_
// set it draws nothing and only notes what would change the picture and the area touched.
void ShapePainter::icon(const Icon& art, const Placement& p, SDL_Color color) {
    if (!record_) settle();
    if (art.parts.empty()) return;
    const int size = std::clamp(int(std::ceil(2 * std::max(p.hw, p.hh))), 2, 1024);
    if (record_) {
        const float half = float(size) / 2;
        record_->add(5), record_->add(icon_key(art)), record_->add(size), record_->add(color);
        record_->add(p.centre.x), record_->add(p.centre.y), record_->add(p.rotation);
        record_->cover({p.centre, half, half, p.rotation}, 4);
        return;
    }
    char key[64];
    std::snprintf(key, sizeof key, "icon %016llx %d", (unsigned long long)icon_key(art), size);
    const CachedTexture* hit = cache_.find(key);
    if (!hit) {
        std::vector<unsigned char> alpha(size_t(size) * size_t(size));
        const float px = 2.0f / float(size);  // icon units per pixel
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Samples at the pixel centre, with y pointing up: at size 4, px is 0.5 and the
                // first sample is (-0.75, 0.75).
                const Vec2 q{(float(x) + 0.5f) * px - 1, 1 - (float(y) + 0.5f) * px};
                // The edge ramp is one pixel wide: distance 0 gives 0.5, stored as 128.
                const float cover = std::clamp(0.5f - icon_distance(art, q) / px, 0.0f, 1.0f);
                alpha[size_t(y) * size_t(size) + size_t(x)] =
                    (unsigned char)std::lround(cover * 255);
            }
        SDL_Texture* t = make_alpha_texture(r_, alpha.data(), size, size);
        // Nothing is cached on failure, so the next call tries again.
        if (!t) return;
        hit = cache_.put(key, {t, size, size, 0, 0, 0});
    }
    const float half = float(size) / 2;
    quad(hit->texture, {p.centre, half, half, p.rotation}, color);
}

}  // namespace tq::sdl

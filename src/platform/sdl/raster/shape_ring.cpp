// The edge of a rounded box as a band of even width (a focus ring), from a
// coverage mask worked out at the size it is drawn and cached.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/sdl/raster/shapes.h"

namespace tq::sdl {

namespace {

// Signed distance to a box of half extents (hw, hh) with corners of radius r.
float rounded_box_distance(float x, float y, float hw, float hh, float r) {
    const float qx = std::fabs(x) - (hw - r), qy = std::fabs(y) - (hh - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

void ShapePainter::ring(const Placement& p, float radius, float width, SDL_Color color) {
    if (!record_) settle();
    if (p.hw <= 0 || p.hh <= 0 || width <= 0 || color.a == 0) return;
    const int w = std::clamp(int(std::ceil(2 * p.hw)), 2, 4096);
    const int h = std::clamp(int(std::ceil(2 * p.hh)), 2, 4096);
    const float hw = float(w) / 2, hh = float(h) / 2;
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    width = std::min(width, std::min(hw, hh));
    if (record_) {
        record_->add(6), record_->add(w), record_->add(h), record_->add(radius);
        record_->add(width), record_->add(color);
        record_->add(p.centre.x), record_->add(p.centre.y), record_->add(p.rotation);
        record_->cover({p.centre, hw, hh, p.rotation}, 2);
        return;
    }
    char key[96];
    std::snprintf(key, sizeof key, "ring %d %d %.2f %.2f", w, h, double(radius), double(width));
    const CachedTexture* hit = cache_.find(key);
    if (!hit) {
        std::vector<unsigned char> alpha(size_t(w) * size_t(h));
        // The band lies inside the outline: from the edge in by `width`.
        const float half_band = width / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float d = rounded_box_distance(float(x) + 0.5f - hw, float(y) + 0.5f - hh, hw,
                                                     hh, radius);
                const float band = std::fabs(d + half_band) - half_band;
                const float cover = std::clamp(0.5f - band, 0.0f, 1.0f);
                alpha[size_t(y) * size_t(w) + size_t(x)] = (unsigned char)std::lround(cover * 255);
            }
        SDL_Texture* t = make_alpha_texture(r_, alpha.data(), w, h);
        if (!t) return;
        hit = cache_.put(key, {t, w, h, 0, 0, 0});
    }
    quad(hit->texture, {p.centre, hw, hh, p.rotation}, color);
}

}  // namespace tq::sdl

#include "platform/sdl/raster/background_raster.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/sdl/raster/fnv_hash.h"
#include "platform/sdl/raster/paint_math.h"
#include "platform/sdl/raster/vector_icon.h"

namespace tq::sdl {

namespace {

struct Rgb {
    float c[3];
};

Rgb to_levels(Color c) {
    return {{c.r * 255, c.g * 255, c.b * 255}};
}

// The gradient's colour at t (0 top, 1 bottom), in 0..255 levels.
Rgb gradient_at(const Background& bg, float t) {
    const auto& stops = bg.stops;
    if (stops.empty()) return {{0, 0, 0}};
    if (t <= stops.front().at) return to_levels(stops.front().color);
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        const auto &a = stops[i], &b = stops[i + 1];
        if (t > b.at) continue;
        const float span = b.at - a.at;
        const float u = span > 0 ? (t - a.at) / span : 1;
        const float ease = u * u * (3 - 2 * u) * bg.curve + u * (1 - bg.curve);
        const Rgb ca = to_levels(a.color), cb = to_levels(b.color);
        Rgb out;
        for (int c = 0; c < 3; ++c) out.c[c] = ca.c[c] + (cb.c[c] - ca.c[c]) * ease;
        return out;
    }
    return to_levels(stops.back().color);
}

// One cell of the pattern as coverage, `side` pixels square.
std::vector<float> pattern_cell(const Background::Pattern& pat, const Icon& icon, int side) {
    std::vector<float> cover(size_t(side) * size_t(side));
    const float icon_px = std::max(pat.size, 1e-3f) * float(side) / 2;  // pixels per icon unit
    const float a = pat.turn * kPi / 180, cs = std::cos(a), sn = std::sin(a);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float lx = (float(x) + 0.5f - float(side) / 2) / icon_px;
            const float ly = (float(side) / 2 - float(y) - 0.5f) / icon_px;
            // Turning the icon one way is turning the point the other.
            const Vec2 q{lx * cs + ly * sn, -lx * sn + ly * cs};
            cover[size_t(y) * size_t(side) + size_t(x)] =
                std::clamp(0.5f - icon_distance(icon, q) * icon_px, 0.0f, 1.0f);
        }
    return cover;
}

using Fnv = FnvHash;

}  // namespace

namespace {

std::vector<uint32_t> work_out(const Background& bg, const IconSet& icons, int w, int h);

// The window's first backdrop, made early; taken by the first rasterise_background() call.
std::mutex early_mutex;
std::optional<EarlyBackdrop> early;

}  // namespace

EarlyBackdrop::EarlyBackdrop(const Background& bg, const IconSet& icons, int w, int h)
    : key_(background_key(bg, icons)),
      w_(w),
      h_(h),
      pixels_(std::async(std::launch::async,
                         [bg, icons, w, h] { return work_out(bg, icons, w, h); })) {}

std::optional<std::vector<uint32_t>> EarlyBackdrop::take(const Background& bg, const IconSet& icons,
                                                         int w, int h) {
    if (!pixels_.valid() || w != w_ || h != h_ || background_key(bg, icons) != key_) return {};
    return pixels_.get();
}

void rasterise_background_early(const Background& bg, const IconSet& icons, int w, int h) {
    std::lock_guard lock(early_mutex);
    if (!early) early.emplace(bg, icons, w, h);
}

std::vector<uint32_t> rasterise_background(const Background& bg, const IconSet& icons, int w,
                                           int h) {
    std::optional<EarlyBackdrop> made;
    {
        std::lock_guard lock(early_mutex);
        made.swap(early);  // taken once: later calls work it out themselves
    }
    if (made)
        if (auto px = made->take(bg, icons, w, h)) return std::move(*px);
    return work_out(bg, icons, w, h);
}

namespace {

std::vector<uint32_t> work_out(const Background& bg, const IconSet& icons, int w, int h) {
    if (w <= 0 || h <= 0) return {};
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    // Darker towards the sides, as under a soft spotlight.
    std::vector<float> vignette(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        const float side = std::fabs(float(x) / float(w) - 0.5f) * 2;
        vignette[size_t(x)] = 1 - bg.vignette * side * side;
    }
    const Background::Glow* glow = bg.glow ? &*bg.glow : nullptr;
    float gx = 0, gy = 0, gr = 1;
    Rgb glow_levels{};
    if (glow) {
        gx = glow->centre.x * float(w), gy = glow->centre.y * float(h);
        gr = std::max(glow->radius * float(w), 1e-3f);
        glow_levels = to_levels(glow->color);
    }
    const Background::Pattern* pat = bg.pattern ? &*bg.pattern : nullptr;
    const Icon* pat_icon = nullptr;
    int cell = 0;
    std::vector<float> cell_cover;
    Rgb pat_levels{};
    if (pat) {
        const auto it = icons.find(pat->icon);
        cell = std::clamp(int(std::lround(pat->cell * float(w))), 0, 4096);
        if (it != icons.end() && cell >= 2 && pat->color.a > 0) {
            pat_icon = &it->second;
            cell_cover = pattern_cell(*pat, *pat_icon, cell);
            pat_levels = to_levels(pat->color);
        }
    }
    auto rows = [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const float t = float(y) / float(std::max(1, h - 1));
            const Rgb row = gradient_at(bg, t);
            const float dy = glow ? (float(y) - gy) * glow->squash : 0;
            const float* cover_row = nullptr;
            int shift = 0;
            if (pat_icon) {
                cover_row = cell_cover.data() + size_t(y % cell) * size_t(cell);
                if (pat->offset_rows && (y / cell) % 2 == 1) shift = cell / 2;
            }
            uint32_t* out = px.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x) {
                float glow_k = 0;
                if (glow) {
                    const float dx = float(x) - gx;
                    const float g = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy) / gr);
                    glow_k = glow->strength * g * g;
                }
                const float pat_k = cover_row ? cover_row[(x + shift) % cell] * pat->color.a : 0;
                // Dither by up to half a level so the gradient shows no bands.
                const uint32_t noise = mix_hash(uint32_t(y) * 0x9E3779B9u ^ uint32_t(x));
                uint32_t v = 0xFF000000u;
                for (int c = 0; c < 3; ++c) {
                    float ch = row.c[c] * vignette[size_t(x)];
                    if (glow) ch += (glow_levels.c[c] - ch) * glow_k;
                    if (pat_k > 0) ch += (pat_levels.c[c] - ch) * pat_k;
                    ch += float((noise >> (8 * c)) & 0xFF) / 255.0f - 0.5f;
                    v |= uint32_t(std::clamp(int(ch + 0.5f), 0, 255)) << (16 - 8 * c);
                }
                out[x] = v;
            }
        }
    };
    // Every pixel is its own sum, so bands of rows are made side by side: the
    // backdrop is on the way to the first frame.
    const int bands = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    if (bands == 1 || h < 64) {
        rows(0, h);
        return px;
    }
    std::vector<std::thread> helpers;
    for (int b = 1; b < bands; ++b) helpers.emplace_back(rows, h * b / bands, h * (b + 1) / bands);
    rows(0, h / bands);
    for (std::thread& t : helpers) t.join();
    return px;
}

}  // namespace

uint64_t background_key(const Background& bg, const IconSet& icons) {
    Fnv f;
    const size_t n = bg.stops.size();
    f.add(n);
    for (const auto& s : bg.stops) f.add(s.at), f.add(s.color);
    f.add(bg.curve), f.add(bg.vignette);
    f.add(bg.glow.has_value());
    if (bg.glow) {
        const auto& g = *bg.glow;
        f.add(g.color), f.add(g.centre), f.add(g.radius), f.add(g.strength), f.add(g.squash);
    }
    f.add(bg.pattern.has_value());
    if (bg.pattern) {
        const auto& p = *bg.pattern;
        f.bytes(p.icon.data(), p.icon.size());
        f.add(p.color), f.add(p.cell), f.add(p.size), f.add(p.offset_rows), f.add(p.turn);
        const auto it = icons.find(p.icon);
        f.add(it == icons.end() ? uint64_t(0) : icon_key(it->second));
    }
    return f.h;
}

}  // namespace tq::sdl

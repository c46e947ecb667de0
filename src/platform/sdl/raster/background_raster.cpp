/*
 * Works out a backdrop's pixels on the CPU: a vertical gradient darkened towards the sides, then
 * an optional glow, a repeating icon pattern and dither. Rows prepares what all pixels share and
 * can then fill any range of rows, which lets the work be split between threads or spread over
 * several calls. One backdrop can be prepared ahead, on a background thread or in steps, and waits
 * under a mutex. rasterise_background() collects it if its size and key match the request and
 * otherwise works the pixels out on the spot. The key hashes the description together with the
 * pattern's icon, so a change in either is noticed.
 */
#include "platform/sdl/raster/background_raster.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/sdl/raster/fnv_hash.h"
#include "platform/sdl/raster/paint_math.h"
#include "platform/sdl/raster/vector_icon.h"

namespace tq::sdl {

namespace {

// Red, green and blue as fractional levels from 0 to 255, not rounded until the dither has been
// added.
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
    // Takes the first segment whose end is not above t, so stops must be in ascending order;
    // beyond the last one its colour holds.
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        const auto &a = stops[i], &b = stops[i + 1];
        if (t > b.at) continue;
        const float span = b.at - a.at;
        const float u = span > 0 ? (t - a.at) / span : 1;
        // `curve` blends a straight ramp (0) with a smooth step (1). A quarter of the way along,
        // these give 0.25 and about 0.156, and a curve of 0.5 gives about 0.203.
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
    // The floor on the size keeps the divisions below away from zero. A cell of 100 pixels with
    // size 0.5 has 25 pixels to an icon unit.
    const float icon_px = std::max(pat.size, 1e-3f) * float(side) / 2;  // pixels per icon unit
    const float a = pat.turn * kPi / 180, cs = std::cos(a), sn = std::sin(a);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Samples at the pixel's centre, measured from the middle of the cell, with y pointing
            // up.
            const float lx = (float(x) + 0.5f - float(side) / 2) / icon_px;
            const float ly = (float(side) / 2 - float(y) - 0.5f) / icon_px;
            // Turning the icon one way is turning the point the other.
            const Vec2 q{lx * cs + ly * sn, -lx * sn + ly * cs};
            // The distance in pixels becomes coverage: one half on the outline, full from half a
            // pixel inside and none from half a pixel outside, which smooths the edges.
            cover[size_t(y) * size_t(side) + size_t(x)] =
                std::clamp(0.5f - icon_distance(icon, q) * icon_px, 0.0f, 1.0f);
        }
    return cover;
}

using Fnv = FnvHash;

}  // namespace

namespace {

// Works out a backdrop's pixels, any band of rows at a time: every pixel is
// its own sum.
class Rows {
  public:
    Rows(const Background& bg, const IconSet& icons, int w, int h)
        : bg_(bg), w_(w), h_(h), px_(size_t(std::max(w, 0)) * size_t(std::max(h, 0))) {
        if (w <= 0 || h <= 0) return;
        // Darker towards the sides, as under a soft spotlight.
        vignette_.resize(size_t(w));
        for (int x = 0; x < w; ++x) {
            const float side = std::fabs(float(x) / float(w) - 0.5f) * 2;
            // With a vignette of 0.4 the left edge keeps 0.6 of its brightness and the middle all
            // of it.
            vignette_[size_t(x)] = 1 - bg.vignette * side * side;
        }
        glow_ = bg_.glow ? &*bg_.glow : nullptr;
        if (glow_) {
            gx_ = glow_->centre.x * float(w), gy_ = glow_->centre.y * float(h);
            // The radius is a fraction of the width, not the height. The floor avoids a division
            // by zero in rows().
            gr_ = std::max(glow_->radius * float(w), 1e-3f);
            glow_levels_ = to_levels(glow_->color);
        }
        pat_ = bg_.pattern ? &*bg_.pattern : nullptr;
        if (pat_) {
            const auto it = icons.find(pat_->icon);
            // The cell is a fraction of the width too, capped at 4096 pixels a side to bound the
            // coverage table; below 2 pixels no pattern is drawn.
            cell_ = std::clamp(int(std::lround(pat_->cell * float(w))), 0, 4096);
            if (it != icons.end() && cell_ >= 2 && pat_->color.a > 0) {
                pat_icon_ = &it->second;
                cell_cover_ = pattern_cell(*pat_, *pat_icon_, cell_);
                pat_levels_ = to_levels(pat_->color);
            }
        }
    }
    // Not copyable, because glow_ and pat_ point into this object's own bg_.
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    int height() const { return h_; }
    // Moves the pixels out, so rows() must not be called afterwards.
    std::vector<uint32_t> take() { return std::move(px_); }

    // Writes only the rows from `from` up to but not including `to`, and otherwise just reads the
    // members, so several threads may call it at once as long as their ranges do not overlap.
    void rows(int from, int to) {
        for (int y = from; y < to; ++y) {
            // The last row lands exactly on 1; a picture one row high uses 0.
            const float t = float(y) / float(std::max(1, h_ - 1));
            const Rgb row = gradient_at(bg_, t);
            const float dy = glow_ ? (float(y) - gy_) * glow_->squash : 0;
            const float* cover_row = nullptr;
            int shift = 0;
            if (pat_icon_) {
                cover_row = cell_cover_.data() + size_t(y % cell_) * size_t(cell_);
                // Every second row of cells moves sideways by half a cell, like bricks.
                if (pat_->offset_rows && (y / cell_) % 2 == 1) shift = cell_ / 2;
            }
            uint32_t* out = px_.data() + size_t(y) * size_t(w_);
            for (int x = 0; x < w_; ++x) {
                float glow_k = 0;
                if (glow_) {
                    const float dx = float(x) - gx_;
                    // Falls from 1 at the centre to 0 at the radius, then is squared for a soft
                    // edge: halfway out, a quarter of the strength remains.
                    const float g = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy) / gr_);
                    glow_k = glow_->strength * g * g;
                }
                const float pat_k = cover_row ? cover_row[(x + shift) % cell_] * pat_->color.a : 0;
                // Dither by up to half a level so the gradient shows no bands.
                const uint32_t noise = mix_hash(uint32_t(y) * 0x9E3779B9u ^ uint32_t(x));
                uint32_t v = 0xFF000000u;
                for (int c = 0; c < 3; ++c) {
                    // The order matters: the vignette darkens only the gradient, and the glow and
                    // then the pattern are blended over that.
                    float ch = row.c[c] * vignette_[size_t(x)];
                    if (glow_) ch += (glow_levels_.c[c] - ch) * glow_k;
                    if (pat_k > 0) ch += (pat_levels_.c[c] - ch) * pat_k;
                    ch += float((noise >> (8 * c)) & 0xFF) / 255.0f - 0.5f;
                    // Rounds and packs as ARGB. A level of 100.3 comes out as 100 or 101,
                    // depending on the noise.
                    v |= uint32_t(std::clamp(int(ch + 0.5f), 0, 255)) << (16 - 8 * c);
                }
                out[x] = v;
            }
        }
    }

  private:
    const Background bg_;
    const int w_, h_;
    std::vector<uint32_t> px_;
    std::vector<float> vignette_;
    const Background::Glow* glow_ = nullptr;
    float gx_ = 0, gy_ = 0, gr_ = 1;
    Rgb glow_levels_{};
    const Background::Pattern* pat_ = nullptr;
    // Points into the caller's icon set and is followed only in the constructor; rows() merely
    // tests it for null, so a stepped backdrop does not need the set to live on.
    const Icon* pat_icon_ = nullptr;
    int cell_ = 0;
    std::vector<float> cell_cover_;
    Rgb pat_levels_{};
};

std::vector<uint32_t> work_out(const Background& bg, const IconSet& icons, int w, int h) {
    if (w <= 0 || h <= 0) return {};
    Rows r(bg, icons, w, h);
    // Bands of rows are made side by side: the backdrop is on the way to the
    // first frame.
    const int bands = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    if (bands == 1 || h < 64) {
        r.rows(0, h);
        return r.take();
    }
    std::vector<std::thread> helpers;
    for (int b = 1; b < bands; ++b)
        helpers.emplace_back(
            [&r, from = h * b / bands, to = h * (b + 1) / bands] { r.rows(from, to); });
    // The calling thread does the first band itself. The helpers must be joined before the pixels
    // are moved out, since they write into them.
    r.rows(0, h / bands);
    for (std::thread& t : helpers) t.join();
    return r.take();
}

// Rows worked out in one step of a stepped backdrop: a few milliseconds on a phone.
constexpr int kStepRows = 96;

// The window's first backdrop, made early; taken by the first rasterise_background() call.
std::mutex early_mutex;
std::optional<EarlyBackdrop> early;
// One being worked out in steps, and the next row it works out.
struct Stepped {
    uint64_t key;
    int w, h;
    std::unique_ptr<Rows> rows;
    int next = 0;
};
// At most one of `early` and `stepped` is set at a time, and both are touched only under
// early_mutex.
std::optional<Stepped> stepped;

}  // namespace

// The task captures copies of the background and icons, so the caller's may change or go away
// while it runs.
EarlyBackdrop::EarlyBackdrop(const Background& bg, const IconSet& icons, int w, int h)
    : key_(background_key(bg, icons)),
      w_(w),
      h_(h),
      pixels_(std::async(std::launch::async,
                         [bg, icons, w, h] { return work_out(bg, icons, w, h); })) {}

// Wraps finished pixels in a future that is already ready, so take() treats them like those from
// the thread.
EarlyBackdrop::EarlyBackdrop(uint64_t key, int w, int h, std::vector<uint32_t> pixels)
    : key_(key), w_(w), h_(h) {
    std::promise<std::vector<uint32_t>> made;
    pixels_ = made.get_future();
    made.set_value(std::move(pixels));
}

std::optional<std::vector<uint32_t>> EarlyBackdrop::take(const Background& bg, const IconSet& icons,
                                                         int w, int h) {
    // Comparing before get() means a mismatch returns empty without waiting here; on a match get()
    // waits until the pixels are done.
    if (!pixels_.valid() || w != w_ || h != h_ || background_key(bg, icons) != key_) return {};
    return pixels_.get();
}

void rasterise_background_early(const Background& bg, const IconSet& icons, int w, int h) {
    std::lock_guard lock(early_mutex);
    // A request is ignored while another backdrop is being made or waits to be collected.
    if (!early && !stepped) early.emplace(bg, icons, w, h);
}

void rasterise_background_in_steps(const Background& bg, const IconSet& icons, int w, int h) {
    std::lock_guard lock(early_mutex);
    if (early || stepped || w <= 0 || h <= 0) return;
    stepped.emplace(
        Stepped{background_key(bg, icons), w, h, std::make_unique<Rows>(bg, icons, w, h), 0});
}

// Works out the next rows and returns true while some remain, so it is to be called until it
// returns false. A height of 200 takes three calls: 96, 96 and 8 rows. The finished picture then
// moves to `early`, where rasterise_background() finds it.
bool early_backdrop_step() {
    std::lock_guard lock(early_mutex);
    if (!stepped) return false;
    Stepped& s = *stepped;
    const int to = std::min(s.h, s.next + kStepRows);
    s.rows->rows(s.next, to);
    s.next = to;
    if (s.next < s.h) return true;
    if (!early) early.emplace(s.key, s.w, s.h, s.rows->take());
    stepped.reset();
    return false;
}

std::vector<uint32_t> rasterise_background(const Background& bg, const IconSet& icons, int w,
                                           int h) {
    std::optional<EarlyBackdrop> made;
    {
        // The lock covers only the hand-over; waiting for the pixels or working them out happens
        // after it is released.
        std::lock_guard lock(early_mutex);
        made.swap(early);  // taken once: later calls work it out themselves
        stepped.reset();   // one left unfinished is of no more use
    }
    if (made)
        if (auto px = made->take(bg, icons, w, h)) return std::move(*px);
    return work_out(bg, icons, w, h);
}

BackdropSize backdrop_size(int w, int h) {
    // Caps the longer side at 2400 while keeping the proportions: 4800 x 2700 becomes 2400 x 1350.
    // Zero sizes still give at least 1 x 1.
    const float k = std::min(1.0f, 2400.0f / float(std::max({w, h, 1})));
    return {std::max(1, int(float(w) * k)), std::max(1, int(float(h) * k))};
}

uint64_t background_key(const Background& bg, const IconSet& icons) {
    Fnv f;
    const size_t n = bg.stops.size();
    f.add(n);
    for (const auto& s : bg.stops) f.add(s.at), f.add(s.color);
    f.add(bg.curve), f.add(bg.vignette);
    // Whether a glow or pattern exists is hashed as well, so an absent part differs from one that
    // is present.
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
        // The icon's own shape counts, not just its name, so redrawing an icon under the same name
        // changes the key. A name not in the set counts as 0.
        f.add(it == icons.end() ? uint64_t(0) : icon_key(it->second));
    }
    return f.h;
}

}  // namespace tq::sdl

// Painting only what changed. Every item is first measured (its shapes are
// recorded, not drawn): a hash of all that decides its pixels and the box
// of pixels it may touch. Items whose record changed, came, went or moved
// in the stacking order mark their old and new boxes. Each damaged area is
// then painted on its own: the kept background, and every item touching it
// drawn clipped to it, which the shapes make exactly the pixels a whole
// paint makes there. Where the renderer's pixels are not at hand for that,
// an area instead grows until it holds every item touching it whole.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/sdl/raster/painter.h"
#include "platform/sdl/raster/painter_item.h"

namespace tq::sdl {

namespace {

// Above this share of the screen one full paint is cheaper than the pieces.
constexpr double kFullShare = 0.9;
// More pieces than this are painted as the one area around them all.
constexpr size_t kMaxPieces = 24;

bool empty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

bool overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(const SDL_Rect& in, const SDL_Rect& out) {
    return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w &&
           in.y + in.h <= out.y + out.h;
}

SDL_Rect joined(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

bool Painter::same_drawn(const std::vector<Drawn>& a, const std::vector<Drawn>& b, size_t n,
                         size_t from) {
    if (a.size() < n || b.size() < n) return false;
    for (size_t i = from; i < n; ++i) {
        const SDL_Rect &p = a[i].box, &q = b[i].box;
        if (a[i].object != b[i].object || a[i].kind != b[i].kind || a[i].hash != b[i].hash ||
            p.x != q.x || p.y != q.y || p.w != q.w || p.h != q.h)
            return false;
    }
    return true;
}

void Painter::drop_under() {
    std::vector<uint32_t>().swap(under_px_);
    under_items_.clear();
    under_valid_ = false;
}

Painter::Drawn Painter::measure(const Item& it, const Camera& cam, int w, int h) {
    ShapeRecord rec;
    record_ = &rec;
    shapes_.measure_into(&rec);
    draw_item(it, cam);
    shapes_.measure_into(nullptr);
    record_ = nullptr;

    Drawn d;
    d.object = it.object;
    d.kind = int(it.kind) + (it.ui ? 8 : 0);
    if (rec.empty()) return d;  // draws nothing: no pixels to track
    SDL_Rect box{int(std::floor(rec.x0)), int(std::floor(rec.y0)), 0, 0};
    box.w = int(std::ceil(rec.x1)) - box.x;
    box.h = int(std::ceil(rec.y1)) - box.y;
    const SDL_Rect screen{0, 0, w, h};
    if (!SDL_IntersectRect(&box, &screen, &box)) return d;
    if (clip_) {
        rec.add(clip_->x), rec.add(clip_->y), rec.add(clip_->w), rec.add(clip_->h);
        if (!SDL_IntersectRect(&box, &*clip_, &box)) return d;
    }
    d.hash = rec.hash;
    d.box = box;
    return d;
}

void Painter::find_damage(int w, int h, bool exact) {
    damage_.clear();
    auto mark = [&](const SDL_Rect& r) {
        if (!empty(r)) damage_.push_back(r);
    };
    // An item is its object and its kind of draw.
    auto key = [](const Drawn& d) { return uint64_t(uintptr_t(d.object)) * 16 + uint64_t(d.kind); };
    std::unordered_map<uint64_t, size_t>& before = before_;
    before.clear();
    for (size_t i = 0; i < drawn_before_.size(); ++i) before.emplace(key(drawn_before_[i]), i);
    std::vector<bool> seen(drawn_before_.size(), false);
    size_t latest = 0;  // the furthest place in the old order an unchanged item had
    bool any = false;
    for (const Drawn& d : drawn_) {
        const auto found = before.find(key(d));
        if (found == before.end()) {
            mark(d.box);
            continue;
        }
        const Drawn& old = drawn_before_[found->second];
        seen[found->second] = true;
        const bool same = old.hash == d.hash && old.box.x == d.box.x && old.box.y == d.box.y &&
                          old.box.w == d.box.w && old.box.h == d.box.h;
        if (!same) {
            mark(old.box);
            mark(d.box);
        } else if (any && found->second < latest) {
            mark(d.box);  // now above something it was below: their overlap is in its box
        } else {
            latest = found->second;
            any = true;
        }
    }
    for (size_t i = 0; i < drawn_before_.size(); ++i)
        if (!seen[i]) mark(drawn_before_[i].box);

    // Join until no two areas overlap; and, unless items are cut exactly
    // at an area's edge, grow until every item touching an area lies in it
    // whole.
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < damage_.size(); ++i)
            for (size_t j = i + 1; j < damage_.size(); ++j)
                if (overlap(damage_[i], damage_[j])) {
                    damage_[i] = joined(damage_[i], damage_[j]);
                    damage_.erase(damage_.begin() + std::ptrdiff_t(j));
                    j = i;  // the grown area may now overlap earlier ones
                }
        if (exact) break;
        for (const Drawn& d : drawn_) {
            if (empty(d.box)) continue;
            for (SDL_Rect& r : damage_)
                if (overlap(d.box, r) && !inside(d.box, r)) {
                    r = joined(r, d.box);
                    grew = true;
                }
        }
    }
    if (damage_.size() > kMaxPieces) {
        // One area around them all: a wobbling board repaints the board.
        SDL_Rect all = damage_[0];
        for (const SDL_Rect& r : damage_) all = joined(all, r);
        damage_.assign(1, all);
    }
    double area = 0;
    for (const SDL_Rect& r : damage_) area += double(r.w) * double(r.h);
    if (area > kFullShare * double(w) * double(h)) damage_.assign(1, SDL_Rect{0, 0, w, h});
}

void Painter::prepare_backdrop(const Scene* scene, int w, int h) {
    if (!scene || w <= 0 || h <= 0) return;
    collect(scene);
    if (scene_background_) background(w, h, scene_background_, scene->icons);
}

void Painter::prepare(const Scene* scene, const Camera& cam, int w, int h) {
    if (!scene || w <= 0 || h <= 0) return;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    icons_ = &scene->icons;
    collect(scene);
    bool redrawn = false;
    refresh_base(w, h, cam, scene_background_, scene->icons, items_.data(), base_items_, redrawn);
    icons_ = nullptr;
}

const std::vector<SDL_Rect>& Painter::paint_changes(const Scene* scene, const Camera& cam, int w,
                                                    int h) {
    damage_.clear();
    if (!scene || w <= 0 || h <= 0) {
        paint(scene, cam, w, h);
        damage_.assign(1, SDL_Rect{0, 0, w, h});
        return damage_;
    }
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    icons_ = &scene->icons;
    collect(scene);
    bool redrawn = false;
    const bool cached = refresh_base(w, h, cam, scene_background_, scene->icons, items_.data(),
                                     base_items_, redrawn);
    drawn_before_.swap(drawn_);
    drawn_.clear();
    for (size_t i = base_items_; i < items_.size(); ++i)
        drawn_.push_back(measure(items_[i], cam, w, h));

    bool full = full_next_ || !cached || redrawn || w != drawn_w_ || h != drawn_h_;
    const bool exact = shapes_.clips_exactly();

    // Items over the whole window with something beneath them besides the
    // background (a panel's shade): the picture beneath one is kept, and
    // while all beneath it stays as it was, an area starts from there.
    auto covers = [&](size_t k) {
        const SDL_Rect& b = drawn_[k].box;
        return k > 0 && b.x == 0 && b.y == 0 && b.w == w && b.h == h;
    };
    size_t cover = 0;         // in drawn_; 0 for none
    bool from_under = false;  // this paint starts from the kept picture
    if (exact) {
        const size_t kept = under_items_.size();
        if (under_valid_ && !full && base_sig_ == under_base_ && kept < drawn_.size() &&
            covers(kept) && same_drawn(under_items_, drawn_, kept)) {
            cover = kept;
            from_under = true;
        } else {
            // To keep: the topmost one with nothing beneath changed since the
            // previous frame, or else the lowest.
            size_t still = 0;
            while (still < drawn_.size() && still < drawn_before_.size() &&
                   same_drawn(drawn_before_, drawn_, still + 1, still))
                ++still;
            for (size_t k = 1; k < drawn_.size(); ++k)
                if (covers(k) && (!cover || k <= still)) cover = k;
        }
    }
    if (!cover && !under_px_.empty()) drop_under();
    const size_t first = base_items_ + (from_under ? cover : 0);  // the first item drawn
    // A plain panel (a shade) over the kept picture is blended from it as it
    // is filled, in one pass, instead of after copying it back.
    bool plain_cover = false;
    if (from_under) {
        const Item& it = items_[first];
        const Object& o = *it.object;
        plain_cover = it.ui && o.image && !o.sprite && !o.text &&
                      !(o.particles && o.particles->alive()) && o.image->outline <= 0 &&
                      o.image->icon.empty();
    }
    auto start_under = [&](const SDL_Rect& r, bool later) {
        if (later)
            shapes_.start_from(under_px_.data(), w, r);
        else
            shapes_.write_pixels(r, under_px_.data(), w);
    };

    if (!full) find_damage(w, h, exact);
    const bool everything = full || (damage_.size() == 1 && damage_[0].w == w && damage_[0].h == h);
    // A whole paint of beneath keeps it on the way (a shade's fading frames
    // are each one).
    const bool keep_under = cover && everything && !from_under;
    SDL_RenderSetClipRect(r_, nullptr);
    if (everything) {
        damage_.assign(1, SDL_Rect{0, 0, w, h});
        if (from_under) {
            set_clip(nullptr, cam);
            start_under(damage_[0], plain_cover);
        } else {
            draw_base(cam, items_.data(), base_items_);
        }
        for (size_t i = first; i < items_.size(); ++i) {
            if (keep_under && i == base_items_ + cover) {
                set_clip(nullptr, cam);
                under_px_.resize(size_t(w) * size_t(h));
                under_valid_ = shapes_.read_pixels(damage_[0], under_px_.data(), w);
                under_items_.assign(drawn_.begin(), drawn_.begin() + std::ptrdiff_t(cover));
                under_base_ = base_sig_;
            }
            draw_item(items_[i], cam);
            shapes_.settle();
        }
    } else if (exact) {
        for (const SDL_Rect& r : damage_) {
            shapes_.set_damage(std::nullopt);
            set_clip(nullptr, cam);
            if (!from_under) copy_base(r);
            shapes_.set_damage(r);
            if (from_under) start_under(r, plain_cover);
            for (size_t i = first; i < items_.size(); ++i)
                if (const SDL_Rect& box = drawn_[i - base_items_].box;
                    !empty(box) && overlap(box, r)) {
                    draw_item(items_[i], cam);
                    shapes_.settle();
                }
        }
        shapes_.set_damage(std::nullopt);
    } else if (!damage_.empty()) {
        for (const SDL_Rect& r : damage_) copy_base(r);
        for (size_t i = base_items_; i < items_.size(); ++i) {
            const SDL_Rect& box = drawn_[i - base_items_].box;
            if (empty(box)) continue;
            for (const SDL_Rect& r : damage_)
                if (overlap(box, r)) {
                    draw_item(items_[i], cam);
                    break;
                }
        }
    }
    set_clip(nullptr, cam);
    icons_ = nullptr;
    full_next_ = false;
    drawn_w_ = w;
    drawn_h_ = h;
    return damage_;
}

}  // namespace tq::sdl

// The clip every shape, copy and text run is drawn with, and drawing kept
// to a damaged area with the pixels a whole paint makes there. Fills,
// unstretched copies and the blends done here cut exactly at any clip;
// SDL's stretched and turned copies do not, so those that cross the
// area's edge are drawn as a whole paint draws them and the pixels they
// changed outside the area are put back.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/sdl/raster/shapes.h"

namespace tq::sdl {

namespace {

bool cut(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    out = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    return out.w > 0 && out.h > 0;
}

SDL_Rect spanned(float x0, float y0, float x1, float y1) {
    const int ax = int(std::floor(x0)) - 3, ay = int(std::floor(y0)) - 3;
    return {ax, ay, int(std::ceil(x1)) + 3 - ax, int(std::ceil(y1)) + 3 - ay};
}

}  // namespace

SDL_Rect bounds_of(const SDL_Vertex* v, size_t n) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (size_t i = 0; i < n; ++i) {
        x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
    }
    return n ? spanned(x0, y0, x1, y1) : SDL_Rect{0, 0, 0, 0};
}

SDL_Rect bounds_of(const SDL_FRect& d) {
    return spanned(d.x, d.y, d.x + d.w, d.y + d.h);
}

SDL_Rect bounds_of(const SDL_FRect& d, SDL_FPoint pivot, float degrees) {
    const Vec2 at{d.x + pivot.x, d.y + pivot.y};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vec2 c :
         {Vec2{d.x, d.y}, Vec2{d.x + d.w, d.y}, Vec2{d.x, d.y + d.h}, Vec2{d.x + d.w, d.y + d.h}}) {
        const Vec2 q = turn({c.x - at.x, c.y - at.y}, degrees);
        x0 = std::min(x0, at.x + q.x), x1 = std::max(x1, at.x + q.x);
        y0 = std::min(y0, at.y + q.y), y1 = std::max(y1, at.y + q.y);
    }
    return spanned(x0, y0, x1, y1);
}

bool ShapePainter::software_window() {
    if (software_ < 0) {
        SDL_RendererInfo info{};
        software_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
    return software_ == 1;
}

std::optional<BlendTarget> ShapePainter::target() {
    SDL_Surface* s = surface_;
    // Only a window's software renderer draws on the window's surface. Under
    // an accelerated one (a GPU's, or WebGL in a browser) the surface SDL
    // would make for it is never shown, and whatever was blended there would
    // be lost.
    if (!s && software_window())
        if (SDL_Window* w = SDL_RenderGetWindow(r_)) s = SDL_GetWindowSurface(w);
    std::optional<BlendTarget> t = blend_target(r_, s);
    if (t && damage_) {
        // SDL's clip is cut to the damaged area; a whole paint's is not.
        SDL_Rect vp{0, 0, 0, 0};
        SDL_RenderGetViewport(r_, &vp);
        SDL_Rect whole{0, 0, s->w, s->h};
        cut(whole, vp, whole);
        if (clip_) cut(whole, {clip_->x + vp.x, clip_->y + vp.y, clip_->w, clip_->h}, whole);
        t->whole = whole;
    }
    return t;
}

void ShapePainter::set_clip(const std::optional<SDL_Rect>& clip) {
    clip_ = clip;
    // An empty cut (SDL_IntersectRect may leave it negative) clips all
    // away; to SDL a negative size would mean no clip at all.
    if (clip_) clip_->w = std::max(clip_->w, 0), clip_->h = std::max(clip_->h, 0);
    apply_clip();
}

void ShapePainter::set_damage(const std::optional<SDL_Rect>& area) {
    damage_ = area;
    apply_clip();
}

void ShapePainter::apply_clip() {
    if (!clip_ && !damage_) {
        SDL_RenderSetClipRect(r_, nullptr);
        return;
    }
    SDL_Rect c = clip_ ? *clip_ : *damage_;
    if (clip_ && damage_) cut(*clip_, *damage_, c);
    SDL_RenderSetClipRect(r_, &c);
}

bool ShapePainter::within_damage(const SDL_Rect& b) const {
    const SDL_Rect& d = *damage_;
    return b.x >= d.x && b.y >= d.y && b.x + b.w <= d.x + d.w && b.y + b.h <= d.y + d.h;
}

bool ShapePainter::keep_outside(const SDL_Rect& bounds) {
    SDL_RenderFlush(r_);
    const std::optional<BlendTarget> t = target();
    if (!t) return false;
    SDL_Rect area{bounds.x + t->ox, bounds.y + t->oy, bounds.w, bounds.h};
    if (!cut(area, t->whole, area)) area = {0, 0, 0, 0};
    kept_ = area;
    kept_px_.resize(size_t(area.w) * size_t(area.h));
    for (int y = 0; y < area.h; ++y)
        std::memcpy(&kept_px_[size_t(y) * size_t(area.w)],
                    t->pixels + size_t(area.y + y) * size_t(t->stride) + size_t(area.x),
                    size_t(area.w) * 4);
    SDL_RenderSetClipRect(r_, clip_ ? &*clip_ : nullptr);
    return true;
}

void ShapePainter::put_back_outside() {
    SDL_RenderFlush(r_);
    const std::optional<BlendTarget> t = target();
    apply_clip();
    if (!t || kept_.w <= 0 || kept_.h <= 0) return;
    const SDL_Rect d{damage_->x + t->ox, damage_->y + t->oy, damage_->w, damage_->h};
    const SDL_Rect& a = kept_;
    for (int y = 0; y < a.h; ++y) {
        const uint32_t* from = &kept_px_[size_t(y) * size_t(a.w)];
        uint32_t* to = t->pixels + size_t(a.y + y) * size_t(t->stride) + size_t(a.x);
        const int row = a.y + y;
        if (row < d.y || row >= d.y + d.h) {
            std::memcpy(to, from, size_t(a.w) * 4);
            continue;
        }
        // Left and right of the damaged area.
        const int left = std::clamp(d.x - a.x, 0, a.w);
        const int right = std::clamp(d.x + d.w - a.x, 0, a.w);
        std::memcpy(to, from, size_t(left) * 4);
        std::memcpy(to + right, from + right, size_t(a.w - right) * 4);
    }
}

std::optional<BlendTarget> ShapePainter::unclipped_target(const SDL_Rect& area, SDL_Rect& on) {
    SDL_RenderFlush(r_);
    SDL_RenderSetClipRect(r_, nullptr);
    const std::optional<SDL_Rect> damage = std::exchange(damage_, std::nullopt);
    std::optional<BlendTarget> t = target();
    damage_ = damage;
    apply_clip();
    // The target's clip is now the viewport on the surface.
    if (t && !cut({area.x + t->ox, area.y + t->oy, area.w, area.h}, t->clip, on)) on = {0, 0, 0, 0};
    return t;
}

bool ShapePainter::read_pixels(const SDL_Rect& area, uint32_t* px, int stride) {
    SDL_Rect a;
    const std::optional<BlendTarget> t = unclipped_target(area, a);
    if (!t) return false;
    for (int y = a.y; y < a.y + a.h; ++y)
        std::memcpy(px + size_t(y - t->oy) * size_t(stride) + size_t(a.x - t->ox),
                    t->pixels + size_t(y) * size_t(t->stride) + size_t(a.x), size_t(a.w) * 4);
    return true;
}

bool ShapePainter::write_pixels(const SDL_Rect& area, const uint32_t* px, int stride) {
    SDL_Rect a;
    const std::optional<BlendTarget> t = unclipped_target(area, a);
    if (!t) return false;
    for (int y = a.y; y < a.y + a.h; ++y)
        std::memcpy(t->pixels + size_t(y) * size_t(t->stride) + size_t(a.x),
                    px + size_t(y - t->oy) * size_t(stride) + size_t(a.x - t->ox), size_t(a.w) * 4);
    return true;
}

void ShapePainter::start_from(const uint32_t* px, int stride, const SDL_Rect& area) {
    settle();
    SDL_RenderFlush(r_);
    pending_ = px;
    pending_stride_ = stride;
    pending_area_ = area;
}

void ShapePainter::settle_now() {
    const uint32_t* px = std::exchange(pending_, nullptr);
    write_pixels(pending_area_, px, pending_stride_);
}

bool ShapePainter::fill_pending(const BlendTarget& t, const SDL_Rect& rc, SDL_Color colour) {
    // Only a fill whose pixels on screen are the whole pending area.
    SDL_Rect on{rc.x + t.ox, rc.y + t.oy, rc.w, rc.h};
    const SDL_Rect area{pending_area_.x + t.ox, pending_area_.y + t.oy, pending_area_.w,
                        pending_area_.h};
    if (!cut(on, t.clip, on) || on.x != area.x || on.y != area.y || on.w != area.w ||
        on.h != area.h)
        return false;
    const uint32_t* from =
        pending_ + size_t(pending_area_.y) * size_t(pending_stride_) + size_t(pending_area_.x);
    if (!blender_.fill(t, rc, colour, from, pending_stride_)) return false;
    pending_ = nullptr;
    return true;
}

}  // namespace tq::sdl

// Anti-aliased shapes on an SDL renderer: rounded boxes, discs, soft
// shadows and vector icons. Every shape is a white coverage mask made
// at the pixel size it is drawn at, laid on a small mesh and tinted by the
// vertex colour, so corners stay round at any size, aspect and rotation.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/look.h"
#include "engine/math.h"
#include "platform/sdl/raster/shape_blend.h"
#include "platform/sdl/raster/texture_cache.h"

namespace tq::sdl {

// Where a shape lands on screen: centre and half extents in pixels, and the
// world rotation in degrees (counter-clockwise as seen).
struct Placement {
    Vec2 centre;
    float hw = 0, hh = 0;
    float rotation = 0;
};

SDL_Color to_sdl(Color c, float alpha_scale = 1);

// What a measuring pass learns of the shapes it is handed instead of
// drawing them: the screen box they would touch, and a hash of everything
// that decides their pixels. Two equal records paint the same pixels.
struct ShapeRecord {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;

    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) hash = (hash ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
    bool empty() const { return x1 < x0 || y1 < y0; }
    void cover(float ax, float ay, float bx, float by);
    // The turned rectangle of p, grown by pad pixels on every side.
    void cover(const Placement& p, float pad);
};
// A screen offset turned by a world rotation (degrees, counter-clockwise as seen).
Vec2 turn(Vec2 v, float degrees);

// The whole pixels a drawing call may touch, with three to spare: of a mesh,
// of a copy onto dst, and of one turned by `degrees` about `pivot` (in dst).
SDL_Rect bounds_of(const SDL_Vertex* v, size_t n);
SDL_Rect bounds_of(const SDL_FRect& dst);
SDL_Rect bounds_of(const SDL_FRect& dst, SDL_FPoint pivot, float degrees);

class ShapePainter {
  public:
    explicit ShapePainter(SDL_Renderer* r);
    ~ShapePainter();
    ShapePainter(const ShapePainter&) = delete;
    ShapePainter& operator=(const ShapePainter&) = delete;

    // A rounded box with corners of `radius` pixels; `fill` in [0, 1] keeps
    // only that part of it, from the left.
    void box(const Placement& p, float radius, SDL_Color color, float fill = 1,
             SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    // The same box as a soft blur `blur` pixels wide on each side of its edge.
    // Hollow leaves out the inside where something opaque will cover it.
    void soft_box(const Placement& p, float radius, float blur, SDL_Color color,
                  bool hollow = false, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    // A drop shadow of the box in `color`, faded by `alpha`.
    void shadow(const Placement& p, float radius, float blur, SDL_Color color, float alpha,
                bool hollow);
    void disc(Vec2 centre, float radius, SDL_Color color,
              SDL_BlendMode blend = SDL_BLENDMODE_BLEND) {
        box({centre, radius, radius, 0}, radius, color, 1, blend);
    }
    // Only the edge of the rounded box: a band `width` pixels wide inside its
    // outline, following its corners (a focus ring round a control).
    void ring(const Placement& p, float radius, float width, SDL_Color color);
    // An icon filling a square of 2*p.hw pixels.
    void icon(const Icon& art, const Placement& p, SDL_Color color);

    // Blends the whole of mask `m`, unstretched, onto `dst` (viewport
    // pixels) straight into a software renderer's pixels, tinted by `mod`
    // as SDL_RenderCopy would; false when that is left to SDL.
    bool blend_alpha(const BlendMask& m, SDL_Rect dst, SDL_Color mod);

    // Copies mask `m` onto `dst`, turned by `degrees` (counter-clockwise
    // as seen) about `pivot` (in dst), sampled smoothly: its coverage is
    // worked out where it lands and copied unturned. False when the copy is
    // too large for that.
    bool turned_alpha(const BlendMask& m, const SDL_FRect& dst, SDL_FPoint pivot, float degrees,
                      SDL_Color color);

    // A textured quad; uv is the texture rectangle in 0..1.
    void quad(SDL_Texture* t, const Placement& p, SDL_Color color, SDL_FRect uv = {0, 0, 1, 1});

    void clear() {
        cache_.clear();
        turned_.clear();
        turned_bytes_ = 0;
        if (turned_tex_) SDL_DestroyTexture(turned_tex_);
        turned_tex_ = nullptr;
        blend_masks_.clear();
        blend_bytes_ = 0;
    }
    // The surface a software renderer draws on, where small masks are
    // blended directly; a window's software renderer is found by itself.
    void blend_into(SDL_Surface* surface) { surface_ = surface; }
    // While set, shapes are only recorded there, not drawn; null draws again.
    void measure_into(ShapeRecord* record) { record_ = record; }

    // The clip area a whole paint draws in (viewport pixels; none for the
    // whole viewport). Every drawing call of the painter goes through here.
    void set_clip(const std::optional<SDL_Rect>& clip);
    const std::optional<SDL_Rect>& clip() const { return clip_; }
    // While set, drawing is kept inside this area (viewport pixels) and the
    // pixels there come out exactly as a whole paint makes them, whatever
    // crosses its edge; none draws everywhere again. Only where
    // clips_exactly() holds.
    void set_damage(const std::optional<SDL_Rect>& area);
    // Whether the renderer's pixels are at hand, as set_damage() needs them.
    bool clips_exactly() { return target().has_value(); }
    // Reads the renderer's pixels inside `area` (viewport pixels), once
    // everything queued has landed, into `px` (rows of `stride` pixels, at
    // the area's place), or writes them back from there; false when the
    // pixels are not at hand.
    bool read_pixels(const SDL_Rect& area, uint32_t* px, int stride);
    bool write_pixels(const SDL_Rect& area, const uint32_t* px, int stride);
    // The same writing, put off until the next drawing call touches `area`
    // (viewport pixels, the damaged area while one is set): a blended fill
    // over the whole of it is then worked out from these pixels as it goes,
    // in one pass. settle() writes them if nothing has yet.
    void start_from(const uint32_t* px, int stride, const SDL_Rect& area);
    void settle() {
        if (pending_) settle_now();
    }
    // Runs `draw`, one SDL call touching no pixel outside `bounds` (viewport
    // pixels), so that inside the damaged area it makes a whole paint's
    // pixels: SDL cuts a stretched or turned copy at the clip its own way,
    // so one crossing the area's edge is drawn whole, and what it drew
    // outside the area is put back.
    template <class Draw>
    void exact(const SDL_Rect& bounds, Draw&& draw) {
        if (meets_pending(bounds)) settle_now();
        if (!damage_ || within_damage(bounds)) {
            draw();
            return;
        }
        const bool kept = keep_outside(bounds);
        std::forward<Draw>(draw)();
        if (kept) put_back_outside();
    }

  private:
    const CachedTexture* box_mask(float radius, float blur, SDL_BlendMode blend,
                                  SDL_Color tint = {255, 255, 255, 255});
    bool blend_turned_box(const Placement& p, float hw, float hh, float rt, float blur,
                          SDL_Color color, SDL_Color tint);
    // Copies coverage bytes of colour `tint`, unstretched, onto dst tinted
    // by `color`: blended here where `direct`, else by SDL from a texture.
    bool copy_coverage(const uint8_t* px, int w, int h, SDL_Color tint, SDL_Rect dst,
                       SDL_Color color, const std::optional<BlendTarget>& direct);
    void turned_box(const Placement& p, float radius, float blur, SDL_Color color, float fill,
                    SDL_BlendMode blend, SDL_Color tint);
    void nine_slice(const CachedTexture& mask, const Placement& p, float radius, SDL_Color color,
                    float fill, bool hollow);
    void software_box(const CachedTexture& mask, const Placement& p, const std::array<float, 4>& xs,
                      const std::array<float, 4>& ys, SDL_Color color, float fill, bool hollow);

    // The alpha bytes of a box mask, as its texture holds them, for
    // blending here; null when the mask is too large to keep twice.
    const std::vector<uint8_t>* blend_mask(const CachedTexture& mask);
    std::optional<BlendTarget> target();
    // The target with no clip, once everything queued has landed, and
    // `area` (viewport pixels) cut to the viewport on its surface in `on`.
    std::optional<BlendTarget> unclipped_target(const SDL_Rect& area, SDL_Rect& on);
    void settle_now();
    bool meets_pending(const SDL_Rect& a) const {
        const SDL_Rect& b = pending_area_;
        return pending_ && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }
    // A blended fill of `rc` that covers the pending area, done from its
    // pixels; false when it is not one (nothing done).
    bool fill_pending(const BlendTarget& t, const SDL_Rect& rc, SDL_Color colour);
    // Whether the renderer is SDL's software one (asked once).
    bool software_window();
    // SDL's clip: the whole paint's, cut to the damaged area.
    void apply_clip();
    bool within_damage(const SDL_Rect& bounds) const;
    // Keeps the pixels a draw inside `bounds` may change and opens the clip
    // to the whole paint's; then puts back those outside the damaged area.
    bool keep_outside(const SDL_Rect& bounds);
    void put_back_outside();

    SDL_FPoint place(float x, float y) const {
        return snap_ ? SDL_FPoint{float(int(x + 0.5f + 4096) - 4096),
                                  float(int(y + 0.5f + 4096) - 4096)}
                     : SDL_FPoint{x, y};
    }

    SDL_Renderer* r_;
    TextureCache cache_;
    ShapeRecord* record_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    int software_ = -1;  // software_window(): -1 until asked
    std::optional<SDL_Rect> clip_, damage_;
    // start_from()'s pixels, rows of pending_stride_, and their area.
    const uint32_t* pending_ = nullptr;
    int pending_stride_ = 0;
    SDL_Rect pending_area_{0, 0, 0, 0};
    // The pixels kept by keep_outside(): where (surface pixels) and what.
    SDL_Rect kept_{0, 0, 0, 0};
    std::vector<uint32_t> kept_px_;
    // Turned boxes' coverage, where it lands about the whole pixel their
    // centre is in, by everything that decides it; up to a number of bytes.
    struct TurnedMask {
        int x0 = 0, y0 = 0, w = 0, h = 0;
        std::vector<uint8_t> alpha;
    };
    static constexpr size_t kMaxTurnedBytes = 512 * 1024;
    std::unordered_map<uint64_t, TurnedMask> turned_;
    size_t turned_bytes_ = 0;
    // Turned copies' coverage (a tile's number), the same way, by what it
    // was sampled from and how it was turned.
    static constexpr size_t kMaxTurnedRunBytes = 256 * 1024;
    std::unordered_map<uint64_t, TurnedMask> turned_runs_;
    size_t turned_run_bytes_ = 0;
    SDL_Texture* turned_tex_ = nullptr;  // the same, for SDL to copy
    MaskBlender blender_;
    std::unordered_map<uint64_t, std::vector<uint8_t>> blend_masks_;
    size_t blend_bytes_ = 0;
    // SDL's software triangles drop a pixel column or row where a vertex sits
    // at a larger pixel fraction than the opposite one, so vertices go to
    // whole pixels there; its sampling is nearest-texel anyway.
    bool snap_ = false;
};

}  // namespace tq::sdl

// The shapes' entry points: boxes, soft boxes, shadows and textured quads.
#include "platform/sdl/raster/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "platform/sdl/raster/paint_math.h"

namespace tq::sdl {

// Positive degrees turn counter-clockwise on screen: at 90 the cosine is 0 and the sine 1, so (1,
// 0), pointing right, becomes (0, -1), pointing up.
Vec2 turn(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    // Screen y points down, so a counter-clockwise turn as seen flips the sine.
    const float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

ShapePainter::ShapePainter(SDL_Renderer* r) : r_(r), cache_(320) {
    SDL_RendererInfo info{};
    // A failed query leaves this false, so shapes then take the mesh path instead of the software
    // renderer's whole-pixel blits.
    snap_ = SDL_GetRendererInfo(r, &info) == 0 && info.name &&
            std::string_view(info.name) == "software";
}

ShapePainter::~ShapePainter() {
    // Null until copy_coverage() first needs it. SDL frees a renderer's textures along with the
    // renderer, so the painter has to go first.
    if (turned_tex_) SDL_DestroyTexture(turned_tex_);
}

void ShapeRecord::cover(float ax, float ay, float bx, float by) {
    x0 = std::min(x0, std::min(ax, bx));
    y0 = std::min(y0, std::min(ay, by));
    x1 = std::max(x1, std::max(ax, bx));
    y1 = std::max(y1, std::max(ay, by));
}

// The padding is added before the turn, so it turns with the box. With hw 10, hh 2, no pad and a
// turn of 90, the bounds reach 2 sideways and 10 up and down.
void ShapeRecord::cover(const Placement& p, float pad) {
    const float hw = p.hw + pad, hh = p.hh + pad;
    for (const Vec2 corner : {Vec2{-hw, -hh}, Vec2{hw, -hh}, Vec2{hw, hh}, Vec2{-hw, hh}}) {
        const Vec2 q = turn(corner, p.rotation);
        cover(p.centre.x + q.x, p.centre.y + q.y, p.centre.x + q.x, p.centre.y + q.y);
    }
}

namespace {

// Records one shape: its kind, its arguments and where it lands. Every
// shape also reaches a few pixels past its placement (mask margins, snapping).
template <class... Args>
void record(ShapeRecord& r, const Placement& p, float pad, int kind, const Args&... args) {
    // The kind keeps shapes with equal numbers apart; ring() records itself as 6, so a new shape
    // needs a number not yet taken.
    r.add(kind);
    r.add(p.centre.x), r.add(p.centre.y), r.add(p.hw), r.add(p.hh), r.add(p.rotation);
    (r.add(args), ...);
    r.cover(p, pad + 4);
}

}  // namespace

SDL_Color to_sdl(Color c, float alpha_scale) {
    // Clamped after alpha_scale is applied, so an alpha of 0.8 scaled by 2 gives 255 and doesn't
    // wrap.
    auto byte = [](float v) { return Uint8(round_to_int(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha_scale)};
}

void ShapePainter::box(const Placement& p, float radius, SDL_Color color, float fill,
                       SDL_BlendMode blend) {
    if (p.hw <= 0 || p.hh <= 0 || color.a == 0 || fill <= 0) return;
    // A larger radius would make the corner cells in nine_slice() overlap: a box of half extents
    // 10 and 4 asked for radius 20 gets 4.
    radius = std::clamp(radius, 0.0f, std::min(p.hw, p.hh));
    // Measuring stops here, before any mask is made or drawn.
    if (record_) return record(*record_, p, 0, 1, radius, color, fill, blend);
    if (const CachedTexture* m = box_mask(radius, 0, blend))
        nine_slice(*m, p, radius, color, fill, false);
}

void ShapePainter::soft_box(const Placement& p, float radius, float blur, SDL_Color color,
                            bool hollow, SDL_BlendMode blend) {
    if (p.hw <= 0 || p.hh <= 0 || color.a == 0) return;
    radius = std::clamp(radius, 0.0f, std::min(p.hw, p.hh));
    // box_mask() takes a blur of 0 as a sharp edge, so this floor keeps the box soft.
    blur = std::max(blur, 1.0f);
    if (record_) return record(*record_, p, blur, 2, radius, blur, color, hollow, blend);
    // Only software_box() heeds hollow; the mesh and turned paths draw the inside regardless.
    if (const CachedTexture* m = box_mask(radius, blur, blend))
        nine_slice(*m, p, radius, color, 1, hollow);
}

void ShapePainter::shadow(const Placement& p, float radius, float blur, SDL_Color color,
                          float alpha, bool hollow) {
    if (p.hw <= 0 || p.hh <= 0 || alpha <= 0 || color.a == 0) return;
    radius = std::clamp(radius, 0.0f, std::min(p.hw, p.hh));
    blur = std::max(blur, 1.0f);
    // The colour lives in the mask, so an opaque shape's shadow blits untinted:
    // the software renderer's fast path.
    const Uint8 a = Uint8(round_to_int(std::clamp(alpha, 0.0f, 1.0f) * 255));
    if (record_) return record(*record_, p, blur, 3, radius, blur, color, a, hollow);
    // The tint is part of the mask's key but the alpha is not, so a fading shadow reuses one mask.
    // The two alphas multiply: color.a of 128 at alpha 0.5 shows at about a quarter.
    if (const CachedTexture* m = box_mask(radius, blur, SDL_BLENDMODE_BLEND, color))
        nine_slice(*m, p, radius, {255, 255, 255, a}, 1, hollow);
}

void ShapePainter::quad(SDL_Texture* t, const Placement& p, SDL_Color color, SDL_FRect uv) {
    // Pending pixels are settled up front because, unlike software_box(), nothing below checks
    // whether the quad meets them.
    if (!record_) settle();
    // The texture is named by its address: callers that measure pass their own key.
    if (record_) return record(*record_, p, 0, 4, t, color, uv.x, uv.y, uv.w, uv.h);
    if (snap_ && std::fabs(p.rotation) < 0.01f) {
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        // For a texture 64 wide, uv.x 0.25 and uv.w 0.5 give texels 16 to 48; a sliver that rounds
        // to nothing still takes one texel.
        const SDL_Rect src{int(std::lround(uv.x * float(tw))), int(std::lround(uv.y * float(th))),
                           std::max(1, int(std::lround(uv.w * float(tw)))),
                           std::max(1, int(std::lround(uv.h * float(th))))};
        const int x0 = int(std::lround(p.centre.x - p.hw)),
                  y0 = int(std::lround(p.centre.y - p.hh));
        // The size is the difference of rounded edges, so quads sharing an edge meet without a
        // gap. Centre 10.4 with hw 5.2 spans 5 to 16, 11 wide, where rounding the width alone
        // gives 10.
        const SDL_Rect dst{x0, y0, int(std::lround(p.centre.x + p.hw)) - x0,
                           int(std::lround(p.centre.y + p.hh)) - y0};
        SDL_SetTextureColorMod(t, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(t, color.a);
        exact(dst, [&] { SDL_RenderCopy(r_, t, &src, &dst); });
        // The mods stay on the texture, so leaving them set would colour its next copy.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        return;
    }
    const std::array<Vec2, 4> corners{{{-p.hw, -p.hh}, {p.hw, -p.hh}, {p.hw, p.hh}, {-p.hw, p.hh}}};
    // Same corner order as above, clockwise from top left, since both arrays share an index.
    const std::array<SDL_FPoint, 4> tex{
        {{uv.x, uv.y}, {uv.x + uv.w, uv.y}, {uv.x + uv.w, uv.y + uv.h}, {uv.x, uv.y + uv.h}}};
    std::array<SDL_Vertex, 4> v{};
    for (int i = 0; i < 4; ++i) {
        const Vec2 q = turn(corners[i], p.rotation);
        v[i] = {place(p.centre.x + q.x, p.centre.y + q.y), color, tex[i]};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    exact(bounds_of(v.data(), v.size()), [&] { SDL_RenderGeometry(r_, t, v.data(), 4, idx, 6); });
}

}  // namespace tq::sdl

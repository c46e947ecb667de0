// The shapes' entry points: boxes, soft boxes, shadows and textured quads.
#include "platform/sdl/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace tq::sdl {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

// With 90 degrees, (1,0) becomes (0,-1), which is up on the screen. Zero returns early, so
// unturned points keep their exact values.
Vec2 turn(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    // Screen y points down, so a counter-clockwise turn as seen flips the sine.
    const float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

// snap_ is set only for SDL's software renderer and makes quad draw upright quads on whole pixels.
// If the renderer cannot be queried it stays false.
ShapePainter::ShapePainter(SDL_Renderer* r) : r_(r), cache_(320) {
    SDL_RendererInfo info{};
    snap_ = SDL_GetRendererInfo(r, &info) == 0 && info.name &&
            std::string_view(info.name) == "software";
}

// The scale touches alpha alone and is applied before clamping, so a product above 1 gives 255;
// 0.8 scaled by 0.5 gives 102.
SDL_Color to_sdl(Color c, float alpha_scale) {
    auto byte = [](float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha_scale)};
}

void ShapePainter::box(const Placement& p, float radius, SDL_Color color, float fill,
                       SDL_BlendMode blend) {
    // Rejecting empty boxes here also keeps the clamp's upper bound above its lower one, which
    // std::clamp requires.
    if (p.hw <= 0 || p.hh <= 0 || color.a == 0 || fill <= 0) return;
    // A radius past the shorter half side is cut to it: half sizes 30 and 10 with radius 15 use
    // 10, giving fully round ends.
    radius = std::clamp(radius, 0.0f, std::min(p.hw, p.hh));
    if (const CachedTexture* m = box_mask(radius, 0, blend))
        nine_slice(*m, p, radius, color, fill, false);
}

void ShapePainter::soft_box(const Placement& p, float radius, float blur, SDL_Color color,
                            bool hollow, SDL_BlendMode blend) {
    if (p.hw <= 0 || p.hh <= 0 || color.a == 0) return;
    radius = std::clamp(radius, 0.0f, std::min(p.hw, p.hh));
    // A blur of 0 is what box asks the mask for when it wants a hard edge, so a soft box uses at
    // least 1.
    blur = std::max(blur, 1.0f);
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
    const Uint8 a = Uint8(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
    // The mask request does not include `alpha`, so fading a shadow asks for the same mask, while
    // a new colour, radius or blur asks for another.
    if (const CachedTexture* m = box_mask(radius, blur, SDL_BLENDMODE_BLEND, color))
        nine_slice(*m, p, radius, {255, 255, 255, a}, 1, hollow);
}

void ShapePainter::quad(SDL_Texture* t, const Placement& p, SDL_Color color, SDL_FRect uv) {
    if (snap_ && std::fabs(p.rotation) < 0.01f) {
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        // The source is kept at least one texel in each direction, since a thin uv range could
        // round to nothing.
        const SDL_Rect src{int(std::lround(uv.x * float(tw))), int(std::lround(uv.y * float(th))),
                           std::max(1, int(std::lround(uv.w * float(tw)))),
                           std::max(1, int(std::lround(uv.h * float(th))))};
        // Both edges are rounded and the size taken from them, so neighbours that share an edge
        // meet. Edges at 0.4 and 10.8 give 0 and 11; rounding the width of 10.4 instead would end
        // at 10 and leave a gap.
        const int x0 = int(std::lround(p.centre.x - p.hw)),
                  y0 = int(std::lround(p.centre.y - p.hh));
        const SDL_Rect dst{x0, y0, int(std::lround(p.centre.x + p.hw)) - x0,
                           int(std::lround(p.centre.y + p.hh)) - y0};
        SDL_SetTextureColorMod(t, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(t, color.a);
        SDL_RenderCopy(r_, t, &src, &dst);
        // The modulation is stored on the texture, so it is put back to neutral lest the next
        // plain copy come out tinted.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        return;
    }
    // The corners run clockwise from the top left, and `tex` must follow the same order. They are
    // offsets from the centre, so the quad turns about its middle.
    const std::array<Vec2, 4> corners{{{-p.hw, -p.hh}, {p.hw, -p.hh}, {p.hw, p.hh}, {-p.hw, p.hh}}};
    const std::array<SDL_FPoint, 4> tex{
        {{uv.x, uv.y}, {uv.x + uv.w, uv.y}, {uv.x + uv.w, uv.y + uv.h}, {uv.x, uv.y + uv.h}}};
    std::array<SDL_Vertex, 4> v{};
    for (int i = 0; i < 4; ++i) {
        const Vec2 q = turn(corners[i], p.rotation);
        v[i] = {place(p.centre.x + q.x, p.centre.y + q.y), color, tex[i]};
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r_, t, v.data(), 4, idx, 6);
}

}  // namespace tq::sdl

// Sprites, texts and UI images, in the world or on the canvas.
#include <algorithm>
#include <cmath>

#include "platform/sdl/raster/paint_math.h"
#include "platform/sdl/raster/painter.h"

namespace tq::sdl {

void Painter::draw_sprite(const Object& o, const Sprite& s, float alpha, const Camera& cam,
                          bool ui) {
    const Vec3 wp = o.world_position(), ws = o.world_scale();
    const float unit = ui ? cam.canvas_scale() : cam.pixels_per_unit();
    const Vec2 c = ui ? ui_screen_position(o, cam) : cam.world_to_screen(wp);
    const float w = std::fabs(s.size.x * ws.x) * unit, h = std::fabs(s.size.y * ws.y) * unit;
    if (w < 0.01f || h < 0.01f) return;
    const float rot = drawn_rotation(o.world_rotation());
    const float a = std::clamp(s.color.a, 0.0f, 1.0f) * alpha;
    const float shortest = std::min(w, h);
    const float radius =
        s.shape == Shape::Circle ? shortest / 2 : std::clamp(s.corner, 0.0f, 0.5f) * shortest;
    const Placement p{c, w / 2, h / 2, rot};
    if (s.shadow) {
        // A soft shadow below, then a slightly darker base so the shape reads
        // as a raised key rather than a flat sticker. Where the shape is
        // opaque it hides most of both, so they are not painted there.
        const bool opaque = a >= 0.999f;
        const float drop = shortest * 0.06f;
        shapes_.shadow({{c.x, c.y + drop * 1.4f}, w / 2, h / 2, rot}, radius, shortest * 0.07f + 1,
                       to_sdl(s.shadow_color), a, opaque);
        const bool clip = opaque && std::fabs(rot) < 0.01f && !record_;
        if (clip) {
            SDL_Rect below{int(c.x - w / 2) - 2, int(c.y + h / 2 - radius) - 2, int(w) + 4,
                           int(radius + drop) + 6};
            if (clip_) SDL_IntersectRect(&below, &*clip_, &below);
            shapes_.set_clip(below);
        }
        shapes_.box({{c.x, c.y + drop}, w / 2, h / 2, rot}, radius,
                    to_sdl(scaled(s.color, s.base_shade), alpha));
        if (clip) shapes_.set_clip(clip_);
    }
    shapes_.box(p, radius, to_sdl(s.color, alpha));
}

void Painter::draw_text(const Object& o, const Text& t, float alpha, const Camera& cam, bool ui) {
    if (!text_ || t.value.empty()) return;
    // In the player's language, with its numbers put in.
    const std::string value = t.shown();
    const Vec3 wp = o.world_position(), ws = o.world_scale();
    const float unit = ui ? cam.canvas_scale() : cam.pixels_per_unit();
    const Vec2 pivot = ui ? ui_screen_position(o, cam) : cam.world_to_screen(wp);
    const float sy = std::fabs(ws.y), sx = std::fabs(ws.x);
    if (sy < 1e-4f || sx < 1e-4f) return;
    float cap = t.size * unit * sy;
    const float stretch = sx / sy;
    auto run = text_->run(value, cap, t.bold);
    if (!run) return;
    float width = float(run->w) * run->scale * stretch;
    std::string cut;  // the text cut short, when it is
    if (t.max_width > 0 && t.ellipsis) {
        const float limit = t.max_width * unit * sx;
        if (width > limit && limit > 0) {
            cut = cut_to_fit(value, limit, [&](const std::string& s) {
                const auto r = text_->run(s, cap, t.bold);
                return r ? float(r->w) * r->scale * stretch : 0.0f;
            });
            run = text_->run(cut, cap, t.bold);
            if (!run) return;
            width = float(run->w) * run->scale * stretch;
        }
    } else if (t.max_width > 0) {
        // Shrink to fit, rendering again at the smaller size so it stays crisp.
        const float limit = t.max_width * unit * sx;
        if (width > limit && limit > 0) {
            cap *= limit / width;
            run = text_->run(value, cap, t.bold);
            if (!run) return;
            width = float(run->w) * run->scale * stretch;
        }
    }
    const float height = float(run->h) * run->scale;
    float left = pivot.x - width / 2;
    if (t.align == TextAlign::Left) left = pivot.x;
    if (t.align == TextAlign::Right) left = pivot.x - width;
    const float top = pivot.y - run->cap_mid * run->scale;
    const SDL_Color col = to_sdl(t.color, alpha);
    if (col.a == 0) return;
    const float rot = drawn_rotation(o.world_rotation());
    if (record_) {
        // What decides the run's pixels: its text and size (its texture's
        // name), colour and where it lands.
        ShapeRecord& r = *record_;
        const std::string& shown = cut.empty() ? value : cut;
        r.add(7), r.bytes(shown.data(), shown.size()), r.add(t.bold), r.add(run->w), r.add(run->h),
            r.add(run->scale), r.add(col), r.add(left), r.add(top), r.add(width), r.add(height),
            r.add(rot), r.add(stretch);
        const Placement box{{left + width / 2, top + height / 2}, width / 2, height / 2, 0};
        if (std::fabs(rot) < 0.01f) {
            r.cover(box, 3);
        } else {
            // Turned about the pivot: every corner, turned.
            for (const Vec2 corner : {Vec2{left, top}, Vec2{left + width, top},
                                      Vec2{left + width, top + height}, Vec2{left, top + height}}) {
                const Vec2 q = turn({corner.x - pivot.x, corner.y - pivot.y}, rot);
                r.cover(pivot.x + q.x - 3, pivot.y + q.y - 3, pivot.x + q.x + 3, pivot.y + q.y + 3);
            }
        }
        return;
    }
    const bool turned = std::fabs(rot) >= 0.01f;
    // Unscaled runs land on whole pixels so the glyphs stay sharp; on a
    // software renderer they are blended here from their coverage bytes.
    const bool exact = run->scale == 1.0f && stretch == 1.0f;
    if (!turned && exact &&
        shapes_.blend_alpha({run->alpha, run->w, run->h, {255, 255, 255, 255}},
                            {int(std::round(left)), int(std::round(top)), run->w, run->h}, col))
        return;
    // Turned runs are sampled where they land from their coverage bytes too.
    if (turned &&
        shapes_.turned_alpha({run->alpha, run->w, run->h, {255, 255, 255, 255}},
                             {left, top, width, height}, {pivot.x - left, pivot.y - top}, rot, col))
        return;
    SDL_Texture* tex = text_->texture(*run);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    SDL_FRect dst{left, top, width, height};
    if (!turned) {
        if (exact) {
            dst.x = std::round(dst.x);
            dst.y = std::round(dst.y);
        }
        shapes_.exact(bounds_of(dst), [&] { SDL_RenderCopyF(r_, tex, nullptr, &dst); });
    } else {
        // Turned about the object's position, as its parent turns.
        const SDL_FPoint centre{pivot.x - left, pivot.y - top};
        shapes_.exact(bounds_of(dst, centre, rot), [&] {
            SDL_RenderCopyExF(r_, tex, nullptr, &dst, -double(rot), &centre, SDL_FLIP_NONE);
        });
    }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
}

void Painter::draw_image(const Object& o, const Image& im, float alpha, const Camera& cam) {
    const Vec3 ws = o.world_scale();
    const float unit = cam.canvas_scale();
    const Vec2 c = ui_screen_position(o, cam);
    const float w = std::fabs(im.size.x * ws.x) * unit, h = std::fabs(im.size.y * ws.y) * unit;
    if (w < 0.01f || h < 0.01f) return;
    const float rot = drawn_rotation(o.world_rotation());
    const float radius = std::clamp(im.corner, 0.0f, 0.5f) * std::min(w, h);
    shapes_.box({c, w / 2, h / 2, rot}, radius, to_sdl(im.color, alpha),
                std::clamp(im.fill_amount, 0.0f, 1.0f));
    if (im.icon.empty() || !icons_) return;
    const auto art = icons_->find(im.icon);
    if (art == icons_->end()) return;
    const float side = std::min(w, h) * std::clamp(im.icon_size, 0.0f, 1.0f);
    shapes_.icon(art->second, {c, side / 2, side / 2, rot}, to_sdl(im.icon_color, alpha));
}

}  // namespace tq::sdl

/*
 * Turns a scene tree into SDL draw calls for one frame. A single walk splits the active objects
 * into world items, sorted by layer, order and tree position, and canvas items, drawn last in tree
 * order. The backdrop and the world's background layer go through a cached picture that is redrawn
 * when a hash of their looks changes; everything else is drawn anew on each call. World and canvas
 * drawing share the sprite and text code, which differs only in the scale and the mapping to the
 * screen. Without a usable font, shapes are still drawn and text is skipped.
 */
#include "platform/sdl/painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tq::sdl {

namespace {

constexpr float kPi = 3.14159265358979f;

// The backdrop: deep navy at the top to indigo at the bottom, with a faint
// glow behind the board.
constexpr float kTop[3] = {12, 16, 44};
constexpr float kBottom[3] = {40, 22, 82};
constexpr float kGlow[3] = {74, 58, 158};

uint32_t mix_hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Keeps the top 24 bits and divides by 2^24, which a float holds exactly, so the result lies in
// [0, 1) and never rounds up to 1. The same seed, index and salt give the same number again; a
// different salt gives a spark another, unrelated looking value.
float unit_hash(uint32_t seed, uint32_t i, uint32_t salt) {
    return float(mix_hash(seed * 0x9E3779B9u ^ (i * 0x85EBCA6Bu + salt)) >> 8) / float(1u << 24);
}

// Darkens the colour but leaves its alpha alone, so the base under a translucent sprite is as
// translucent as its face.
Color scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
Color mixed(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

float luma(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

}  // namespace

// One drawable of one object. The items hold bare pointers into the scene, so they are good only
// while the tree stays unchanged, which here means within one call of paint. seq is the position
// in the tree walk and settles ties in layer and order.
struct Painter::Item {
    int layer = 0, order = 0, seq = 0;
    enum Kind { SpriteItem, TextItem, BurstItem } kind = SpriteItem;
    const Object* object = nullptr;
    float alpha = 1;
    const Object* clipper = nullptr;  // nearest ancestor with a clip area
};

Painter::Painter(SDL_Renderer* r) : Painter(r, find_fonts(nullptr)) {}

// A missing or unusable font is not fatal: error_ keeps the message and text_ stays null, which
// draw_text checks before it does anything.
Painter::Painter(SDL_Renderer* r, std::optional<FontFiles> fonts) : r_(r), shapes_(r) {
    if (!fonts) {
        error_ = kNoFontMessage;
        return;
    }
    text_ = std::make_unique<TextRenderer>(r, *fonts);
    if (!text_->ok()) {
        error_ = text_->error();
        text_.reset();
    }
}

Painter::~Painter() {
    if (backdrop_) SDL_DestroyTexture(backdrop_);
    if (base_) SDL_DestroyTexture(base_);
}

// Drops every texture made so far, and the sizes and the valid flag with them, so that the next
// paint builds the pictures again instead of trusting old ones.
void Painter::reset() {
    shapes_.clear();
    if (text_) text_->clear();
    if (backdrop_) SDL_DestroyTexture(backdrop_);
    if (base_) SDL_DestroyTexture(base_);
    backdrop_ = base_ = nullptr;
    backdrop_w_ = backdrop_h_ = base_w_ = base_h_ = 0;
    base_valid_ = false;
}

// Makes sure backdrop_ fits a w x h screen, but does not draw it: base_layer copies it. Only when
// no texture could be made does this paint something itself, a plain fill in the top colour.
void Painter::background(int w, int h) {
    if (w <= 0 || h <= 0) return;
    if (!backdrop_ || backdrop_w_ != w || backdrop_h_ != h) {
        if (backdrop_) SDL_DestroyTexture(backdrop_);
        // Very large screens get a smaller picture scaled up: it is all smooth.
        const float k = std::min(1.0f, 2400.0f / float(std::max(w, h)));
        // A 3840 x 2160 screen gives k = 0.625 and a picture of 2400 x 1350. The lower bound of 1
        // keeps a very thin window from asking for a texture with no rows or columns.
        const int tw = std::max(1, int(float(w) * k)), th = std::max(1, int(float(h) * k));
        std::vector<Uint32> px(size_t(tw) * size_t(th));
        const float gx = 0.5f * float(tw), gy = 0.36f * float(th), gr = 0.95f * float(tw);
        // Darker towards the sides, as under a soft spotlight.
        std::vector<float> vignette(static_cast<size_t>(tw));
        for (int x = 0; x < tw; ++x) {
            // side is 1 at the left edge and 0 in the middle, so the factor runs from 0.82 at the
            // edge to 1 at the centre.
            const float side = std::fabs(float(x) / float(tw) - 0.5f) * 2;
            vignette[size_t(x)] = 1 - 0.18f * side * side;
        }
        for (int y = 0; y < th; ++y) {
            const float t = float(y) / float(std::max(1, th - 1));
            // Six parts smoothstep to four parts straight line: the ramp still starts at 0 and
            // ends at 1, but moves slowly near both ends without going flat there. At t = 0.25 it
            // gives 0.15625 * 0.6 + 0.1 = 0.19375.
            const float ease = t * t * (3 - 2 * t) * 0.6f + t * 0.4f;
            float row[3];
            for (int c = 0; c < 3; ++c) row[c] = kTop[c] + (kBottom[c] - kTop[c]) * ease;
            const float dy = (float(y) - gy) * 0.8f;
            Uint32* out = px.data() + size_t(y) * size_t(tw);
            for (int x = 0; x < tw; ++x) {
                const float dx = float(x) - gx;
                const float g = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy) / gr);
                // g falls from 1 at the glow's centre to 0 at distance gr, and squaring it softens
                // the outer rim. At the centre the colour moves 30% of the way to kGlow.
                const float glow = 0.30f * g * g;
                // Dither by up to half a level so the gradient shows no bands.
                const uint32_t noise = mix_hash(uint32_t(y) * 0x9E3779B9u ^ uint32_t(x));
                Uint32 v = 0xFF000000u;
                for (int c = 0; c < 3; ++c) {
                    float ch = row[c] * vignette[size_t(x)];
                    ch += (kGlow[c] - ch) * glow;
                    ch += float((noise >> (8 * c)) & 0xFF) / 255.0f - 0.5f;
                    // Channel 0, red, goes to bits 16 to 23 and blue to the lowest byte, as
                    // ARGB8888 wants. The clamp matters because the dither can push a channel out
                    // of 0 to 255 and into its neighbour's bits.
                    v |= Uint32(std::clamp(int(ch + 0.5f), 0, 255)) << (16 - 8 * c);
                }
                out[x] = v;
            }
        }
        backdrop_ =
            SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th);
        if (backdrop_) {
            SDL_UpdateTexture(backdrop_, nullptr, px.data(), tw * 4);
            SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(backdrop_, SDL_ScaleModeLinear);
        }
        // Records the size asked for, not the reduced tw x th; otherwise a screen over 2400 pixels
        // would never match and the picture would be worked out again each frame.
        backdrop_w_ = w;
        backdrop_h_ = h;
    }
    if (!backdrop_) {
        SDL_SetRenderDrawColor(r_, Uint8(kTop[0]), Uint8(kTop[1]), Uint8(kTop[2]), 255);
        SDL_RenderFillRect(r_, nullptr);
    }
}

void Painter::paint(const Scene* scene, const Camera& cam, int w, int h) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    if (!scene) {
        base_layer(w, h, cam, nullptr, 0);
        return;
    }

    // Walk the tree once: world drawables are sorted, the canvas keeps tree order.
    std::vector<Item> world;
    std::vector<Item> ui;
    int seq = 0;
    // Alpha, the canvas flag and the clipper are passed down by value, so siblings do not affect
    // each other. Group alphas multiply: 0.5 inside 0.5 gives 0.25. An inactive object or an alpha
    // of 0 drops the whole subtree. A nested clip area replaces the outer one rather than being
    // cut by it, and canvas objects get none.
    auto walk = [&](auto&& self, const Object& o, float alpha, bool in_ui,
                    const Object* clipper) -> void {
        if (!o.active_self()) return;
        in_ui = in_ui || o.canvas_root;
        if (o.clip && !in_ui) clipper = &o;
        if (o.group_alpha) alpha *= std::clamp(*o.group_alpha, 0.0f, 1.0f);
        if (alpha <= 0.0f) return;
        if (in_ui) {
            ui.push_back({0, 0, seq++, Item::SpriteItem, &o, alpha});
        } else {
            if (o.sprite)
                world.push_back({int(o.sprite->layer), o.sprite->order, seq++, Item::SpriteItem, &o,
                                 alpha, clipper});
            if (o.text)
                world.push_back(
                    {int(o.text->layer), o.text->order, seq++, Item::TextItem, &o, alpha, clipper});
            if (o.particles && o.particles->alive())
                world.push_back(
                    {int(SortLayer::Effects), 0, seq++, Item::BurstItem, &o, alpha, clipper});
        }
        for (const auto& c : o.children()) self(self, *c, alpha, in_ui, clipper);
    };
    for (const auto& root : scene->roots()) walk(walk, *root, 1.0f, false, nullptr);

    std::stable_sort(world.begin(), world.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
    // After the sort, the background layer's items are the leading run of the list. They go to
    // base_layer as a pointer and a count; the loop below picks up at the first item after them.
    size_t base = 0;
    while (base < world.size() && world[base].layer == int(SortLayer::Background)) ++base;
    base_layer(w, h, cam, world.data(), base);
    for (size_t i = base; i < world.size(); ++i) draw_world(world[i], cam);
    // The last world item may have left its clip set, which would otherwise cut the canvas too.
    set_clip(nullptr, cam);
    for (const Item& it : ui) {
        const Object& o = *it.object;
        if (o.image) draw_image(o, *o.image, it.alpha, cam);
        if (o.sprite) draw_sprite(o, *o.sprite, it.alpha, cam, true);
        if (o.text) draw_text(o, *o.text, it.alpha, cam, true);
    }
}

// Sets both SDL's clip and clip_. The copy is needed because draw_sprite narrows SDL's clip for a
// moment and then restores it from clip_. The area's centre and size scale with the object, and
// fabs keeps the size positive when a scale is negative.
void Painter::set_clip(const Object* clipper, const Camera& cam) {
    clip_.reset();
    if (clipper && clipper->clip) {
        const Vec3 wp = clipper->world_position(), ws = clipper->world_scale();
        const auto& area = *clipper->clip;
        const Vec3 centre{wp.x + area.center.x * ws.x, wp.y + area.center.y * ws.y, 0};
        const Vec2 c = cam.world_to_screen(centre);
        const float ppu = cam.pixels_per_unit();
        const float w = std::fabs(area.size.x * ws.x) * ppu,
                    h = std::fabs(area.size.y * ws.y) * ppu;
        clip_ = SDL_Rect{int(std::floor(c.x - w / 2)), int(std::floor(c.y - h / 2)),
                         int(std::ceil(w)), int(std::ceil(h))};
    }
    SDL_RenderSetClipRect(r_, clip_ ? &*clip_ : nullptr);
}

void Painter::draw_world(const Item& it, const Camera& cam) {
    const Object& o = *it.object;
    set_clip(it.clipper, cam);
    switch (it.kind) {
        case Item::SpriteItem:
            draw_sprite(o, *o.sprite, it.alpha, cam, false);
            break;
        case Item::TextItem:
            draw_text(o, *o.text, it.alpha, cam, false);
            break;
        case Item::BurstItem:
            draw_burst(o, *o.particles, it.alpha, cam);
            break;
    }
}

namespace {

// FNV-1a over what decides how the background layer looks.
struct Signature {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
};

}  // namespace

// The backdrop and the background layer (the board's panel) rarely change,
// and a large translucent panel is costly to blend in software, so they are
// kept in one picture and redrawn only when something in them changed.
void Painter::base_layer(int w, int h, const Camera& cam, const Item* items, size_t n) {
    background(w, h);
    // With no items there is nothing costly to blend, so the backdrop is copied straight to the
    // target and base_ is left as it is.
    if (n == 0 || !backdrop_) {
        if (backdrop_) SDL_RenderCopy(r_, backdrop_, nullptr, nullptr);
        for (size_t i = 0; i < n; ++i) draw_world(items[i], cam);
        return;
    }
    Signature sig;
    sig.add(w), sig.add(h), sig.add(cam.ortho_size), sig.add(cam.screen_w), sig.add(cam.screen_h);
    for (size_t i = 0; i < n; ++i) {
        const Object& o = *items[i].object;
        // Identity, kind and inherited alpha first, then the placement in the world, so a change
        // made on a parent shows up here as well.
        sig.add(&o), sig.add(items[i].kind), sig.add(items[i].alpha);
        const Vec3 p = o.world_position(), sc = o.world_scale();
        sig.add(p.x), sig.add(p.y), sig.add(sc.x), sig.add(sc.y), sig.add(o.world_rotation());
        if (items[i].kind == Item::SpriteItem) {
            const Sprite& s = *o.sprite;
            sig.add(s.color), sig.add(s.size), sig.add(s.corner), sig.add(s.shape),
                sig.add(s.shadow);
        } else if (items[i].kind == Item::TextItem) {
            const Text& t = *o.text;
            sig.bytes(t.value.data(), t.value.size());
            sig.add(t.color), sig.add(t.size), sig.add(t.align), sig.add(t.max_width),
                sig.add(t.bold);
        }
    }
    if (!base_ || base_w_ != w || base_h_ != h) {
        if (base_) SDL_DestroyTexture(base_);
        base_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        base_w_ = w;
        base_h_ = h;
        // A new texture has no defined content, so it must be drawn even if the hash still equals
        // the one stored for the old size.
        base_valid_ = false;
        if (base_) SDL_SetTextureBlendMode(base_, SDL_BLENDMODE_NONE);
    }
    if (base_ && (!base_valid_ || sig.h != base_sig_)) {
        // The caller may itself be drawing into a texture, so the earlier target is put back, not
        // simply the window.
        SDL_Texture* previous = SDL_GetRenderTarget(r_);
        if (SDL_SetRenderTarget(r_, base_) == 0) {
            SDL_RenderCopy(r_, backdrop_, nullptr, nullptr);
            for (size_t i = 0; i < n; ++i) draw_world(items[i], cam);
            SDL_SetRenderTarget(r_, previous);
            base_sig_ = sig.h;
            base_valid_ = true;
        } else {
            SDL_DestroyTexture(base_);  // no render targets here: draw it every time
            base_ = nullptr;
        }
    }
    if (base_) {
        SDL_RenderCopy(r_, base_, nullptr, nullptr);
        return;
    }
    // Reached when base_ could not be created or drawn into: the same picture, painted directly,
    // at full cost.
    SDL_RenderCopy(r_, backdrop_, nullptr, nullptr);
    for (size_t i = 0; i < n; ++i) draw_world(items[i], cam);
}

void Painter::draw_sprite(const Object& o, const Sprite& s, float alpha, const Camera& cam,
                          bool ui) {
    const Vec3 wp = o.world_position(), ws = o.world_scale();
    const float unit = ui ? cam.canvas_scale() : cam.pixels_per_unit();
    const Vec2 c = ui ? cam.canvas_to_screen({wp.x, wp.y}) : cam.world_to_screen(wp);
    const float w = std::fabs(s.size.x * ws.x) * unit, h = std::fabs(s.size.y * ws.y) * unit;
    if (w < 0.01f || h < 0.01f) return;
    const float rot = o.world_rotation();
    const float a = std::clamp(s.color.a, 0.0f, 1.0f) * alpha;
    const float shortest = std::min(w, h);
    // The corner is a fraction of the shorter side, at most half of it. A 100 x 60 pixel sprite
    // with corner 0.2 gets a radius of 12, a base dropped by 3.6 pixels and a shadow 5.04 pixels
    // lower.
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
                       a, opaque);
        // Under an opaque, unturned face only the base's lower edge can show. The strip starts a
        // radius above the bottom because the face's rounded corners leave gaps there; a turned
        // sprite does not fit an upright clip rectangle, and a translucent one shows the base all
        // over.
        const bool clip = opaque && std::fabs(rot) < 0.01f;
        if (clip) {
            SDL_Rect below{int(c.x - w / 2) - 2, int(c.y + h / 2 - radius) - 2, int(w) + 4,
                           int(radius + drop) + 6};
            // Stays inside the ancestor's clip area, since setting a clip rectangle in SDL
            // replaces the one before.
            if (clip_) SDL_IntersectRect(&below, &*clip_, &below);
            SDL_RenderSetClipRect(r_, &below);
        }
        shapes_.box({{c.x, c.y + drop}, w / 2, h / 2, rot}, radius,
                    to_sdl(scaled(s.color, 0.72f), alpha));
        if (clip) SDL_RenderSetClipRect(r_, clip_ ? &*clip_ : nullptr);
    }
    shapes_.box(p, radius, to_sdl(s.color, alpha));
}

void Painter::draw_text(const Object& o, const Text& t, float alpha, const Camera& cam, bool ui) {
    if (!text_ || t.value.empty()) return;
    const Vec3 wp = o.world_position(), ws = o.world_scale();
    const float unit = ui ? cam.canvas_scale() : cam.pixels_per_unit();
    const Vec2 pivot = ui ? cam.canvas_to_screen({wp.x, wp.y}) : cam.world_to_screen(wp);
    const float sy = std::fabs(ws.y), sx = std::fabs(ws.x);
    if (sy < 1e-4f || sx < 1e-4f) return;
    // Text size is a capital height, scaled by the vertical scale; the glyphs are rendered for
    // that height, and an uneven horizontal scale is applied as a stretch of the finished run.
    float cap = t.size * unit * sy;
    const float stretch = sx / sy;
    auto run = text_->run(t.value, cap, t.bold);
    if (!run) return;
    float width = float(run->w) * run->scale * stretch;
    if (t.max_width > 0) {
        // Shrink to fit, rendering again at the smaller size so it stays crisp.
        const float limit = t.max_width * unit * sx;
        if (width > limit && limit > 0) {
            // A run 200 pixels wide with a limit of 150 goes from a capital height of 40 to 30.
            // The width is measured again because the new run need not shrink by exactly that
            // ratio.
            cap *= limit / width;
            run = text_->run(t.value, cap, t.bold);
            if (!run) return;
            width = float(run->w) * run->scale * stretch;
        }
    }
    const float height = float(run->h) * run->scale;
    float left = pivot.x - width / 2;
    if (t.align == TextAlign::Left) left = pivot.x;
    if (t.align == TextAlign::Right) left = pivot.x - width;
    // Lines up the middle of the capitals, not of the texture, with the pivot, so space for
    // descenders does not push a label off centre.
    const float top = pivot.y - run->cap_mid * run->scale;
    const SDL_Color col = to_sdl(t.color, alpha);
    if (col.a == 0) return;
    const float rot = o.world_rotation();
    SDL_SetTextureColorMod(run->texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(run->texture, col.a);
    SDL_FRect dst{left, top, width, height};
    if (std::fabs(rot) < 0.01f) {
        // Unscaled runs land on whole pixels so the glyphs stay sharp.
        if (run->scale == 1.0f && stretch == 1.0f) {
            dst.x = std::round(dst.x);
            dst.y = std::round(dst.y);
        }
        SDL_RenderCopyF(r_, run->texture, nullptr, &dst);
    } else {
        // Turned about the object's position, as its parent tile turns.
        const SDL_FPoint centre{pivot.x - left, pivot.y - top};
        SDL_RenderCopyExF(r_, run->texture, nullptr, &dst, -double(rot), &centre, SDL_FLIP_NONE);
    }
    // The mods stay on the texture after the draw, so they go back to neutral for whatever draws
    // this run next.
    SDL_SetTextureColorMod(run->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(run->texture, 255);
}

void Painter::draw_image(const Object& o, const Image& im, float alpha, const Camera& cam) {
    const Vec3 wp = o.world_position(), ws = o.world_scale();
    const float unit = cam.canvas_scale();
    const Vec2 c = cam.canvas_to_screen({wp.x, wp.y});
    const float w = std::fabs(im.size.x * ws.x) * unit, h = std::fabs(im.size.y * ws.y) * unit;
    if (w < 0.01f || h < 0.01f) return;
    const float rot = o.world_rotation();
    const float radius = std::clamp(im.corner, 0.0f, 0.5f) * std::min(w, h);
    shapes_.box({c, w / 2, h / 2, rot}, radius, to_sdl(im.color, alpha),
                std::clamp(im.fill_amount, 0.0f, 1.0f));
    if (im.icon.empty() || !ShapePainter::knows_icon(im.icon)) return;
    // The glyph contrasts with its panel: light on dark buttons, dark on light ones.
    const Color ink = luma(im.color) < 0.55f ? Color{1, 1, 1, 1} : Color{0.08f, 0.09f, 0.2f, 1};
    const float side = std::min(w, h) * 0.56f;
    // The ink's own alpha is at least 0.85, so an icon on a faint or fully transparent panel still
    // shows; the inherited alpha still fades it with its group.
    shapes_.icon(im.icon, {c, side / 2, side / 2, rot},
                 to_sdl(ink, alpha * std::max(im.color.a, 0.85f)));
}

// Keeps no state per spark: each position follows from the burst's time and seed and the spark's
// index, so painting the same moment twice gives the same picture. The guard on count and lifetime
// also protects the divisions below.
void Painter::draw_burst(const Object& o, const ParticleBurst& b, float alpha, const Camera& cam) {
    if (!b.alive() || b.count <= 0 || b.lifetime <= 0) return;
    const Vec3 wp = o.world_position(), ws = o.world_scale();
    const float scale = (std::fabs(ws.x) + std::fabs(ws.y)) / 2;
    const float ppu = cam.pixels_per_unit();
    const float t = b.time, life = b.lifetime, k = std::clamp(t / life, 0.0f, 1.0f);
    // Sparks slow to a stop over their life (v t (1 - t / 2L)) and sink a little.
    const float travel = t * (1 - t / (2 * life));
    const float sink = 0.5f * 1.1f * b.speed * t * t;
    const Vec2 origin = cam.world_to_screen(wp);
    const float fade = 1 - k * k;  // bright for most of the flight, then gone
    const Color core = mixed(b.start_color, {1, 1, 1, b.start_color.a}, 0.45f);
    for (int i = 0; i < b.count; ++i) {
        const float jitter = unit_hash(b.seed, uint32_t(i), 1) - 0.5f;
        // Each spark has its own slot of the circle and strays at most 0.3 of a slot from it, so
        // neighbours never swap places: with 12 sparks the slots are 30 degrees apart and the
        // stray is up to 9. The second term uses a fixed index, so it turns the whole burst by one
        // angle.
        const float angle = 2 * kPi * (float(i) + 0.6f * jitter) / float(b.count) +
                            unit_hash(b.seed, 0, 7) * 2 * kPi;
        const float speed = b.speed * (0.5f + 0.5f * unit_hash(b.seed, uint32_t(i), 2));
        const float dist = speed * travel * scale;
        const float wx = std::cos(angle) * dist, wy = std::sin(angle) * dist - sink * scale;
        const Vec2 p{origin.x + wx * ppu, origin.y - wy * ppu};
        const float size =
            b.size * scale * ppu * (1 - k) * (0.7f + 0.3f * unit_hash(b.seed, uint32_t(i), 3));
        const float a = alpha * fade * std::clamp(b.start_color.a, 0.0f, 1.0f);
        // Sparks under a third of a pixel or about one level of alpha in 255 would not be seen, so
        // their two draws are saved.
        if (size < 0.3f || a <= 0.004f) continue;
        // A soft halo in the spark's colour under a hot, lighter core.
        shapes_.soft_box({p, size, size, 0}, size, size * 0.55f + 0.5f,
                         to_sdl(b.start_color, a * 0.4f));
        shapes_.disc(p, size * 0.5f, to_sdl(core, a));
    }
}

}  // namespace tq::sdl

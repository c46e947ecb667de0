// The painter's walk over the scene: which drawables show, with what alpha
// and clip, in which order; then each is handed to its drawing function.
#include "platform/sdl/raster/painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sdl/raster/painter_item.h"

namespace tq::sdl {

// Flattens a scene tree into a list of items and draws it back to front. paint() has collect()
// fill items_, lets base_layer() draw the backdrop with the first base_items_ entries, then sends
// the rest through draw_item(). Items point into the scene, so its objects must stay alive until
// they are drawn. Without usable fonts text_ stays null and error_ says why, while shapes are
// still drawn.
Painter::Painter(SDL_Renderer* r) : Painter(r, find_fonts(nullptr)) {}

Painter::Painter(SDL_Renderer* r, std::optional<FontFiles> fonts) : r_(r), shapes_(r) {
    SDL_RendererInfo info{};
    // Only a software renderer keeps the base as packed pixels; a failed query counts as not
    // software.
    packs_base_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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

// The renderer must outlive the painter, since SDL_DestroyRenderer() frees the textures released
// here.
Painter::~Painter() {
    if (backdrop_) SDL_DestroyTexture(backdrop_);
    drop_base();
}

void Painter::reset() {
    shapes_.clear();
    if (text_) text_->clear();
    if (backdrop_) SDL_DestroyTexture(backdrop_);
    drop_base();
    drop_under();
    backdrop_ = nullptr;
    // Zero sizes and cleared flags make the next paint rebuild both pictures.
    backdrop_w_ = backdrop_h_ = base_w_ = base_h_ = 0;
    base_valid_ = base_ready_ = false;
}

void Painter::collect(const Scene* scene) {
    items_.clear();
    scene_background_ = nullptr;
    // Walk the tree once: world drawables are sorted, the canvas keeps tree order.
    std::vector<Item>& ui = ui_items_;
    ui.clear();
    int seq = 0;
    auto walk = [&](auto&& self, const Object& o, float alpha, bool in_ui,
                    const Object* clipper) -> void {
        // Returning here skips the whole subtree, as does an alpha of zero below.
        if (!o.active_self()) return;
        in_ui = in_ui || o.canvas_root;
        // The nearest clipping ancestor, or the object itself, replaces an outer one; areas are
        // not intersected.
        if (o.clip && !in_ui) clipper = &o;
        // Alpha multiplies down the tree: a 0.5 group inside a 0.5 group draws at 0.25.
        if (o.group_alpha) alpha *= std::clamp(*o.group_alpha, 0.0f, 1.0f);
        alpha *= o.drawn_fade();
        if (alpha <= 0.0f) return;
        // The last shown background in tree order wins.
        if (o.background && !in_ui) scene_background_ = &*o.background;
        if (in_ui) {
            // One entry stands for the whole canvas object; draw_item() draws its parts in a fixed
            // order.
            ui.push_back({0, 0, seq++, Item::SpriteItem, &o, alpha, nullptr, true});
        } else {
            if (o.sprite)
                items_.push_back({int(o.sprite->layer), o.sprite->order, seq++, Item::SpriteItem,
                                  &o, alpha, clipper});
            if (o.text)
                items_.push_back(
                    {int(o.text->layer), o.text->order, seq++, Item::TextItem, &o, alpha, clipper});
            if (o.particles && o.particles->alive())
                items_.push_back(
                    {int(SortLayer::Effects), 0, seq++, Item::BurstItem, &o, alpha, clipper});
        }
        for (const auto& c : o.children()) self(self, *c, alpha, in_ui, clipper);
    };
    for (const auto& root : scene->roots()) walk(walk, *root, 1.0f, false, nullptr);

    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
    // Counted before the canvas items join, because their layer is a mere 0 and must not be taken
    // for a sorted one.
    base_items_ = 0;
    while (base_items_ < items_.size() && items_[base_items_].layer == int(SortLayer::Background))
        ++base_items_;
    items_.insert(items_.end(), ui.begin(), ui.end());
}

void Painter::paint(const Scene* scene, const Camera& cam, int w, int h) {
    full_next_ = true;  // whatever paint_changes() last left is painted over
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    static const IconSet kNoIcons;
    if (!scene) {
        base_layer(w, h, cam, nullptr, kNoIcons, nullptr, 0);
        return;
    }
    // Borrowed from the scene for this call only, hence the null at the end.
    icons_ = &scene->icons;
    collect(scene);
    base_layer(w, h, cam, scene_background_, scene->icons, items_.data(), base_items_);
    // Starts past the background layer, which base_layer() has already drawn.
    for (size_t i = base_items_; i < items_.size(); ++i) draw_item(items_[i], cam);
    set_clip(nullptr, cam);
    icons_ = nullptr;
}

void Painter::draw_item(const Item& it, const Camera& cam) {
    if (!it.ui) {
        draw_world(it, cam);
        return;
    }
    // Canvas items are never clipped, so a clip left by the last world item must go first.
    set_clip(nullptr, cam);
    const Object& o = *it.object;
    if (o.image) draw_image(o, *o.image, it.alpha, cam);
    if (o.sprite) draw_sprite(o, *o.sprite, it.alpha, cam, true);
    if (o.text) draw_text(o, *o.text, it.alpha, cam, true);
    if (o.particles && o.particles->alive()) draw_burst(o, *o.particles, it.alpha, cam, true);
}

void Painter::set_clip(const Object* clipper, const Camera& cam) {
    clip_.reset();
    if (clipper && clipper->clip) {
        const Vec3 wp = clipper->drawn_world_position(), ws = clipper->drawn_world_scale();
        const auto& area = *clipper->clip;
        const Vec3 centre{wp.x + area.center.x * ws.x, wp.y + area.center.y * ws.y, 0};
        const Vec2 c = cam.world_to_screen(centre);
        const float ppu = cam.pixels_per_unit();
        // The absolute value keeps the size positive under a mirrored scale.
        const float w = std::fabs(area.size.x * ws.x) * ppu,
                    h = std::fabs(area.size.y * ws.y) * ppu;
        // A 25-pixel-wide area centred at x 100 starts at floor(87.5) = 87. The clipper's rotation
        // plays no part.
        clip_ = SDL_Rect{int(std::floor(c.x - w / 2)), int(std::floor(c.y - h / 2)),
                         int(std::ceil(w)), int(std::ceil(h))};
    }
    // While measuring, only clip_ changes; the shape painter keeps its own clip.
    if (!record_) shapes_.set_clip(clip_);
}

void Painter::draw_world(const Item& it, const Camera& cam) {
    const Object& o = *it.object;
    // Set for each item, as neighbours in sort order can have different clippers.
    set_clip(it.clipper, cam);
    switch (it.kind) {
        case Item::SpriteItem:
            draw_sprite(o, *o.sprite, it.alpha, cam, false);
            break;
        case Item::TextItem:
            draw_text(o, *o.text, it.alpha, cam, false);
            break;
        case Item::BurstItem:
            draw_burst(o, *o.particles, it.alpha, cam, false);
            break;
    }
}

}  // namespace tq::sdl

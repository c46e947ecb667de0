// Draws the engine's scene with an SDL renderer: the scene's background,
// world sprites, texts and spark bursts in sort order, then the UI canvas on
// top. Everything it draws, colours and icons included, comes from the scene.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "platform/sdl/raster/shapes.h"
#include "platform/sdl/raster/text.h"

namespace tq::sdl {

class Painter {
  public:
    // Looks the font up itself (see find_fonts).
    explicit Painter(SDL_Renderer* r);
    // With the given fonts, or none: shapes are drawn, texts are not.
    Painter(SDL_Renderer* r, std::optional<FontFiles> fonts);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // False when text cannot be drawn; error() says why in one line.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Paints into the renderer's current viewport, w x h pixels, which
    // should be the camera's screen size.
    void paint(const Scene* scene, const Camera& camera, int w, int h);
    void paint(Engine& engine, int w, int h) { paint(engine.scene(), engine.camera(), w, h); }

    // Paints only what changed since the previous call, and returns the
    // rectangles it painted (viewport pixels; none when nothing changed).
    // The first call, a new size, a changed background and invalidate()
    // paint everything. The renderer must have kept its pixels since the
    // previous call, as a software renderer's window surface does; the
    // pixels come out exactly as paint() would make them.
    const std::vector<SDL_Rect>& paint_changes(const Scene* scene, const Camera& camera, int w,
                                               int h);
    const std::vector<SDL_Rect>& paint_changes(Engine& engine, int w, int h) {
        return paint_changes(engine.scene(), engine.camera(), w, h);
    }
    void invalidate() { full_next_ = true; }
    // Makes ahead what the next paint of this scene at w x h draws under
    // everything (the backdrop and the items that rest on it), so that a
    // first paint can be split in two steps; that paint then draws the same.
    void prepare(const Scene* scene, const Camera& camera, int w, int h);
    void prepare(Engine& engine, int w, int h) { prepare(engine.scene(), engine.camera(), w, h); }
    // The first part of prepare(), to split it once more: the backdrop alone.
    void prepare_backdrop(const Scene* scene, int w, int h);

    // The surface a software renderer made with SDL_CreateSoftwareRenderer
    // draws on, so that small shapes are blended there directly (a
    // window's software renderer needs none: its surface is found).
    void blend_into(SDL_Surface* surface) { shapes_.blend_into(surface); }

    // Forgets every texture, as after the render device was reset.
    void reset();

  private:
    struct Item;
    // One drawn item as the previous paint_changes() left it.
    struct Drawn {
        const Object* object = nullptr;
        int kind = 0;
        uint64_t hash = 0;
        SDL_Rect box{0, 0, 0, 0};  // every pixel it may touch; empty when it touches none
    };
    // The frame's items: the background layer's first (base_items_ of them),
    // then the world's in sort order, then the canvas's in tree order.
    void collect(const Scene* scene);
    void draw_item(const Item& it, const Camera& cam);
    Drawn measure(const Item& it, const Camera& cam, int w, int h);
    // Brings the cached base picture up to date; true when it was redrawn.
    // False with no base picture either: then draw_base() draws it all.
    bool refresh_base(int w, int h, const Camera& cam, const Background* bg, const IconSet& icons,
                      const Item* items, size_t n, bool& redrawn);
    void draw_base(const Camera& cam, const Item* items, size_t n);
    // Copies the base picture's pixels inside r (viewport pixels) to the target.
    void copy_base(const SDL_Rect& r);
    // Keeps the base as packed pixels; false when it stays a texture.
    bool pack_base(int w, int h);
    void drop_base();
    // Exact: items are cut at an area's edge with a whole paint's pixels.
    void find_damage(int w, int h, bool exact);
    void background(int w, int h, const Background* bg, const IconSet& icons);
    void base_layer(int w, int h, const Camera& cam, const Background* bg, const IconSet& icons,
                    const Item* items, size_t n);
    void draw_world(const Item& it, const Camera& cam);
    // Cuts drawing to the clip area of `clipper` (none for null).
    void set_clip(const Object* clipper, const Camera& cam);
    void draw_sprite(const Object& o, const Sprite& s, float alpha, const Camera& cam, bool ui);
    void draw_text(const Object& o, const Text& t, float alpha, const Camera& cam, bool ui);
    void draw_image(const Object& o, const Image& im, float alpha, const Camera& cam);
    void draw_burst(const Object& o, const ParticleBurst& b, float alpha, const Camera& cam,
                    bool ui);

    SDL_Renderer* r_;
    ShapePainter shapes_;
    std::unique_ptr<TextRenderer> text_;
    std::string error_;
    SDL_Texture* backdrop_ = nullptr;
    int backdrop_w_ = 0, backdrop_h_ = 0;
    uint64_t backdrop_key_ = 0;
    const IconSet* icons_ = nullptr;  // the scene's, while painting
    SDL_Texture* base_ = nullptr;     // backdrop plus background layer
    // On a software renderer the base is kept instead as 3 bytes a pixel
    // (blue, green, red), a quarter smaller than a texture, and goes out
    // through strip_, a few rows of the screen's width.
    std::vector<uint8_t> base_px_;
    SDL_Texture* strip_ = nullptr;
    bool packs_base_ = false;
    int base_w_ = 0, base_h_ = 0;
    uint64_t base_sig_ = 0;
    bool base_valid_ = false;
    bool base_ready_ = false;  // base_ is up to date for this frame
    std::optional<SDL_Rect> clip_;
    ShapeRecord* record_ = nullptr;  // measuring, not drawing

    std::vector<Item> items_, ui_items_;
    size_t base_items_ = 0;
    const Background* scene_background_ = nullptr;
    std::vector<Drawn> drawn_, drawn_before_;
    // Where each drawn item was in the previous frame's order, by item.
    std::unordered_map<uint64_t, size_t> before_;
    std::vector<SDL_Rect> damage_;
    bool full_next_ = true;
    // The picture beneath the topmost item covering the whole window (a
    // panel's shade): every pixel as a whole paint leaves it before that
    // item, kept while the items beneath stay as they were, so a fading
    // shade repaints from it instead of drawing all it dims again.
    std::vector<uint32_t> under_px_;
    std::vector<Drawn> under_items_;  // the items beneath, as they were when kept
    uint64_t under_base_ = 0;
    bool under_valid_ = false;
    void drop_under();
    // Whether items from..n of a and b are the same, as they were.
    static bool same_drawn(const std::vector<Drawn>& a, const std::vector<Drawn>& b, size_t n,
                           size_t from = 0);
    int drawn_w_ = 0, drawn_h_ = 0;
};

}  // namespace tq::sdl

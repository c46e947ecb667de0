// Draws the engine's scene with an SDL renderer: the scene's background,
// world sprites, texts and spark bursts in sort order, then the UI canvas on
// top. Everything it draws, colours and icons included, comes from the scene.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "platform/sdl/shapes.h"
#include "platform/sdl/text.h"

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

    // Forgets every texture, as after the render device was reset.
    void reset();

  private:
    struct Item;
    void background(int w, int h, const Background* bg, const IconSet& icons);
    void base_layer(int w, int h, const Camera& cam, const Background* bg, const IconSet& icons,
                    const Item* items, size_t n);
    void draw_world(const Item& it, const Camera& cam);
    // Cuts drawing to the clip area of `clipper` (none for null).
    void set_clip(const Object* clipper, const Camera& cam);
    void draw_sprite(const Object& o, const Sprite& s, float alpha, const Camera& cam, bool ui);
    void draw_text(const Object& o, const Text& t, float alpha, const Camera& cam, bool ui);
    void draw_image(const Object& o, const Image& im, float alpha, const Camera& cam);
    void draw_burst(const Object& o, const ParticleBurst& b, float alpha, const Camera& cam);

    SDL_Renderer* r_;
    ShapePainter shapes_;
    std::unique_ptr<TextRenderer> text_;
    std::string error_;
    SDL_Texture* backdrop_ = nullptr;
    int backdrop_w_ = 0, backdrop_h_ = 0;
    uint64_t backdrop_key_ = 0;
    const IconSet* icons_ = nullptr;  // the scene's, while painting
    SDL_Texture* base_ = nullptr;     // backdrop plus background layer
    int base_w_ = 0, base_h_ = 0;
    uint64_t base_sig_ = 0;
    bool base_valid_ = false;
    std::optional<SDL_Rect> clip_;
};

}  // namespace tq::sdl

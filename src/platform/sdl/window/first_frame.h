// The first frame, painted before the window exists. SDL's video start-up
// is mostly waiting on the display server; the first paint is mostly work
// for the processor (the backdrop, the shape masks, the text runs). So the
// first frame is painted on a thread into a picture of its own, at the size
// the window will most likely have, while the window opens. When the window's
// surface turns out to have that size and pixel format, the picture is copied
// there and the same renderer (with every texture it made) goes on drawing
// straight into the window's pixels; otherwise it is dropped and the window
// paints as it would have without it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/camera.h"
#include "engine/scene.h"
#include "platform/sdl/raster/painter.h"
#include "platform/sdl/raster/text.h"
#include "platform/sdl/window/viewport.h"

namespace tq::sdl {

class FirstFrame {
  public:
    // A picture of w x h pixels in `format` (an SDL_PIXELFORMAT_*), painted
    // by a software renderer and a painter with `fonts`.
    FirstFrame(int w, int h, uint32_t format, std::optional<FontFiles> fonts);
    ~FirstFrame();
    FirstFrame(const FirstFrame&) = delete;
    FirstFrame& operator=(const FirstFrame&) = delete;

    // False when the picture, its renderer or its painter could not be made.
    bool ok() const { return painter_ && painter_->ok(); }

    // Paints the scene as the window paints a whole frame: black all over,
    // then the game in `game` (output pixels). Only the first call paints.
    void paint(const Scene* scene, const Camera& camera, const Viewport& game);

    // Moves the picture onto `target`, the window's surface: true when it
    // has the picture's size, pixel format and row length. Then the picture
    // is copied there, its own pixels are freed, and everything the renderer
    // draws from now on lands in target's pixels, which must outlive it (the
    // window's surface lives until the window is resized or closed). False
    // leaves target untouched and this painting unusable.
    bool adopt(SDL_Surface* target);

    SDL_Renderer* renderer() const { return renderer_; }
    // The picture's pixels, where the renderer draws until it is adopted.
    const SDL_Surface* surface() const { return surface_; }
    Painter& painter() { return *painter_; }

  private:
    std::vector<uint32_t> own_;  // the picture's pixels until it is adopted
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Painter> painter_;
    bool painted_ = false;
    bool adopted_ = false;
};

}  // namespace tq::sdl

/*
 * Turns a frame into a PNG file in two ways: painting the engine's scene afresh into an off-screen
 * software surface, or reading back what a live renderer already holds. Both end in write_png with
 * four bytes per pixel in R, G, B, A order.
 */
#include "platform/sdl/raster/screenshot.h"

#include <cmath>
#include <memory>

#include "engine/text.h"
#include "platform/sdl/raster/painter.h"
#include "platform/sdl/raster/png.h"

namespace tq::sdl {

bool write_screenshot(Engine& engine, const std::string& png_path, std::string* why) {
    const auto fail = [&](const std::string& reason) {
        if (why)
            *why = reason;
        else
            tq::log().line("screenshot: cannot write " + escape_controls(png_path) + " (" +
                           escape_controls(reason) + ")");
        return false;
    };
    const int w = int(std::lround(engine.camera().screen_w)),
              h = int(std::lround(engine.camera().screen_h));
    // At the 16384 limit a frame takes 16384 * 16384 * 4 bytes, 1 GiB, which still fits a signed
    // 32-bit int.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return fail("the camera has no usable screen size");
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface);
    if (!surface) return fail(std::string("no surface: ") + SDL_GetError());
    // Declared after the surface so that it is destroyed first, as it draws into the surface's
    // memory.
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer(
        SDL_CreateSoftwareRenderer(surface.get()), &SDL_DestroyRenderer);
    if (!renderer) return fail(std::string("no software renderer: ") + SDL_GetError());
    {
        Painter painter(renderer.get());
        if (!painter.ok()) return fail(painter.error());
        painter.blend_into(surface.get());
        painter.paint(engine, w, h);
        // SDL may queue draw calls; flushing puts them into the surface before its pixels are read
        // below.
        SDL_RenderFlush(renderer.get());
    }
    return write_png(png_path, w, h, static_cast<const uint8_t*>(surface->pixels),
                     size_t(surface->pitch), why);
}

bool write_renderer_png(SDL_Renderer* r, int w, int h, const std::string& png_path) {
    if (w <= 0 || h <= 0) return false;
    // Widened before multiplying, so the byte count is not computed in int.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0) {
        tq::log().line(std::string("screenshot: cannot read the window back: ") + SDL_GetError());
        return false;
    }
    return write_png(png_path, w, h, rgba.data(), size_t(w) * 4);
}

}  // namespace tq::sdl

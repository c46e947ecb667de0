#include "platform/sdl/window/first_frame.h"

#include <cstring>

namespace tq::sdl {

FirstFrame::FirstFrame(int w, int h, uint32_t format, std::optional<FontFiles> fonts) {
    if (w <= 0 || h <= 0 || SDL_BYTESPERPIXEL(format) != 4) return;
    own_.assign(size_t(w) * size_t(h), 0);
    surface_ = SDL_CreateRGBSurfaceWithFormatFrom(own_.data(), w, h, 32, w * 4, format);
    if (!surface_) return;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) return;
    painter_ = std::make_unique<Painter>(renderer_, std::move(fonts));
    // Small shapes go straight into the pixels, as on the window's renderer;
    // the surface keeps its place when its pixels move to the window's.
    painter_->blend_into(surface_);
}

FirstFrame::~FirstFrame() {
    painter_.reset();  // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);  // made on pixels it does not own
}

void FirstFrame::paint(const Scene* scene, const Camera& camera, const Viewport& game) {
    if (!ok() || painted_) return;
    painted_ = true;
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    painter_->invalidate();
    const SDL_Rect vp{game.x, game.y, game.w, game.h};
    SDL_RenderSetViewport(renderer_, &vp);
    painter_->paint_changes(scene, camera, vp.w, vp.h);
    SDL_RenderFlush(renderer_);
}

bool FirstFrame::adopt(SDL_Surface* target) {
    if (!ok() || !painted_ || adopted_ || !target || !target->pixels || !target->format)
        return false;
    if (target->w != surface_->w || target->h != surface_->h ||
        target->format->format != surface_->format->format || target->pitch != surface_->pitch ||
        SDL_MUSTLOCK(target))
        return false;
    std::memcpy(target->pixels, surface_->pixels, size_t(surface_->pitch) * size_t(surface_->h));
    // The renderer reads its surface's pixel pointer at every draw.
    surface_->pixels = target->pixels;
    std::vector<uint32_t>().swap(own_);
    adopted_ = true;
    return true;
}

}  // namespace tq::sdl

// The first frame painted ahead, on a thread, before the window's surface
// exists: once adopted by a surface of its size and format, that surface
// holds exactly what the window's own first paint would have put there, and
// later frames land there as they would have.
#include "platform/sdl/window/first_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/sdl/raster/painter_board.h"

namespace tq::sdl {
namespace {

using test::Board;

// A window 300 x 480: the game's 270 x 480 in the middle, letterboxed.
constexpr int W = 300, H = 480;
const Viewport kGame = fit_portrait(W, H);
constexpr uint32_t kFormat = SDL_PIXELFORMAT_RGB888;

// A window's surface stand-in, its pixels filled with a pattern no paint makes.
struct Target {
    std::vector<uint32_t> own;
    SDL_Surface* surface = nullptr;
    Target(int w, int h, uint32_t format, int pitch) : own(size_t(pitch / 4) * size_t(h)) {
        for (size_t i = 0; i < own.size(); ++i) own[i] = 0x5A3C1F00u + uint32_t(i % 251);
        surface = SDL_CreateRGBSurfaceWithFormatFrom(own.data(), w, h, 32, pitch, format);
    }
    Target() : Target(W, H, kFormat, W * 4) {}
    ~Target() { SDL_FreeSurface(surface); }
    std::vector<uint32_t> pixels() const { return own; }
};

// The window's own way: a renderer on its surface, a whole first paint.
struct Plain {
    Target target;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.surface);
    std::unique_ptr<Painter> painter = std::make_unique<Painter>(renderer, find_fonts(nullptr));
    Plain() { painter->blend_into(target.surface); }  // as the window's finds its surface
    ~Plain() {
        painter.reset();
        SDL_DestroyRenderer(renderer);
    }
    void frame(const Board& b, bool whole) {
        if (whole) {
            SDL_RenderSetViewport(renderer, nullptr);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            painter->invalidate();
        }
        const SDL_Rect vp{kGame.x, kGame.y, kGame.w, kGame.h};
        SDL_RenderSetViewport(renderer, &vp);
        painter->paint_changes(&b.scene, b.camera, vp.w, vp.h);
        SDL_RenderFlush(renderer);
    }
};

TEST(FirstFrame, AdoptedItHoldsWhatAPlainFirstPaintWouldAndLaterFramesLandThere) {
    Board board(kGame.w, kGame.h);
    Plain plain;
    plain.frame(board, true);

    std::unique_ptr<FirstFrame> ahead;
    std::thread painting([&] {
        ahead = std::make_unique<FirstFrame>(W, H, kFormat, find_fonts(nullptr));
        ahead->paint(&board.scene, board.camera, kGame);
    });
    painting.join();
    ASSERT_TRUE(ahead->ok());
    Target window;
    ASSERT_TRUE(ahead->adopt(window.surface));
    EXPECT_EQ(window.pixels(), plain.target.pixels());

    // Frames after the first: only what changed is painted, into the window's pixels.
    board.tiles[0]->local_position.x += 0.13f;
    board.score->text->value = "4096";
    plain.frame(board, false);
    const SDL_Rect vp{kGame.x, kGame.y, kGame.w, kGame.h};
    SDL_RenderSetViewport(ahead->renderer(), &vp);
    const std::vector<SDL_Rect> painted =
        ahead->painter().paint_changes(&board.scene, board.camera, vp.w, vp.h);
    SDL_RenderFlush(ahead->renderer());
    ASSERT_FALSE(painted.empty());
    EXPECT_LT(painted[0].w * painted[0].h, kGame.w * kGame.h);
    EXPECT_EQ(window.pixels(), plain.target.pixels());
}

TEST(FirstFrame, ASurfaceOfAnotherShapeIsLeftAlone) {
    struct Case {
        const char* what;
        int w, h;
        uint32_t format;
        int pitch;
        bool paint;
    };
    const Case cases[] = {
        {"another width", W + 2, H, kFormat, (W + 2) * 4, true},
        {"another height", W, H - 1, kFormat, W * 4, true},
        {"another pixel format", W, H, SDL_PIXELFORMAT_ARGB8888, W * 4, true},
        {"longer rows", W, H, kFormat, W * 4 + 64, true},
        {"nothing painted yet", W, H, kFormat, W * 4, false},
    };
    Board board(kGame.w, kGame.h);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FirstFrame ahead(W, H, kFormat, find_fonts(nullptr));
        ASSERT_TRUE(ahead.ok());
        if (c.paint) ahead.paint(&board.scene, board.camera, kGame);
        Target window(c.w, c.h, c.format, c.pitch);
        const std::vector<uint32_t> before = window.pixels();
        EXPECT_FALSE(ahead.adopt(window.surface));
        EXPECT_EQ(window.pixels(), before);
    }
}

}  // namespace
}  // namespace tq::sdl

// Rounded boxes drawn on a software renderer keep a convex outline: from
// each edge towards the middle every row (and every column) reaches at
// least as far out as the one before it. A corner whose cells round a pixel
// apart repeats a column of its arc and leaves a step at its end. On a
// renderer that samples linearly a box is one colour along its sides.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/raster/shapes.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tq::sdl {
namespace {

struct BoxCase {
    float hw, hh, radius;
};

// The first and last index in a line of coverage that is at least half.
struct Span {
    int first = -1, last = -1;
};
Span lit(const std::vector<int>& line) {
    Span s;
    for (int i = 0; i < int(line.size()); ++i)
        if (line[i] >= 128) {
            if (s.first < 0) s.first = i;
            s.last = i;
        }
    return s;
}

// "" when the lines, from the outer edges in to the middle, only ever grow.
std::string convex(const std::vector<std::vector<int>>& lines) {
    std::vector<Span> spans;
    std::vector<int> at;
    for (int i = 0; i < int(lines.size()); ++i)
        if (Span s = lit(lines[i]); s.first >= 0) spans.push_back(s), at.push_back(i);
    const int n = int(spans.size());
    for (int i = 0; i + 1 < n; ++i) {
        const bool inwards = i + 1 <= n / 2;  // in the first half the next line is further in
        const Span& outer = inwards ? spans[i] : spans[i + 1];
        const Span& inner = inwards ? spans[i + 1] : spans[i];
        if (inner.first > outer.first || inner.last < outer.last)
            return "line " + std::to_string(at[i + 1]) + " spans " + std::to_string(inner.first) +
                   ".." + std::to_string(inner.last) + ", the line outside it " +
                   std::to_string(outer.first) + ".." + std::to_string(outer.last);
    }
    return "";
}

TEST(BoxShape, ASoftwareBoxsOutlineIsConvexAtEveryRadiusAndPosition) {
    constexpr int W = 240, H = 140;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        ShapePainter shapes(renderer);
        // A 144-unit key at half scale (36 px half height, corners of 21.6)
        // stepped in its corners at some positions.
        const BoxCase cases[] = {{95, 36, 21.6f}, {60, 36, 21.6f}, {50, 27.5f, 16.5f},
                                 {70, 48, 28.8f}, {40, 40, 12.3f}, {55, 30, 30.0f},
                                 {80, 50, 23.7f}};
        for (const BoxCase& c : cases)
            for (float fx : {0.0f, 0.25f, 0.5f, 0.75f})
                for (float fy : {0.0f, 0.3f, 0.5f, 0.8f}) {
                    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                    SDL_RenderClear(renderer);
                    shapes.box({{120 + fx, 70 + fy}, c.hw, c.hh, 0}, c.radius,
                               {255, 255, 255, 255});
                    SDL_RenderFlush(renderer);
                    std::vector<std::vector<int>> rows(H, std::vector<int>(W));
                    std::vector<std::vector<int>> columns(W, std::vector<int>(H));
                    for (int y = 0; y < H; ++y)
                        for (int x = 0; x < W; ++x) {
                            const auto* p = static_cast<const uint8_t*>(surface->pixels) +
                                            y * surface->pitch + x * 4;
                            rows[size_t(y)][size_t(x)] = columns[size_t(x)][size_t(y)] = p[0];
                        }
                    const std::string where = "box " + std::to_string(c.hw) + " x " +
                                              std::to_string(c.hh) + ", radius " +
                                              std::to_string(c.radius) + ", at +" +
                                              std::to_string(fx) + ", +" + std::to_string(fy);
                    EXPECT_EQ(convex(rows), "") << where << " (rows)";
                    EXPECT_EQ(convex(columns), "") << where << " (columns)";
                }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// A renderer that samples linearly, as the page's WebGL and the window's
// accelerated renderer do: SDL's OpenGL one on its offscreen video driver,
// drawing into a texture. Null (with the reason) where the machine has no
// OpenGL driver for it.
class LinearRenderer {
  public:
    LinearRenderer(int w, int h) {
        if (!open(w, h)) why_ = SDL_GetError();
    }
    ~LinearRenderer() {
        if (target_) SDL_DestroyTexture(target_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Renderer* get() const { return why_.empty() ? renderer_ : nullptr; }
    const std::string& why() const { return why_; }

  private:
    bool open(int w, int h) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        video_ = true;
        window_ = SDL_CreateWindow("", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (window_)
            renderer_ = SDL_CreateRenderer(window_, -1,
                                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (renderer_)
            target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                        w, h);
        return target_ && SDL_SetRenderTarget(renderer_, target_) == 0;
    }
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    std::string why_;
};

TEST(BoxShape, ABoxIsOneColourAlongItsSidesUnderALinearRenderer) {
#if defined(__SANITIZE_ADDRESS__)
    // What the OpenGL driver keeps for the process would read as leaks.
    const __lsan::ScopedDisabler driver_allocations;
#endif
    constexpr int W = 400, H = 120;
    const LinearRenderer linear(W, H);
    if (!linear.get()) GTEST_SKIP() << "no OpenGL renderer: " << linear.why();
    SDL_Renderer* renderer = linear.get();
    ShapePainter shapes(renderer);
    // A strip with square corners (a banner's), nearly square ones, and keys'.
    // Stretched from a mask, the middle of each side took in its corners'
    // edge texels and shaded off towards both ends.
    const SDL_Color amber{250, 204, 77, 255};
    for (const float radius : {0.0f, 0.5f, 0.75f, 1.0f, 3.0f, 24.0f}) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        shapes.box({{200, 60}, 180, 40, 0}, radius, amber);
        std::vector<uint8_t> px(size_t(W) * H * 4);
        ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), W * 4),
                  0);
        const auto off = [&](int x, int y) {
            const uint8_t* p = &px[(size_t(y) * W + size_t(x)) * 4];
            return std::abs(p[0] - amber.r) + std::abs(p[1] - amber.g) + std::abs(p[2] - amber.b);
        };
        // Along the middle row and column, and the rows and columns just
        // inside the edges past the corners.
        const int in = int(radius) + 2;
        int worst = 0;
        std::string where;
        const auto look = [&](int x, int y) {
            if (const int d = off(x, y); d > worst)
                worst = d, where = std::to_string(x) + "," + std::to_string(y);
        };
        for (int x = 20 + in; x < 380 - in; ++x)
            for (const int y : {21, 60, 98}) look(x, y);
        for (int y = 20 + in; y < 100 - in; ++y)
            for (const int x : {21, 200, 378}) look(x, y);
        EXPECT_LE(worst, 3) << "radius " << radius << ": " << worst << " levels off at " << where;
    }
    // A box filled part way (the clear bar's) is one colour up to its fill
    // line and leaves nothing beyond it, the line in a corner's cells or in
    // the middle ones.
    for (const float radius : {0.0f, 24.0f})
        for (const float fill : {0.6f, 0.05f}) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            shapes.box({{200, 60}, 180, 40, 0}, radius, amber, fill);
            std::vector<uint8_t> row(size_t(W) * 4);
            const SDL_Rect middle{0, 60, W, 1};
            ASSERT_EQ(
                SDL_RenderReadPixels(renderer, &middle, SDL_PIXELFORMAT_RGBA32, row.data(), W * 4),
                0);
            const int cut = 20 + int(360 * fill);
            for (int x = 22; x < 400; ++x) {
                const uint8_t* p = &row[size_t(x) * 4];
                const int off =
                    std::abs(p[0] - amber.r) + std::abs(p[1] - amber.g) + std::abs(p[2] - amber.b);
                const std::string where = "radius " + std::to_string(radius) + ", fill " +
                                          std::to_string(fill) + " at " + std::to_string(x);
                if (x < cut - 1) {
                    EXPECT_LE(off, 3) << where;
                } else if (x > cut + 1) {
                    EXPECT_EQ(p[0] + p[1] + p[2], 0) << where;
                }
            }
        }
}

}  // namespace
}  // namespace tq::sdl

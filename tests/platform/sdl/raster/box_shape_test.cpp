// Rounded boxes drawn on a software renderer keep a convex outline: from
// each edge towards the middle every row (and every column) reaches at
// least as far out as the one before it. A corner whose cells round a pixel
// apart repeats a column of its arc and leaves a step at its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/raster/shapes.h"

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

}  // namespace
}  // namespace tq::sdl

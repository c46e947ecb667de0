// The painter's test fixture: a software renderer on a 270 x 480 surface,
// pixel probes, and small scene pieces to paint.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene.h"
#include "platform/sdl/raster/painter.h"

namespace tq::sdl::test {

inline constexpr Color kRed{1, 0, 0, 1};
inline constexpr Color kBlue{0, 0, 1, 1};
inline constexpr Color kGreen{0, 1, 0, 1};

// SetUp paints an empty scene and keeps a copy of the result. A test then builds its own Scene,
// calls paint() and probes the surface's memory, either for an expected colour with near() or for
// any difference from that copy with untouched(), all_untouched() and changed_in(). GoogleTest
// makes a fresh fixture for each test, so no pixels or painter state carry over.
class PainterTest : public ::testing::Test {
  protected:
    static constexpr int W = 270, H = 480;  // a ninth of the canvas: 37.5 pixels per world unit

    void SetUp() override {
        tq::log().set_echo(false);
        // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness, which at()
        // relies on when it reads p[0] to p[3].
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        fonts_ = find_fonts(nullptr);
        painter_ = std::make_unique<Painter>(renderer_, fonts_);
        painter_->blend_into(surface_);  // as a window's software renderer paints
        camera_.screen_w = W;
        camera_.screen_h = H;
        // Half the visible height in world units: 480 / (2 * 6.4) gives the 37.5 pixels per unit
        // that the tests' coordinates are worked out from.
        camera_.ortho_size = 6.4f;
        // The empty scene: what "nothing drawn here" looks like, pixel by pixel.
        Scene empty(nullptr);
        paint(empty);
        // Whole rows are copied by pitch rather than by W * 4, so backdrop_at() can use the
        // surface's own offsets.
        backdrop_.assign(pixels(), pixels() + size_t(surface_->pitch) * H);
    }
    void TearDown() override {
        // The painter goes first because it was built on the renderer, and the surface last
        // because the renderer draws into it.
        painter_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }

    void paint(const Scene& scene) {
        painter_->paint(&scene, camera_, W, H);
        // SDL may queue draw commands; without the flush the probes could read pixels from before
        // this paint.
        SDL_RenderFlush(renderer_);
    }
    const uint8_t* pixels() const { return static_cast<const uint8_t*>(surface_->pixels); }
    SDL_Color at(int x, int y) const {
        const uint8_t* p = pixels() + size_t(y) * size_t(surface_->pitch) + size_t(x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    SDL_Color backdrop_at(int x, int y) const {
        const uint8_t* p = backdrop_.data() + size_t(y) * size_t(surface_->pitch) + size_t(x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    bool near(SDL_Color a, Color want) const {
        // Scales 0..1 to 0..255 with rounding, so 0.5 becomes 128 and 125 to 131 pass. Alpha is
        // not compared.
        auto ch = [](Uint8 v, float w) { return std::abs(int(v) - int(w * 255 + 0.5f)) <= 3; };
        return ch(a.r, want.r) && ch(a.g, want.g) && ch(a.b, want.b);
    }
    bool untouched(int x, int y) const {
        const SDL_Color a = at(x, y), b = backdrop_at(x, y);
        return a.r == b.r && a.g == b.g && a.b == b.b;
    }
    // Stricter than untouched() on each pixel: the bytes compared include alpha.
    bool all_untouched() const {
        return std::memcmp(pixels(), backdrop_.data(), backdrop_.size()) == 0;
    }
    // Counts differing pixels with x1 and y1 left out: (0, 0, W, 190) covers rows 0 to 189.
    int changed_in(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += !untouched(x, y);
        return n;
    }

    // The scene takes the object; the reference lets a test adjust it before painting or between
    // paints.
    static Object& add_sprite(Scene& scene, Vec3 pos, Vec2 size, Color c, float corner = 0.2f) {
        auto o = std::make_unique<Object>("s");
        o->local_position = pos;
        o->sprite = Sprite{c, size, corner, Shape::RoundedRect, SortLayer::Default, 0, false};
        return scene.add_root(std::move(o));
    }
    static Object& add_canvas(Scene& scene) {
        auto c = std::make_unique<Object>("canvas");
        c->canvas_root = true;
        return scene.add_root(std::move(c));
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // Empty when no font was found; tests that need text skip themselves then.
    std::optional<FontFiles> fonts_;
    std::unique_ptr<Painter> painter_;
    Camera camera_;
    std::vector<uint8_t> backdrop_;
};

// A dark night sky: navy at the top to indigo at the bottom, with a glow.
inline Background night_sky() {
    Background bg;
    bg.stops = {{0, {12 / 255.f, 16 / 255.f, 44 / 255.f, 1}},
                {1, {40 / 255.f, 22 / 255.f, 82 / 255.f, 1}}};
    bg.curve = 0.6f;
    bg.vignette = 0.18f;
    bg.glow = Background::Glow{
        {74 / 255.f, 58 / 255.f, 158 / 255.f, 1}, {0.5f, 0.36f}, 0.95f, 0.3f, 0.8f};
    return bg;
}

// The width reaches half_width to both sides of the line from a to b, so 0.1 gives a bar 0.2 icon
// units thick.
inline IconPart line_part(Vec2 a, Vec2 b, float half_width) {
    IconPart p;
    p.points = {a, b};
    p.round = half_width;
    return p;
}

// Three bars across the middle of the icon box.
inline Icon three_bars() {
    Icon icon;
    // Icon y points up: at 42 pixels per icon unit about row 240, the 0.42 bar lies near row 222.
    for (float y : {0.42f, 0.0f, -0.42f})
        icon.parts.push_back(line_part({-0.55f, y}, {0.55f, y}, 0.1f));
    return icon;
}

inline Object& add_background(Scene& scene, Background bg) {
    auto o = std::make_unique<Object>("background");
    o->background = std::move(bg);
    return scene.add_root(std::move(o));
}

}  // namespace tq::sdl::test

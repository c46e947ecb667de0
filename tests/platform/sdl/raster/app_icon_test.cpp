// The application's icon at the sizes a desktop asks for, drawn from the
// emblem it is given: here a tile with its darker underside and a white
// label on a transparent square, and the same drawing as an SVG.
#include "platform/sdl/raster/app_icon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "engine/log.h"

namespace tq::sdl {
namespace {

struct Rgba {
    int r, g, b, a;
};

Rgba pixel(SDL_Surface* s, float fx, float fy) {
    const int x = int(fx * float(s->w)), y = int(fy * float(s->h));
    Uint32 v = 0;
    std::memcpy(&v, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

Color rgb(int r, int g, int b) {
    return {float(r) / 255, float(g) / 255, float(b) / 255, 1};
}

// A 64-unit tile: its darker underside peeks out below the face; a 2 on it.
Emblem tile() {
    Emblem e;
    e.boxes = {{{32, 34}, {29, 28}, 11, rgb(150, 50, 38)},
               {{32, 31}, {29, 28}, 11, rgb(222, 86, 62)}};
    e.label = "2";
    e.label_centre_y = 31;
    e.label_cap = 26;
    return e;
}

bool near(Rgba p, Rgba want, int tolerance) {
    return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
           std::abs(p.b - want.b) <= tolerance && std::abs(p.a - want.a) <= tolerance;
}

TEST(AppIcon, ATileWithAWhiteLabelAtEverySize) {
    tq::log().set_echo(false);
    const auto fonts = find_fonts(nullptr);
    if (!fonts) GTEST_SKIP() << "no font on this machine";
    const Rgba face{222, 86, 62, 255}, underside{150, 50, 38, 255}, clear{0, 0, 0, 0};
    for (int size : {16, 22, 32, 64, 256, 512}) {
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(draw_app_icon(tile(), size, *fonts),
                                                               &SDL_FreeSurface);
        ASSERT_TRUE(s) << size;
        EXPECT_EQ(s->w, size);
        EXPECT_EQ(s->h, size);
        // Fractions of the side, on the 64-unit drawing: the corners lie outside the
        // rounded tile, the face spans rows 3..59, its underside shows down to 62.
        for (auto [fx, fy] : {std::pair{0.0f, 0.0f}, {0.99f, 0.0f}, {0.0f, 0.99f}, {0.99f, 0.99f}})
            EXPECT_TRUE(near(pixel(s.get(), fx, fy), clear, 0)) << size << " corner";
        EXPECT_TRUE(near(pixel(s.get(), 12 / 64.f, 0.5f), face, 2)) << size << " face";
        EXPECT_TRUE(near(pixel(s.get(), 0.5f, 10 / 64.f), face, 2)) << size << " face";
        // Below 32 pixels the underside is less than a pixel tall, so only blended.
        if (size >= 32) {
            EXPECT_TRUE(near(pixel(s.get(), 0.5f, 61 / 64.f), underside, 2))
                << size << " underside";
        }
        // The label: white in the middle, nowhere near the edges.
        int white_middle = 0, white_edge = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const Rgba p = pixel(s.get(), (float(x) + 0.5f) / float(size),
                                     (float(y) + 0.5f) / float(size));
                if (p.r < 240 || p.g < 240 || p.b < 240) continue;
                const bool middle =
                    x > size / 4 && x < size * 3 / 4 && y > size / 6 && y < size * 5 / 6;
                ++(middle ? white_middle : white_edge);
            }
        EXPECT_GT(white_middle, size * size / 60) << size << " has no label";
        EXPECT_EQ(white_edge, 0) << size;
    }
}

TEST(AppIcon, RefusesSizesItCannotDraw) {
    tq::log().set_echo(false);
    tq::log().clear();
    const FontFiles fonts{"/nonexistent/font.ttf", "/nonexistent/font.ttf"};
    EXPECT_EQ(draw_app_icon(tile(), 0, fonts), nullptr);
    EXPECT_TRUE(tq::log().contains("icon: no icon at 0 pixels"));
    // With no font there is no label, and no half-drawn icon either.
    EXPECT_EQ(draw_app_icon(tile(), 64, fonts), nullptr);
    EXPECT_FALSE(write_app_icon_png(tile(), 64, fonts, ::testing::TempDir() + "tq_icon_never.png"));
}

TEST(AppIcon, TheSvgIsTheSameDrawing) {
    const std::string svg = app_icon_svg(tile());
    for (const char* part :
         {"<svg xmlns=\"http://www.w3.org/2000/svg\"", "viewBox=\"0 0 64 64\"",
          "<rect x=\"3\" y=\"6\" width=\"58\" height=\"56\" rx=\"11\" fill=\"#963226\"/>",
          "<rect x=\"3\" y=\"3\" width=\"58\" height=\"56\" rx=\"11\" fill=\"#de563e\"/>",
          "text-anchor=\"middle\" fill=\"#ffffff\">2</text>", "</svg>"})
        EXPECT_NE(svg.find(part), std::string::npos) << part;
    // The underside is drawn first, so the face covers it.
    EXPECT_LT(svg.find("#963226"), svg.find("#de563e"));
}

TEST(AppIcon, DrawsTheEmblemItIsGiven) {
    tq::log().set_echo(false);
    const auto fonts = find_fonts(nullptr);
    if (!fonts) GTEST_SKIP() << "no font on this machine";
    // One blue box over the whole square and a black label: no white anywhere.
    Emblem e;
    e.units = 10;
    e.boxes = {{{5, 5}, {5, 5}, 0, rgb(0, 0, 255)}};
    e.label = "8";
    e.label_color = {0, 0, 0, 1};
    e.label_centre_y = 5;
    e.label_cap = 6;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(draw_app_icon(e, 64, *fonts),
                                                           &SDL_FreeSurface);
    ASSERT_TRUE(s);
    EXPECT_TRUE(near(pixel(s.get(), 0.02f, 0.02f), {0, 0, 255, 255}, 2));
    int dark = 0, white = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const Rgba p = pixel(s.get(), (float(x) + 0.5f) / 64, (float(y) + 0.5f) / 64);
            dark += p.b < 60;
            white += p.r > 200 && p.g > 200;
        }
    EXPECT_GT(dark, 64 * 64 / 60);  // the label, in its own colour
    EXPECT_EQ(white, 0);

    // No label: just the boxes, drawn even without a font.
    e.label.clear();
    const FontFiles none{"/nonexistent/font.ttf", "/nonexistent/font.ttf"};
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> plain(draw_app_icon(e, 32, none),
                                                               &SDL_FreeSurface);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(near(pixel(plain.get(), 0.5f, 0.5f), {0, 0, 255, 255}, 2));
    EXPECT_EQ(app_icon_svg(e).find("<text"), std::string::npos);

    e.label = "<&>";
    const std::string svg = app_icon_svg(e);
    EXPECT_NE(svg.find(">&lt;&amp;&gt;</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("fill=\"#000000\""), std::string::npos);
    e.units = 0;
    EXPECT_EQ(draw_app_icon(e, 32, *fonts), nullptr);
}

}  // namespace
}  // namespace tq::sdl

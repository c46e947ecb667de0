/*
 * Draws a rounded tile with a label on it, as pixels on a surface, as a PNG file or as SVG text.
 * The layer table and the label's constants, all in units of the 64-unit square, feed both the
 * pixel path and the SVG path, so a change to them moves both. Writing the PNG goes through the
 * surface first, while the SVG needs no renderer and only names its font.
 */
#include "platform/sdl/app_icon.h"

#include <array>
#include <cstdio>
#include <memory>

#include "engine/log.h"
#include "platform/sdl/png.h"
#include "platform/sdl/shapes.h"

namespace tq::sdl {

namespace {

// The drawing on a 64-unit square, scaled to the size asked for: the tile's
// darker underside shows below its face, as on the board.
constexpr float kUnits = 64;
// Centre and half extents, not corners: the face spans y from 31 - 28 = 3 to 59 and the underside
// 6 to 62, which leaves a strip 3 units high showing below the face.
struct Layer {
    float cx, cy, hw, hh, radius;
    SDL_Color colour;
};
constexpr std::array<Layer, 2> kLayers{{
    {32, 34, 29, 28, 11, {150, 50, 38, 255}},  // underside
    {32, 31, 29, 28, 11, {222, 86, 62, 255}},  // face
}};
constexpr const char* kLabel = "2";
constexpr float kLabelCentreY = 31, kLabelCap = 26;
// DejaVu Sans Bold's capital height per em, for the SVG's font size.
constexpr float kCapPerEm = 0.729f;

}  // namespace

// The caller owns the surface returned and frees it with SDL_FreeSurface. Null means a line was
// logged and there is nothing to free.
SDL_Surface* draw_app_icon(int size, const FontFiles& fonts) {
    if (size < 8 || size > 4096) {
        tq::log().line("icon: no icon at " + std::to_string(size) + " pixels");
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        tq::log().line(std::string("icon: no surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        tq::log().line(std::string("icon: no software renderer: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    bool ok = true;
    {
        // The block makes shapes and text, both built on the renderer, end before the renderer is
        // destroyed. At 256 pixels k is 4, so the face is centred at (128, 124).
        const float k = float(size) / kUnits;
        ShapePainter shapes(r);
        for (const Layer& l : kLayers)
            shapes.box({{l.cx * k, l.cy * k}, l.hw * k, l.hh * k, 0}, l.radius * k, l.colour);
        TextRenderer text(r, fonts);
        if (auto run = text.run(kLabel, kLabelCap * k, true)) {
            const float w = float(run->w) * run->scale, h = float(run->h) * run->scale;
            const SDL_FRect dst{(float(size) - w) / 2,
                                kLabelCentreY * k - run->cap_mid * run->scale, w, h};
            SDL_RenderCopyF(r, run->texture, nullptr, &dst);
        } else {
            tq::log().line(text.ok() ? "icon: cannot draw its label" : text.error());
            ok = false;
        }
        // Draws may still be queued, and they must reach the surface's pixels before the renderer
        // goes.
        SDL_RenderFlush(r);
    }
    SDL_DestroyRenderer(r);
    if (!ok) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

std::string app_icon_svg() {
    // %g drops trailing zeros: 64 prints as "64", and the font size 26 / 0.729 as "35.6653".
    auto num = [](float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", double(v));
        return std::string(buf);
    };
    auto hex = [](SDL_Color c) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
        return std::string(buf);
    };
    const std::string side = num(kUnits);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        side + "\" height=\"" + side + "\" viewBox=\"0 0 " + side + " " + side + "\">\n";
    for (const Layer& l : kLayers)
        svg += "  <rect x=\"" + num(l.cx - l.hw) + "\" y=\"" + num(l.cy - l.hh) + "\" width=\"" +
               num(2 * l.hw) + "\" height=\"" + num(2 * l.hh) + "\" rx=\"" + num(l.radius) +
               "\" fill=\"" + hex(l.colour) + "\"/>\n";
    // The baseline sits half a capital height below the label's centre.
    svg += "  <text x=\"" + num(kUnits / 2) + "\" y=\"" + num(kLabelCentreY + kLabelCap / 2) +
           "\" font-family=\"DejaVu Sans\" font-weight=\"bold\" font-size=\"" +
           num(kLabelCap / kCapPerEm) + "\" text-anchor=\"middle\" fill=\"#ffffff\">" + kLabel +
           "</text>\n</svg>\n";
    return svg;
}

bool write_app_icon_png(int size, const FontFiles& fonts, const std::string& path) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(draw_app_icon(size, fonts),
                                                           &SDL_FreeSurface);
    if (!s) return false;
    // Rows are pitch bytes apart, which SDL may make more than four times the width.
    return write_png(path, s->w, s->h, static_cast<const uint8_t*>(s->pixels), size_t(s->pitch));
}

}  // namespace tq::sdl

/*
 * Draws an emblem, rounded boxes with an optional label on top, either as pixels or as SVG text.
 * The emblem is described in its own units: the pixel version scales them to the requested size
 * and paints through a software renderer onto a surface, while the SVG keeps them and leaves
 * scaling to the viewer. The PNG writer reuses the pixel version and frees its surface afterwards.
 * A label that cannot be laid out fails the whole icon; an empty one is simply left out.
 */
#include "platform/sdl/raster/app_icon.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "engine/log.h"
#include "platform/sdl/raster/png.h"
#include "platform/sdl/raster/shapes.h"

namespace tq::sdl {

namespace {

// DejaVu Sans Bold's capital height per em, for the SVG's font size.
constexpr float kCapPerEm = 0.729f;

// The label as SVG text: the characters XML gives meaning to, escaped.
std::string xml_text(const std::string& s) {
    std::string out;
    // Goes byte by byte, so multi-byte UTF-8 characters pass through unchanged, which suits the
    // encoding the SVG declares.
    for (char c : s) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

SDL_Surface* draw_app_icon(const Emblem& art, int size, const FontFiles& fonts) {
    // `units` must be positive because the scale below divides by it.
    if (size < 8 || size > 4096 || art.units <= 0) {
        tq::log().line("icon: no icon at " + std::to_string(size) + " pixels");
        return nullptr;
    }
    // RGBA32 puts the bytes in memory as R, G, B, A on either byte order, the layout write_png()
    // takes.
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
        // Pixels per emblem unit: 256 pixels for 64 units gives 4. This inner scope ends the shape
        // and text painters before the renderer they were given is destroyed.
        const float k = float(size) / art.units;
        ShapePainter shapes(r);
        for (const Emblem::Box& b : art.boxes)
            shapes.box({{b.centre.x * k, b.centre.y * k}, b.half.x * k, b.half.y * k, 0},
                       b.corner * k, to_sdl(b.color));
        TextRenderer text(r, fonts);
        auto run = art.label.empty() ? std::nullopt : text.run(art.label, art.label_cap * k, true);
        if (run) {
            const float w = float(run->w) * run->scale, h = float(run->h) * run->scale;
            // Centred across the icon. Vertically, the run's cap_mid, scaled like its height,
            // lands on the label's centre line.
            const SDL_FRect dst{(float(size) - w) / 2,
                                art.label_centre_y * k - run->cap_mid * run->scale, w, h};
            const SDL_Color ink = to_sdl(art.label_color);
            if (SDL_Texture* t = text.texture(*run)) {
                SDL_SetTextureColorMod(t, ink.r, ink.g, ink.b);
                SDL_SetTextureAlphaMod(t, ink.a);
                SDL_RenderCopyF(r, t, nullptr, &dst);
            }
        } else if (!art.label.empty()) {
            tq::log().line(text.ok() ? "icon: cannot draw its label" : text.error());
            ok = false;
        }
        // SDL may queue drawing commands; flushing carries them out on the surface while the
        // renderer still exists.
        SDL_RenderFlush(r);
    }
    SDL_DestroyRenderer(r);
    // The surface is separate from the renderer, so it outlives it on success and must be freed
    // here on failure.
    if (!ok) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

std::string app_icon_svg(const Emblem& art) {
    auto num = [](float v) {
        char buf[32];
        // %g leaves off trailing zeros, so 64 is written as "64".
        std::snprintf(buf, sizeof buf, "%g", double(v));
        return std::string(buf);
    };
    auto hex = [](Color colour) {
        const SDL_Color c = to_sdl(colour);
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
        return std::string(buf);
    };
    const std::string side = num(art.units);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        side + "\" height=\"" + side + "\" viewBox=\"0 0 " + side + " " + side + "\">\n";
    // SVG places a rectangle by its top left corner: a centre of 32 with a half width of 20
    // becomes x 12 and width 40. Boxes are written in list order, so later ones cover earlier
    // ones, as in the drawn icon.
    for (const Emblem::Box& b : art.boxes)
        svg += "  <rect x=\"" + num(b.centre.x - b.half.x) + "\" y=\"" +
               num(b.centre.y - b.half.y) + "\" width=\"" + num(2 * b.half.x) + "\" height=\"" +
               num(2 * b.half.y) + "\" rx=\"" + num(b.corner) + "\" fill=\"" + hex(b.color) +
               "\"/>\n";
    // The baseline sits half a capital height below the label's centre.
    if (!art.label.empty())
        svg += "  <text x=\"" + num(art.units / 2) + "\" y=\"" +
               num(art.label_centre_y + art.label_cap / 2) +
               "\" font-family=\"DejaVu Sans\" font-weight=\"bold\" font-size=\"" +
               num(art.label_cap / kCapPerEm) + "\" text-anchor=\"middle\" fill=\"" +
               hex(art.label_color) + "\">" + xml_text(art.label) + "</text>\n";
    svg += "</svg>\n";
    return svg;
}

bool write_app_icon_png(const Emblem& art, int size, const FontFiles& fonts,
                        const std::string& path) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(draw_app_icon(art, size, fonts),
                                                           &SDL_FreeSurface);
    if (!s) return false;
    // The surface's pitch is passed as the stride, since its rows may be longer than width times
    // four bytes.
    return write_png(path, s->w, s->h, static_cast<const uint8_t*>(s->pixels), size_t(s->pitch));
}

}  // namespace tq::sdl

// Draws the page's icons with the game's own painter: tumblequin-page-icons DIR
// writes DIR/icon-192.png, DIR/icon-512.png (the icon on a clear ground, as
// installed on the desktop), DIR/maskable-512.png (the icon inside the middle
// 80 % circle a phone's mask may keep, on a ground that fills the square) and
// DIR/favicon-48.png.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/raster/app_icon.h"
#include "platform/sdl/raster/text.h"
#include "scene/look.h"

namespace {

// The emblem drawn smaller inside a square filled with `ground`: its boxes'
// corners stay within `keep` of the square's half side from the centre.
tq::Emblem maskable(const tq::Emblem& art, tq::Color ground, float keep) {
    float reach = 0;
    for (const auto& b : art.boxes) {
        const tq::Vec2 c{b.centre.x - art.units / 2, b.centre.y - art.units / 2};
        const float dx = std::abs(c.x) + b.half.x, dy = std::abs(c.y) + b.half.y;
        reach = std::max(reach, std::sqrt(dx * dx + dy * dy));
    }
    tq::Emblem out = art;
    out.units = reach / keep * 2;
    const float shift = (out.units - art.units) / 2;
    for (auto& b : out.boxes) b.centre = {b.centre.x + shift, b.centre.y + shift};
    out.label_centre_y += shift;
    out.boxes.insert(out.boxes.begin(),
                     {{out.units / 2, out.units / 2}, {out.units / 2, out.units / 2}, 0, ground});
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tumblequin-page-icons DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    std::string font_error;
    const auto fonts = tq::sdl::find_fonts(&font_error);
    if (!fonts) {
        std::fprintf(stderr, "tumblequin-page-icons: %s\n", font_error.c_str());
        return 1;
    }
    const tq::Emblem art = tq::look::app_icon();
    // The ground is the top of the first theme's backdrop, the colour the
    // page shows while it loads.
    const std::vector<tq::Background> themes = tq::look::themes();
    const tq::Color ground = themes.empty() || themes.front().stops.empty()
                                 ? art.boxes.front().color
                                 : themes.front().stops.front().color;
    const tq::Emblem masked = maskable(art, ground, 0.8f);
    const struct {
        const tq::Emblem& art;
        int size;
        const char* name;
    } icons[] = {{art, 192, "icon-192.png"},
                 {art, 512, "icon-512.png"},
                 {masked, 512, "maskable-512.png"},
                 {art, 48, "favicon-48.png"}};
    for (const auto& icon : icons)
        if (!tq::sdl::write_app_icon_png(icon.art, icon.size, *fonts, (dir / icon.name).string()))
            return 1;  // the log has said why
    return 0;
}

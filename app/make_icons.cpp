// Draws the game's icon for installing: tumblequin-icons NAME DIR SIZE...
// writes DIR/SIZExSIZE/apps/NAME.png for each size and
// DIR/scalable/apps/NAME.svg, the layout of an icon theme.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/sdl/raster/app_icon.h"
#include "platform/sdl/raster/text.h"
#include "scene/look.h"

// Sizes are handled in turn and the SVG comes last, so a bad size ends the run with the earlier
// PNGs already written. Status 2 means bad arguments, 1 a failure to find fonts or write a file.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: tumblequin-icons NAME DIR SIZE...\n");
        return 2;
    }
    const std::string name = argv[1];
    const std::filesystem::path dir = argv[2];
    std::string font_error;
    const auto fonts = tq::sdl::find_fonts(&font_error);
    if (!fonts) {
        std::fprintf(stderr, "tumblequin-icons: %s\n", font_error.c_str());
        return 1;
    }
    const tq::Emblem art = tq::look::app_icon();
    // Makes the folder as well as the path, since opening a file for writing does not create its
    // parents; a folder that already exists is no error.
    auto place = [&](const std::string& sub, const std::string& file) {
        const std::filesystem::path d = dir / sub / "apps";
        std::filesystem::create_directories(d);
        return (d / file).string();
    };
    for (int i = 3; i < argc; ++i) {
        const std::string_view arg = argv[i];
        int size = 0;
        const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
        // The number must use up the whole argument: "48px" parses as 48 but stops at the p, so it
        // is refused.
        if (ec != std::errc() || end != arg.data() + arg.size()) {
            std::fprintf(stderr, "tumblequin-icons: %s is not a size\n", argv[i]);
            return 2;
        }
        const std::string s = std::to_string(size);
        if (!tq::sdl::write_app_icon_png(art, size, *fonts, place(s + "x" + s, name + ".png")))
            return 1;  // the log has said why
    }
    const std::string svg_path = place("scalable", name + ".svg");
    std::ofstream svg(svg_path, std::ios::binary | std::ios::trunc);
    svg << tq::sdl::app_icon_svg(art);
    // One test covers a failed open, a failed write and data still in the buffer, as a stream that
    // failed earlier stays failed.
    if (!svg.flush()) {
        std::fprintf(stderr, "tumblequin-icons: cannot write %s\n", svg_path.c_str());
        return 1;
    }
    return 0;
}

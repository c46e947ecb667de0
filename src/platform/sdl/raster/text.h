// Text on an SDL renderer: finding a font on this machine, and white glyph
// runs rendered with FreeType at the size they are shown, cached.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/raster/text_raster.h"

namespace tq::sdl {

inline constexpr const char* kNoFontMessage =
    "text: no font found; install the Debian package fonts-dejavu-core or set TUMBLEQUIN_FONT to a "
    ".ttf file";

// The font to draw with: $TUMBLEQUIN_FONT, then DejaVu Sans, then any bold
// TrueType font under /usr/share/fonts. Without one, `error` says what to install.
std::optional<FontFiles> find_fonts(std::string* error);

// Fonts with the characters the game's font lacks (Chinese, Japanese, Korean
// names among them), in the order they are tried: TUMBLEQUIN_FALLBACK_FONTS
// (colon-separated; set and empty for none) when set, else the usual places.
std::vector<std::string> fallback_fonts();

// The longest start of `text` that, with "…" after it, is at most `limit`
// wide as `width` measures it; whole characters only, spaces before the
// ellipsis dropped. Just "…" when nothing more fits.
std::string cut_to_fit(const std::string& text, float limit,
                       const std::function<float(const std::string&)>& width);

// The em, in pixels, a run asked for at `em` is rendered at: every whole
// pixel up to 96, above that steps of 6% (the run is scaled to the size asked
// for), so a growing label opens few sizes.
int em_bucket(float em);

// A run of text as its glyph coverage, one byte a pixel, w x h row by row
// (white where it is 255). Its pixels are `scale` times the size asked
// for; `cap_mid` is the middle of the capital letters, in run pixels from
// the top. Valid until the renderer's next run() or clear().
struct TextRun {
    const uint8_t* alpha = nullptr;
    int w = 0, h = 0;
    float cap_mid = 0;
    float scale = 1;
    const void* id = nullptr;  // the cached run, for texture()
};

class TextRenderer {
  public:
    TextRenderer(SDL_Renderer* r, FontFiles files);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // False if a font file cannot be opened.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // The run for `text` with capital letters `cap_px` pixels tall.
    std::optional<TextRun> run(const std::string& text, float cap_px, bool bold);

    // The run as a white texture whose alpha is its coverage, blended and
    // linear filtered, made the first time it is asked for and kept with
    // the run. A software renderer blends most runs straight from their
    // bytes and never needs one.
    SDL_Texture* texture(const TextRun& run);

    void clear();

    size_t cached_runs() const { return map_.size(); }
    size_t cached_textures() const { return textures_; }

  private:
    struct Cached {
        std::vector<uint8_t> alpha;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        float cap_mid = 0, cap = 0;
    };
    using Entry = std::pair<std::string, Cached>;
    void drop(Cached& c);

    SDL_Renderer* r_;
    TextRaster raster_;
    bool ok_ = false;
    std::string error_;
    // Most recently used first, at most a few hundred.
    std::list<Entry> order_;
    std::unordered_map<std::string, std::list<Entry>::iterator> map_;
    size_t textures_ = 0;
};

}  // namespace tq::sdl

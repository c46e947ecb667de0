// Text on an SDL renderer: finding a font on this machine, and white glyph
// runs rendered with FreeType at the size they are shown, cached.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "platform/sdl/text_raster.h"
#include "platform/sdl/texture_cache.h"

namespace tq::sdl {

inline constexpr const char* kNoFontMessage =
    "text: no font found; install the Debian package fonts-dejavu-core or set TUMBLEQUIN_FONT to a "
    ".ttf file";

// The font to draw with: $TUMBLEQUIN_FONT, then DejaVu Sans, then any bold
// TrueType font under /usr/share/fonts. Without one, `error` says what to install.
std::optional<FontFiles> find_fonts(std::string* error);

// The em, in pixels, a run asked for at `em` is rendered at: every whole
// pixel up to 96, above that steps of 6% (the run is scaled to the size asked
// for), so a growing label opens few sizes.
int em_bucket(float em);

// A run of text as a texture. The texture's pixels are `scale` times the
// size asked for; `cap_mid` is the middle of the capital letters, in
// texture pixels from the top.
struct TextRun {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    float cap_mid = 0;
    float scale = 1;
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

    void clear() { runs_.clear(); }

    size_t cached_runs() const { return runs_.size(); }

  private:
    SDL_Renderer* r_;
    TextRaster raster_;
    bool ok_ = false;
    std::string error_;
    TextureCache runs_;
};

}  // namespace tq::sdl

// Text on an SDL renderer: finding a font on this machine, and white glyph
// runs rendered with SDL2_ttf at the size they are shown, cached.
#pragma once

#include <SDL.h>

#include <list>
#include <optional>
#include <string>
#include <utility>

#include "platform/sdl/texture_cache.h"

typedef struct _TTF_Font TTF_Font;

namespace tq::sdl {

struct FontFiles {
    std::string bold;
    std::string regular;  // the bold face again when no regular one is found
};

inline constexpr const char* kNoFontMessage =
    "text: no font found; install the Debian package fonts-dejavu-core or set TUMBLEQUIN_FONT to a "
    ".ttf file";

// The font to draw with: $TUMBLEQUIN_FONT, then DejaVu Sans, then any bold
// TrueType font under /usr/share/fonts. Without one, `error` says what to install.
std::optional<FontFiles> find_fonts(std::string* error);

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

    // False if the font file cannot be opened.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // The run for `text` with capital letters `cap_px` pixels tall.
    std::optional<TextRun> run(const std::string& text, float cap_px, bool bold);

    void clear() { runs_.clear(); }

  private:
    struct Face {
        std::string path;
        float cap_ratio = 0.73f;  // cap height per em
    };
    TTF_Font* font(bool bold, int em);

    SDL_Renderer* r_;
    Face faces_[2];  // regular, bold
    bool ok_ = false;
    bool ttf_started_ = false;
    std::string error_;
    // Open fonts by (bold, em pixels), most recent first.
    std::list<std::pair<std::pair<bool, int>, TTF_Font*>> fonts_;
    TextureCache runs_;
};

}  // namespace tq::sdl

// Lines of text as coverage masks, laid out and rasterised with FreeType: each
// font file opened once, a few sizes kept open, the glyphs of each size cached.
#pragma once

#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_SizeRec_* FT_Size;

namespace tq::sdl {

struct FontFiles {
    std::string bold;
    std::string regular;  // the bold face again when no regular one is found
};

// One line of text: `alpha` holds w x h coverage bytes, row by row. The line
// is as tall as the font's ascent plus descent (more where a glyph reaches
// past them); the baseline lies `ascent` pixels below its top.
struct RasterRun {
    std::vector<unsigned char> alpha;
    int w = 0, h = 0;
    int ascent = 0;
    float cap = 0;  // height of a capital H at this size, in pixels
};

class TextRaster {
  public:
    TextRaster() = default;
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    // Opens both files; false with `error` set when one cannot be read as a font.
    bool open(const FontFiles& files, std::string* error);
    // Tried in order, the first time a run has a character the game's font
    // lacks: the first that opens draws every such character it has.
    void set_fallbacks(std::vector<std::string> files) { fallback_files_ = std::move(files); }

    // How the glyphs of a run are spaced.
    enum class Spacing {
        // The advances as designed, unhinted and unkerned, each glyph drawn
        // from the whole pixel at or left of its pen position: the window's
        // runs.
        Designed,
        // Hinted advances, the font's kern pairs, and each glyph moved to a
        // whole pixel with the hinter's side-bearing changes made up for:
        // the runs of the page in a browser.
        WholePixels,
    };
    void set_spacing(Spacing s) { spacing_ = s; }

    // Cap height per em of the regular or the bold face.
    float cap_ratio(bool bold) const { return faces_[bold ? 1 : 0].cap_ratio; }

    // `text` (UTF-8) at `em` pixels per em, or nothing for a line with no
    // width. Bytes that are not UTF-8 draw as U+FFFD, and so do characters
    // neither the font nor a fallback has (a question mark where the font has
    // no U+FFFD either), never as an empty box.
    std::optional<RasterRun> render(std::string_view text, int em, bool bold);

    size_t open_sizes() const { return sizes_.size(); }

  private:
    struct Glyph {
        int advance = 0;  // 26.6 pixels, as designed
        // Hinted, and how far hinting moved the left and right side bearings (26.6).
        int hinted_advance = 0, lsb_delta = 0, rsb_delta = 0;
        // The box the line's extent is measured with, and the bitmap drawn.
        int box_left = 0, box_top = 0, box_w = 0, box_h = 0;
        int left = 0, top = 0, w = 0, h = 0;
        std::vector<unsigned char> pixels;
    };
    struct Face {
        FT_Face face = nullptr;
        void* file = nullptr;         // what the face reads its file through
        bool synthetic_bold = false;  // a regular file standing in for bold
        bool kerning = false;
        float cap_ratio = 0.73f;
    };
    struct Size {
        bool bold = false;
        int em = 0;
        FT_Size size = nullptr;
        int ascent = 0, height = 0, overhang = 0;
        float cap = 0;
        std::unordered_map<unsigned, Glyph> glyphs;
        size_t glyph_bytes = 0;
        bool fallback = false;  // of the fallback face
    };
    Size* size(bool bold, int em, bool fallback = false);
    // The fallback's size for a character the game's font lacks, with its
    // glyph index; null when no fallback has it.
    Size* fallback_for(unsigned code_point, int em, unsigned& index);
    const Glyph* glyph(Size& s, unsigned index);
    void close();

    FT_Library library_ = nullptr;
    Face faces_[2];  // regular, bold
    Face fallback_;  // opened the first time it is needed
    std::vector<std::string> fallback_files_;
    bool fallback_tried_ = false;
    bool shared_face_ = false;
    Spacing spacing_ = Spacing::Designed;
    std::list<Size> sizes_;  // most recently used first
    size_t glyph_bytes_ = 0;
};

}  // namespace tq::sdl

// Blending a shape's coverage mask straight into the software renderer's
// pixels. SDL spends most of a spark's time in its general blitter, which
// unpacks, tints and blends every texel, transparent ones included; this
// does the same sums for small masks, byte for byte, with the tint worked
// out once per colour and the transparent texels skipped. Only copies whose
// result is known to match SDL's are done here; the rest are left to SDL.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>

namespace tq::sdl {

// Where a software renderer's copies land: the surface's pixels, the
// renderer's viewport origin on it, and the rectangle copies are clipped to.
struct BlendTarget {
    uint32_t* pixels = nullptr;
    int stride = 0;  // pixels per row
    int ox = 0, oy = 0;
    SDL_Rect clip{0, 0, 0, 0};  // surface pixels
    // The clip a whole paint has, where `clip` is cut to a damaged area:
    // a stretched copy is sampled as that paint samples it.
    SDL_Rect whole{0, 0, 0, 0};
    // Where red, green, blue and alpha sit in a pixel (bit shifts); the
    // bits of a padding byte SDL's blend clears (0 when there is alpha).
    std::array<int, 4> shift{};
    uint32_t padding = 0;
    Uint32 format = 0;
    uint32_t layout() const {
        return uint32_t(shift[0]) | uint32_t(shift[1]) << 5 | uint32_t(shift[2]) << 10 |
               uint32_t(shift[3]) << 15 | uint32_t(padding != 0) << 20;
    }
};

// The target for `r` drawing onto `surface`: empty unless the renderer
// draws there now, unscaled, in a 32-bit format these blends are made for.
std::optional<BlendTarget> blend_target(SDL_Renderer* r, SDL_Surface* surface);

// A mask as its texture holds it: alpha bytes, row by row, of colour `tint`.
struct BlendMask {
    const uint8_t* alpha = nullptr;
    int w = 0, h = 0;
    SDL_Color tint{255, 255, 255, 255};
};

class MaskBlender {
  public:
    // Whether copies tinted by `mod` in blend mode `blend` onto `t` are done
    // here. Tinted and untinted copies take two different blends in SDL;
    // each is done here only where this build of SDL was seen, once, to
    // make exactly the pixels these sums make.
    bool blends(const BlendTarget& t, SDL_Color mod, SDL_BlendMode blend);
    // Copies `src` of the mask onto `dst` (viewport pixels), stretched with
    // nearest sampling as SDL_RenderCopy does. False when it left the copy
    // to the caller: a stretched copy cut by the whole paint's clip, which
    // SDL samples its own way. Only for copies blends() took.
    bool copy(const BlendTarget& t, const BlendMask& m, SDL_Rect src, SDL_Rect dst, SDL_Color mod);

    // Fills `r` (viewport pixels) with `colour` blended, as SDL_RenderFillRect
    // does in the blend mode; false when that is left to SDL.
    bool fill(const BlendTarget& t, SDL_Rect r, SDL_Color colour) {
        return fill(t, r, colour, nullptr, 0);
    }
    // The same, over the pixels `from` holds for the visible part of `r`
    // (rows of `stride`, from its top left corner) instead of the target's.
    bool fill(const BlendTarget& t, SDL_Rect r, SDL_Color colour, const uint32_t* from, int stride);

  private:
    bool fills_agree_with_sdl(const BlendTarget& t);
    struct SeenFill {
        uint32_t layout;
        bool same;
    };
    std::array<SeenFill, 4> seen_fills_{};
    size_t seen_fill_count_ = 0;
    // SDL's two blends: a tinted or stretched copy divides by 255 and
    // clears a padding byte; an untinted one shifts by 8, treats padding as
    // alpha and leaves clear texels alone.
    enum class Sums { Tinted, Plain };
    static Sums sums_for(SDL_Color mod) {
        return mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255 ? Sums::Plain
                                                                            : Sums::Tinted;
    }
    // Per texel alpha: the tinted, premultiplied colour in the target's byte
    // order, and what is left of the pixel under it, alone and in four
    // 16-bit lanes, one for each byte of a pixel.
    struct alignas(16) Texel {
        uint32_t colour = 0;
        uint32_t left = 255;
        uint64_t lefts = 0;
    };
    struct Table {
        uint64_t key = ~0ull;
        uint32_t layout = 0;
        std::array<Texel, 256> texel{};
    };
    const Table& table(const BlendTarget& t, SDL_Color tint, SDL_Color mod, Sums sums);
    template <Sums S, class Texels>
    static void blend_row(uint32_t* px, int n, Texels texel, const Table& tb, uint32_t padding);
    bool agrees_with_sdl(const BlendTarget& t, Sums sums);
    static void fill_row(const uint32_t* from, uint32_t* px, int n, const Table& tb,
                         uint32_t padding);

    // A frame's colours: a tile's, its shadow's, a burst's halo and core...
    std::array<Table, 16> tables_{};
    unsigned next_ = 0;
    // What was seen of SDL's blends, by target layout and kind of sums.
    struct Seen {
        uint32_t layout;
        Sums sums;
        bool same;
    };
    std::array<Seen, 8> seen_{};
    size_t seen_count_ = 0;
};

}  // namespace tq::sdl

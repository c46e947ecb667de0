// A scene's background worked out pixel by pixel: the gradient, vignette,
// glow and pattern it describes, dithered so smooth ramps show no bands.
#pragma once

#include <cstdint>
#include <future>
#include <optional>
#include <vector>

#include "engine/look.h"

namespace tq::sdl {

// w x h pixels as 0xAARRGGBB, opaque, top row first. Patterns look their
// icon up in `icons`; a name it lacks draws no pattern.
std::vector<uint32_t> rasterise_background(const Background& bg, const IconSet& icons, int w,
                                           int h);

// A backdrop worked out on threads ahead of its first use.
class EarlyBackdrop {
  public:
    // Starts working out rasterise_background(bg, icons, w, h).
    EarlyBackdrop(const Background& bg, const IconSet& icons, int w, int h);
    // One already worked out, for the background with that background_key.
    EarlyBackdrop(uint64_t key, int w, int h, std::vector<uint32_t> pixels);
    // Its pixels, once done, when asked for the background it was made for
    // (the same background_key) at its size; none otherwise, or when taken.
    std::optional<std::vector<uint32_t>> take(const Background& bg, const IconSet& icons, int w,
                                              int h);

  private:
    uint64_t key_;
    int w_, h_;
    std::future<std::vector<uint32_t>> pixels_;
};

// Starts an EarlyBackdrop for the backdrop a window expects to paint first,
// which the next rasterise_background() call takes if it matches and drops
// otherwise. Only the first call starts anything; any thread.
void rasterise_background_early(const Background& bg, const IconSet& icons, int w, int h);

// The same where no thread can start (a browser page): nothing is worked out
// until early_backdrop_step() is called, a band of rows at each call, so that
// the page can give the browser its turn between them.
void rasterise_background_in_steps(const Background& bg, const IconSet& icons, int w, int h);
// Works out the next band of the backdrop started in steps; false once it is
// done (the next rasterise_background() call takes it) or none was started.
bool early_backdrop_step();

// The size a w x h screen's backdrop is worked out at: very large screens get
// a smaller picture, scaled up (it is all smooth).
struct BackdropSize {
    int w, h;
};
BackdropSize backdrop_size(int w, int h);

// Changes whenever anything that decides how `bg` looks changes, including
// the pattern's icon.
uint64_t background_key(const Background& bg, const IconSet& icons);

}  // namespace tq::sdl

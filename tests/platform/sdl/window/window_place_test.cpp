// Where the window opens: the remembered size and place, checked against the
// displays attached now, and the default when there is nothing to go on.
#include "platform/sdl/window/window_place.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/store.h"

namespace tq::sdl {
namespace {

// Checks the two halves of remembering a window. place_window turns a remembered window, the list
// of displays and a default size into the place to open at, and the table gives one case for each
// outcome. remember_window and read_window carry the window through a store, where a size that
// makes no sense counts as nothing remembered. The displays are plain rectangles, so no real
// screen is needed.
const WindowRect kLaptop{0, 0, 1920, 1050};    // usable: a panel takes the bottom 30
const WindowRect kRight{1920, 0, 1280, 1024};  // a second display to its right

TEST(WindowPlace, RememberedPlacesAreCheckedAgainstTheDisplays) {
    struct Case {
        const char* what;
        std::optional<RememberedWindow> remembered;
        std::vector<WindowRect> displays;
        // The rectangle, whether to centre it, and whether it is maximised. When centred, x and y
        // are 0 and only the size counts.
        WindowPlace expected;
    };
    // On the 568 high screen the height becomes 520 and the width 520 * 9 / 16 = 292.5, cut to
    // 292. A window at x 1900 shows just 20 of its 540 pixels and is centred, while one at 1700
    // shows 220 and is moved left to 1920 - 540 = 1380. A remembered window that is too tall loses
    // height only: 700 by 1400 becomes 700 by 1050, not kept in proportion.
    const Case cases[] = {
        {"nothing remembered: the default, centred",
         std::nullopt,
         {kLaptop},
         {{0, 0, 540, 960}, true, false}},
        {"nothing remembered on a small screen: shrunk, still 9:16",
         std::nullopt,
         {{0, 0, 800, 568}},
         {{0, 0, 292, 520}, true, false}},
        {"remembered and on screen: as it was",
         RememberedWindow{{300, 40, 600, 1000}, false},
         {kLaptop},
         {{300, 40, 600, 1000}, false, false}},
        {"on the second display",
         RememberedWindow{{2200, 10, 540, 960}, true},
         {kLaptop, kRight},
         {{2200, 10, 540, 960}, false, true}},
        {"second display unplugged: its size, centred on the first",
         RememberedWindow{{2200, 10, 540, 960}, false},
         {kLaptop},
         {{0, 0, 540, 960}, true, false}},
        {"only a sliver of the title bar on screen: centred",
         RememberedWindow{{1900, 100, 540, 960}, false},
         {kLaptop},
         {{0, 0, 540, 960}, true, false}},
        {"title bar above the screen: centred",
         RememberedWindow{{100, -600, 540, 960}, false},
         {kLaptop},
         {{0, 0, 540, 960}, true, false}},
        {"taller than the display now: shrunk and moved inside",
         RememberedWindow{{100, 200, 700, 1400}, false},
         {kLaptop},
         {{100, 0, 700, 1050}, false, false}},
        {"hanging off the right edge: moved back in",
         RememberedWindow{{1700, 50, 540, 960}, false},
         {kLaptop},
         {{1380, 50, 540, 960}, false, false}},
        {"no displays reported: the default",
         RememberedWindow{{10, 10, 540, 960}, false},
         {},
         {{0, 0, 540, 960}, true, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(place_window(c.remembered, c.displays, 540, 960), c.expected) << c.what;
}

TEST(WindowPlace, TheStoreKeepsTheWindowAndRefusesNonsense) {
    MemoryStore store;
    EXPECT_FALSE(read_window(store)) << "a fresh store remembers no window";
    // A negative x must come back unchanged: the store knows nothing of displays, and fitting the
    // window to them is left to place_window.
    remember_window(store, {{-200, 35, 610, 1080}, true});
    const std::optional<RememberedWindow> back = read_window(store);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rect, (WindowRect{-200, 35, 610, 1080}));
    EXPECT_TRUE(back->maximised);

    struct Bad {
        const char* key;
        // The last value does not fit in 32 bits, so it has to be refused rather than cut down to
        // an int.
        int64_t value;
    } bad[] = {{"window_w", 0}, {"window_h", -5}, {"window_w", int64_t(1) << 40}};
    for (const Bad& b : bad) {
        // A new store with a good window each time, so the one spoiled key is the only reason to
        // refuse it.
        MemoryStore s;
        remember_window(s, {{0, 0, 540, 960}, false});
        s.set_int(b.key, b.value);
        EXPECT_FALSE(read_window(s)) << b.key << " = " << b.value;
    }
}

}  // namespace
}  // namespace tq::sdl

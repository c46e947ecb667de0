// A text too wide for its box: with an ellipsis it keeps its size and is cut
// short inside the box; without, it shrinks to fit as it always has.
#include <algorithm>
#include <string>

#include "platform/sdl/raster/painter_fixture.h"

namespace tq::sdl::test {
namespace {

struct Ink {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

class PainterEllipsis : public PainterTest {
  protected:
    // Paints one left-aligned label at canvas (-500, 0), 600 canvas units wide
    // at most (150 pixels here), and returns where it inked.
    Ink label(const std::string& text, bool ellipsis) {
        Scene scene(nullptr);
        auto o = std::make_unique<Object>("name");
        o->local_position = {-500, 0, 0};
        Text t;
        t.value = text;
        t.color = {1, 1, 1, 1};
        t.size = 100;  // canvas units: 25 pixels of cap height
        t.align = TextAlign::Left;
        t.max_width = 600;
        t.ellipsis = ellipsis;
        o->text = t;
        add_canvas(scene).add_child(std::move(o));
        paint(scene);
        Ink ink;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (!untouched(x, y)) {
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                }
        return ink;
    }
};

TEST_F(PainterEllipsis, ALongNameIsCutShortInsideItsBoxAtItsOwnSize) {
    if (!fonts_) GTEST_SKIP() << "no font";
    const int box_left = W / 2 - 125, box_right = box_left + 150;
    const Ink fits = label("ADA", true);
    const Ink cut = label("MAXIMILIANO ALESSANDRO", true);
    const Ink shrunk = label("MAXIMILIANO ALESSANDRO", false);
    ASSERT_GE(fits.right, 0);
    ASSERT_GE(cut.right, 0);
    // Capitals throughout: the same rows for every row's text, however long.
    EXPECT_NEAR(cut.top, fits.top, 1);
    EXPECT_NEAR(cut.bottom, fits.bottom, 1);
    EXPECT_GE(cut.left, box_left - 2);
    EXPECT_LE(cut.right, box_right + 1) << "past the box";
    EXPECT_GT(cut.right, box_right - 30) << "most of the box left empty";
    // The shrinking text is drawn smaller instead.
    EXPECT_GT(shrunk.top, fits.top + 3);
    // A text that fits is drawn whole, the same with or without.
    const Ink whole = label("ADA", false);
    EXPECT_EQ(whole.right, fits.right);
    EXPECT_EQ(whole.top, fits.top);
}

}  // namespace
}  // namespace tq::sdl::test

// High contrast: every tile's texts read at 4.5:1 or better against the face
// as it is drawn, for every number and on every theme, each face ringed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "board/tile.h"
#include "board/tile_colour.h"
#include "scene/look.h"
#include "support/boards.h"
#include "support/dump_json.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

// Reads two hex digits per channel, so "#767676" gives 118 / 255, about 0.463, in each. A string
// that does not parse fails the test but still returns a colour, with 0 in the channels not read.
Color from_hex(const std::string& hex) {
    unsigned r = 0, g = 0, b = 0;
    EXPECT_EQ(std::sscanf(hex.c_str(), "#%02X%02X%02X", &r, &g, &b), 3) << hex;
    return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1};
}

// A text colour over the face, its alpha blended in.
Color over(Color text, Color face) {
    // At alpha 0.5, a text channel of 1 over a face channel of 0.2 gives 0.6. The result is
    // opaque, so its ratio to the face is that of the blended colour.
    auto mix = [&](float t, float f) { return t * text.a + f * (1 - text.a); };
    return {mix(text.r, face.r), mix(text.g, face.g), mix(text.b, face.b), 1};
}

TEST(HighContrast, TheRatioIsTheUsualOne) {
    struct Case {
        Color a, b;
        double ratio;
    };
    // Black and white stand in both orders because the ratio must not depend on which colour comes
    // first. The two greys lie either side of 4.5, and the 0.01 tolerance is tight enough to tell
    // them apart.
    const Case cases[] = {
        {{1, 1, 1, 1}, {0, 0, 0, 1}, 21.0},
        {{1, 1, 1, 1}, {1, 1, 1, 1}, 1.0},
        {{0, 0, 0, 1}, {1, 1, 1, 1}, 21.0},
        // #767676 is the lightest grey that holds 4.5:1 against white.
        {{1, 1, 1, 1}, from_hex("#767676"), 4.54},
        {{1, 1, 1, 1}, from_hex("#777777"), 4.48},
    };
    for (const Case& c : cases) EXPECT_NEAR(contrast_ratio(c.a, c.b), c.ratio, 0.01);
}

TEST(HighContrast, EveryNumbersFaceHoldsWhiteTextAtFourAndAHalf) {
    int darkened = 0;
    // 2^1023 is the largest power of two a finite double holds.
    for (int e = 1; e <= 1023; ++e) {
        const double c = std::ldexp(1.0, e);
        // The trip through hex rounds each channel to the eight bits of a drawn colour, so
        // rounding cannot hide a ratio that slips just under the limit.
        const Color face = from_hex(colour_hex(tile_colour_high_contrast(c)));
        EXPECT_GE(contrast_ratio({1, 1, 1, 1}, face), kHighContrastRatio) << "2^" << e;
        // Comparing hex strings keeps differences smaller than one eight-bit step from counting as
        // a change.
        if (colour_hex(face) != colour_hex(tile_colour(c))) ++darkened;
    }
    for (double c : {3.0, 6.0, 1000.0, 1e300})
        EXPECT_GE(contrast_ratio({1, 1, 1, 1}, tile_colour_high_contrast(c)), kHighContrastRatio)
            << c;
    // The usual colours do not all hold it: the setting changes something.
    EXPECT_GT(darkened, 0);
}

TEST(ScenarioHighContrast, EveryTilesTextsReadOnEveryTheme) {
    const size_t themes = look::themes().size();
    ASSERT_GE(themes, 2u);
    // 2^1 to 2^48 on one board, and 2^49 to 2^96 on the next.
    Board low = distinct_board(), high = distinct_board();
    // Scaling by a power of two is exact, so the numbers of the second board stay distinct powers
    // of two.
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) high.at(c, r) = low.at(c, r) * std::ldexp(1.0, 48);
    for (size_t theme = 0; theme < themes; ++theme)
        for (const Board* b : {&low, &high}) {
            SCOPED_TRACE("theme " + std::to_string(theme));
            GameHarness h;
            // Both settings are stored before the board is laid; the dump below confirms that high
            // contrast took effect.
            h.store().inner.set_int("bg", int64_t(theme));
            h.store().inner.set_int("high_contrast", 1);
            ASSERT_TRUE(h.set_board(*b));
            const Json dump = parse_json(h.driver().dump_json());
            ASSERT_EQ(dump.at("settings").at("high_contrast"), true);
            const Json& colours = dump.at("colour");  // [row][column]
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kColumns; ++c) {
                    // The dump is indexed row first, while the harness takes the column first.
                    const Color face = from_hex(colours.at(r).at(c).get<std::string>());
                    const Tile& t = h.tile(c, r);
                    for (const Object* text : {t.text, t.preview_text}) {
                        // A tile may have no preview, or an empty one, which leaves nothing to
                        // read.
                        if (!text || !text->text || text->text->value.empty()) continue;
                        EXPECT_GE(contrast_ratio(over(text->text->color, face), face),
                                  kHighContrastRatio)
                            << c << "," << r << " " << t.number_value << " '" << text->text->value
                            << "'";
                    }
                    EXPECT_TRUE(t.outline && t.outline->active_self()) << c << "," << r;
                    EXPECT_GE(contrast_ratio(t.outline->sprite->color, face), kHighContrastRatio);
                }
        }
}

}  // namespace
}  // namespace tq::test

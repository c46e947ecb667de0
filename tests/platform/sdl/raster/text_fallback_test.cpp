// Characters the game's font lacks: drawn from a fallback font when one is
// there, as a visible replacement mark when none is; and a text cut short
// with an ellipsis to fit its box at its own size.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "platform/sdl/raster/text.h"
#include "platform/sdl/raster/text_raster.h"

namespace tq::sdl {
namespace {

const std::string kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const std::string kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

bool have(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

long ink(const RasterRun& r) {
    return std::accumulate(r.alpha.begin(), r.alpha.end(), 0L);
}

const std::string kName = "\xe6\x9d\x8e\xe5\xb0\x8f\xe9\xbe\x8d";  // three Chinese characters
const std::string kMark = "\xef\xbf\xbd";                          // U+FFFD

TEST(TextFallback, AFallbackFontDrawsWhatTheGameFontLacksAndNothingElse) {
    if (!have(kRegular) || !have(kBold) || !have(kCjk))
        GTEST_SKIP() << "needs DejaVu Sans and WenQuanYi Micro Hei";
    TextRaster plain, with;
    ASSERT_TRUE(plain.open({kBold, kRegular}, nullptr));
    ASSERT_TRUE(with.open({kBold, kRegular}, nullptr));
    // A missing file first: the next one is used.
    with.set_fallbacks({"/nonexistent/font.ttc", kCjk});

    const auto name = with.render(kName, 40, true);
    const auto marks = with.render(kMark + kMark + kMark, 40, true);
    ASSERT_TRUE(name && marks);
    EXPECT_GT(ink(*name), 0);
    EXPECT_NE(name->alpha, marks->alpha) << "drawn as replacement marks, not from the fallback";
    // Three distinct characters: not one shape three times.
    const auto first = with.render(kName.substr(0, 3), 40, true);
    const auto second = with.render(kName.substr(3, 3), 40, true);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->alpha, second->alpha);

    // What the game's font has stays the game font's, mixed in or alone.
    for (const char* text : {"christopher", "Zo\xc3\xab \xc3\x85ngstr\xc3\xb6m", "987,654,321"}) {
        const auto a = plain.render(text, 40, true);
        const auto b = with.render(text, 40, true);
        ASSERT_TRUE(a && b) << text;
        EXPECT_EQ(a->w, b->w) << text;
        EXPECT_EQ(a->alpha, b->alpha) << text;
    }
    const auto mixed = with.render("ab" + kName, 40, true);
    const auto ab = with.render("ab", 40, true);
    ASSERT_TRUE(mixed && ab);
    EXPECT_NEAR(mixed->w, ab->w + name->w, 2);
}

TEST(TextFallback, WithoutAFallbackAMissingCharacterIsAReplacementMark) {
    if (!have(kRegular) || !have(kBold)) GTEST_SKIP() << "needs DejaVu Sans";
    for (const std::vector<std::string>& fallbacks :
         {std::vector<std::string>{}, std::vector<std::string>{"/nonexistent/font.ttc"}}) {
        TextRaster raster;
        ASSERT_TRUE(raster.open({kBold, kRegular}, nullptr));
        raster.set_fallbacks(fallbacks);
        const auto name = raster.render(kName, 40, false);
        const auto marks = raster.render(kMark + kMark + kMark, 40, false);
        ASSERT_TRUE(name && marks);
        EXPECT_GT(ink(*name), 0) << "never nothing";
        EXPECT_EQ(name->w, marks->w);
        EXPECT_EQ(name->alpha, marks->alpha);
    }
}

TEST(TextFallback, CutToFitKeepsTheLongestStartThatFitsWithItsEllipsis) {
    // Every character one unit wide, the ellipsis among them.
    const auto chars = [](const std::string& s) {
        float n = 0;
        for (unsigned char c : s) n += (c & 0xC0) != 0x80;
        return n;
    };
    const std::string dots = "\xe2\x80\xa6";
    const struct {
        const char* text;
        float limit;
        std::string want;
    } cases[] = {
        {"christopher", 6, "chris" + dots},
        {"christopher", 11.5f, "christophe" + dots},
        {"ab cdef", 4, "ab" + dots},  // no space before the ellipsis
        {"\xe6\x9d\x8e\xe5\xb0\x8f\xe9\xbe\x8d\xe7\x8e\x8b", 3,
         "\xe6\x9d\x8e\xe5\xb0\x8f" + dots},  // whole characters only
        {"Zo\xc3\xab\xc3\x85ngstr", 4, "Zo\xc3\xab" + dots},
        {"anything", 0.5f, dots},  // nothing fits: the ellipsis alone
    };
    for (const auto& c : cases)
        EXPECT_EQ(cut_to_fit(c.text, c.limit, chars), c.want) << c.text << " in " << c.limit;
}

}  // namespace
}  // namespace tq::sdl

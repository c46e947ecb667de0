// The text renderer: runs laid out and rasterised with FreeType, measured
// against the metrics the game's runs have always had with DejaVu Sans; the
// synthetic bold, the window's and the page's spacing, characters the font
// lacks, bytes that are not UTF-8, the em buckets and the caches.
#include "platform/sdl/raster/text.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/raster/text_raster.h"

namespace tq::sdl {
namespace {

const std::string kDir = "/usr/share/fonts/truetype/dejavu/";
const std::string kRegular = kDir + "DejaVuSans.ttf";
const std::string kBold = kDir + "DejaVuSans-Bold.ttf";

bool have_dejavu() {
    std::error_code ec;
    return std::filesystem::is_regular_file(kRegular, ec) &&
           std::filesystem::is_regular_file(kBold, ec);
}

long ink(const RasterRun& r) {
    return std::accumulate(r.alpha.begin(), r.alpha.end(), 0L);
}

class TextRasterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!have_dejavu()) GTEST_SKIP() << "DejaVu Sans is not installed";
        std::string error;
        ASSERT_TRUE(raster_.open({kBold, kRegular}, &error)) << error;
        ASSERT_TRUE(synthetic_.open({kRegular, kRegular}, &error)) << error;
    }
    TextRaster raster_;
    TextRaster synthetic_;  // the regular file standing in for bold
};

// Sizes, baselines and cap heights of DejaVu Sans 2.37 runs with light
// hinting, as the window has drawn them: a run is as wide as its ink or its
// advances, whichever reaches further, and as tall as ascent plus descent
// unless a glyph reaches past them.
struct MetricsCase {
    const char* name;
    const char* text;
    int em;
    bool bold;
    bool synthetic;
    int w, h, ascent, cap;
};

class RunMetrics : public TextRasterTest, public ::testing::WithParamInterface<MetricsCase> {};

TEST_P(RunMetrics, MatchTheRunsTheGameHasAlwaysDrawn) {
    const MetricsCase& c = GetParam();
    TextRaster& raster = c.synthetic ? synthetic_ : raster_;
    const auto run = raster.render(c.text, c.em, c.bold);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->w, c.w);
    EXPECT_EQ(run->h, c.h);
    EXPECT_EQ(run->ascent, c.ascent);
    EXPECT_EQ(run->cap, float(c.cap));
    ASSERT_EQ(run->alpha.size(), size_t(run->w) * size_t(run->h));
}

INSTANTIATE_TEST_SUITE_P(
    DejaVuSans, RunMetrics,
    ::testing::Values(
        MetricsCase{"TileNumber", "1024", 40, true, false, 111, 47, 38, 30},
        MetricsCase{"LongNumberOnASmallTile", "170141WTF", 13, true, false, 86, 16, 13, 9},
        MetricsCase{"TitleAtTheLastExactEm", "TUMBLEQUIN", 96, true, false, 714, 112, 90, 71},
        MetricsCase{"SmallestEm", "2", 4, true, false, 3, 5, 4, 3},
        MetricsCase{"RegularSentence", "Stuck? The hammer smashes any tile", 17, false, false, 319,
                    20, 16, 13},
        MetricsCase{"Descenders", "gjpqy", 30, false, false, 83, 35, 28, 22},
        // Capitals with accents reach above the ascent: the line grows.
        MetricsCase{"AccentsAboveTheAscent", "\xc3\x89T\xc3\x89", 24, true, false, 49, 28, 23, 18},
        MetricsCase{"RegularH", "H", 50, false, false, 37, 59, 47, 36},
        MetricsCase{"BoldFileH", "H", 50, true, false, 41, 59, 47, 36},
        // The regular H smeared em/10 = 5 pixels to the right.
        MetricsCase{"SyntheticBoldH", "H", 50, true, true, 38, 59, 47, 36},
        MetricsCase{"SpaceHasItsAdvance", " ", 40, false, false, 12, 47, 38, 30},
        // Not in DejaVu Sans, and no fallback: its U+FFFD, never an empty box.
        MetricsCase{"MissingGlyph", "\xe4\xb8\xad", 40, false, false, 41, 47, 38, 30},
        MetricsCase{"PairWithoutKerning", "AV", 100, false, false, 136, 117, 93, 73}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextRasterTest, CapHeightPerEmIsMeasuredOnceLargeForBothFaces) {
    // The capital H is 146 pixels tall at 200 pixels per em in both files.
    EXPECT_FLOAT_EQ(raster_.cap_ratio(false), 0.73f);
    EXPECT_FLOAT_EQ(raster_.cap_ratio(true), 0.73f);
    EXPECT_FLOAT_EQ(synthetic_.cap_ratio(true), 0.73f);
}

TEST_F(TextRasterTest, SyntheticBoldThickensTheRegularFileOnlyWhereItStandsInForBold) {
    const auto regular = synthetic_.render("H", 50, false);
    const auto bold = synthetic_.render("H", 50, true);
    const auto real_bold = raster_.render("H", 50, true);
    ASSERT_TRUE(regular && bold && real_bold);
    // The same outline as the regular face, each row carried on rightwards.
    EXPECT_EQ(ink(*regular), 109568);
    EXPECT_EQ(ink(*bold), 198846);
    EXPECT_EQ(ink(*real_bold), 197623);
    for (int y = 0; y < regular->h; ++y) {
        const int row = y * regular->w;
        const int first = int(std::find_if(regular->alpha.begin() + row,
                                           regular->alpha.begin() + row + regular->w,
                                           [](unsigned char a) { return a != 0; }) -
                              regular->alpha.begin() - row);
        if (first == regular->w) continue;
        EXPECT_EQ(bold->alpha[size_t(y * bold->w + first)], regular->alpha[size_t(row + first)])
            << "row " << y << ": the left edge stays where it was";
    }
    // Without the stand-in, the regular runs of the same file are unchanged.
    const auto plain = raster_.render("H", 50, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->alpha, regular->alpha);
}

// The two spacings against the widths the window's and the page's runs have
// always had: the page rounds hinted advances to whole pixels, kerns, and
// counts a synthetic bold's extra width in every advance.
struct SpacingCase {
    const char* name;
    const char* text;
    int em;
    bool bold;
    bool synthetic;
    int designed_w, whole_w;
};

class Spacing : public TextRasterTest, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(Spacing, RunWidthsOfBothSpacings) {
    const SpacingCase& c = GetParam();
    TextRaster& raster = c.synthetic ? synthetic_ : raster_;
    const auto designed = raster.render(c.text, c.em, c.bold);
    raster.set_spacing(TextRaster::Spacing::WholePixels);
    const auto whole = raster.render(c.text, c.em, c.bold);
    ASSERT_TRUE(designed && whole);
    EXPECT_EQ(designed->w, c.designed_w);
    EXPECT_EQ(whole->w, c.whole_w);
    EXPECT_EQ(designed->h, whole->h);
    EXPECT_EQ(ink(*designed), ink(*whole)) << "the same glyphs, placed apart";
}

INSTANTIATE_TEST_SUITE_P(DejaVuSans, Spacing,
                         ::testing::Values(
                             // A-V is a kern pair of -131/2048 em: 6.4 pixels at 100 per em.
                             SpacingCase{"KernPair", "AV", 100, false, false, 136, 130},
                             SpacingCase{"NoKernPair", "HH", 100, false, false, 150, 150},
                             SpacingCase{"Number", "1024", 40, true, false, 111, 112},
                             SpacingCase{"Caption", "TAP, MERGE, DOUBLE", 20, true, false, 243,
                                         239},
                             // The smear of 5 pixels widens the first H's advance on the page only.
                             SpacingCase{"SyntheticBold", "HH", 50, true, true, 75, 86},
                             SpacingCase{"Spaces", "   ", 40, false, false, 38, 39}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextRasterTest, BytesThatAreNotUtf8DrawAsTheReplacementCharacter) {
    const std::string fffd = "\xef\xbf\xbd";
    struct Case {
        const char* name;
        std::string text, same_as;
    };
    const Case cases[] = {
        {"stray byte",
         "a\xff"
         "b",
         "a" + fffd + "b"},
        {"lone continuation", "\x80", fffd},
        {"cut short at the end", "a\xe2\x82", "a" + fffd + fffd},
        {"overlong slash", "\xc0\xaf", fffd + fffd},
        {"surrogate", "\xed\xa0\x80", fffd + fffd + fffd},
        // U+1F3B2, not in the font: one missing-glyph box, not four replacements.
        {"four bytes are one character", "\xf0\x9f\x8e\xb2", "\xe4\xb8\xad"},
    };
    for (const Case& c : cases) {
        const auto got = raster_.render(c.text, 30, false);
        const auto want = raster_.render(c.same_as, 30, false);
        ASSERT_TRUE(got && want) << c.name;
        EXPECT_EQ(got->w, want->w) << c.name;
        EXPECT_EQ(got->alpha, want->alpha) << c.name;
    }
    // U+00C9 is in the font: not the missing-glyph box.
    const auto e_acute = raster_.render("\xc3\x89", 30, false);
    const auto missing = raster_.render("\xe4\xb8\xad", 30, false);
    ASSERT_TRUE(e_acute && missing);
    EXPECT_NE(e_acute->alpha, missing->alpha);
}

TEST_F(TextRasterTest, CharactersTheFontLacksAllDrawItsMissingGlyphBox) {
    const auto a = raster_.render("\xe4\xb8\xad", 40, false);  // U+4E2D
    const auto b = raster_.render("\xe6\x96\x87", 40, false);  // U+6587
    const auto pair = raster_.render(
        "A\xe4\xb8\xad"
        "B",
        40, false);
    const auto ab = raster_.render("AB", 40, false);
    ASSERT_TRUE(a && b && pair && ab);
    EXPECT_GT(ink(*a), 0) << "a visible box, not nothing";
    EXPECT_EQ(a->alpha, b->alpha);
    // The box takes its advance in the line (give or take the pixel the
    // advances' fractions round to).
    EXPECT_NEAR(pair->w, ab->w + a->w, 1);
}

TEST_F(TextRasterTest, NothingToDrawGivesNoRun) {
    EXPECT_FALSE(raster_.render("", 40, false));
    EXPECT_FALSE(raster_.render("A", 0, false));
    const auto space = raster_.render("   ", 40, false);
    ASSERT_TRUE(space);
    EXPECT_EQ(ink(*space), 0);
    EXPECT_EQ(space->w, 38);  // three advances of 12.7 pixels
}

TEST_F(TextRasterTest, EvictedSizesAndGlyphsComeBackTheSame) {
    const auto first = raster_.render("0123456789", 20, true);
    ASSERT_TRUE(first);
    // More sizes than are kept open, and glyphs large enough to overflow a
    // size's glyph store several times over.
    for (int em = 21; em < 70; ++em) {
        ASSERT_TRUE(raster_.render("8K", em, true));
    }
    EXPECT_LE(raster_.open_sizes(), 32u);
    const std::string many = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const auto big = raster_.render(many, 600, false);
    const auto again_big = raster_.render(many, 600, false);
    ASSERT_TRUE(big && again_big);
    EXPECT_EQ(big->alpha, again_big->alpha);
    const auto again = raster_.render("0123456789", 20, true);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->alpha, first->alpha);
}

// The font files are read as the glyphs need them, never mapped into
// memory (where whatever was looked at stays resident), and let go on close.
TEST_F(TextRasterTest, FontFilesAreReadNotMappedAndClosedWithTheRaster) {
    auto mapped = [](const std::string& path) {
        FILE* maps = std::fopen("/proc/self/maps", "r");
        if (!maps) return false;
        char line[4096];
        bool found = false;
        while (!found && std::fgets(line, sizeof line, maps))
            found = std::string(line).find(path) != std::string::npos;
        std::fclose(maps);
        return found;
    };
    auto open_files = [](const std::string& path) {
        int n = 0;
        std::error_code ec;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
            std::error_code link_ec;
            n += std::filesystem::read_symlink(fd.path(), link_ec) == path;
        }
        return n;
    };
    if (!std::filesystem::exists("/proc/self/maps")) GTEST_SKIP() << "no /proc here";
    const int before = open_files(kBold);
    {
        TextRaster raster;
        ASSERT_TRUE(raster.open({kBold, kRegular}, nullptr));
        ASSERT_TRUE(raster.render("Tumble 2048", 40, true));
        ASSERT_TRUE(raster.render("Stuck? The hammer", 17, false));
        EXPECT_FALSE(mapped(kBold));
        EXPECT_FALSE(mapped(kRegular));
        EXPECT_EQ(open_files(kBold), before + 1);
    }
    EXPECT_EQ(open_files(kBold), before);
}

TEST(TextRaster, AFileThatIsNotAFontIsAnErrorNamingIt) {
    TextRaster raster;
    std::string error;
    const std::string not_font = std::filesystem::temp_directory_path() / "tq_not_a_font.ttf";
    FILE* f = std::fopen(not_font.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("not a font", f);
    std::fclose(f);
    for (const std::string& path : {not_font, std::string("/nonexistent/font.ttf")}) {
        error.clear();
        EXPECT_FALSE(raster.open({path, path}, &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_FALSE(raster.render("A", 20, false));
    }
    std::filesystem::remove(not_font);
}

// Ems a cap height asks for: whole pixels up to 96, then 6% steps.
TEST(EmBucket, WholePixelsUpTo96ThenStepsOf6Percent) {
    struct Case {
        float em;
        int bucket;
    };
    const Case cases[] = {{0.3f, 4},      {4.49f, 4},    {4.5f, 5},     {50.49f, 50},
                          {50.5f, 51},    {95.5f, 96},   {96.0f, 96},   {96.01f, 102},
                          {101.7f, 102},  {103.0f, 108}, {108.0f, 115}, {500.0f, 521},
                          {2000.0f, 2107}};
    for (const Case& c : cases) EXPECT_EQ(em_bucket(c.em), c.bucket) << c.em;
}

class TextRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!have_dejavu()) GTEST_SKIP() << "DejaVu Sans is not installed";
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 400, 200, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        text_.emplace(renderer_, FontFiles{kBold, kRegular});
        ASSERT_TRUE(text_->ok()) << text_->error();
    }
    void TearDown() override {
        text_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::optional<TextRenderer> text_;
};

TEST_F(TextRendererTest, AnExactRunIsDrawnPixelForPixelWithItsCapMiddle) {
    // 29.2 pixel capitals ask for 40 pixels per em.
    const auto run = text_->run("1024", 29.2f, true);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->w, 111);
    EXPECT_EQ(run->h, 47);
    EXPECT_FLOAT_EQ(run->cap_mid, 38 - 30 / 2.0f);
    EXPECT_FLOAT_EQ(run->scale, 1.0f);
    // No texture until one is asked for; then one, kept with the run.
    EXPECT_EQ(text_->cached_textures(), 0u);
    SDL_Texture* texture = text_->texture(*run);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(text_->texture(*run), texture);
    EXPECT_EQ(text_->cached_textures(), 1u);
    int w = 0, h = 0;
    Uint32 format = 0;
    ASSERT_EQ(SDL_QueryTexture(texture, &format, nullptr, &w, &h), 0);
    EXPECT_EQ(w, 111);
    EXPECT_EQ(h, 47);
    EXPECT_EQ(format, Uint32(SDL_PIXELFORMAT_ARGB8888));

    // White coverage: drawn on black, every lit pixel is grey and some are white.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect dst{0, 0, w, h};
    SDL_RenderCopy(renderer_, texture, nullptr, &dst);
    int lit = 0, white = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto* p =
                static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
            lit += p[0] > 0;
            white += p[0] == 255;
            // The texture holds the run's own coverage bytes, blended on
            // black as SDL's untinted copy does (a solid texel as it is).
            const int a = run->alpha[y * run->w + x];
            EXPECT_EQ(p[0], a == 255 ? 255 : 255 * a >> 8);
        }
    EXPECT_GT(lit, 500);
    EXPECT_GT(white, 300);
}

TEST_F(TextRendererTest, RunsAboveTheExactEmsAreScaledToTheCapHeightAskedFor) {
    struct Case {
        float cap_px;
        bool exact;
    };
    const Case cases[] = {{70.0f, true}, {70.1f, false}, {100.0f, false}, {300.0f, false}};
    for (const Case& c : cases) {
        const auto run = text_->run("8K", c.cap_px, true);
        ASSERT_TRUE(run) << c.cap_px;
        if (c.exact) {
            EXPECT_FLOAT_EQ(run->scale, 1.0f) << c.cap_px;
            continue;
        }
        // The run's own cap height, cap_mid * 2 below the ascent, scales to the one asked.
        TextRaster raster;
        ASSERT_TRUE(raster.open({kBold, kRegular}, nullptr));
        const auto line = raster.render("8K", em_bucket(c.cap_px / 0.73f), true);
        ASSERT_TRUE(line);
        EXPECT_NEAR(run->scale * line->cap, c.cap_px, 1e-3f) << c.cap_px;
        EXPECT_LT(run->scale, 1.0f) << "rendered at the next step up, never below";
        EXPECT_EQ(run->w, line->w);
    }
}

TEST_F(TextRendererTest, TheCacheHandsBackTheSameRunForTheSameTextSizeAndWeight) {
    const auto a = text_->run("2048", 29.2f, true);
    const auto again = text_->run("2048", 29.2f, true);
    const auto same_em = text_->run("2048", 29.4f, true);  // 40.27 per em: still 40
    ASSERT_TRUE(a && again && same_em);
    EXPECT_EQ(a->alpha, again->alpha);
    EXPECT_EQ(a->alpha, same_em->alpha);
    EXPECT_EQ(text_->cached_runs(), 1u);

    const auto regular = text_->run("2048", 29.2f, false);
    const auto bigger = text_->run("2048", 30.0f, true);
    const auto other = text_->run("4096", 29.2f, true);
    ASSERT_TRUE(regular && bigger && other);
    EXPECT_NE(regular->alpha, a->alpha);
    EXPECT_NE(bigger->alpha, a->alpha);
    EXPECT_NE(other->alpha, a->alpha);
    EXPECT_EQ(text_->cached_runs(), 4u);

    // A stepped size serves every cap height of its step from one texture.
    const auto step_a = text_->run("2048", 100.0f, true);
    const auto step_b = text_->run("2048", 101.0f, true);
    ASSERT_TRUE(step_a && step_b);
    EXPECT_EQ(step_a->alpha, step_b->alpha);
    EXPECT_LT(step_a->scale, step_b->scale);

    // Textures made for runs go with them when the cache is cleared or
    // drops its oldest runs.
    ASSERT_NE(text_->texture(*other), nullptr);
    ASSERT_NE(text_->texture(*regular), nullptr);
    EXPECT_EQ(text_->cached_textures(), 2u);
    text_->clear();
    EXPECT_EQ(text_->cached_runs(), 0u);
    EXPECT_EQ(text_->cached_textures(), 0u);
    EXPECT_TRUE(text_->run("2048", 29.2f, true));
    EXPECT_EQ(text_->cached_runs(), 1u);
    for (int i = 0; i < 450; ++i) {
        const auto r = text_->run(std::to_string(i), 20.0f, true);
        ASSERT_TRUE(r);
        ASSERT_NE(text_->texture(*r), nullptr);
    }
    EXPECT_EQ(text_->cached_runs(), 400u);
    EXPECT_EQ(text_->cached_textures(), 400u);
}

TEST_F(TextRendererTest, NoRunForNothingToDraw) {
    EXPECT_FALSE(text_->run("", 20.0f, true));
    EXPECT_FALSE(text_->run("2", 0.5f, true));
    EXPECT_FALSE(text_->run("2", -3.0f, true));
    EXPECT_EQ(text_->cached_runs(), 0u);
}

TEST_F(TextRendererTest, AMissingFontFileLeavesTheRendererOff) {
    TextRenderer broken(renderer_, FontFiles{"/nonexistent/font.ttf", kRegular});
    EXPECT_FALSE(broken.ok());
    EXPECT_NE(broken.error().find("/nonexistent/font.ttf"), std::string::npos);
    EXPECT_FALSE(broken.run("2", 20.0f, true));
}

}  // namespace
}  // namespace tq::sdl

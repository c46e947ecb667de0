// A language switched while the game runs: the window's painter, which
// repaints only what changed, repaints the menu's texts in the new language,
// exactly as a full paint in that language would, and switching back gives
// the English picture again, pixel for pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/translations.h"
#include "platform/sdl/raster/painter.h"
#include "platform/sdl/raster/text.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

constexpr int W = 540, H = 960;

class LanguageSwitch : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!sdl::find_fonts(nullptr)) GTEST_SKIP() << "no font on this machine";
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        painter_ = std::make_unique<sdl::Painter>(renderer_);
        ASSERT_TRUE(painter_->ok()) << painter_->error();
        painter_->blend_into(surface_);
    }
    void TearDown() override {
        i18n::use_language("", {});
        painter_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    std::vector<uint8_t> pixels() const {
        const auto* p = static_cast<const uint8_t*>(surface_->pixels);
        return {p, p + size_t(surface_->pitch) * H};
    }
    // The picture a painter that has seen nothing before makes of the scene.
    std::vector<uint8_t> fresh_paint(Engine& engine) {
        sdl::Painter fresh(renderer_);
        fresh.blend_into(surface_);
        fresh.paint(engine, W, H);
        SDL_RenderFlush(renderer_);
        return pixels();
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<sdl::Painter> painter_;
};

TEST_F(LanguageSwitch, TheWindowRepaintsTheTextsInTheNewLanguageAndBack) {
    GameHarness h(3, W, H);
    h.start_at_menu();
    Engine& e = h.engine();
    const i18n::CatalogueSource catalogues = i18n::files_in({TQ_TEST_LOCALE_DIR});

    painter_->paint_changes(e, W, H);
    SDL_RenderFlush(renderer_);
    const std::vector<uint8_t> english = pixels();
    EXPECT_TRUE(painter_->paint_changes(e, W, H).empty()) << "nothing changed";

    for (const char* language : {"de", "fr", "es"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(i18n::use_language(language, catalogues));
        EXPECT_FALSE(painter_->paint_changes(e, W, H).empty());
        SDL_RenderFlush(renderer_);
        const std::vector<uint8_t> translated = pixels();
        EXPECT_NE(translated, english);
        EXPECT_EQ(translated, fresh_paint(e)) << "the repaint is not what a full paint makes";
        // The painter's surface again, as the repaint left it.
        std::memcpy(surface_->pixels, translated.data(), translated.size());
    }

    ASSERT_TRUE(i18n::use_language("", catalogues));
    EXPECT_FALSE(painter_->paint_changes(e, W, H).empty());
    SDL_RenderFlush(renderer_);
    EXPECT_EQ(pixels(), english);
}

}  // namespace
}  // namespace tq::test

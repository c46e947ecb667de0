// Every text the player reads, in each language the game ships: the menu,
// every panel, the tutorial's two steps, the results of a new best, the
// leaderboard screen, the top bar, the power-up row and the adverts' banner
// and cards. Each has a translation in every catalogue, and at every screen
// shape from 9:16 to 9:21, measured with the window's own font and text
// renderer, it fits the box it sits in: a label that shrinks to fit is drawn
// no more than a quarter smaller than its English, and none reaches past its
// panel or key.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/translations.h"
#include "platform/sdl/raster/text.h"
#include "services/house_ad_screen.h"
#include "services/leaderboard_screen.h"
#include "support/boards.h"
#include "support/game_harness.h"
#include "support/observers.h"

namespace tq::test {
namespace {

// The languages of po/LINGUAS, and the game's own English ("").
const char* const kLanguages[] = {"", "de", "fr", "es"};

// Portrait screens from 9:16 to 9:21, at a phone's and a small window's widths.
struct Screen {
    int w, h;
};
constexpr Screen kScreens[] = {{1080, 1920}, {1080, 2160}, {1080, 2340}, {1080, 2400}, {1080, 2520},
                               {720, 1280},  {720, 1680},  {360, 640},   {360, 760},   {360, 840}};

// A label that shrinks to fit is drawn at least this share of the size its
// English is drawn at there; past it, the wording must be shorter.
constexpr float kMinShrink = 0.75f;

// A text as the scene held it in one of the states visited, with the box it
// sits in: the nearest object above it with an image (a panel, a key, a
// strip), or the canvas. Positions are canvas units about that box's centre.
struct Seen {
    std::string where;  // the state and the object's path
    Text text;
    Vec2 at;
    Vec2 box;
};

bool has_letter(const std::string& s) {
    for (unsigned char c : s)
        if (std::isalpha(c) || c >= 0x80) return true;
    return false;
}

std::string path_of(const Object& o) {
    std::string p = o.name();
    for (const Object* up = o.parent(); up; up = up->parent()) p = up->name() + "/" + p;
    return p;
}

// Panels that open by growing rest at scale 0, so positions are summed as
// they are once open, at scale 1.
Seen seen(const std::string& state, const Object& o) {
    Seen s{state + ": " + path_of(o),
           *o.text,
           {o.local_position.x, o.local_position.y},
           {UiCanvas::kWidth, UiCanvas::kHeight}};
    for (const Object* up = o.parent(); up; up = up->parent()) {
        if (up->image) {
            s.box = up->image->size;
            return s;
        }
        s.at.x += up->local_position.x;
        s.at.y += up->local_position.y;
    }
    return s;
}

void collect(const std::string& state, const Object& o, std::vector<Seen>& out) {
    if (o.text && o.text->translate && has_letter(o.text->value) && o.is_ui())
        out.push_back(seen(state, o));
    for (const auto& c : o.children()) collect(state, *c, out);
}

void collect(const std::string& state, GameHarness& h, std::vector<Seen>& out) {
    for (const auto& root : h.engine().scene()->roots()) collect(state, *root, out);
}

// The states a player meets, on a screen of the given size, and every game
// text on the canvas in each (hidden panels included: they are what opens).
std::vector<Seen> texts_on(Screen screen) {
    std::vector<Seen> out;
    {
        // The menu over a first start's board, with every panel in waiting,
        // then the tutorial's two steps.
        GameHarness h(4, float(screen.w), float(screen.h));
        h.start_at_menu();
        collect("menu", h, out);
        EXPECT_TRUE(h.set_board(kNoMoves));
        EXPECT_TRUE(h.run("press play"));
        h.seconds(0.5);
        collect("tutorial step 0", h, out);
        h.tap(3, 5);
        h.settle();
        collect("tutorial step 1", h, out);
    }
    {
        // A saved game that ends in a new best: the results panel and the
        // interstitial's card over it; then the leaderboard screen.
        GameHarness h(5, float(screen.w), float(screen.h));
        h.store().inner.set_int("tutorial", 0);
        h.store().inner.set_int("saved_game", 1);
        h.store().inner.set_int("score", 500);
        h.start_at_menu();
        EXPECT_TRUE(h.run("press continue\nwait 0.6"));
        EXPECT_TRUE(h.set_board(kNoMoves));
        for (int i = 0; i < 300 && !h.panels().shown(PanelId::Results); ++i) h.frames(1);
        EXPECT_TRUE(h.panels().shown(PanelId::Results));
        collect("results", h, out);
        if (h.services().ads.showing()) {
            EXPECT_TRUE(h.run("ad-end close"));
        }
        if (LeaderboardScreen::instance) LeaderboardScreen::instance->open({});
        collect("leaderboards", h, out);
        // The house adverts: every banner line, both cards, the card's end.
        HouseAdScreen& ads = h.services().ads.screen();
        for (int serial = 1; serial <= 4; ++serial) {
            ads.show_banner(serial);
            ads.open_card(HouseAdScreen::Card::Interstitial, serial, [] {});
            collect("advert " + std::to_string(serial), h, out);
            ads.close_card();
        }
        ads.open_card(HouseAdScreen::Card::Rewarded, 1, [] {});
        collect("rewarded advert", h, out);
        ads.set_countdown(N_("Reward earned!"));
        collect("rewarded advert, earned", h, out);
        ads.close_card();
    }
    return out;
}

std::optional<i18n::Catalogue> catalogue(const std::string& language) {
    const auto bytes = i18n::files_in({TQ_TEST_LOCALE_DIR})(language);
    if (!bytes) return std::nullopt;
    return i18n::Catalogue::parse(*bytes);
}

class TextFit : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        const auto fonts = sdl::find_fonts(&error);
        if (!fonts) GTEST_SKIP() << error;
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        text_ = std::make_unique<sdl::TextRenderer>(renderer_, *fonts);
        ASSERT_TRUE(text_->ok()) << text_->error();
    }
    void TearDown() override {
        text_.reset();
        i18n::use_language("", {});
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    // Width in pixels of `shown` drawn at `cap` pixels, as the painter lays it out.
    float width(const std::string& shown, float cap, bool bold) {
        const auto run = text_->run(shown, cap, bold);
        return run ? float(run->w) * run->scale : 0;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<sdl::TextRenderer> text_;
};

// The reminders are the phone's notifications, and the desktop entry's texts
// the desktop's menu: the catalogues hold them, the game never draws them.
const char* const kNotOnScreen[] = {"Reminder", "BORED? Let's play one round!", "Number Puzzle",
                                    "Tap groups of equal numbers to merge them into bigger ones",
                                    "puzzle;numbers;merge;tiles;casual;"};

TEST_F(TextFit, EveryGameTextHasATranslationInEveryLanguage) {
    const std::vector<Seen> texts = texts_on(kScreens[0]);
    std::set<std::string> met(std::begin(kNotOnScreen), std::end(kNotOnScreen));
    for (const Seen& s : texts) met.insert(s.text.value);
    for (const char* language : kLanguages) {
        if (!*language) continue;
        SCOPED_TRACE(language);
        const auto c = catalogue(language);
        ASSERT_TRUE(c) << "no catalogue under " << TQ_TEST_LOCALE_DIR;
        for (const Seen& s : texts)
            EXPECT_NE(c->find(s.text.value), nullptr)
                << s.where << ": \"" << s.text.value << "\" has no translation";
        // And the states visited show every text the catalogue holds, so the
        // fit test below measures them all.
        for (const std::string& id : c->ids())
            EXPECT_TRUE(met.count(id)) << "\"" << id << "\" was not met on screen";
    }
}

TEST_F(TextFit, EveryGameTextFitsItsBoxInEveryLanguageOnEveryScreen) {
    for (const Screen screen : kScreens) {
        const std::vector<Seen> texts = texts_on(screen);
        const float unit = UiCanvas{float(screen.w), float(screen.h)}.scale();
        std::vector<float> english_cap(texts.size());
        for (const char* language : kLanguages) {
            ASSERT_TRUE(i18n::use_language(language, i18n::files_in({TQ_TEST_LOCALE_DIR})))
                << language;
            for (size_t i = 0; i < texts.size(); ++i) {
                const Seen& s = texts[i];
                const std::string shown = s.text.shown();
                std::ostringstream what;
                what << (*language ? language : "en") << " " << screen.w << "x" << screen.h << " "
                     << s.where << ": \"" << shown << "\"";
                float cap = s.text.size * unit;
                float w = width(shown, cap, s.text.bold);
                ASSERT_GT(w, 0) << what.str();
                if (s.text.max_width > 0 && w > s.text.max_width * unit) {
                    cap *= s.text.max_width * unit / w;
                    w = s.text.max_width * unit;
                }
                if (!*language) english_cap[i] = cap;  // the English comes first
                EXPECT_GE(cap, kMinShrink * english_cap[i])
                    << what.str() << " is drawn at " << cap / english_cap[i]
                    << " of its English's size";
                // Its extent about the box's centre, in pixels.
                const float x = s.at.x * unit;
                float left = x - w / 2;
                if (s.text.align == TextAlign::Left) left = x;
                if (s.text.align == TextAlign::Right) left = x - w;
                const float half_w = s.box.x * unit / 2, half_h = s.box.y * unit / 2;
                EXPECT_GE(left, -half_w) << what.str() << " reaches past its box's left edge";
                EXPECT_LE(left + w, half_w) << what.str() << " reaches past its box's right edge";
                EXPECT_LE(std::fabs(s.at.y * unit) + cap / 2, half_h)
                    << what.str() << " reaches past its box's top or bottom";
            }
        }
    }
}

}  // namespace
}  // namespace tq::test

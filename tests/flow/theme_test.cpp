// The background themes: the stored choice shown from the start (wrapped into
// the list), the theme control stepping round, and every theme dark enough
// for the game's white text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow/change_theme.h"
#include "scene/look.h"
#include "support/dump_json.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

ChangeTheme& theme_of(GameHarness& h) {
    ChangeTheme* found = nullptr;
    h.engine().scene()->visit([&](Object& o) {
        if (ChangeTheme* t = o.get<ChangeTheme>()) found = t;
    });
    EXPECT_NE(found, nullptr);
    return *found;
}

// What the screen shows: the background the painter draws is the last active one.
const Background* shown_background(GameHarness& h) {
    const Background* bg = nullptr;
    h.engine().scene()->visit([&](Object& o) {
        if (o.active_in_hierarchy() && o.background) bg = &*o.background;
    });
    return bg;
}

bool same(const Background& a, const Background& b) {
    if (a.stops.size() != b.stops.size() || a.pattern.has_value() != b.pattern.has_value())
        return false;
    for (size_t i = 0; i < a.stops.size(); ++i)
        if (a.stops[i].color.r != b.stops[i].color.r || a.stops[i].color.g != b.stops[i].color.g ||
            a.stops[i].color.b != b.stops[i].color.b)
            return false;
    return !a.pattern || a.pattern->icon == b.pattern->icon;
}

Json dumped_theme(GameHarness& h) {
    return parse_json(h.driver().dump_json()).at("theme");
}

TEST(Themes, TheStoredThemeIsShownWrappedIntoTheList) {
    const size_t n = look::themes().size();
    ASSERT_GE(n, 4u);
    struct Case {
        int64_t stored;  // -100: never stored
        int shown;
    };
    const Case cases[] = {
        {-100, 0},
        {0, 0},
        {2, 2},
        {int64_t(n) - 1, int(n) - 1},
        {int64_t(n), 0},
        {int64_t(n) + 2, 2},
        {-1, 0},
        {-7, 0},
        {2147483647, int(2147483647 % int64_t(n))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        GameHarness h;
        if (c.stored != -100) h.store().inner.set_int("bg", c.stored);
        h.start_at_menu();
        EXPECT_EQ(theme_of(h).current_bg, c.shown);
        ASSERT_NE(shown_background(h), nullptr);
        EXPECT_TRUE(same(*shown_background(h), look::themes()[size_t(c.shown)]));
        // The start-up leaves the key alone and reports it as it was.
        EXPECT_EQ(h.store().get_int("bg", -100), c.stored);
        const auto& sent = h.services().analytics.events;
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), "CurrentTheme:" + std::to_string(c.stored == -100 ? 0 : c.stored));
        EXPECT_EQ(dumped_theme(h), c.shown);
    }
}

TEST(Themes, TheThemeControlStepsRoundAndStoresEachChoice) {
    GameHarness h;
    h.store().inner.set_int("saved_game", 1);  // Play asks first, offering a new game
    h.start_at_menu();
    const int n = int(look::themes().size());
    h.services().analytics.take_events();
    std::vector<std::string> want_events;
    for (int press = 1; press <= n + 1; ++press) {
        ASSERT_TRUE(h.run("press theme"));
        const int want = press % n;
        want_events.push_back("NextTheme:" + std::to_string(press == n + 1 ? 1 : press));
        EXPECT_EQ(theme_of(h).current_bg, want);
        EXPECT_EQ(h.store().get_int("bg", -1), want);
        EXPECT_TRUE(same(*shown_background(h), look::themes()[size_t(want)]));
    }
    // The last theme steps on to n before the wrap; the event says so.
    EXPECT_EQ(h.services().analytics.take_events(), want_events);

    // The choice outlives the scene: a new game shows it again.
    ASSERT_TRUE(h.run("press play\npress new-game"));
    EXPECT_EQ(theme_of(h).current_bg, 1);
    EXPECT_TRUE(same(*shown_background(h), look::themes()[1]));
}

TEST(Themes, StepsRoundAListOfThreeFromItsLast) {
    GameHarness h;
    h.store().inner.set_int("bg", 2);
    h.start_at_menu();
    ChangeTheme& t = theme_of(h);
    t.bg_sprites.resize(3);
    h.services().analytics.take_events();
    ASSERT_TRUE(h.run("press theme"));
    EXPECT_EQ(h.services().analytics.take_events(), std::vector<std::string>{"NextTheme:3"});
    EXPECT_EQ(t.current_bg, 0);
    EXPECT_EQ(h.store().get_int("bg", -1), 0);
}

// Relative luminance and the contrast ratio of white text over a colour.
double luminance(Color c) {
    auto lin = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double white_contrast(Color c) {
    return 1.05 / (luminance(c) + 0.05);
}
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

TEST(Themes, EveryThemeIsDarkAndItsPatternFaint) {
    const std::vector<Background> all = look::themes();
    const IconSet icons = look::icons();
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE("theme " + std::to_string(i));
        const Background& bg = all[i];
        ASSERT_FALSE(bg.stops.empty());
        for (const auto& stop : bg.stops) {
            Color brightest = stop.color;
            if (bg.glow) brightest = mix(brightest, bg.glow->color, bg.glow->strength);
            if (bg.pattern) brightest = mix(brightest, bg.pattern->color, bg.pattern->color.a);
            // White labels and the score read over the lightest spot at 7:1 or better.
            EXPECT_GE(white_contrast(brightest), 7.0) << "stop at " << stop.at;
        }
        if (bg.pattern) {
            EXPECT_LE(bg.pattern->color.a, 0.1f) << "a pattern must stay in the background";
            EXPECT_TRUE(icons.count(bg.pattern->icon)) << bg.pattern->icon;
        }
        for (size_t j = 0; j < i; ++j) EXPECT_FALSE(same(bg, all[j])) << "same as theme " << j;
    }
}

}  // namespace
}  // namespace tq::test

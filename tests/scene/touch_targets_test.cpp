// Touch targets at 9:16: every control of every panel, the top bar, the
// power-up row and the advert's card is at least 48 dp square where a finger
// lands on it, lies whole in the window, overlaps no other control shown
// with it, and none of the bar's or the row's controls covers a tile.
//
// Reference units to dp: the narrowest phone we lay out for is 360 dp wide,
// and the canvas is 1080 units wide, so one dp is three units and 48 dp is
// 144 units. A 1080 x 1920 window draws one unit per pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/ui_router.h"
#include "flow/names.h"
#include "services/house_ad_screen.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

constexpr float kUnitsPerDp = 1080.0f / 360.0f;
constexpr float kMinTargetDp = 48;

struct Shown {
    std::string name;
    PixelRect rect;
};

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string describe(const PixelRect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ") " +
           std::to_string(int(r.w)) + " x " + std::to_string(int(r.h));
}

class TouchTargets : public ::testing::Test {
  protected:
    TouchTargets() : h_(7, 1080, 1920) {}

    // The control's hit area in window pixels, which at this size are units.
    PixelRect rect_of(const char* name) {
        Button* b = shown_button(*h_.engine().scene(), name);
        if (!b) {
            ADD_FAILURE() << name << " is not shown";
            return {};
        }
        return b->screen_rect(h_.engine().camera());
    }

    // Each control big enough and inside the window; no two of them overlapping.
    void check_controls(const std::vector<const char*>& names, const std::string& where) {
        std::vector<Shown> shown;
        for (const char* name : names) {
            const PixelRect r = rect_of(name);
            const float w_dp = r.w / kUnitsPerDp, h_dp = r.h / kUnitsPerDp;
            EXPECT_GE(w_dp, kMinTargetDp) << where << ": " << name << " is " << describe(r);
            EXPECT_GE(h_dp, kMinTargetDp) << where << ": " << name << " is " << describe(r);
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= 1080 && r.y + r.h <= 1920)
                << where << ": " << name << " leaves the window: " << describe(r);
            for (const Shown& s : shown)
                EXPECT_FALSE(overlap(s.rect, r))
                    << where << ": " << name << " " << describe(r) << " overlaps " << s.name << " "
                    << describe(s.rect);
            shown.push_back({name, r});
        }
    }

    static std::vector<const char*> controls_at(Place place, PanelId panel = PanelId::Menu) {
        std::vector<const char*> out;
        for (const ControlName& c : kControlNames)
            if (c.place == place && (place != Place::Panel || c.panel == panel))
                out.push_back(c.name);
        return out;
    }

    // A tile's face in window pixels.
    PixelRect tile_rect(int column, int row) {
        const Object& face = *h_.tile(column, row).tile_bg;
        const Camera& cam = h_.engine().camera();
        const Vec2 size = face.sprite_world_size();
        const Vec2 c = cam.world_to_screen(face.world_position());
        const float ppu = cam.pixels_per_unit();
        return {c.x - size.x * ppu / 2, c.y - size.y * ppu / 2, size.x * ppu, size.y * ppu};
    }

    GameHarness h_;
};

TEST_F(TouchTargets, TopBarAndPowerUpRowAreThumbSizedAndLeaveTheBoardWhole) {
    h_.start();
    ASSERT_TRUE(h_.settle());
    std::vector<const char*> always = controls_at(Place::TopBar);
    for (const char* name : controls_at(Place::PowerUps)) always.push_back(name);
    check_controls(always, "in play");

    const Grid& g = h_.grid();
    for (int c = 0; c < g.COLUMNS; ++c)
        for (int r = 0; r < g.ROWS; ++r) {
            const PixelRect t = tile_rect(c, r);
            EXPECT_TRUE(t.x >= 0 && t.y >= 0 && t.x + t.w <= 1080 && t.y + t.h <= 1920)
                << "tile " << c << "," << r << " is cut: " << describe(t);
            for (const char* name : always)
                EXPECT_FALSE(overlap(t, rect_of(name)))
                    << name << " covers tile " << c << "," << r << " " << describe(t);
        }
    // The board's backdrop stays clear of the row and of the bar's controls.
    Object* backdrop = h_.engine().scene()->find("board_backdrop");
    ASSERT_NE(backdrop, nullptr);
    const Camera& cam = h_.engine().camera();
    const Vec2 size = backdrop->sprite_world_size();
    const Vec2 c = cam.world_to_screen(backdrop->world_position());
    const float ppu = cam.pixels_per_unit();
    const PixelRect board{c.x - size.x * ppu / 2, c.y - size.y * ppu / 2, size.x * ppu,
                          size.y * ppu};
    for (const char* name : always)
        EXPECT_FALSE(overlap(board, rect_of(name)))
            << name << " " << describe(rect_of(name)) << " overlaps the board " << describe(board);
}

TEST_F(TouchTargets, EveryPanelsControlsAreThumbSized) {
    // A saved game, so the menu shows CONTINUE too.
    h_.store().inner.set_int("saved_game", 1);
    h_.start_at_menu();
    ASSERT_TRUE(h_.settle());
    for (const PanelName& p : kPanelNames) {
        const std::vector<const char*> names = controls_at(Place::Panel, p.id);
        // The tutorial's box joins the stack only in a first game (below).
        if (names.empty() || p.id == PanelId::Tutorial) continue;
        if (p.id == PanelId::Leaderboard) {  // a screen over the stack, opened by the trophy
            h_.services().games.sign_in_now();
            ASSERT_TRUE(h_.run("press leaderboard\nwait 0.5"));
            check_controls(names, p.name);
            ASSERT_TRUE(h_.run("press leaderboard-close\nwait 0.5"));
            continue;
        }
        ASSERT_TRUE(h_.panels().has(p.id)) << p.name;
        h_.panels().open(p.id, 0.3f);
        h_.seconds(1);
        check_controls(names, p.name);
        h_.panels().close(p.id, 0.3f);
        h_.seconds(1);
    }
}

TEST_F(TouchTargets, TutorialsControlIsThumbSized) {
    h_.start_at_menu();
    ASSERT_TRUE(h_.run("press play\nwait 0.6\ntap 3 5\nsettle\nwait 0.5"));
    ASSERT_TRUE(h_.panels().is_open(PanelId::Tutorial));
    check_controls(controls_at(Place::Panel, PanelId::Tutorial), "tutorial");
}

TEST_F(TouchTargets, AdvertCardCloseIsThumbSized) {
    h_.start();
    HouseAdScreen& ads = h_.services().ads.screen();
    for (const HouseAdScreen::Card card :
         {HouseAdScreen::Card::Interstitial, HouseAdScreen::Card::Rewarded}) {
        ads.open_card(card, 1, [] {});
        h_.frames(2);
        check_controls(controls_at(Place::AdCard), "the advert's card");
        ads.close_card();
    }
}

}  // namespace
}  // namespace tq::test

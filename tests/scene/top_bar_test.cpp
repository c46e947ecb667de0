// The top bar's controls played through the same input path as a finger:
// `press NAME` and releases at a point, the sound switch, the menu button,
// covers over a control, and where the bar sits on different windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/game_manager.h"
#include "effects/sounds.h"
#include "engine/audio_source.h"
#include "engine/button.h"
#include "engine/log.h"
#include "engine/ui_router.h"
#include "support/dump_json.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

// Every pair sits in the top row, right under the bar: a release that leaked
// to the board would merge something.
constexpr const char* kTopRowPairs =
    "2 2 4 4 8 8\n"
    "16 32 64 128 256 512\n"
    "32 64 128 256 512 16\n"
    "16 32 64 128 256 512\n"
    "32 64 128 256 512 16\n"
    "16 32 64 128 256 512\n"
    "32 64 128 256 512 16\n"
    "16 32 64 128 256 512\n";

// Starts a game in a GameHarness, plays script lines or taps through it, then compares the stored
// settings, voices, panels, analytics, board and dump output with what the press should have
// caused. Each test, and each case of a looped test, builds its own harness, so no setting or tile
// carries over. The helpers that look up a control or the voices go through static instances of
// the running game, so they need a started game. Counting taps empties the recording, so a test
// calls the counter once to drop older sounds and again for its result.
class UiPress : public ::testing::Test {
  protected:
    // The result is a reference, so call this only while the named control is shown.
    static Button& control(const char* name) {
        Button* b = shown_button(*GameManager::instance->engine().scene(), name);
        EXPECT_NE(b, nullptr) << name;
        return *b;
    }
    // One flag per voice in audio_core's order, so comparing with an eight-element vector checks
    // the number of voices as well as their state.
    static std::vector<bool> voice_mutes() {
        std::vector<bool> out;
        for (AudioSource* s : Sounds::instance->audio_core) out.push_back(s->mute);
        return out;
    }
    // Adds each comparison as 0 or 1. The clips are taken out of the recording, so a second call
    // counts just what was played since the first.
    static int taps(RecordedAudio& audio) {
        int n = 0;
        for (const auto& p : audio.take_played()) n += p.clip == "tap";
        return n;
    }
};

TEST_F(UiPress, SoundSwitchesTheStoredKeyTheVoicesAndTheIcon) {
    struct Case {
        const char* what;
        int stored;  // -1: never stored
        bool on_at_start;
    };
    const Case cases[] = {
        {"fresh install", -1, true}, {"stored on", 1, true}, {"stored off", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        // Written before start() so the game finds the value while it sets itself up. With -1 the
        // key stays absent, and the fresh install case expects that to mean on.
        if (c.stored >= 0) h.store().inner.set_int("sound", c.stored);
        h.start();
        auto& analytics = h.services().analytics;
        // Drops what starting the game reported, so the count of 2 below covers the two presses
        // alone.
        analytics.events.clear();
        // Bound by reference, so the checks inside the loop read the icon's current name without
        // fetching it again.
        const std::string& icon = h.game().sound_icon->image->icon;
        EXPECT_EQ(icon, c.on_at_start ? "sound_on" : "sound_off");
        EXPECT_EQ(voice_mutes(), std::vector<bool>(8, !c.on_at_start));

        bool on = c.on_at_start;
        // Two presses cover both directions from any start: stored off goes to 1 and then back to
        // 0, stored on goes to 0 and then back to 1.
        for (int press = 0; press < 2; ++press) {
            ASSERT_TRUE(h.run("press sound"));
            on = !on;
            // The fallback of -1 matches neither expected value, so a press that stored nothing
            // fails here instead of passing as on or off.
            EXPECT_EQ(h.store().get_int("sound", -1), on ? 1 : 0);
            EXPECT_EQ(icon, on ? "sound_on" : "sound_off");
            EXPECT_EQ(voice_mutes(), std::vector<bool>(8, !on));
            // The mute must also arrive at the audio output, voice by voice; the check above reads
            // just the flags on the sources.
            for (int v = 0; v < 8; ++v) EXPECT_EQ(h.audio().muted(v), !on) << "voice " << v;
            EXPECT_EQ(analytics.events.back(), on ? "Sound:ON" : "Sound:OFF");
        }
        EXPECT_EQ(analytics.events.size(), 2u);
        EXPECT_EQ(h.game().state, GameManager::State::Playing);
    }
}

TEST_F(UiPress, MenuPausesPlayAndBringsTheMenuBack) {
    GameHarness h;
    ASSERT_TRUE(h.set_board(kTopRowPairs));
    auto& analytics = h.services().analytics;
    analytics.events.clear();
    ASSERT_TRUE(h.run("press menu"));
    EXPECT_EQ(analytics.events, std::vector<std::string>{"Clicked:Menu"});
    EXPECT_EQ(h.game().state, GameManager::State::Pause);
    EXPECT_TRUE(h.panel(PanelId::Menu)->active_self());
    // The fallback is 1, so this holds whether the key is absent or stored as on; it fails if the
    // press also switched the sound off.
    EXPECT_EQ(h.store().get_int("sound", 1), 1);
}

TEST_F(UiPress, AReleaseOnAControlNeverReachesTheBoard) {
    // The tallest and the widest window put the bar closest to the board's top row.
    struct Size {
        float w, h;
    };
    for (Size size : {Size{1080, 1920}, Size{1080, 2400}, Size{1200, 1600}, Size{540, 960}}) {
        SCOPED_TRACE(std::to_string(int(size.w)) + "x" + std::to_string(int(size.h)));
        GameHarness h(1, size.w, size.h);
        ASSERT_TRUE(h.set_board(kTopRowPairs));
        const std::string before = h.board_text();
        // Throws away taps recorded so far, so the later count of 3 belongs to the three presses.
        taps(h.audio());
        // Sound is pressed twice so that the switch ends where it began. Both presses come after
        // the menu button has paused the game.
        for (const char* name : {"menu", "sound", "sound"}) {
            // Window y grows downwards, so the two corners tested are the bottom ones, nearest the
            // board. The far edge is exclusive, hence the - 1: a key at x 18 and 144 wide has its
            // last pixel column at 161.
            const PixelRect r = control(name).screen_rect(h.engine().camera());
            // Every point of the control, not just its centre, lies off the board.
            for (Vec2 p : {Vec2{r.x, r.y + r.h - 1}, Vec2{r.x + r.w - 1, r.y + r.h - 1},
                           Vec2{r.x + r.w / 2, r.y + r.h / 2}})
                EXPECT_EQ(h.game().TileCloseToPoint(p), nullptr) << name;
            ASSERT_TRUE(h.run(std::string("press ") + name));
            // Lets any merge that a leaked release had started run to its end, so it would show in
            // the board text compared below.
            ASSERT_TRUE(h.settle());
        }
        EXPECT_EQ(h.board_text(), before);
        EXPECT_EQ(h.game().score, 0);
        EXPECT_EQ(h.grid().total_count_fake_tile, 0);
        // The board's controller still heard each release: every release taps.
        EXPECT_EQ(taps(h.audio()), 3);
        // The menu button paused the game; back in play (after the interstitial
        // that continuing shows) the board still takes a tap on its own top row.
        ASSERT_TRUE(h.run("begin\nad-end close"));
        // The first two tiles of the top row are 2 and 2, so this tap has a pair to merge and must
        // score.
        h.tap(0, 0);
        ASSERT_TRUE(h.settle());
        EXPECT_GT(h.game().score, 0);
    }
}

TEST_F(UiPress, ACoveredControlIsPressedAsAFingerWould) {
    struct Case {
        const char* what;
        bool cover_is_button;
        bool cover_is_target;
    };
    const Case cases[] = {
        {"a backdrop over the bar swallows the release", false, true},
        {"a key over the control gets the release", true, true},
        {"a cover that takes no touches lets it through", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        h.start();
        int cover_presses = 0;
        Object* canvas = h.engine().scene()->find("canvas");
        ASSERT_NE(canvas, nullptr);
        auto cover = std::make_unique<Object>("cover");
        cover->anchor = Anchor::Top;
        cover->local_position = {0, 740, 0};
        cover->image = Image{{0, 0, 0, 0.7f}, {1080, 300}, 0, 1, ""};
        // A button cover counts its own presses. In this branch cover_is_target is not applied to
        // the object; it only feeds the expected result further down.
        if (c.cover_is_button) {
            Button& b = cover->add<Button>();
            b.name = "cover";
            b.on_click = [&cover_presses] { ++cover_presses; };
        } else {
            cover->add<UiTarget>().raycast_target = c.cover_is_target;
        }
        // The canvas takes ownership here, so the cover must be fully set up before this line and
        // the local pointer is empty after it.
        canvas->add_child(std::move(cover));
        taps(h.audio());

        // The line succeeds in all three cases: the script needs the control to be shown, not
        // uncovered, and what lies at the point decides who gets the release.
        ASSERT_TRUE(h.run("press sound"));
        // A cover that takes touches keeps the sound at its fallback of 1; one that takes none
        // lets the press through, which stores 0.
        const bool reached = !c.cover_is_target;
        EXPECT_EQ(h.store().get_int("sound", 1), reached ? 0 : 1);
        EXPECT_EQ(cover_presses, c.cover_is_button ? 1 : 0);
        EXPECT_EQ(taps(h.audio()), 1) << "the board's controller hears it either way";
    }
}

TEST_F(UiPress, PressingAControlThatIsNotShownFailsTheScript) {
    struct Case {
        const char* what;
        const char* hide;  // object to hide before the press, or null
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"no such control", nullptr, "press nope",
         "script line 1: no control named \"nope\" is shown"},
        {"the control hidden", "sound_button", "press sound",
         "script line 1: no control named \"sound\" is shown"},
        {"its bar hidden", "top_bar", "press menu",
         "script line 1: no control named \"menu\" is shown"},
        {"no name", nullptr, "press", "script line 1: expected: press NAME"},
        {"two names", nullptr, "press menu sound", "script line 1: expected: press NAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        h.start();
        // Hiding the top_bar object is enough to make its menu button count as not shown, though
        // the button itself stays active.
        if (c.hide) h.engine().scene()->find(c.hide)->set_active(false);
        // The dump on the second line is a probe: had the script gone on after the bad line, the
        // output checked below would not be empty.
        EXPECT_EQ(h.run_script(std::string(c.line) + "\ndump\n"), 2);
        EXPECT_EQ(h.errors(), std::string(c.message) + "\n");
        EXPECT_EQ(h.output(), "") << "the script stops at the bad line";
        EXPECT_EQ(h.store().get_int("sound", -1), -1) << "nothing was pressed";
    }
}

TEST_F(UiPress, DumpListsShownControlsInWindowPixelsAndNewLogLines) {
    GameHarness h(1, 1080, 2400);
    h.expect_log("before the first dump");
    h.expect_log("after the first dump");
    h.start();
    log().line("before the first dump");
    // Two dumps in a row show that a log line is reported once: the first carries it and the
    // second has an empty list.
    ASSERT_TRUE(h.run("dump"));
    ASSERT_TRUE(h.run("dump"));
    // Hidden after two dumps, so the third must lose the menu entry while the others keep their
    // order and rectangles.
    h.engine().scene()->find("menu_button")->set_active(false);
    log().line("after the first dump");
    ASSERT_TRUE(h.run("dump"));
    const std::vector<Json> dumps = json_lines(h.output());
    ASSERT_EQ(dumps.size(), 3u) << h.output();
    // Ends in a comma so it can be put before the rest or left out, with valid JSON either way.
    // The margins mirror each other: menu starts at 18, and sound ends at 918 + 144 = 1062, which
    // is 18 short of 1080.
    const std::string menu = R"({"name":"menu","rect":[18,143,144,144]},)";
    const std::string the_rest = R"({"name":"sound","rect":[918,143,144,144]},)"
                                 R"({"name":"leaderboard","rect":[178,143,144,144]},)"
                                 R"({"name":"hammer","rect":[71,2158,170,144]},)"
                                 R"({"name":"undo","rect":[256,2158,170,144]},)"
                                 R"({"name":"clear-number","rect":[440,2158,569,144]})";
    EXPECT_EQ(dumps[0].at("controls"), json("[" + menu + the_rest + "]"));
    EXPECT_EQ(dumps[0].at("log"), json(R"(["before the first dump"])"));
    EXPECT_EQ(dumps[1].at("log"), json("[]"));
    EXPECT_EQ(dumps[2].at("controls"), json("[" + the_rest + "]"));
    EXPECT_EQ(dumps[2].at("log"), json(R"(["after the first dump"])"));
}

TEST_F(UiPress, TheTopBarKeepsToTheTopEdgeAndTheBoardStaysWhole) {
    struct Case {
        float w, h;
        float scale;  // window pixels per canvas unit
    };
    // The scale is the smaller of width / 1080 and height / 1920. For 1200 x 1600 these are 1.11
    // and 0.83, so height decides; for 1080 x 2400 they are 1 and 1.25, so width does.
    const Case cases[] = {
        {540, 960, 0.5f}, {1080, 2400, 1}, {1200, 1600, 1600.0f / 1920}, {1080, 1920, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
        GameHarness h(1, c.w, c.h);
        h.start();
        const Camera& cam = h.engine().camera();
        const Scene& scene = *h.engine().scene();

        // The bar: its keys 143 reference units below the top edge, whatever the height.
        float bar_bottom = 0;
        for (const char* name : {"menu", "sound"}) {
            const PixelRect r = control(name).screen_rect(cam);
            EXPECT_NEAR(r.y, 143 * c.scale, 0.5f) << name;
            EXPECT_NEAR(r.w, 144 * c.scale, 0.5f) << name;
            EXPECT_GE(r.x, 0) << name;
            EXPECT_LE(r.x + r.w, c.w) << name;
            bar_bottom = std::max(bar_bottom, r.y + r.h);
        }
        const Object& score = *scene.find("score_panel");
        // The score panel is looked up as a plain object, so its rectangle comes from its image
        // size instead of a button's hit area.
        const PixelRect sp = ui_screen_rect(score, score.image->size, cam);
        EXPECT_NEAR(sp.y, 130 * c.scale, 0.5f);
        bar_bottom = std::max(bar_bottom, sp.y + sp.h);

        // The board: whole, centred across, below the bar.
        const Object& board = *scene.find("board_backdrop");
        const Vec3 centre = board.world_position();
        const Vec2 size = board.sprite_world_size();
        const Vec2 half{size.x * 0.5f, size.y * 0.5f};
        // World y grows upwards and window y downwards, so the top left corner adds half the
        // height and the bottom right one subtracts it.
        const Vec2 top_left = cam.world_to_screen({centre.x - half.x, centre.y + half.y, 0});
        const Vec2 bottom_right = cam.world_to_screen({centre.x + half.x, centre.y - half.y, 0});
        EXPECT_GE(top_left.x, 0);
        EXPECT_LE(bottom_right.x, c.w);
        EXPECT_LE(bottom_right.y, c.h);
        // Equal margins left and right mean the board is centred, whatever its width.
        EXPECT_NEAR(top_left.x, c.w - bottom_right.x, 0.5f);
        EXPECT_GT(top_left.y, bar_bottom) << "the bar overlaps the board";
    }
}

}  // namespace
}  // namespace tq::test

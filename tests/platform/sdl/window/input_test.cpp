// The window's edge: letterbox and HiDPI mapping of points, SDL events to
// the input snapshot, and the frame clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/window/frame_clock.h"
#include "platform/sdl/window/input_events.h"
#include "platform/sdl/window/viewport.h"

namespace tq::sdl {
namespace {

// The expected widths round down and the bars split what is left. For 1920 x 1080, 1080 * 9 / 16 =
// 607.5 gives 607, and (1920 - 607) / 2 = 656.5 gives 656. A 1 x 1 window still gets one pixel,
// though 9/16 of it would round to none, while a window with no width gets an empty viewport.
TEST(Letterbox, LargestPortraitRectangleCentred) {
    struct Case {
        int w, h;
        Viewport want;
    };
    const std::vector<Case> cases = {
        {1080, 1920, {0, 0, 1080, 1920}},  // exactly 9:16
        {540, 960, {0, 0, 540, 960}},
        {1920, 1080, {656, 0, 607, 1080}},  // landscape: bars left and right
        {1000, 1000, {219, 0, 562, 1000}},
        {540, 2000, {0, 520, 540, 960}},  // taller than 9:16: bars above and below
        {1, 1, {0, 0, 1, 1}},
        {0, 500, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Viewport v = fit_portrait(c.w, c.h);
        EXPECT_EQ(v, c.want) << c.w << "x" << c.h << " gave " << v.x << "," << v.y << " " << v.w
                             << "x" << v.h;
    }
}

// A window point is first scaled to output pixels, then the viewport's origin is taken off. In
// "side bars hidpi" the game is 1125 pixels wide at x = 437, so 500 points become 1000 pixels and
// then 563 in the game. A point over a bar is not clamped: 100 - 219 gives -119.
TEST(Letterbox, WindowPointsToGamePixels) {
    struct Case {
        const char* what;
        int ww, wh, ow, oh;  // window points, output pixels
        float x, y;          // window point
        float gx, gy;        // game viewport pixel
    };
    const std::vector<Case> cases = {
        {"plain", 540, 960, 540, 960, 270, 480, 270, 480},
        {"hidpi doubles", 540, 960, 1080, 1920, 270, 480, 540, 960},
        {"hidpi corner", 540, 960, 1080, 1920, 0, 0, 0, 0},
        {"side bars", 1000, 1000, 1000, 1000, 219, 10, 0, 10},
        {"side bars hidpi", 1000, 1000, 2000, 2000, 500, 500, 1000 - 437, 1000},
        {"bars above", 540, 2000, 540, 2000, 100, 520, 100, 0},
        {"left of the game", 1000, 1000, 1000, 1000, 100, 500, -119, 500},
    };
    for (const auto& c : cases) {
        const ScreenMap m = ScreenMap::make(c.ww, c.wh, c.ow, c.oh);
        const Vec2 g = m.window_to_game(c.x, c.y);
        EXPECT_FLOAT_EQ(g.x, c.gx) << c.what;
        EXPECT_FLOAT_EQ(g.y, c.gy) << c.what;
    }
    // Fingers come normalised to the window; the middle of the window is the
    // middle of the game whatever the bars.
    const ScreenMap m = ScreenMap::make(1000, 1000, 2000, 2000);
    // The tolerance covers the bar's rounding. The left bar is 437 rather than 437.5, so the
    // middle lands at 1000 - 437 = 563, while half of the 1125 pixel width is 562.5. There is no
    // bar above, so y comes out exact.
    const Vec2 mid = m.finger_to_game(0.5f, 0.5f);
    EXPECT_NEAR(mid.x, m.game.w / 2.0f, 0.5f);
    EXPECT_FLOAT_EQ(mid.y, 1000);
}

class Events : public ::testing::Test {
  protected:
    // HiDPI at 2x with side bars: game at x 437, 1125 x 2000 pixels.
    ScreenMap map = ScreenMap::make(1000, 1000, 2000, 2000);
    // The translator and the snapshot live through a whole test, because resting fingers and
    // held-back releases must carry over from one frame to the next.
    InputTranslator tr;
    InputSnapshot in;
    LoopRequests req;

    // One turn of the loop: begin, the events in order, end. The requests are cleared here, so a
    // check sees what this frame's events asked for, whereas the snapshot is handed back to the
    // translator as the last frame left it. An empty list stands for a frame in which nothing
    // arrived.
    void frame(const std::vector<SDL_Event>& events) {
        tr.begin_frame(in, map);
        req = {};
        for (const auto& e : events) tr.handle(e, map, in, req);
        tr.end_frame(in);
    }
    // Takes window points, not game pixels. The default device 0 stands for a real mouse; passing
    // SDL_TOUCH_MOUSEID marks the event as one SDL made from a touch.
    static SDL_Event button(bool down, int x, int y, Uint8 which_button = SDL_BUTTON_LEFT,
                            Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = which_button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // Positions are shares of the window from 0 to 1, as SDL reports fingers. The default device
    // is an ordinary touch device, as opposed to SDL_MOUSE_TOUCHID.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y,
                            SDL_TouchID device = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // The modifiers travel inside the event, so a Ctrl combination can be tested without touching
    // SDL's own keyboard state.
    static SDL_Event key(SDL_Keycode k, Uint8 repeat = 0, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
};

// With the fixture's map, the press at (500, 250) lands at 500 * 2 - 437 = 563 and 250 * 2 = 500.
TEST_F(Events, MouseClickInGamePixels) {
    frame({button(true, 500, 250)});
    EXPECT_TRUE(in.mouse_pressed);
    EXPECT_FALSE(in.mouse_released);
    EXPECT_FLOAT_EQ(in.mouse_position.x, 1000 - 437);
    EXPECT_FLOAT_EQ(in.mouse_position.y, 500);
    frame({button(false, 510, 260)});
    EXPECT_FALSE(in.mouse_pressed);
    EXPECT_TRUE(in.mouse_released);
    // The release carries its own position: 510 * 2 - 437 = 583, with no motion event needed in
    // between.
    EXPECT_FLOAT_EQ(in.mouse_position.x, 1020 - 437);
    frame({});
    // Press and release are marks of a single frame; a frame without events must clear them, or
    // the game would see the same click again.
    EXPECT_FALSE(in.any());
}

// SDL can report one touch both as a finger and as a mouse click, so taking both would count a tap
// twice.
TEST_F(Events, MouseMadeFromTouchAndOtherButtonsAreIgnored) {
    frame({button(true, 500, 500, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
           button(true, 500, 500, SDL_BUTTON_RIGHT)});
    EXPECT_FALSE(in.any());
    // Touches made up from the mouse are dropped the same way.
    frame({finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)});
    EXPECT_TRUE(in.touches.empty());
}

TEST_F(Events, QuickClickSpreadsOverTwoFrames) {
    // The game ignores a press and release in one frame, so the release waits.
    frame({button(true, 500, 500), button(false, 500, 500)});
    EXPECT_TRUE(in.mouse_pressed);
    EXPECT_FALSE(in.mouse_released);
    // The waiting release counts as held until the next frame delivers it, even when that frame
    // brings no event of its own.
    EXPECT_TRUE(tr.has_held());
    frame({});
    EXPECT_FALSE(in.mouse_pressed);
    EXPECT_TRUE(in.mouse_released);
    EXPECT_FALSE(tr.has_held());
}

TEST_F(Events, FingerPhasesAcrossFrames) {
    frame({finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)});
    ASSERT_EQ(in.touches.size(), 1u);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(in.touches[0].id, 7);
    EXPECT_FLOAT_EQ(in.touches[0].position.x, 1000 - 437);
    EXPECT_FLOAT_EQ(in.touches[0].position.y, 500);

    frame({});
    // A resting finger sends no events, so the translator has to report it again from memory, at
    // its last known place.
    ASSERT_EQ(in.touches.size(), 1u);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Stationary);
    EXPECT_FLOAT_EQ(in.touches[0].position.y, 500);

    frame({finger(SDL_FINGERMOTION, 7, 0.5f, 0.3f)});
    ASSERT_EQ(in.touches.size(), 1u);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.touches[0].position.y, 600);

    frame({finger(SDL_FINGERUP, 7, 0.5f, 0.3f)});
    ASSERT_EQ(in.touches.size(), 1u);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Ended);
    // The finger is already forgotten in the frame that reports its end, yet its touch stays in
    // the snapshot for that one frame.
    EXPECT_EQ(tr.fingers_down(), 0u);
    frame({});
    EXPECT_TRUE(in.touches.empty());
}

TEST_F(Events, TwoFingersAndAQuickTap) {
    frame({finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f)});
    // Finger 2 taps within one frame while finger 1 rests: its end waits a frame.
    frame({finger(SDL_FINGERDOWN, 2, 0.6f, 0.6f), finger(SDL_FINGERMOTION, 2, 0.61f, 0.6f),
           finger(SDL_FINGERUP, 2, 0.61f, 0.6f)});
    // Touches with news in this frame come before the resting ones, so finger 2 is listed ahead of
    // finger 1 although it went down later.
    ASSERT_EQ(in.touches.size(), 2u);
    EXPECT_EQ(in.touches[0].id, 2);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Began);  // the move folds into the press
    // The press takes the latest position, 0.61 * 2000 - 437 = 783, not the 763 where the finger
    // first touched.
    EXPECT_FLOAT_EQ(in.touches[0].position.x, 0.61f * 2000 - 437);
    EXPECT_EQ(in.touches[1].id, 1);
    EXPECT_EQ(in.touches[1].phase, TouchPhase::Stationary);
    EXPECT_TRUE(tr.has_held());
    frame({});
    ASSERT_EQ(in.touches.size(), 2u);
    EXPECT_EQ(in.touches[0].id, 2);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(in.touches[1].phase, TouchPhase::Stationary);
}

TEST_F(Events, UnknownFingersAreIgnored) {
    // A finger that went down before the window saw it makes no tap on release.
    frame({finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f), finger(SDL_FINGERUP, 9, 0.5f, 0.5f)});
    EXPECT_TRUE(in.touches.empty());
}

TEST_F(Events, BackKeyAndWindowRequests) {
    struct Case {
        const char* what;
        SDL_Event e;
        // The last two flags default to false, so the rows that leave them out also check that the
        // event does not set them.
        bool back, quit, redraw, resized, hidden = false;
        bool whole = false;  // a repaint of every pixel
    };
    // SDL_QUIT and the device reset need nothing beyond their type, so they are built here without
    // a helper.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    const std::vector<Case> cases = {
        {"escape", key(SDLK_ESCAPE), true, false, false, false},
        {"android back", key(SDLK_AC_BACK), true, false, false, false},
        {"held escape repeats", key(SDLK_ESCAPE, 1), false, false, false, false},
        {"other key", key(SDLK_SPACE), false, false, false, false},
        {"quit", quit, false, true, false, false},
        {"close", window(SDL_WINDOWEVENT_CLOSE), false, true, false, false},
        {"resize", window(SDL_WINDOWEVENT_SIZE_CHANGED), false, false, true, true, false, true},
        {"expose", window(SDL_WINDOWEVENT_EXPOSED), false, false, true, false},
        {"restore", window(SDL_WINDOWEVENT_RESTORED), false, false, true, false},
        {"device reset", reset, false, false, true, false, false, true},
        {"minimised", window(SDL_WINDOWEVENT_MINIMIZED), false, false, false, false, true},
    };
    // All cases share one translator, so each also checks that nothing of the previous event leaks
    // into the next frame. Exposing or restoring asks for a redraw alone; a new size or a device
    // reset also asks for every pixel.
    for (const auto& c : cases) {
        frame({c.e});
        EXPECT_EQ(in.back_pressed, c.back) << c.what;
        EXPECT_EQ(req.quit, c.quit) << c.what;
        EXPECT_EQ(req.redraw, c.redraw) << c.what;
        EXPECT_EQ(req.resized, c.resized) << c.what;
        EXPECT_EQ(req.hidden, c.hidden) << c.what;
        EXPECT_EQ(req.whole, c.whole) << c.what;
    }
}

// Repeats pass for arrows and Tab, so holding one keeps moving, but are dropped for keys that
// trigger an action. With Ctrl, either side counts and Num Lock is ignored, while Shift makes it a
// different combination.
TEST_F(Events, TheGamesKeysByName) {
    struct Case {
        const char* what;
        SDL_Event e;
        std::vector<Key> keys;
    };
    const std::vector<Case> cases = {
        {"left", key(SDLK_LEFT), {Key::Left}},
        {"right", key(SDLK_RIGHT), {Key::Right}},
        {"up", key(SDLK_UP), {Key::Up}},
        {"down", key(SDLK_DOWN), {Key::Down}},
        {"held arrow repeats", key(SDLK_DOWN, 1), {Key::Down}},
        {"tab", key(SDLK_TAB), {Key::Tab}},
        {"held tab repeats", key(SDLK_TAB, 1), {Key::Tab}},
        {"return", key(SDLK_RETURN), {Key::Return}},
        {"keypad enter", key(SDLK_KP_ENTER), {Key::Return}},
        {"held return acts once", key(SDLK_RETURN, 1), {}},
        {"space", key(SDLK_SPACE), {Key::Space}},
        {"held space acts once", key(SDLK_SPACE, 1), {}},
        {"f11", key(SDLK_F11), {Key::F11}},
        {"held f11 acts once", key(SDLK_F11, 1), {}},
        {"escape", key(SDLK_ESCAPE), {Key::Escape}},
        {"a letter", key(SDLK_a), {}},
        {"f1", key(SDLK_F1), {Key::F1}},
        {"held f1 acts once", key(SDLK_F1, 1), {}},
        {"left ctrl+n", key(SDLK_n, 0, KMOD_LCTRL), {Key::CtrlN}},
        {"right ctrl+q", key(SDLK_q, 0, KMOD_RCTRL), {Key::CtrlQ}},
        {"ctrl+q with num lock on", key(SDLK_q, 0, KMOD_LCTRL | KMOD_NUM), {Key::CtrlQ}},
        {"held ctrl+n acts once", key(SDLK_n, 1, KMOD_LCTRL), {}},
        {"n alone", key(SDLK_n), {}},
        {"q alone", key(SDLK_q), {}},
        {"ctrl+shift+q is the desktop's", key(SDLK_q, 0, KMOD_LCTRL | KMOD_LSHIFT), {}},
        {"alt+n", key(SDLK_n, 0, KMOD_LALT), {}},
        {"ctrl with another letter", key(SDLK_a, 0, KMOD_LCTRL), {}},
    };
    for (const auto& c : cases) {
        frame({c.e});
        EXPECT_EQ(in.keys, c.keys) << c.what;
        // A key press must not be taken for use of the mouse or a finger.
        EXPECT_FALSE(in.pointer_used()) << c.what;
    }
    // Two keys in one frame keep their order.
    frame({key(SDLK_RIGHT), key(SDLK_RETURN)});
    EXPECT_EQ(in.keys, (std::vector<Key>{Key::Right, Key::Return}));
}

TEST_F(Events, MouseMotionCountsAsUsingThePointer) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    frame({motion});
    // Moving with no button down is enough, and it too lasts for one frame.
    EXPECT_TRUE(in.mouse_moved);
    EXPECT_TRUE(in.pointer_used());
    frame({});
    EXPECT_FALSE(in.pointer_used());
}

// The wish is in seconds: below zero sleeps until input, zero means the next frame, and above zero
// is a sleep of that length.
TEST(FrameClock, SleepsAsTheEngineAsks) {
    FrameClock clock(1000, 0);  // counter in milliseconds
    EXPECT_EQ(clock.plan(-1, 60, 0).kind, Wait::Input);
    const Wait timed = clock.plan(0.25, 60, 0);
    EXPECT_EQ(timed.kind, Wait::Timed);
    EXPECT_EQ(timed.ms, 250);
    // Right after a frame, "next frame" waits out the rest of the period.
    clock.steps({}, 60, 100, false);
    // The steps above took counter ticks, but plan takes seconds: the frame was at tick 100, which
    // is 0.1 s. At 0.102 s, 2 ms of the 16.7 ms period are gone, leaving about 14.7.
    const Wait pace = clock.plan(0, 60, 0.102);
    EXPECT_EQ(pace.kind, Wait::Timed);
    EXPECT_GE(pace.ms, 13);
    EXPECT_LE(pace.ms, 15);
    EXPECT_EQ(clock.plan(0, 60, 0.2).kind, Wait::None);  // late already: no wait
}

TEST(FrameClock, TheFirstFrameIsDueAtOnceAndOneFrameLong) {
    FrameClock clock(1000, 0);
    EXPECT_EQ(clock.plan(0, 60, 0.001).kind, Wait::None) << "no pacing before anything was drawn";
    // Only 2 ms have passed since the clock started, but the first step is still a full 1/60 s,
    // because there is no earlier frame to measure from.
    const FrameSteps first = clock.steps({}, 60, 2, false);
    EXPECT_EQ(first.catch_up, 0);
    EXPECT_NEAR(first.dt, 1.0 / 60, 1e-9);
    // From then on frames are paced from the first one.
    const Wait pace = clock.plan(0, 60, 0.004);
    EXPECT_EQ(pace.kind, Wait::Timed);
    EXPECT_GE(pace.ms, 13);
    EXPECT_LE(pace.ms, 15);
}

// Catch-up and dt together make up the game time owed. A tap 0.8 s into a 2 s sleep gives 0.783 s
// to catch up and then one normal frame of 0.017 s. Waiting for input owes nothing, so 5 s of
// idling still gives one frame. The cap on stalls does not shorten a timed sleep the engine asked
// for.
TEST(FrameClock, StepLengths) {
    struct Case {
        const char* what;
        Wait wait;
        double elapsed;
        bool input;
        double catch_up, dt;
    };
    const double f = 1.0 / 60;
    const std::vector<Case> cases = {
        {"steady frames", {}, f, false, 0, f},
        {"a stall is capped", {}, 0.5, false, 0, FrameClock::kMaxStep},
        {"idle until a tap", {Wait::Input, 0, 0}, 5.0, true, 0, f},
        {"a timed sleep is owed in full", {Wait::Timed, 2000, 2.0}, 2.0, false, 0, 2.0},
        {"a tap cuts a timed sleep short", {Wait::Timed, 2000, 2.0}, 0.8, true, 0.8 - f, f},
    };
    for (const auto& c : cases) {
        FrameClock clock(1000000, 0);
        // This uses up the first step, which is one frame long whatever the time, so the step
        // under test is measured from tick 0. The counter runs at a million ticks a second: 0.8 s
        // is tick 800000.
        clock.steps({}, 60, 0, false);
        const FrameSteps s = clock.steps(c.wait, 60, uint64_t(c.elapsed * 1000000), c.input);
        EXPECT_NEAR(s.catch_up, c.catch_up, 1e-6) << c.what;
        EXPECT_NEAR(s.dt, c.dt, 1e-6) << c.what;
    }
}

}  // namespace
}  // namespace tq::sdl

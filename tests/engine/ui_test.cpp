// The UI canvas and its routing: anchors map the reference canvas onto any
// window; a release goes to the topmost shown target under it, buttons show
// a pressed look and run their one operation.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/ui_canvas.h"
#include "engine/ui_focus.h"
#include "engine/ui_router.h"

namespace tq {
namespace {

// Tests screen mapping on bare canvases and object trees, then input routing through a whole
// engine. The routing fixture registers a scene of two overlapping keys and a hidden backdrop, and
// each load rebuilds it and points the fixture's raw pointers at the new objects. A test puts one
// input snapshot into the engine, runs one frame and clears it. The keys' click operations append
// their names to `pressed`, so that list shows which control a release reached.
constexpr double kDt = 1.0 / 60;

// ---- the mapping

TEST(UiCanvas, AnchorsKeepTheirEdgeOnEveryWindowShape) {
    // Canvas points: the top bar's row (740 up from the centre), a strip 100
    // units above the bottom edge, the centre, and the reference's left edge.
    struct Case {
        // Window size in pixels. The expected values below are window pixels too, with y growing
        // downwards, while canvas y grows upwards from the centre.
        float w, h;
        float scale;
        float top_bar_y;    // (0, 740) anchored to the top
        float centred_y;    // the same point about the centre
        float strip_y;      // (0, -860) anchored to the bottom
        float left_edge_x;  // (-540, 0)
    };
    // The scale is the smaller of w / 1080 and h / 1920. For 1200 x 1600 that is 0.8333: the top
    // row lies (960 - 740) x 0.8333 = 183.33 below the top edge, the strip 100 x 0.8333 above the
    // bottom at 1516.67, and the left edge at 600 - 540 x 0.8333 = 150. For 1080 x 2400 the
    // centred point is at 1200 - 740 = 460.
    const Case cases[] = {
        {540, 960, 0.5f, 110, 110, 910, 0},
        {1080, 1920, 1, 220, 220, 1820, 0},
        {1080, 2400, 1, 220, 460, 2300, 0},  // a taller phone: the bar stays 220 from the top
        {1200, 1600, 1600.0f / 1920, 183.333f, 183.333f, 1516.667f, 150},  // wider: pillarboxed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
        const UiCanvas ui{c.w, c.h};
        EXPECT_NEAR(ui.scale(), c.scale, 1e-4f);
        EXPECT_NEAR(ui.to_screen({0, 740}, Anchor::Top).y, c.top_bar_y, 0.01f);
        EXPECT_NEAR(ui.to_screen({0, 740}, Anchor::Center).y, c.centred_y, 0.01f);
        EXPECT_NEAR(ui.to_screen({0, -860}, Anchor::Bottom).y, c.strip_y, 0.01f);
        EXPECT_NEAR(ui.to_screen({-540, 0}, Anchor::Top).x, c.left_edge_x, 0.01f);
        // The reference top and bottom edges land on the window's edges.
        EXPECT_NEAR(ui.to_screen({0, 960}, Anchor::Top).y, 0, 0.01f);
        EXPECT_NEAR(ui.to_screen({0, -960}, Anchor::Bottom).y, c.h, 0.01f);
        // Horizontally every anchor is centred.
        EXPECT_NEAR(ui.to_screen({0, 0}, Anchor::Bottom).x, c.w / 2, 0.01f);
        // The rectangle is given by its centre but returned by its top left corner, so half the
        // height is added before comparing.
        const PixelRect r = ui.rect_to_screen({0, 740}, {130, 130}, Anchor::Top);
        EXPECT_NEAR(r.y + r.h / 2, c.top_bar_y, 0.01f);
        EXPECT_NEAR(r.w, 130 * c.scale, 0.01f);
    }
}

// The focus ring: an outline about the rect's centre, `gap` clear of it all
// round, its corners about the same centres as the rect's, so a round
// control gets a round ring and a square one a square ring.
TEST(UiFocusRing, FollowsTheRoundedShapeOfWhatItRings) {
    struct Case {
        const char* what;
        float screen_w, screen_h;  // the window; the canvas scale follows
        PixelRect around;          // window pixels
        float radius;              // the rect's corners, window pixels
        float corner;              // the ring's, as a share of its shorter side
    };
    // thickness 10, gap 8: the ring is 36 canvas units wider and taller.
    const Case cases[] = {
        {"a round key", 1080, 1920, {468, 888, 144, 144}, 72, 0.5f},
        {"a wide key", 1080, 1920, {240, 900, 600, 150}, 45, (45.0f + 18) / 186},
        {"a square key", 1080, 1920, {0, 0, 144, 144}, 0, 18.0f / 180},
        {"a wide key, half the size", 540, 960, {120, 450, 300, 75}, 22.5f, (45.0f + 18) / 186},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera cam;
        cam.screen_w = c.screen_w;
        cam.screen_h = c.screen_h;
        Object ring("ring");
        place_ring(ring, c.around, c.radius, cam, 10, 8);
        ASSERT_TRUE(ring.image.has_value());
        const float s = c.screen_w / 1080;
        EXPECT_FLOAT_EQ(ring.image->outline, 10);
        EXPECT_NEAR(ring.image->size.x, c.around.w / s + 36, 1e-3f);
        EXPECT_NEAR(ring.image->size.y, c.around.h / s + 36, 1e-3f);
        EXPECT_NEAR(ring.image->corner, c.corner, 1e-5f);
        // About the rect's centre.
        const Vec2 centre =
            ui_canvas(cam).to_screen({ring.local_position.x, ring.local_position.y});
        EXPECT_NEAR(centre.x, c.around.x + c.around.w / 2, 1e-3f);
        EXPECT_NEAR(centre.y, c.around.y + c.around.h / 2, 1e-3f);
    }
}

TEST(UiCanvas, ObjectsTakeTheNearestAnchorUpTheirTree) {
    Object canvas("canvas");
    canvas.canvas_root = true;
    Object& bar = canvas.add_child(std::make_unique<Object>("bar"));
    bar.anchor = Anchor::Top;
    Object& key = bar.add_child(std::make_unique<Object>("key"));
    key.local_position = {0, 740, 0};
    Object& inner = key.add_child(std::make_unique<Object>("inner"));
    inner.anchor = Anchor::Bottom;
    // Nothing is set on the canvas or above it, which makes Center the fallback. The key has no
    // anchor of its own and takes the bar's; the inner object's own anchor wins over the bar's.
    EXPECT_EQ(anchor_of(canvas), Anchor::Center);
    EXPECT_EQ(anchor_of(key), Anchor::Top);
    EXPECT_EQ(anchor_of(inner), Anchor::Bottom);

    Camera cam;
    cam.screen_w = 1080;
    cam.screen_h = 2400;
    EXPECT_NEAR(ui_screen_position(key, cam).y, 220, 0.01f);
    // Scaled with its parents.
    bar.local_scale = {0.5f, 0.5f, 1};
    // The bar's scale halves the key's offset as well as its size: 740 becomes 370 and 130 becomes
    // 65. Measured from the top, the centre is then at 960 - 370 = 590.
    const PixelRect r = ui_screen_rect(key, {130, 130}, cam);
    EXPECT_NEAR(r.w, 65, 0.01f);
    EXPECT_NEAR(r.y + r.h / 2, 960 - 370, 0.01f);
}

// ---- routing

class UiRouting : public ::testing::Test {
  public:
    void SetUp() override {
        // The log is shared beyond this fixture, so echo is switched off here and restored in
        // TearDown, and it is emptied on both sides to keep messages within their test.
        log().set_echo(false);
        log().clear();
        // The reference size gives a scale of 1, which the window points used by the routing tests
        // depend on.
        engine.camera().screen_w = 1080;
        engine.camera().screen_h = 1920;
        // Must come before load_scene, which runs this builder by name.
        engine.register_scene("ui", [this](Scene& s) { build(s); });
        engine.load_scene("ui");
    }
    void TearDown() override {
        log().clear();
        log().set_echo(true);
    }

    void build(Scene& s) {
        auto router = std::make_unique<Object>("router");
        // The component that turns the engine's input into presses and releases.
        router->add<UiRouter>();
        s.add_root(std::move(router));
        auto c = std::make_unique<Object>("canvas");
        c->canvas_root = true;
        // The scene takes ownership; the pointer is good until the next load.
        canvas = &s.add_root(std::move(c));
        // Two keys overlapping in x 400..500 about y 0, then a backdrop
        // over the left half: tree order is drawing order.
        low = &key("low", {-100, 0});
        // At 300 units wide, the lower key covers canvas x -250 to 50 and this one -50 to 250.
        // They share -50 to 50, which is window x 490 to 590. Added later, this one is on top.
        high = &key("high", {100, 0});
        Object& b = canvas->add_child(std::make_unique<Object>("backdrop"));
        b.local_position = {-400, 0, 0};
        b.image = Image{{0, 0, 0, 0.7f}, {280, 1920}, 0, 1, ""};
        // A plain target without an operation: it can take a release, and then nothing runs.
        backdrop = &b.add<UiTarget>();
        // Hidden by default, so it takes part just in the cases that open it.
        b.set_active(false);
    }

    Button& key(const char* name, Vec2 at) {
        Object& o = canvas->add_child(std::make_unique<Object>(name));
        o.local_position = {at.x, at.y, 0};
        o.image = Image{{0.5f, 0.5f, 0.5f, 1}, {300, 200}, 0.2f, 1, ""};
        Button& b = o.add<Button>();
        b.name = name;
        // Captures the pointer and not a copy of the text. The callers pass string literals, which
        // last for the whole program.
        b.on_click = [this, name] { pressed.push_back(name); };
        return b;
    }

    void frame_with(const InputSnapshot& in) {
        engine.input() = in;
        engine.frame(kDt);
        // Without this the next frame would see the same press or release again.
        engine.input().clear();
    }
    void touch(Vec2 p, TouchPhase phase) {
        InputSnapshot in;
        in.touches.push_back({0, p, phase});
        frame_with(in);
    }
    // An end without a beginning is enough: routing looks at where the touch ends.
    void release(Vec2 p) { touch(p, TouchPhase::Ended); }

    // The store and the audio stand before the engine because members are built in declaration
    // order and destroyed in reverse, and the engine is constructed from both.
    MemoryStore store;
    SilentAudio audio;
    Engine engine{store, audio};
    Object* canvas = nullptr;
    Button* low = nullptr;
    Button* high = nullptr;
    UiTarget* backdrop = nullptr;
    std::vector<std::string> pressed;
};

// Window points (1080 x 1920: canvas x + 540, 960 - canvas y).
constexpr Vec2 kOnlyLow{340, 960}, kOverlap{540, 960}, kOnlyHigh{740, 960}, kNothing{540, 200},
    kUnderBackdrop{150, 960};

TEST_F(UiRouting, AReleaseGoesToTheTopmostShownTargetOnly) {
    struct Case {
        const char* what;
        // Changes the freshly loaded scene; null leaves it as built.
        std::function<void(UiRouting&)> setup;
        Vec2 at;
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {"only the lower key", nullptr, kOnlyLow, {"low"}},
        {"only the upper key", nullptr, kOnlyHigh, {"high"}},
        {"both: the one drawn last", nullptr, kOverlap, {"high"}},
        {"nothing there", nullptr, kNothing, {}},
        {"upper hidden",
         [](UiRouting& t) { t.high->object().set_active(false); },
         kOverlap,
         {"low"}},
        {"upper disabled: it still covers",
         [](UiRouting& t) { t.high->enabled = false; },
         kOverlap,
         {}},
        {"upper lets releases through",
         [](UiRouting& t) { t.high->raycast_target = false; },
         kOverlap,
         {"low"}},
        // Asked to go during the frame: still in the tree until its end, but gone for the UI.
        {"upper destroyed in this frame",
         [](UiRouting& t) { t.engine.main_queue().post([&t] { t.high->object().destroy(); }); },
         kOverlap,
         {"low"}},
        {"upper's button removed in this frame",
         [](UiRouting& t) { t.engine.main_queue().post([&t] { t.high->remove_self(); }); },
         kOverlap,
         {"low"}},
        {"upper shrunk to nothing",
         [](UiRouting& t) {
             // A zero scale leaves a rectangle without area, which no point can hit, though the
             // object is still shown.
             t.high->object().local_scale = {0, 0, 1};
         },
         kOverlap,
         {"low"}},
        {"an open backdrop swallows",
         [](UiRouting& t) {
             t.backdrop->object().set_active(true);
             // Moves the lower key under the backdrop. The backdrop covers canvas x -540 to -260
             // and the key would otherwise start at -250, so the test point at -390 would miss it.
             t.low->object().local_position = {-400, 0, 0};
         },
         kUnderBackdrop,
         {}},
        {"a backdrop that is not a target",
         [](UiRouting& t) {
             t.backdrop->object().set_active(true);
             t.backdrop->raycast_target = false;
             t.low->object().local_position = {-400, 0, 0};
         },
         kUnderBackdrop,
         {"low"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each row undoes the hiding, moving and destroying of the row before. It
        // also renews `low`, `high` and `backdrop`, which the setups use.
        engine.load_scene("ui");
        pressed.clear();
        // Setups that post to the main queue change nothing yet. Their work runs inside the frame
        // of the release below and has to take effect before the release is routed.
        if (c.setup) c.setup(*this);
        release(c.at);
        EXPECT_EQ(pressed, c.expect);
    }
}

TEST_F(UiRouting, AHeldKeyLooksPressedUntilTheTouchEnds) {
    // Taken before any press; each row must bring back exactly this colour.
    const Color rest = low->object().image->color;
    struct Case {
        const char* what;
        TouchPhase end;
        Vec2 end_at;
        std::vector<std::string> expect;
    };
    // The operation belongs to the key under the end point, not to the key that was pressed: a
    // press on low that ends on high runs high. A cancelled touch runs nothing even on the key
    // itself.
    const Case cases[] = {
        {"released on it", TouchPhase::Ended, kOnlyLow, {"low"}},
        {"released elsewhere", TouchPhase::Ended, kNothing, {}},
        {"released on another key", TouchPhase::Ended, kOnlyHigh, {"high"}},
        {"cancelled by the system", TouchPhase::Canceled, kOnlyLow, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pressed.clear();
        touch(kOnlyLow, TouchPhase::Began);
        EXPECT_TRUE(low->pressed());
        // The pressed look darkens the colour and leaves the alpha alone, so the key does not turn
        // see-through.
        EXPECT_LT(low->object().image->color.r, rest.r);
        EXPECT_EQ(low->object().image->color.a, rest.a);
        touch(kOnlyLow, TouchPhase::Stationary);
        EXPECT_TRUE(low->pressed());
        EXPECT_TRUE(pressed.empty()) << "a press alone runs nothing";
        touch(c.end_at, c.end);
        EXPECT_FALSE(low->pressed());
        // The scene is not reloaded between rows, so a colour restored inexactly would also spoil
        // the rows after this one.
        EXPECT_EQ(low->object().image->color, rest);
        EXPECT_EQ(pressed, c.expect);
    }
    // A disabled key shows no pressed look.
    low->enabled = false;
    touch(kOnlyLow, TouchPhase::Began);
    EXPECT_FALSE(low->pressed());
}

TEST_F(UiRouting, TheMouseFollowsTheSameRulesAsTheBoard) {
    InputSnapshot click;
    // Both edges in one snapshot count as neither: the key gets no pressed look and its operation
    // does not run.
    click.mouse_pressed = click.mouse_released = true;
    click.mouse_position = kOnlyLow;
    frame_with(click);
    EXPECT_TRUE(pressed.empty()) << "a press and a release in the same frame make no release";
    EXPECT_FALSE(low->pressed());

    // The same click spread over two frames works like a touch that begins and ends.
    InputSnapshot down;
    down.mouse_pressed = true;
    down.mouse_position = kOnlyLow;
    frame_with(down);
    EXPECT_TRUE(low->pressed());
    InputSnapshot up;
    up.mouse_released = true;
    up.mouse_position = kOnlyLow;
    frame_with(up);
    EXPECT_EQ(pressed, std::vector<std::string>{"low"});
    EXPECT_FALSE(low->pressed());

    // The first touch wins over the mouse and over later touches.
    pressed.clear();
    // All three inputs end in the same frame, and the mouse and the second touch both point at
    // low. The single "high" shows that one pointer is picked per frame and the others are
    // dropped.
    InputSnapshot both;
    both.touches.push_back({1, kOnlyHigh, TouchPhase::Ended});
    both.touches.push_back({2, kOnlyLow, TouchPhase::Ended});
    both.mouse_released = true;
    both.mouse_position = kOnlyLow;
    frame_with(both);
    EXPECT_EQ(pressed, std::vector<std::string>{"high"});
}

TEST_F(UiRouting, AFailingOperationIsLoggedWithItsCause) {
    // The exception must be caught around the operation. If it left the frame, it would end this
    // test before the checks.
    low->on_click = [] { throw std::runtime_error("no menu yet"); };
    release(kOnlyLow);
    // The logged line joins a fixed prefix with the exception's own text.
    EXPECT_TRUE(log().contains("a control's operation failed: no menu yet"));
    EXPECT_FALSE(low->pressed());
    release(kOnlyHigh);  // the router goes on
    EXPECT_EQ(pressed, std::vector<std::string>{"high"});
}

TEST_F(UiRouting, ButtonsAreFoundByNameOnlyWhileShown) {
    const Scene& s = *engine.scene();
    // Stops the test if the count is wrong, because the next line indexes the list. The backdrop
    // is not counted: it is hidden and is no Button.
    ASSERT_EQ(shown_buttons(s).size(), 2u);
    // The list follows tree order, so the key added first comes first.
    EXPECT_EQ(shown_buttons(s)[0], low);
    EXPECT_EQ(shown_button(s, "high"), high);
    EXPECT_EQ(shown_button(s, "nope"), nullptr);
    // Answers the routing question without sending input: the topmost target at a window point, or
    // null.
    EXPECT_EQ(ui_target_at(s, engine.camera(), kOverlap), high);
    EXPECT_EQ(ui_target_at(s, engine.camera(), kNothing), nullptr);
    // Only the parent changes. The keys' own active flags stay set, so the lookups have to take
    // the ancestors into account.
    canvas->set_active(false);  // hiding a parent hides its controls
    EXPECT_TRUE(shown_buttons(s).empty());
    EXPECT_EQ(shown_button(s, "high"), nullptr);
}

}  // namespace
}  // namespace tq

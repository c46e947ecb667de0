// Tweens at the headless frame step: timing to the frame, delays, loops,
// kills, callbacks that start or kill tweens, and what each kind changes.
#include "engine/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

// Steps the tween engine by a fixed 1/60 s and reads object fields after a counted number of
// updates, so seconds turn into frames: 0.1 s is six updates. A test chains setters on a new
// tween, advances it with the fixture's helpers, then looks at the target, at the engine's counts
// and at flags set by completion callbacks. Where a midway value is checked the ease is Linear,
// because half the time is then half the distance. The capacity tests also read the allocation
// counter declared here, which lives in another source file.
long allocations_so_far();  // allocation_counter.cpp

namespace tq {
namespace {

constexpr float kDt = 1.0f / 60;

class TweenTest : public ::testing::Test {
  protected:
    // Runs frames until `done` holds; returns the frame it held after, or -1.
    template <class F>
    int frames_until(F done, int limit = 1000) {
        // Counts from 1 and tests after the update, so the result is the number of updates made. A
        // condition that already held before the call still costs one update and returns 1.
        for (int f = 1; f <= limit; ++f) {
            tweens.update(kDt);
            if (done()) return f;
        }
        // No frame is ever numbered -1, so a tween that never finishes fails the caller's
        // comparison instead of hanging the test.
        return -1;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) tweens.update(kDt);
    }

    TweenEngine tweens;
    Object obj{"target"};
};

// Compares each axis on its own, for values reached through arithmetic. Tests that demand an exact
// landing use EXPECT_EQ on the vector instead.
void expect_vec_near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// ---- timing to the frame

struct TimingCase {
    // Both in seconds; the delay is waited once, the duration is the length of one loop.
    float delay, duration;
    // Total number of passes, so 1 plays once without repeating.
    int loops;
    int frames;  // the update in which the callback must fire
};

// GoogleTest finds this by argument lookup and uses it to describe a failing row; without it the
// struct would print as raw bytes.
void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << "delay " << c.delay << " duration " << c.duration << " loops " << c.loops;
}

// Adds the parameter interface to the existing fixture. TestWithParam would bring in a second Test
// base beside the one from TweenTest.
class TweenTiming : public TweenTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TweenTiming, CallbackFiresInTheUpdateThatReachesTheEnd) {
    const TimingCase c = GetParam();
    // The callback captures `frame` by reference and so records the update that is running when it
    // fires. A callback that never fires leaves -1, which matches no expected frame.
    int fired_at = -1, fired = 0, frame = 0;
    bool at_end_when_fired = false;
    tweens.move(obj, {3, 0, 0}, c.duration)
        .set_delay(c.delay)
        .set_loops(c.loops)
        .set_ease(Ease::Linear)
        .on_complete([&] {
            ++fired;
            fired_at = frame;
            // Sampled inside the callback, because a look after the loop could not tell whether
            // the last position was written before or after the call.
            at_end_when_fired = obj.local_position == Vec3{3, 0, 0};
        });
    // The 30 extra updates give a late or repeated callback the time to show up in `fired_at` or
    // `fired`.
    for (frame = 1; frame <= c.frames + 30; ++frame) tweens.update(kDt);
    EXPECT_EQ(fired_at, c.frames);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(at_end_when_fired) << "the object must sit at the end when the callback runs";
    EXPECT_EQ(tweens.active_count(), 0);
}

// Frames are the total time times 60, rounded up, and at least one: 0.02 s is 1.2 frames and ends
// in update 2, while zero seconds still needs update 1. In the last row 0.1 + 2 x 0.1 s gives 18;
// a delay repeated for each loop would give 24.
INSTANTIATE_TEST_SUITE_P(Tween, TweenTiming,
                         ::testing::Values(TimingCase{0, 0.4f, 1, 24},       //
                                           TimingCase{0, 0.1f, 1, 6},        //
                                           TimingCase{0, 0.25f, 1, 15},      //
                                           TimingCase{0, 1.0f, 1, 60},       //
                                           TimingCase{0, 0.02f, 1, 2},       // rounds up
                                           TimingCase{0, 0.01f, 1, 1},       //
                                           TimingCase{0, 0, 1, 1},           // instant
                                           TimingCase{0.05f, 0.1f, 1, 9},    //
                                           TimingCase{0.5f, 0.5f, 1, 60},    //
                                           TimingCase{0, 0.1f, 3, 18},       // loops add up
                                           TimingCase{0.1f, 0.1f, 2, 18}));  // delay only once

TEST_F(TweenTest, MoveIsOnTheWayAndNotYetDoneOneFrameBeforeTheEnd) {
    bool done = false;
    tweens.move(obj, {2.4f, -1.2f, 0}, 0.4f).set_ease(Ease::Linear).on_complete([&] {
        done = true;
    });
    // 12 of 24 frames, so exactly half of each component.
    run(12);
    expect_vec_near(obj.local_position, {1.2f, -0.6f, 0});
    // Update 23 of 24: the tween must still be counted and short of its target, which pins the end
    // to the next update.
    run(11);
    EXPECT_FALSE(done);
    EXPECT_LT(obj.local_position.x, 2.4f);
    EXPECT_EQ(tweens.count_for(&obj), 1);
    run(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(obj.local_position, (Vec3{2.4f, -1.2f, 0}));
    EXPECT_EQ(tweens.count_for(&obj), 0);
}

TEST_F(TweenTest, MoveReachesAWorldPositionUnderAScaledParent) {
    auto parent = std::make_unique<Object>("parent");
    parent->local_position = {1, 1, 0};
    parent->local_scale = {2, 2, 1};
    Object& child = parent->add_child(std::make_unique<Object>("child"));
    // The target is given in world space but the tween has to store a local position. With the
    // parent at (1, 1) and scaled by 2, local (2, -2) gives 1 + 2 x 2 = 5 and 1 - 2 x 2 = -3.
    tweens.move(child, {5, -3, 0}, 0.1f);
    run(6);
    expect_vec_near(child.world_position(), {5, -3, 0});
    expect_vec_near(child.local_position, {2, -2, 0});
}

// ---- delay

TEST_F(TweenTest, DelayedTweenHoldsStillThenStartsFromWhereTheObjectIsThen) {
    obj.local_position = {0, 0, 0};
    // 0.05 s is three updates of waiting, followed by six of movement.
    tweens.move(obj, {6, 0, 0}, 0.1f).set_delay(0.05f).set_ease(Ease::Linear);
    tweens.update(kDt);
    EXPECT_EQ(obj.local_position, (Vec3{0, 0, 0}));
    // Something else moves it during the delay: the tween must start from here.
    obj.local_position = {3, 0, 0};
    tweens.update(kDt);
    tweens.update(kDt);
    EXPECT_NEAR(obj.local_position.x, 3, 1e-4f) << "still inside the delay";
    // Starting from 3, half the way to 6 is 4.5. A start taken when the tween was created would
    // give 3 here.
    run(3);  // half of the 0.1 s run
    EXPECT_NEAR(obj.local_position.x, 4.5f, 1e-3f);
    run(3);
    EXPECT_EQ(obj.local_position.x, 6);
}

TEST_F(TweenTest, DelayedMoveByCountsFromThePositionAtTheEndOfTheDelay) {
    tweens.move_by(obj, {0, 2, 0}, 0.1f).set_delay(0.05f);
    run(1);
    obj.local_position = {1, 1, 0};
    // With the first update this makes nine: three of delay and six of movement. The offset (0, 2)
    // is added to (1, 1), the place at the end of the delay; counted from creation it would end at
    // (0, 2).
    run(8);
    EXPECT_EQ(obj.local_position, (Vec3{1, 3, 0}));
}

// ---- loops

TEST_F(TweenTest, EndlessLoopKeepsCyclingAndNeverCompletes) {
    bool done = false;
    // A loop count of -1 means no end, so the callback has nothing to report.
    tweens.move(obj, {1, 0, 0}, 0.1f).set_loops(-1).set_ease(Ease::Linear).on_complete([&] {
        done = true;
    });
    // Each starts at the opposite end of the range, so the first samples already replace them.
    float lowest = 1, highest = 0;
    int restarts = 0;
    float prev = 0;
    for (int f = 0; f < 600; ++f) {
        tweens.update(kDt);
        const float x = obj.local_position.x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        // Linear movement towards 1 only rises within a loop, so a drop marks the start of a new
        // one.
        if (x < prev) ++restarts;
        prev = x;
    }
    EXPECT_FALSE(done);
    EXPECT_EQ(tweens.active_count(), 1);
    // 600 / 6 is 100 loops; the bound leaves some slack for how the wrapping frame is shown. The
    // limits below hold either way, as a loop passes 1/6 and 5/6.
    EXPECT_GE(restarts, 90);  // 600 frames of 6-frame loops
    EXPECT_LT(lowest, 0.2f);
    EXPECT_GT(highest, 0.8f);
    // Still at the same phase after ten seconds: three frames into a loop is halfway.
    run(3);
    // 603 updates are 100 whole loops and three frames. Time lost or gained at each wrap would add
    // up and shift this value.
    EXPECT_NEAR(obj.local_position.x, 0.5f, 1e-3f);
}

// ---- kill

TEST_F(TweenTest, KillLeavesTheObjectWhereItIsWithoutCallback) {
    bool done = false;
    tweens.move(obj, {10, 0, 0}, 1.0f).set_ease(Ease::Linear).on_complete([&] { done = true; });
    tweens.scale(obj, 3.0f, 1.0f).on_complete([&] { done = true; });
    run(30);
    // Halfway through both one-second tweens. The scale uses the default ease, so its value is
    // kept for comparison rather than predicted.
    const Vec3 where = obj.local_position;
    const Vec3 size = obj.local_scale;
    EXPECT_NEAR(where.x, 5, 1e-3f);
    tweens.kill(&obj);
    EXPECT_EQ(tweens.count_for(&obj), 0);
    // Four times the 30 frames that were left, enough for a tween that survived the kill to move
    // the object or to call back.
    run(120);
    EXPECT_FALSE(done);
    EXPECT_EQ(obj.local_position, where);
    EXPECT_EQ(obj.local_scale, size);
    EXPECT_EQ(tweens.active_count(), 0);
}

TEST_F(TweenTest, KillOfOneTargetLeavesOthersRunning) {
    Object other("other");
    int done_obj = 0, done_other = 0;
    tweens.move(obj, {1, 0, 0}, 0.5f).on_complete([&] { ++done_obj; });
    tweens.move(other, {0, 1, 0}, 0.5f).on_complete([&] { ++done_other; });
    tweens.rotate(other, 90, 0.5f);
    run(10);
    tweens.kill(&obj);
    // The move and the rotation on `other` both survive, so a kill goes by target and not by kind.
    EXPECT_EQ(tweens.count_for(&other), 2);
    // Completes the 30 updates of 0.5 s; the kill in between must not delay the remaining tweens.
    run(20);
    EXPECT_EQ(done_obj, 0);
    EXPECT_EQ(done_other, 1);
    EXPECT_EQ(other.local_position, (Vec3{0, 1, 0}));
    EXPECT_EQ(other.rotation, 90);
}

TEST_F(TweenTest, KillAllStopsEverything) {
    Object other("other");
    bool done = false;
    tweens.move(obj, {1, 0, 0}, 0.5f).on_complete([&] { done = true; });
    // A timer changes no field, so its callback is the one sign that it outlived kill_all().
    tweens.timer(other, 0.5f).on_complete([&] { done = true; });
    run(3);
    tweens.kill_all();
    EXPECT_FALSE(tweens.busy());
    run(60);
    EXPECT_FALSE(done);
}

// ---- callbacks that start and kill tweens

TEST_F(TweenTest, CallbackMayChainANewTweenOnTheSameTarget) {
    std::vector<std::string> log;
    tweens.move(obj, {1, 0, 0}, 0.1f).on_complete([&] {
        log.push_back("first");
        // Kills by target from within the callback of a tween on that same target. It comes before
        // the new move, which must not be swept away with the old one.
        tweens.kill(&obj);
        // The nested callbacks run long after this lambda has returned. They refer to `log` and
        // the fixture, which outlive the updates, and to nothing local to the lambda.
        tweens.move(obj, {1, 1, 0}, 0.1f).on_complete([&] {
            log.push_back("second");
            tweens.scale(obj, 2.0f, 0.1f).on_complete([&] { log.push_back("third"); });
        });
    });
    const int frames = frames_until([&] { return log.size() == 3; });
    // Three tweens of six updates each. A link starts counting in the update after its creation,
    // so chaining neither loses nor gains a frame.
    EXPECT_EQ(frames, 18);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(obj.local_position, (Vec3{1, 1, 0}));
    EXPECT_EQ(obj.local_scale, (Vec3{2, 2, 2}));
    EXPECT_FALSE(tweens.busy());
}

TEST_F(TweenTest, CallbackThatKillsATweenEndingInTheSameFrameStopsItsCallback) {
    Object other("other");
    std::vector<std::string> log;
    // Both tweens end in the sixth update. The timer was created first and its callback runs
    // first, so the second one has reached its end but has not reported yet when it is killed.
    tweens.timer(obj, 0.1f).on_complete([&] {
        log.push_back("first");
        tweens.kill(&other);
    });
    tweens.move(other, {4, 0, 0}, 0.1f).on_complete([&] { log.push_back("killed one"); });
    run(30);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_FALSE(tweens.busy());
}

TEST_F(TweenTest, CallbackThatKillsARunningTweenStopsItWhereItIs) {
    Object other("other");
    tweens.move(other, {4, 0, 0}, 0.2f).set_ease(Ease::Linear);
    tweens.timer(obj, 0.1f).on_complete([&] { tweens.kill(&other); });
    run(30);
    // The timer fires in update 6 of the move's 12, halfway to 4. One frame is worth a third of a
    // unit, so the tolerance also shows that the sixth step was applied.
    EXPECT_NEAR(other.local_position.x, 2, 1e-3f);
}

TEST_F(TweenTest, TweenCreatedInACallbackFirstAdvancesInTheNextUpdate) {
    Object other("other");
    // A zero timer fires in the first update, which puts the creation of the move inside a running
    // update.
    tweens.timer(obj, 0).on_complete([&] {
        tweens.move(other, {4, 0, 0}, 4 * kDt).set_ease(Ease::Linear);
    });
    tweens.update(kDt);
    EXPECT_EQ(other.local_position.x, 0);
    EXPECT_EQ(tweens.count_for(&other), 1);
    tweens.update(kDt);
    // One of four frames, so a quarter of 4. Advancing in the creating update as well would give
    // 2.
    EXPECT_NEAR(other.local_position.x, 1, 1e-4f);
}

TEST_F(TweenTest, InstantTweenMadeInACallbackDoesNotFireInTheSameUpdate) {
    int frame = 0, inner_frame = -1;
    tweens.timer(obj, 0).on_complete(
        [&] { tweens.timer(obj, 0).on_complete([&] { inner_frame = frame; }); });
    for (frame = 1; frame <= 3; ++frame) tweens.update(kDt);
    // The inner timer waits for the next update although it has no duration. Otherwise a callback
    // that keeps making instant tweens could hold a single update forever.
    EXPECT_EQ(inner_frame, 2);
}

// ---- what each kind changes

TEST_F(TweenTest, MoveByMovesByAnOffsetFromTheStart) {
    obj.local_position = {1, 2, 0};
    tweens.move_by(obj, {-3, 0.5f, 0}, 0.2f);
    run(12);
    EXPECT_EQ(obj.local_position, (Vec3{-2, 2.5f, 0}));
}

TEST_F(TweenTest, ScaleUniformAndPerAxis) {
    // The single-number form sets all three axes, z included.
    tweens.scale(obj, 0.5f, 0.1f);
    run(6);
    EXPECT_EQ(obj.local_scale, (Vec3{0.5f, 0.5f, 0.5f}));
    tweens.scale(obj, Vec3{2, 3, 1}, 0.1f).set_ease(Ease::Linear);
    run(3);
    // Halfway from 0.5 on each axis: to 2 gives 1.25, to 3 gives 1.75, to 1 gives 0.75.
    expect_vec_near(obj.local_scale, {1.25f, 1.75f, 0.75f});
    run(3);
    EXPECT_EQ(obj.local_scale, (Vec3{2, 3, 1}));
}

TEST_F(TweenTest, RotateGoesToTheGivenAngle) {
    obj.rotation = 30;
    // Runs through the plain numbers, 30 to -60 with -15 in the middle, and keeps -60 rather than
    // wrapping it to 300.
    tweens.rotate(obj, -60, 0.1f).set_ease(Ease::Linear);
    run(3);
    EXPECT_NEAR(obj.rotation, -15, 1e-3f);
    run(3);
    EXPECT_EQ(obj.rotation, -60);
}

TEST_F(TweenTest, OvershootingEaseGoesPastTheTarget) {
    tweens.move(obj, {1, 0, 0}, 0.5f).set_ease(Ease::OutBack);
    float highest = 0;
    for (int f = 0; f < 30; ++f) {
        tweens.update(kDt);
        // The overshoot is gone by the last frame, so the peak has to be collected on the way. The
        // bound asks for a visible overshoot, not for an exact height.
        highest = std::max(highest, obj.local_position.x);
    }
    EXPECT_GT(highest, 1.02f);
    EXPECT_EQ(obj.local_position.x, 1);
}

TEST_F(TweenTest, PunchRotationShakesAndEndsExactlyWhereItBegan) {
    obj.rotation = 12.5f;
    bool done = false;
    tweens.punch_rotation(obj, 20, 0.5f).on_complete([&] { done = true; });
    float widest = 0;
    int sign_changes = 0;
    float prev = 0;
    // Stops one update short of the 30 that make 0.5 s, so the samples are all of the shake
    // itself.
    for (int f = 0; f < 29; ++f) {
        tweens.update(kDt);
        const float off = obj.rotation - 12.5f;
        widest = std::max(widest, std::fabs(off));
        if (off * prev < 0) ++sign_changes;
        // Keeps the last offset that was not zero. For +3, 0, -2 the product is then 3 x -2 and
        // the crossing counts; storing the zero would hide it.
        if (off != 0) prev = off;
    }
    EXPECT_FALSE(done);
    EXPECT_GT(widest, 5.0f);
    // The strength is the limit of the swing, not a size it has to reach.
    EXPECT_LE(widest, 20.0f + 1e-3f);
    EXPECT_GE(sign_changes, 2) << "a shake goes both ways";
    tweens.update(kDt);
    EXPECT_TRUE(done);
    // Compared exactly: a remainder left by each punch would add up over repeated ones.
    EXPECT_EQ(obj.rotation, 12.5f);
}

struct AlphaCase {
    // Becomes part of the test's name, so it must be unique and hold just letters, digits and
    // underscores.
    const char* name;
    bool group, image, sprite, text;
    const char* changed;  // which one the tween must drive
};

void PrintTo(const AlphaCase& c, std::ostream* os) {
    *os << c.name;
}

class TweenAlpha : public TweenTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(TweenAlpha, DrivesTheFirstOfGroupImageSpriteText) {
    const AlphaCase c = GetParam();
    if (c.group) obj.group_alpha = 1.0f;
    if (c.image) obj.image.emplace();
    if (c.sprite) obj.sprite.emplace();
    if (c.text) obj.text.emplace();
    tweens.alpha(obj, 0.25f, 0.1f);
    run(6);
    // As a string, `==` compares the text; two `const char*` would compare addresses.
    const std::string want = c.changed;
    // Looks at a part only if the case created it, since reading an empty optional is undefined.
    // Parts that were not chosen must keep their alpha of 1.
    if (c.group) {
        EXPECT_EQ(*obj.group_alpha, want == "group" ? 0.25f : 1.0f);
    }
    if (c.image) {
        EXPECT_EQ(obj.image->color.a, want == "image" ? 0.25f : 1.0f);
    }
    if (c.sprite) {
        EXPECT_EQ(obj.sprite->color.a, want == "sprite" ? 0.25f : 1.0f);
    }
    if (c.text) {
        EXPECT_EQ(obj.text->color.a, want == "text" ? 0.25f : 1.0f);
    }
}

// The first four rows take away the leading part one by one, so each part gets its turn to be
// first. The last row leaves a gap between group and sprite.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenAlpha,
    ::testing::Values(AlphaCase{"all", true, true, true, true, "group"},
                      AlphaCase{"image_sprite_text", false, true, true, true, "image"},
                      AlphaCase{"sprite_text", false, false, true, true, "sprite"},
                      AlphaCase{"text", false, false, false, true, "text"},
                      AlphaCase{"group_sprite", true, false, true, false, "group"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, AlphaStartsFromTheCurrentValue) {
    obj.image.emplace();
    obj.image->color.a = 0.2f;
    tweens.alpha(obj, 1.0f, 0.1f).set_ease(Ease::Linear);
    run(3);
    // Halfway from 0.2 to 1. Starting from an assumed full alpha would give 1.
    EXPECT_NEAR(obj.image->color.a, 0.6f, 1e-4f);
}

TEST_F(TweenTest, FillDrivesTheImageFillAmount) {
    obj.image.emplace();
    obj.image->fill_amount = 1;
    tweens.fill(obj, 0, 0.2f).set_ease(Ease::Linear);
    run(6);
    EXPECT_NEAR(obj.image->fill_amount, 0.5f, 1e-4f);
    run(6);
    EXPECT_EQ(obj.image->fill_amount, 0);
}

TEST_F(TweenTest, TimerChangesNothingAndFiresOnTime) {
    // Values away from the defaults, and a sprite to hold a colour, so that a reset would be
    // noticed as well as a movement.
    obj.local_position = {1, 2, 3};
    obj.rotation = 7;
    obj.sprite.emplace();
    bool done = false;
    tweens.timer(obj, 0.5f).on_complete([&] { done = true; });
    EXPECT_EQ(frames_until([&] { return done; }), 30);
    EXPECT_EQ(obj.local_position, (Vec3{1, 2, 3}));
    EXPECT_EQ(obj.local_scale, (Vec3{1, 1, 1}));
    EXPECT_EQ(obj.rotation, 7);
    EXPECT_EQ(obj.sprite->color, Color{});
}

// ---- capacity

TEST_F(TweenTest, ReservedTweensRunABusyFrameWithoutAllocating) {
    constexpr int kCount = 200;
    std::vector<std::unique_ptr<Object>> objects;
    for (int i = 0; i < kCount; ++i) objects.push_back(std::make_unique<Object>());
    // Room is made before the counter is read, and the objects exist by then too, so the count
    // covers creating, running and finishing the tweens.
    tweens.reserve(kCount, 0);
    int done = 0;
    const long before = ::allocations_so_far();
    for (int i = 0; i < kCount; ++i)
        tweens.move(*objects[i], {float(i), 1, 0}, 0.1f + 0.01f * float(i % 5)).on_complete([&] {
            ++done;
        });
    // Durations run from 0.1 to 0.14 s and end in updates 6 to 9, so tweens drop out while others
    // still run. The longest is 8.4 frames, hence nine.
    for (int f = 0; f < 9; ++f) tweens.update(kDt);
    // Read before the checks below, which may allocate themselves.
    const long made = ::allocations_so_far() - before;
    EXPECT_EQ(made, 0);
    EXPECT_EQ(done, kCount);
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(objects[i]->local_position, (Vec3{float(i), 1, 0})) << "object " << i;
    // The same room serves a second round.
    const long again = ::allocations_so_far();
    // Works without a new reserve because the finished tweens have given their places back.
    for (int i = 0; i < kCount; ++i) tweens.rotate(*objects[i], 45, 0.1f);
    run(6);
    EXPECT_EQ(::allocations_so_far() - again, 0);
    EXPECT_EQ(objects[kCount - 1]->rotation, 45);
}

TEST_F(TweenTest, ManyTweensWithoutReserveStillFinish) {
    std::vector<std::unique_ptr<Object>> objects;
    int done = 0;
    for (int i = 0; i < 500; ++i) {
        // The vector may move its pointers as it grows, but the objects stay at their addresses,
        // which the tweens already made rely on.
        objects.push_back(std::make_unique<Object>());
        tweens.move_by(*objects.back(), {1, 0, 0}, 0.05f * float(1 + i % 4)).on_complete([&] {
            ++done;
        });
    }
    // Durations of 3, 6, 9 and 12 frames; the last group ends in this last update.
    run(12);
    EXPECT_EQ(done, 500);
    EXPECT_FALSE(tweens.busy());
}

}  // namespace
}  // namespace tq

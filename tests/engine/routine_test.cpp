// Routines driven by hand at 60 frames a second: when they resume, how they
// stop, and what stale handles may not do.
#include "engine/routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"

namespace tq {
namespace {

using Log = std::vector<std::string>;

// Counts its own destruction, to see that a stopped routine's frame is freed.
struct Guard {
    // Points at a counter in the test, which must outlive the routine's frame. The fixture's
    // routines outlive a test's local variables, so a test that uses a Guard has to see its
    // routine end before it returns.
    int* destroyed;
    ~Guard() { ++*destroyed; }
};

// Drives Routines with a clock of its own instead of real time, so each test decides exactly which
// frame and time a routine sees. The clock is set to zero before any start, which makes the first
// waits count from 0.
class RoutineTest : public ::testing::Test {
  protected:
    void SetUp() override { routines.set_clock(0, 0); }
    // One frame of the loop, as the engine runs it.
    int tick() {
        // Frame number and time move on before the routines run. The time is a running sum, so
        // after 60 steps it may differ from 1.0 by a rounding error, and a wait of one second must
        // still end at tick 60. The result is the number of routines resumed.
        ++frame;
        now += 1.0 / 60;
        return routines.tick(frame, now);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }

    Routines routines;
    uint64_t frame = 0;
    double now = 0;
    // Inside the tests this member hides the engine's function of the same name, which is
    // therefore written tq::log().
    Log log;
};

Routine two_steps(Log* log) {
    log->push_back("first");
    co_await next_frame();
    log->push_back("second");
}

// The name is taken by value so that it is copied into the coroutine's frame. A reference to the
// caller's temporary would dangle after the first suspension.
Routine every_frame(Log* log, std::string name) {
    for (;;) {
        log->push_back(name);
        co_await next_frame();
    }
}

Routine wait_then_mark(double seconds, bool* resumed) {
    co_await wait_seconds(seconds);
    *resumed = true;
}

Routine guarded_wait(int* destroyed, bool* side_effect) {
    // The guard lives in the coroutine's frame, so it is destroyed both when the routine finishes
    // and when it is dropped during the wait.
    Guard guard{destroyed};
    co_await wait_seconds(1);
    *side_effect = true;
}

Routine ends_at_once(Log* log) {
    log->push_back("only");
    // Without this the function would contain no coroutine keyword and would not be a coroutine at
    // all.
    co_return;
}

TEST_F(RoutineTest, FirstStepRunsInsideStartAndTheNextInTheNextTick) {
    const RoutineHandle h = routines.start(two_steps(&log));
    EXPECT_EQ(log, Log{"first"});
    EXPECT_TRUE(routines.running(h));
    EXPECT_EQ(tick(), 1);
    EXPECT_EQ(log, (Log{"first", "second"}));
    EXPECT_FALSE(routines.running(h));
    EXPECT_EQ(routines.live_count(), 0);
    // The finished routine has left the table, so nothing is resumed.
    EXPECT_EQ(tick(), 0);
}

TEST_F(RoutineTest, FrameWaitDoesNotResumeInTheFrameItBegan) {
    routines.set_clock(5, 1.0);
    routines.start(two_steps(&log));
    // A tick with the same frame number as the start must not resume the routine; only a later
    // frame number does.
    EXPECT_EQ(routines.tick(5, 1.0), 0);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(routines.tick(6, 1.0 + 1.0 / 60), 1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(RoutineTest, EveryFrameRoutineRunsOncePerTick) {
    routines.start(every_frame(&log, "a"));
    ticks(10);
    // One entry from the step inside start and ten from the ticks.
    EXPECT_EQ(log.size(), 11u);
}

struct WaitCase {
    double seconds;
    int frame;  // the tick that must resume it
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.seconds << " s";
}

// RoutineTest is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RoutineWaits : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, ResumesInTheFirstFrameAtLeastThatLateAndNoEarlier) {
    bool resumed = false;
    routines.start(wait_then_mark(GetParam().seconds, &resumed));
    int resumed_at = -1;
    // The loop runs up to five ticks past the expected one, so a late routine reports the tick it
    // really resumed in. The value -1 means it did not resume at all.
    for (int f = 1; f <= GetParam().frame + 5 && resumed_at < 0; ++f) {
        tick();
        if (resumed) resumed_at = f;
    }
    EXPECT_EQ(resumed_at, GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(Routine, RoutineWaits,
                         ::testing::Values(WaitCase{0.05, 3}, WaitCase{0.01, 1}, WaitCase{0, 1},
                                           WaitCase{1.0, 60}, WaitCase{0.1, 6}, WaitCase{0.5, 30},
                                           WaitCase{0.02, 2}, WaitCase{2.5, 150}));

TEST_F(RoutineTest, StopDropsTheRestAndDestroysTheFrame) {
    int destroyed = 0;
    bool side_effect = false;
    const RoutineHandle h = routines.start(guarded_wait(&destroyed, &side_effect));
    ticks(30);
    EXPECT_EQ(destroyed, 0);
    // The frame is destroyed inside stop itself: the counter is checked before any further tick.
    routines.stop(h);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(routines.running(h));
    EXPECT_EQ(routines.live_count(), 0);
    // Two more seconds, well past the time the wait would have ended.
    ticks(120);
    EXPECT_FALSE(side_effect);
    routines.stop(h);  // twice: nothing happens
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RoutineTest, StoppingAfterTheEndIsHarmless) {
    int destroyed = 0;
    bool side_effect = false;
    const RoutineHandle h = routines.start(guarded_wait(&destroyed, &side_effect));
    ticks(60);
    EXPECT_TRUE(side_effect);
    EXPECT_EQ(destroyed, 1);
    routines.stop(h);
    routines.stop(h);
    routines.stop(RoutineHandle{});
    EXPECT_EQ(destroyed, 1);
    // This routine finishes inside start, so the handle it returns is already stale.
    const RoutineHandle once = routines.start(ends_at_once(&log));
    EXPECT_EQ(log, Log{"only"});
    EXPECT_FALSE(routines.running(once));
    routines.stop(once);
    EXPECT_EQ(routines.live_count(), 0);
}

TEST_F(RoutineTest, StaleHandleDoesNotStopTheRoutineThatReusedItsSlot) {
    const RoutineHandle old = routines.start(every_frame(&log, "old"));
    routines.stop(old);
    const RoutineHandle newer = routines.start(every_frame(&log, "new"));
    ASSERT_EQ(newer.slot, old.slot) << "the slot is reused, which is what this test is about";
    // The old handle names the slot that the new routine occupies, so the slot number alone cannot
    // decide whether a handle is still good.
    routines.stop(old);
    EXPECT_TRUE(routines.running(newer));
    EXPECT_FALSE(routines.running(old));
    log.clear();
    ticks(3);
    EXPECT_EQ(log, (Log{"new", "new", "new"}));
}

TEST_F(RoutineTest, StopAllDestroysEveryRoutine) {
    int destroyed = 0;
    bool side_effect = false;
    for (int i = 0; i < 5; ++i) routines.start(guarded_wait(&destroyed, &side_effect));
    routines.stop_all();
    EXPECT_EQ(destroyed, 5);
    EXPECT_EQ(routines.live_count(), 0);
    ticks(90);
    EXPECT_FALSE(side_effect);
}

TEST_F(RoutineTest, DestroyingRoutinesDestroysTheirFrames) {
    int destroyed = 0;
    bool side_effect = false;
    {
        // The counter is declared outside this block because the guards write to it while local is
        // being destroyed.
        Routines local;
        local.start(guarded_wait(&destroyed, &side_effect));
        local.start(guarded_wait(&destroyed, &side_effect));
    }
    EXPECT_EQ(destroyed, 2);
}

// ---- routines that start and stop routines

Routine spawner(Routines* rs, Log* log, int children) {
    log->push_back("parent first");
    for (int i = 0; i < children; ++i) rs->start(two_steps(log));
    log->push_back("parent after starts");
    co_await next_frame();
    log->push_back("parent second");
}

TEST_F(RoutineTest, RoutineMayStartRoutines) {
    routines.start(spawner(&routines, &log, 1));
    // The child's first step ran inside the parent's first step.
    EXPECT_EQ(log, (Log{"parent first", "first", "parent after starts"}));
    EXPECT_EQ(routines.live_count(), 2);
    // Parent and child were both waiting for the next frame, so both resume: three log entries
    // become five.
    EXPECT_EQ(tick(), 2);
    EXPECT_EQ(log.size(), 5u);
    EXPECT_EQ(routines.live_count(), 0);
}

Routine late_spawner(Routines* rs, Log* log) {
    co_await next_frame();
    for (int i = 0; i < 100; ++i) rs->start(two_steps(log));
    co_await next_frame();
    log->push_back("parent done");
}

TEST_F(RoutineTest, RoutineMayStartManyRoutinesWhileResumed) {
    // Enough children that the slot table has to grow under the running parent.
    routines.start(late_spawner(&routines, &log));
    tick();
    EXPECT_EQ(log.size(), 100u);
    // The hundred children and the parent, which is waiting for its second frame.
    EXPECT_EQ(routines.live_count(), 101);
    // Children started during this tick wait for the next one.
    tick();
    // 100 first steps, 100 second steps and one "parent done".
    EXPECT_EQ(log.size(), 201u);
    // The parent resumes before its children, so a child writes the last entry.
    EXPECT_EQ(log.back(), "second");
    EXPECT_EQ(routines.live_count(), 0);
}

// The handle comes by pointer because it is known only after start returns, and the first step
// runs before that. It may be read only after the first co_await.
Routine self_stopper(Routines* rs, const RoutineHandle* self, int* destroyed, Log* log) {
    Guard guard{destroyed};
    log->push_back("first");
    co_await next_frame();
    log->push_back("second");
    // The routine is running when it stops itself, and destroying a running coroutine is
    // undefined. Its frame has to last until it next suspends, and the step after that must never
    // run.
    rs->stop(*self);
    co_await next_frame();
    log->push_back("never");
}

TEST_F(RoutineTest, RoutineMayStopItselfThroughItsOwnHandle) {
    int destroyed = 0;
    RoutineHandle self;
    self = routines.start(self_stopper(&routines, &self, &destroyed, &log));
    tick();
    EXPECT_FALSE(routines.running(self));
    EXPECT_EQ(routines.live_count(), 0);
    EXPECT_EQ(destroyed, 1);
    ticks(5);
    EXPECT_EQ(log, (Log{"first", "second"}));
    EXPECT_EQ(destroyed, 1);
}

Routine stops_itself_then_returns(Routines* rs, const RoutineHandle* self, int* destroyed) {
    Guard guard{destroyed};
    co_await next_frame();
    // After the stop the body simply returns, so there are two reasons to free the frame, the stop
    // and the normal end. The guard must still be counted once.
    rs->stop(*self);
}

TEST_F(RoutineTest, RoutineThatStopsItselfInItsLastStepIsDestroyedOnce) {
    int destroyed = 0;
    RoutineHandle self;
    self = routines.start(stops_itself_then_returns(&routines, &self, &destroyed));
    tick();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(routines.live_count(), 0);
    // The freed slot serves the next routine normally.
    const RoutineHandle next = routines.start(every_frame(&log, "next"));
    tick();
    EXPECT_TRUE(routines.running(next));
    EXPECT_EQ(log, (Log{"next", "next"}));
}

Routine stops_other(Routines* rs, const RoutineHandle* other, Log* log) {
    co_await next_frame();
    rs->stop(*other);
    log->push_back("stopped other");
}

TEST_F(RoutineTest, RoutineMayStopAnotherDueInTheSameTick) {
    RoutineHandle victim;
    routines.start(stops_other(&routines, &victim, &log));
    // Started second, so its turn in the tick comes after the routine that stops it. The handle is
    // filled in here, before that routine reads it in its second step.
    victim = routines.start(every_frame(&log, "victim"));
    log.clear();
    tick();
    // The victim was due in this tick too, but it was stopped before its turn.
    EXPECT_EQ(log, Log{"stopped other"});
    EXPECT_FALSE(routines.running(victim));
    ticks(3);
    EXPECT_EQ(log.size(), 1u);
}

// ---- next_wake

TEST_F(RoutineTest, NextWakeReportsTheEarliestWait) {
    // next_wake has three kinds of answer: negative when nothing waits, zero when a routine waits
    // for the next frame, and otherwise the seconds to the earliest timed wait.
    EXPECT_LT(routines.next_wake(now), 0) << "nothing waits";
    bool resumed = false;
    routines.start(wait_then_mark(1.0, &resumed));
    EXPECT_NEAR(routines.next_wake(now), 1.0, 1e-9);
    ticks(15);
    EXPECT_NEAR(routines.next_wake(now), 0.75, 1e-6);
    routines.start(wait_then_mark(0.5, &resumed));
    // At 0.25 s the first wait has 0.75 s left, so the new wait of 0.5 s is now the earliest.
    EXPECT_NEAR(routines.next_wake(now), 0.5, 1e-6);
    const RoutineHandle frame_waiter = routines.start(every_frame(&log, "f"));
    EXPECT_EQ(routines.next_wake(now), 0);
    routines.stop(frame_waiter);
    EXPECT_NEAR(routines.next_wake(now), 0.5, 1e-6);
    // This brings the total to 60 ticks, or one second. The shorter wait ended at 0.75 s and the
    // first one ends now.
    ticks(45);
    EXPECT_TRUE(resumed);
    EXPECT_LT(routines.next_wake(now), 0);
}

// Throws either a standard exception, whose text can be logged, or a plain int, which carries no
// text.
Routine fails_after_a_frame(bool standard) {
    co_await next_frame();
    if (standard) throw std::runtime_error("no tile at 9,9");
    throw 7;
}

// A routine that throws ends, and the log says why.
TEST_F(RoutineTest, AThrowingRoutineEndsAndLogsTheCause) {
    const struct {
        bool standard;
        const char* line;
    } cases[] = {
        {true, "routine ended by an exception: no tile at 9,9"},
        {false, "routine ended by an exception: not a standard exception"},
    };
    tq::log().set_echo(false);
    for (const auto& c : cases) {
        // Cleared for each case, so a line left by the previous one cannot satisfy the check.
        tq::log().clear();
        const RoutineHandle h = routines.start(fails_after_a_frame(c.standard));
        EXPECT_TRUE(routines.running(h));
        // The exception must stay inside tick; if it came out, the test would end here.
        tick();
        EXPECT_FALSE(routines.running(h));
        EXPECT_TRUE(tq::log().contains(c.line)) << c.line;
    }
}

}  // namespace
}  // namespace tq

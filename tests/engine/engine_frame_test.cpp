// The engine's lifecycle and frame order, seen through components that write
// what happens to them into one shared log.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/store.h"

namespace tq {
namespace {

using Log = std::vector<std::string>;
// Small components and routines append a line to the fixture's log when the engine calls them, and
// the tests compare the log's content and order after a scene load or a number of frames. A test
// registers a builder under a name, loads that name, often clears the log to drop the lines of the
// load, then steps the engine by a sixtieth of a second. The idle tests mostly read changed() and
// next_wake() instead, to see whether a frame did anything and how long the loop may sleep.
constexpr double kDt = 1.0 / 60;

// Logs its lifecycle calls under a given name. The updates flag goes into wants_update at
// construction, so it is set before the engine first sees the component.
struct Recorder : Component {
    Recorder(Log* log, std::string name, bool updates = false) : log(log), name(std::move(name)) {
        wants_update = updates;
    }
    void awake() override { log->push_back(name + " awake"); }
    void start() override { log->push_back(name + " start"); }
    void update() override { log->push_back(name + " update"); }
    Log* log;
    std::string name;
};

// The object and its recorder share one name, so a log line can be matched with what Scene::find
// returns.
std::unique_ptr<Object> recorded(Log* log, const std::string& name, bool updates = false) {
    auto o = std::make_unique<Object>(name);
    o->add<Recorder>(log, name, updates);
    return o;
}

// Writes a line when destroyed, to see a routine's frame go.
struct LogOnExit {
    Log* log;
    std::string text;
    ~LogOnExit() { log->push_back(text); }
};

Routine log_every_frame(Log* log, std::string text) {
    // This local lives in the coroutine's frame. The loop below has no exit, so its line appears
    // when the suspended routine is destroyed from outside, which is how the tests see a routine
    // being dropped.
    LogOnExit exit{log, text + " destroyed"};
    for (;;) {
        co_await next_frame();
        log->push_back(text);
    }
}

// The text is taken by value and so kept in the coroutine frame; a reference to a caller's
// temporary would dangle after the first suspension.
Routine wait_then_log(Log* log, double seconds, std::string text) {
    co_await wait_seconds(seconds);
    log->push_back(text);
}

class EngineTest : public ::testing::Test {
  protected:
    // The qualified tq::log() is the engine's own message log. Inside the fixture a plain log
    // means the member vector below.
    void SetUp() override { tq::log().set_echo(false); }
    void TearDown() override { tq::log().set_echo(true); }

    // Lines of the log from index `from` on.
    Log since(size_t from) const { return Log(log.begin() + long(from), log.end()); }
    // Returns log.size() for a line that is absent, so a check that the index lies below the size
    // also proves the line was written.
    size_t index_of(const std::string& line) const {
        return size_t(std::find(log.begin(), log.end(), line) - log.begin());
    }

    Log log;  // before the engine: routines still write to it as the engine goes
    MemoryStore store;
    SilentAudio audio;
    // Declared last and therefore destroyed first, while the store and audio device it was given
    // still exist.
    Engine engine{store, audio};
};

// ---- lifecycle

TEST_F(EngineTest, CreationStepsAllRunBeforeAnyStartStep) {
    engine.register_scene("main", [this](Scene& s) {
        Object& a = s.add_root(recorded(&log, "a"));
        a.add_child(recorded(&log, "a.child"));
        s.add_root(recorded(&log, "b"));
    });
    engine.load_scene("main");
    // Three objects give three awake lines and three start lines. The awakes must fill indices 0
    // to 2 and the starts 3 to 5; the exact order inside each group is left open here.
    ASSERT_EQ(log.size(), 6u);
    for (const char* name : {"a", "a.child", "b"}) {
        EXPECT_LT(index_of(std::string(name) + " awake"), 3u) << name;
        EXPECT_GE(index_of(std::string(name) + " start"), 3u) << name;
        EXPECT_LT(index_of(std::string(name) + " start"), 6u) << name;
    }
    EXPECT_EQ(engine.scene_name(), "main");
}

// Instantiates a template while waking up, as a board does with its tiles.
struct Spawner : Component {
    // Takes the template as a value, because awake() calls for it after the scene builder has
    // returned.
    Spawner(Log* log, Template tmpl) : log(log), tmpl(std::move(tmpl)) {}
    void awake() override {
        log->push_back("spawner awake begins");
        // The two log lines around this call show whether the new object's awake runs inside it or
        // is put off until later.
        object().scene()->instantiate(tmpl, &object());
        log->push_back("spawner awake ends");
    }
    void start() override { log->push_back("spawner start"); }
    Log* log;
    Template tmpl;
};

TEST_F(EngineTest, TemplateInstantiatedDuringAwakeWakesAtOnce) {
    engine.register_scene("main", [this](Scene& s) {
        auto root = std::make_unique<Object>("root");
        root->add<Spawner>(&log, [this] { return recorded(&log, "spawned"); });
        s.add_root(std::move(root));
        s.add_root(recorded(&log, "later"));
    });
    engine.load_scene("main");
    // The spawned object wakes nested within its spawner's awake, before "later" does, yet its
    // start comes last. Waking follows the moment of creation, while starts wait until the whole
    // load has woken up.
    EXPECT_EQ(log, (Log{"spawner awake begins", "spawned awake", "spawner awake ends",
                        "later awake", "spawner start", "later start", "spawned start"}));
    ASSERT_NE(engine.scene()->find("spawned"), nullptr);
    EXPECT_EQ(engine.scene()->find("spawned")->parent(), engine.scene()->find("root"));
}

// Instantiates once, during its first update.
struct LateSpawner : Component {
    LateSpawner(Log* log, Template tmpl) : log(log), tmpl(std::move(tmpl)) { wants_update = true; }
    void update() override {
        // Logged before the done check, so later updates still show in the log although they spawn
        // nothing.
        log->push_back("late update");
        if (done) return;
        done = true;
        // A null parent is passed, so the new object does not hang under the spawner.
        object().scene()->instantiate(tmpl, nullptr);
    }
    Log* log;
    Template tmpl;
    bool done = false;
};

TEST_F(EngineTest, ComponentMadeDuringAFrameWakesAtOnceAndStartsNextFrameBeforeUpdates) {
    engine.register_scene("main", [this](Scene& s) {
        auto root = std::make_unique<Object>("root");
        root->add<LateSpawner>(&log, [this] { return recorded(&log, "new", true); });
        s.add_root(std::move(root));
    });
    engine.load_scene("main");
    engine.frame(kDt);
    // In the frame that creates it, the new component gets its awake but neither start nor update,
    // even though it wants updates.
    EXPECT_EQ(log, (Log{"late update", "new awake"}));
    log.clear();
    engine.frame(kDt);
    // The pending start runs ahead of the whole update step, so even the older component's update
    // comes after it.
    EXPECT_EQ(log, (Log{"new start", "late update", "new update"}));
}

TEST_F(EngineTest, OnlyActiveComponentsThatWantUpdatesAreUpdated) {
    engine.register_scene("main", [this](Scene& s) {
        s.add_root(recorded(&log, "quiet", false));
        s.add_root(recorded(&log, "busy", true));
        Object& off = s.add_root(std::make_unique<Object>("off"));
        // The child itself is active and wants updates; it is the parent, switched off below, that
        // holds it back.
        off.add_child(recorded(&log, "under off", true));
        off.set_active(false);
    });
    engine.load_scene("main");
    log.clear();
    engine.frame(kDt);
    engine.frame(kDt);
    // Two frames with one eligible component give two lines. "quiet" is active but does not want
    // updates, and "under off" wants them but has an inactive parent.
    EXPECT_EQ(log, (Log{"busy update", "busy update"}));
    engine.scene()->find("off")->set_active(true);
    log.clear();
    engine.frame(kDt);
    // The exact log also shows that switching the parent back on brings no new awake or start,
    // just updates from the next frame.
    EXPECT_EQ(log, (Log{"busy update", "under off update"}));
}

// ---- frame order

// Logs each step of the frame it takes part in: update, routine, tween callback.
struct FrameSteps : Component {
    explicit FrameSteps(Log* log) : log(log) { wants_update = true; }
    void start() override {
        // Started during the load, the routine first waits for a frame, so its first line falls in
        // frame 1 along with the other steps.
        engine().routines().start(log_every_frame(log, "routine"));
        arm();
    }
    void update() override { log->push_back("update"); }
    void arm() {
        // A zero-length timer completes in the next tween step. Arming it again from its own
        // callback yields one line per frame, because a timer made in the tween step waits for the
        // following frame. Were it run in the same step, the callback would keep feeding itself.
        engine().tweens().timer(object(), 0).on_complete([this] {
            log->push_back("tween");
            arm();
        });
    }
    Log* log;
};

TEST_F(EngineTest, EachFrameRunsQueueThenUpdatesThenRoutinesThenTweens) {
    engine.register_scene("main", [this](Scene& s) {
        auto o = std::make_unique<Object>("steps");
        o->add<FrameSteps>(&log);
        s.add_root(std::move(o));
    });
    engine.load_scene("main");
    for (int f = 0; f < 3; ++f) {
        log.clear();
        // The callback is posted from another thread but runs inside frame(), on the test's
        // thread. Joining first guarantees that the post has happened before the frame begins, so
        // "queue" belongs to this frame and not the next.
        std::thread sdk([this] { engine.main_queue().post([this] { log.push_back("queue"); }); });
        sdk.join();
        engine.frame(kDt);
        EXPECT_EQ(log, (Log{"queue", "update", "routine", "tween"})) << "frame " << f + 1;
    }
}

TEST_F(EngineTest, FrameAdvancesTimeAndCount) {
    engine.register_scene("main", [](Scene&) {});
    engine.load_scene("main");
    for (int i = 0; i < 60; ++i) engine.frame(kDt);
    EXPECT_EQ(engine.frame_count(), 60u);
    // Sixty additions of an inexact 1/60 need not sum to exactly 1, hence the small tolerance.
    EXPECT_NEAR(engine.time(), 1.0, 1e-9);
}

// ---- scene loads

// Scene "a": runs a routine and a long tween, and asks for scene "b" in frame 2.
struct Leaver : Component {
    explicit Leaver(Log* log) : log(log) { wants_update = true; }
    void start() override {
        engine().routines().start(log_every_frame(log, "a routine"));
        // Ten seconds is far longer than the test runs, so this callback could only be logged if
        // the load completed the tween instead of dropping it.
        engine().tweens().timer(object(), 10).on_complete([this] { log->push_back("a tween"); });
        engine().tweens().move(object(), {5, 0, 0}, 10);
    }
    void update() override {
        log->push_back("a update");
        // The count already includes the running frame, so this holds during the second call of
        // frame().
        if (engine().frame_count() == 2) {
            engine().load_scene("b");
            // Records the scene name right after the request, to show that the old scene is still
            // the current one at this point.
            log->push_back("still in " + engine().scene_name());
        }
    }
    Log* log;
};

TEST_F(EngineTest, LoadRequestedInsideAFrameTakesEffectAtItsEnd) {
    engine.register_scene("a", [this](Scene& s) {
        auto o = std::make_unique<Object>("leaver");
        o->add<Leaver>(&log);
        s.add_root(std::move(o));
    });
    engine.register_scene("b", [this](Scene& s) { s.add_root(recorded(&log, "b", true)); });
    engine.load_scene("a");
    engine.frame(kDt);
    log.clear();
    engine.frame(kDt);
    // After the request, frame 2 still runs its routine step in scene "a". Then the old routine is
    // destroyed, and "b" wakes and starts before frame() returns. Its update is missing because
    // the update step of this frame is already over.
    EXPECT_EQ(log, (Log{"a update", "still in a", "a routine", "a routine destroyed", "b awake",
                        "b start"}));
    EXPECT_EQ(engine.scene_name(), "b");
    EXPECT_EQ(engine.scene()->find("leaver"), nullptr);
    EXPECT_EQ(engine.routines().live_count(), 0);
    EXPECT_EQ(engine.tweens().active_count(), 0);
    log.clear();
    for (int i = 0; i < 5; ++i) engine.frame(kDt);
    // The parentheses select the constructor that makes five copies of the line. Five frames give
    // exactly five updates, with nothing left over from "a".
    EXPECT_EQ(log, Log(5, "b update"));
}

TEST_F(EngineTest, LoadOutsideAFrameHappensAtOnce) {
    engine.register_scene("a", [this](Scene& s) { s.add_root(recorded(&log, "a")); });
    engine.register_scene("b", [this](Scene& s) { s.add_root(recorded(&log, "b")); });
    engine.load_scene("a");
    engine.load_scene("b");
    EXPECT_EQ(engine.scene_name(), "b");
    // With no frame running there is nothing to wait for: the second load has woken and started
    // "b" by the time it returns.
    EXPECT_EQ(log, (Log{"a awake", "a start", "b awake", "b start"}));
}

TEST_F(EngineTest, LoadingAnUnknownSceneKeepsTheCurrentOneAndSaysSo) {
    engine.register_scene("a", [this](Scene& s) { s.add_root(recorded(&log, "a", true)); });
    engine.load_scene("a");
    // Empties the message log first, so the name found below must come from the failed load.
    tq::log().clear();
    engine.load_scene("nowhere");
    EXPECT_EQ(engine.scene_name(), "a");
    EXPECT_TRUE(tq::log().contains("nowhere"));
    log.clear();
    engine.frame(kDt);
    // The component goes on updating without a second awake or start, so the failed load did not
    // rebuild the scene.
    EXPECT_EQ(log, Log{"a update"});
}

// ---- redraws and waking

class EngineIdleTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine.register_scene("main", [this](Scene& s) {
            s.add_root(recorded(&log, "idle"));
            auto o = std::make_unique<Object>("thing");
            o->sprite.emplace();
            s.add_root(std::move(o));
        });
        engine.load_scene("main");
    }
    // Dereferences the result of find() directly, so it may be called only while a scene holding
    // "thing" is loaded, as it is once SetUp has run.
    Object& thing() { return *engine.scene()->find("thing"); }
};

TEST_F(EngineIdleTest, IdleFrameChangesNothingAndWaitsForInput) {
    engine.frame(kDt);
    EXPECT_FALSE(engine.changed());
    // A negative next_wake() means nothing is scheduled, zero means run a frame now, and a
    // positive value is the number of seconds until the next timed work.
    EXPECT_LT(engine.next_wake(), 0);
    for (int i = 0; i < 10; ++i) engine.frame(kDt);
    EXPECT_FALSE(engine.changed());
}

TEST_F(EngineIdleTest, InputMarksTheFrameChanged) {
    engine.frame(kDt);
    engine.input().mouse_pressed = true;
    engine.frame(kDt);
    EXPECT_TRUE(engine.changed());
    // The test clears the input itself, and the frame after that counts as unchanged again: the
    // flag describes the latest frame and does not accumulate.
    engine.input().clear();
    engine.frame(kDt);
    EXPECT_FALSE(engine.changed());
    engine.input().back_pressed = true;
    engine.frame(kDt);
    EXPECT_TRUE(engine.changed());
}

TEST_F(EngineIdleTest, RunningTweenKeepsFramesComing) {
    engine.frame(kDt);
    engine.tweens().move(thing(), {1, 0, 0}, 0.1f);
    EXPECT_EQ(engine.next_wake(), 0);
    // A tween of 0.1 seconds takes six frames of 1/60. The sixth must count as changed too, since
    // it puts the object on its final position.
    for (int i = 1; i <= 6; ++i) {
        engine.frame(kDt);
        EXPECT_TRUE(engine.changed()) << "frame " << i;
    }
    EXPECT_EQ(thing().local_position, (Vec3{1, 0, 0}));
    EXPECT_LT(engine.next_wake(), 0);
    engine.frame(kDt);
    EXPECT_FALSE(engine.changed());
}

TEST_F(EngineIdleTest, QueuedCallbackWakesTheLoop) {
    engine.frame(kDt);
    // The callback does nothing, yet the frame that runs it is marked changed: running a queued
    // callback is enough, whatever it does.
    std::thread sdk([this] { engine.main_queue().post([] {}); });
    sdk.join();
    EXPECT_EQ(engine.next_wake(), 0);
    engine.frame(kDt);
    EXPECT_TRUE(engine.changed());
    EXPECT_LT(engine.next_wake(), 0);
}

TEST_F(EngineIdleTest, TimedRoutineSleepsUntilItsWaitEnds) {
    engine.routines().start(wait_then_log(&log, 0.5, "woke"));
    log.clear();
    EXPECT_NEAR(engine.next_wake(), 0.5, 1e-6);
    // Half a second is 30 frames. The first 29 merely count the wait down, and a sleeping routine
    // does not make them changed.
    for (int i = 1; i < 30; ++i) {
        engine.frame(kDt);
        ASSERT_FALSE(engine.changed()) << "frame " << i;
    }
    // After 29 frames about 0.0167 seconds remain, one frame's worth, so the value is the time
    // left and not the original wait.
    EXPECT_NEAR(engine.next_wake(), 0.5 - 29 * kDt, 1e-6);
    engine.frame(kDt);
    EXPECT_TRUE(engine.changed());
    EXPECT_EQ(log, Log{"woke"});
    EXPECT_LT(engine.next_wake(), 0);
}

TEST_F(EngineIdleTest, SparkBurstAgesWithFramesAndRestartsWhenReactivated) {
    Object& o = thing();
    o.particles.emplace();
    o.particles->lifetime = 0.25f;
    o.particles->playing = true;
    engine.frame(kDt);
    EXPECT_TRUE(engine.changed());
    EXPECT_NEAR(o.particles->time, kDt, 1e-6);
    // A lifetime of 0.25 seconds is 15 frames, so 31 frames in total run well past the end of the
    // burst.
    for (int i = 0; i < 30; ++i) engine.frame(kDt);
    EXPECT_FALSE(o.particles->playing);
    engine.frame(kDt);
    EXPECT_FALSE(engine.changed());
    const float stopped_at = o.particles->time;
    engine.frame(kDt);
    EXPECT_EQ(o.particles->time, stopped_at) << "a finished burst does not age";

    // Turning the object off and on restarts the burst at once: playing and time are checked
    // before another frame runs.
    o.set_active(false);
    o.set_active(true);
    EXPECT_TRUE(o.particles->playing);
    EXPECT_EQ(o.particles->time, 0);
    engine.frame(kDt);
    EXPECT_TRUE(engine.changed());
    EXPECT_GT(o.particles->time, 0);
}

}  // namespace
}  // namespace tq

// Lifetimes: objects destroyed and components removed during a frame go at its
// end, their tweens and owned routines with them at once; roots kept across
// scene loads go on with their components, routines, tweens and voices.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/store.h"

namespace tq {
namespace {

using Log = std::vector<std::string>;
// The tests build small scenes whose components and routines write to a shared log, then destroy,
// remove or keep things and step the engine. Probes also log from their destructors, so marker
// lines pushed by the tests can tell whether a deletion fell inside a frame or after it. Inside a
// frame, destroying marks an object and drops its tweens and routines, while the memory goes at
// the end of the frame; outside a frame both happen in the call. The expected counts follow from
// steps of 1/60 second, so 0.1 seconds is 6 frames.
constexpr double kDt = 1.0 / 60;

// Writes its updates and its own end into the shared log.
struct Probe : Component {
    Probe(Log* log, std::string name) : log(log), name(std::move(name)) { wants_update = true; }
    // The line is written on actual deletion, not when destruction is requested. Counting it shows
    // whether an object was leaked or deleted twice.
    ~Probe() override { log->push_back(name + " gone"); }
    void awake() override { log->push_back(name + " awake"); }
    void start() override { log->push_back(name + " start"); }
    void update() override {
        log->push_back(name + " update");
        // Empty unless a test installs a hook. The update is logged first, so the hook's own
        // effects come after that line.
        if (on_update) on_update();
    }
    Log* log;
    std::string name;
    std::function<void()> on_update;
};

// It waits before logging, so starting it writes nothing and its line count equals the number of
// frames it was resumed in.
Routine every_frame(Log* log, std::string text) {
    for (;;) {
        co_await next_frame();
        log->push_back(text);
    }
}

// Started before frame 1, after_frames(3, fn) calls fn in the routine step of frame 3.
Routine after_frames(int frames, std::function<void()> fn) {
    for (int i = 0; i < frames; ++i) co_await next_frame();
    fn();
}

// Counts resets and stops, to see which voices a scene load drops.
class CountingAudio final : public AudioDevice {
  public:
    // Voices are numbered 0, 1, 2 in order of creation, and reset() starts the numbering again
    // from 0.
    int create_voice() override { return voices++; }
    void play(int, const std::shared_ptr<const AudioClip>&) override {}
    // Keeps the voice numbers and not just a count, so a test can tell whose voice was silenced.
    void stop(int voice) override { stopped.push_back(voice); }
    bool is_playing(int) override { return false; }
    void set_mute(int, bool) override {}
    void set_volume(int, float) override {}
    void set_priority(int, int) override {}
    void reset() override {
        voices = 0;
        ++resets;
    }
    int voices = 0;
    int resets = 0;
    std::vector<int> stopped;
};

std::unique_ptr<Object> probed(Log* log, const std::string& name) {
    auto o = std::make_unique<Object>(name);
    o->add<Probe>(log, name);
    return o;
}

class LifetimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tq::log().set_echo(false);
        // The engine's message log is shared by the tests in this process, so messages from an
        // earlier one must not satisfy a contains() check.
        tq::log().clear();
    }
    void TearDown() override { tq::log().set_echo(true); }

    // Gives log.size() when the line is absent, which the tests also use to assert that something
    // has not happened yet.
    size_t index_of(const std::string& line) const {
        return size_t(std::find(log.begin(), log.end(), line) - log.begin());
    }
    int count(const std::string& line) const {
        return int(std::count(log.begin(), log.end(), line));
    }
    // Dereferences without a check, so it is for objects known to be there; tests for absence call
    // Scene::find and compare with null.
    Object& find(const char* name) { return *engine.scene()->find(name); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kDt);
    }

    Log log;  // before the engine: components write to it as the engine goes
    MemoryStore store;
    CountingAudio audio;
    // The last member, so that it is destroyed first: probes deleted along with it still write to
    // the log above.
    Engine engine{store, audio};
};

// ---- destroying an object

// The scene every destroy case starts from:
//   killer            (first, so its update runs before the tile's)
//   board
//     tile            Probe "tile"; routines owned by the tile and by its
//                     probe; a move and a timer tween with callbacks
//   bystander         Probe "bystander", an unowned routine
class DestroyTest : public LifetimeTest {
  protected:
    void SetUp() override {
        LifetimeTest::SetUp();
        engine.register_scene("main", [this](Scene& s) {
            s.add_root(probed(&log, "killer"));
            Object& board = s.add_root(std::make_unique<Object>("board"));
            board.add_child(probed(&log, "tile"));
            s.add_root(probed(&log, "bystander"));
        });
        engine.load_scene("main");
        board = &find("board");
        tile = &find("tile");
        Probe* p = tile->get<Probe>();
        // The three routines differ in owner: the tile object, the tile's probe, and nobody. The
        // first two must end with the tile and the third must go on.
        tile_routine = engine.routines().start(every_frame(&log, "tile routine"), *tile);
        probe_routine = p->start_routine(every_frame(&log, "probe routine"));
        loose_routine = engine.routines().start(every_frame(&log, "loose routine"));
        // The move needs 30 frames and the timer below 6. Both are still running in frame 3, when
        // the tile is destroyed, and both would finish within the frames run afterwards if they
        // survived.
        engine.tweens().move(*tile, {5, 0, 0}, 0.5f).on_complete([this] {
            log.push_back("tile move done");
        });
        engine.tweens().timer(*tile, 0.1f).on_complete([this] {
            log.push_back("tile timer done");
        });
        // Drops the lines of the load, so update and routine counts equal the number of frames run
        // by the test.
        log.clear();
    }

    // What every case checks right after its destroy call.
    void destroy_board_and_check() {
        // Call this inside a frame only. The checks below read the board, the tile and its probe
        // after the destroy, which works because their memory is kept until the frame ends.
        engine.destroy(*board);
        // The marker divides the log: lines of the tile may come before it, but afterwards nothing
        // except its deletion is allowed.
        log.push_back("destroyed");
        EXPECT_TRUE(board->destroyed());
        EXPECT_TRUE(tile->destroyed()) << "the subtree goes with its root";
        EXPECT_EQ(engine.scene()->find("tile"), tile) << "still in the tree until the frame ends";
        // Reads through the component, to show that the probe too is still intact and not merely
        // that the object is reachable.
        EXPECT_EQ(tile->get<Probe>()->name, "tile");
        EXPECT_EQ(engine.tweens().count_for(tile), 0);
        EXPECT_FALSE(engine.routines().running(tile_routine));
        EXPECT_FALSE(engine.routines().running(probe_routine));
        EXPECT_TRUE(engine.routines().running(loose_routine));
    }

    Object* board = nullptr;
    Object* tile = nullptr;
    RoutineHandle tile_routine, probe_routine, loose_routine;
};

// Names the step of the frame that makes the call. The last two are the harder cases, where a
// routine or tween callback destroys its own owner while it is running.
enum class From { Update, Routine, TweenCallback, MainQueue, OwnRoutine, OwnTweenCallback };

struct DestroyCase {
    const char* name;
    From from;
};

void PrintTo(const DestroyCase& c, std::ostream* os) {
    *os << c.name;
}

class DestroyDuringAFrame : public DestroyTest,
                            public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyDuringAFrame, GoesAtTheEndOfTheFrameWithItsTweensAndRoutines) {
    // Every case destroys the board in frame 3.
    bool own_step_finished = false;
    switch (GetParam().from) {
        case From::Update:
            // The killer is the first root, so in frame 3 its update comes before the tile's,
            // which must then be skipped.
            find("killer").get<Probe>()->on_update = [this] {
                if (engine.frame_count() == 3) destroy_board_and_check();
            };
            break;
        case From::Routine:
            engine.routines().start(after_frames(3, [this] { destroy_board_and_check(); }));
            break;
        case From::TweenCallback:
            // Owned by the killer, so destroying the board does not touch this timer. Three frames
            // of 1/60 put its callback in frame 3.
            engine.tweens().timer(find("killer"), float(3 * kDt)).on_complete([this] {
                destroy_board_and_check();
            });
            break;
        case From::MainQueue:
            // Posts from the routine step of frame 2. That frame's queue step has passed, so the
            // callback runs at the beginning of frame 3.
            engine.routines().start(after_frames(
                2, [this] { engine.main_queue().post([this] { destroy_board_and_check(); }); }));
            break;
        case From::OwnRoutine:
            // The tile's own routine destroys it: the step finishes, no later one runs.
            engine.routines().start(
                [](std::function<void()> destroy, bool* finished, Log* log) -> Routine {
                    // The lambda captures nothing and takes what it needs as parameters, which are
                    // copied into the coroutine frame. Captures would live in the temporary
                    // closure, which is gone by the time the routine resumes.
                    co_await next_frame();
                    co_await next_frame();
                    co_await next_frame();
                    // Destroys the routine's owner from within the routine. Its frame has to stay
                    // alive until the next suspension, which the finished flag set afterwards
                    // proves.
                    destroy();
                    *finished = true;
                    co_await next_frame();
                    log->push_back("own routine resumed after its owner went");
                }([this] { destroy_board_and_check(); }, &own_step_finished, &log),
                *tile);
            break;
        case From::OwnTweenCallback:
            // The tween belongs to the tile, so the destroy kills the very tween whose callback is
            // running.
            engine.tweens().timer(*tile, float(3 * kDt)).on_complete([this] {
                destroy_board_and_check();
            });
            break;
    }
    frames(2);
    EXPECT_EQ(count("tile update"), 2);
    // An index equal to the size means the marker is absent; a trigger that fires too early fails
    // here and does not blur the later checks.
    ASSERT_EQ(index_of("destroyed"), log.size()) << "nothing happens before frame 3";

    engine.frame(kDt);
    // Pushed after frame() returns, so a "tile gone" line before it proves the deletion happened
    // within frame 3.
    log.push_back("frame 3 over");
    ASSERT_EQ(count("destroyed"), 1);
    const size_t destroyed = index_of("destroyed");
    // The tile's probe gets no update once destroyed, and goes within the frame.
    EXPECT_LT(destroyed, index_of("tile gone"));
    EXPECT_LT(index_of("tile gone"), index_of("frame 3 over"));
    // Starts at the marker, since the tile may rightly have updated or resumed earlier in this
    // same frame, depending on which step destroyed it.
    for (size_t i = destroyed; i < log.size(); ++i) {
        EXPECT_NE(log[i], "tile update") << "line " << i;
        EXPECT_NE(log[i], "tile routine") << "line " << i;
        EXPECT_NE(log[i], "probe routine") << "line " << i;
    }
    EXPECT_EQ(engine.scene()->find("board"), nullptr);
    EXPECT_EQ(engine.scene()->find("tile"), nullptr);
    if (GetParam().from == From::OwnRoutine) {
        EXPECT_TRUE(own_step_finished);
    }

    // Brings the total to 43 frames, past the 6 and 30 that the tile's timer and move would have
    // needed.
    frames(40);
    EXPECT_EQ(count("tile move done"), 0) << "killed tweens fire no callback";
    EXPECT_EQ(count("tile timer done"), 0);
    EXPECT_EQ(count("own routine resumed after its owner went"), 0);
    EXPECT_EQ(count("tile gone"), 1);
    EXPECT_EQ(count("loose routine"), 43) << "unowned routines go on";
    EXPECT_EQ(count("bystander update"), 43);
    // The tile's tweens were killed, and a timer used as the trigger has finished by now.
    EXPECT_EQ(engine.tweens().active_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lifetime, DestroyDuringAFrame,
    ::testing::Values(DestroyCase{"update", From::Update}, DestroyCase{"routine", From::Routine},
                      DestroyCase{"tween_callback", From::TweenCallback},
                      DestroyCase{"main_queue", From::MainQueue},
                      DestroyCase{"own_routine", From::OwnRoutine},
                      DestroyCase{"own_tween_callback", From::OwnTweenCallback}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DestroyTest, OutsideAFrameTheObjectGoesAtOnce) {
    engine.destroy(*board);
    // The log is complete after the call, with no frame run. The board has no probe, so the tile's
    // line is the only one.
    EXPECT_EQ(log, Log{"tile gone"});
    EXPECT_EQ(engine.scene()->find("board"), nullptr);
    EXPECT_FALSE(engine.routines().running(tile_routine));
    EXPECT_FALSE(engine.routines().running(probe_routine));
    EXPECT_EQ(engine.tweens().active_count(), 0);
    frames(10);
    EXPECT_EQ(count("tile timer done"), 0);
    EXPECT_EQ(count("bystander update"), 10);
}

TEST_F(DestroyTest, NewTweensAndRoutinesOfADestroyedObjectNeverRun) {
    bool first_step_ran = false;
    // Captures locals by reference, which works because the hook does its work during the
    // frames(3) call below, while they are still in scope.
    find("killer").get<Probe>()->on_update = [&] {
        if (engine.frame_count() != 1) return;
        // Destroys just the tile and leaves its parent alone, which the last check of this test
        // confirms.
        tile->destroy();
        // A zero-length tween would otherwise complete in this very frame.
        engine.tweens().timer(*tile, 0).on_complete([this] { log.push_back("late tween"); });
        // The body has no wait before it sets the flag, so a single resume would be enough to
        // show. It must not even get its first step.
        const RoutineHandle h = engine.routines().start(
            [](bool* ran) -> Routine {
                *ran = true;
                co_return;
            }(&first_step_ran),
            *tile);
        // The handle tests false, so a caller can tell that the routine was refused.
        EXPECT_FALSE(h);
        EXPECT_FALSE(tile->get<Probe>()->start_routine(every_frame(&log, "late routine")));
        // A child made under it now goes with it and never wakes up.
        Object& child =
            engine.scene()->instantiate([this] { return probed(&log, "late child"); }, tile);
        // The child inherits the destroyed state from its parent at creation, which is why it gets
        // no awake below although objects normally wake as they are instantiated.
        EXPECT_TRUE(child.destroyed());
    };
    frames(3);
    EXPECT_FALSE(first_step_ran);
    EXPECT_EQ(count("late tween"), 0);
    EXPECT_EQ(count("late routine"), 0);
    EXPECT_EQ(count("late child awake"), 0);
    EXPECT_EQ(count("late child update"), 0);
    // The template did run and build a probe, so that probe must still be deleted, and just once.
    EXPECT_EQ(count("late child gone"), 1);
    EXPECT_EQ(count("tile gone"), 1);
    EXPECT_NE(engine.scene()->find("board"), nullptr) << "only the tile was destroyed";
}

struct NestedCase {
    const char* name;
    // The first name is destroyed in the normal way; the second is already covered by it, contains
    // it, or is the same object.
    std::vector<const char*> order;  // objects destroyed in this order, in one frame
};

void PrintTo(const NestedCase& c, std::ostream* os) {
    *os << c.name;
}

class DestroyTwiceOrNested : public DestroyTest,
                             public ::testing::WithParamInterface<NestedCase> {};

TEST_P(DestroyTwiceOrNested, EachObjectGoesOnce) {
    find("killer").get<Probe>()->on_update = [this] {
        if (engine.frame_count() != 1) return;
        // Looking a name up again works because destroyed objects stay in the tree until the frame
        // ends. In "same_twice" the second find() would otherwise return null and be dereferenced.
        for (const char* name : GetParam().order) engine.scene()->find(name)->destroy();
    };
    frames(2);
    // Whatever the order of the requests, the tile is deleted once, either on its own or with the
    // board, but not both.
    EXPECT_EQ(count("tile gone"), 1);
    EXPECT_EQ(engine.scene()->find("board"), nullptr);
    EXPECT_EQ(engine.scene()->find("tile"), nullptr);
    EXPECT_EQ(count("bystander update"), 2);
}

INSTANTIATE_TEST_SUITE_P(Lifetime, DestroyTwiceOrNested,
                         ::testing::Values(NestedCase{"child_then_parent", {"tile", "board"}},
                                           NestedCase{"parent_then_child", {"board", "tile"}},
                                           NestedCase{"same_twice", {"board", "board"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Destroys another object from its destructor, as a controller that tears down
// its panel might.
struct TakesOtherAlong : Component {
    explicit TakesOtherAlong(Object* other) : other(other) {}
    // Runs while the engine is deleting objects, so this request arrives after the ones the frame
    // collected. The other object must still exist at that point.
    ~TakesOtherAlong() override { other->destroy(); }
    Object* other;
};

TEST_F(DestroyTest, ADestroyFromADestructorIsAppliedInTheSameFrame) {
    // The board and the bystander are separate roots, so the bystander can go only through this
    // destructor and not as part of the board's subtree.
    board->add<TakesOtherAlong>(&find("bystander"));
    find("killer").get<Probe>()->on_update = [this] {
        if (engine.frame_count() == 1) board->destroy();
    };
    engine.frame(kDt);
    log.push_back("frame over");
    // Shows that the deletions at the end of a frame take in requests made while they are under
    // way, and do not leave them for frame 2.
    EXPECT_LT(index_of("bystander gone"), index_of("frame over"));
    EXPECT_EQ(engine.scene()->find("bystander"), nullptr);
}

// ---- removing a component

// Two probes on one object; the first is removed.
class RemoveTest : public LifetimeTest {
  protected:
    void SetUp() override {
        LifetimeTest::SetUp();
        engine.register_scene("main", [this](Scene& s) {
            auto o = std::make_unique<Object>("holder");
            o->add<Probe>(&log, "doomed");
            o->add<Probe>(&log, "staying");
            s.add_root(std::move(o));
            s.add_root(probed(&log, "remover"));  // updates after the holder
        });
        engine.load_scene("main");
        holder = &find("holder");
        // get_all lists the probes in the order they were added, so index 0 is the doomed one.
        doomed = holder->get_all<Probe>()[0];
        staying = holder->get_all<Probe>()[1];
        // One routine belongs to the component and the next to the object holding it. Removing the
        // component must end the first and leave the second running.
        doomed_routine = doomed->start_routine(every_frame(&log, "doomed routine"));
        holder_routine = engine.routines().start(every_frame(&log, "holder routine"), *holder);
        // 0.2 seconds is 12 frames, so the timer is still pending when the component goes in frame
        // 2.
        engine.tweens().timer(*holder, 0.2f).on_complete([this] { log.push_back("holder timer"); });
        log.clear();
    }
    Object* holder = nullptr;
    Probe* doomed = nullptr;
    Probe* staying = nullptr;
    RoutineHandle doomed_routine, holder_routine;
};

// Itself is the delicate case: the component asks for its own removal while its update is still on
// the stack.
enum class RemovedBy { OtherComponent, Itself, Twice };

class RemoveDuringAFrame : public RemoveTest,
                           public ::testing::WithParamInterface<std::pair<const char*, RemovedBy>> {
};

TEST_P(RemoveDuringAFrame, TheComponentGoesAtTheEndOfTheFrameAndTheObjectStays) {
    auto remove = [this] {
        // Makes the request through the component; the Twice case repeats it through the engine,
        // so both ways in must lead to one deletion.
        doomed->remove_self();
        if (GetParam().second == RemovedBy::Twice) engine.remove_component(*doomed);
        log.push_back("removed");
        EXPECT_TRUE(doomed->removed());
        // The count of two includes the component already marked as removed.
        EXPECT_EQ(holder->get_all<Probe>().size(), 2u) << "still there until the frame ends";
        EXPECT_FALSE(engine.routines().running(doomed_routine));
        EXPECT_TRUE(engine.routines().running(holder_routine));
    };
    // The hook runs from the doomed probe's own update and is stored inside that probe. Deleting
    // the component at once would destroy the function while it is executing.
    if (GetParam().second == RemovedBy::Itself)
        doomed->on_update = [&] {
            if (engine.frame_count() == 2) remove();
        };
    else
        find("remover").get<Probe>()->on_update = [&] {
            if (engine.frame_count() == 2) remove();
        };
    frames(2);
    log.push_back("frame 2 over");
    EXPECT_LT(index_of("removed"), index_of("doomed gone"));
    EXPECT_LT(index_of("doomed gone"), index_of("frame 2 over"));
    EXPECT_EQ(count("doomed gone"), 1);
    EXPECT_EQ(holder->get_all<Probe>(), std::vector<Probe*>{staying});

    frames(20);
    // Both in frame 1 and in frame 2: the holder comes before the remover, so the doomed probe has
    // had its update when the removal is asked for.
    EXPECT_EQ(count("doomed update"), 2);
    EXPECT_EQ(count("doomed routine"), 1) << "it ran in frame 1 only";
    // Two frames before this block and 20 in it.
    EXPECT_EQ(count("staying update"), 22);
    EXPECT_EQ(count("holder routine"), 22) << "the object's own routines go on";
    EXPECT_EQ(count("holder timer"), 1) << "tweens belong to the object, which stays";
    EXPECT_EQ(engine.scene()->find("holder"), holder);
}

INSTANTIATE_TEST_SUITE_P(Lifetime, RemoveDuringAFrame,
                         ::testing::Values(std::pair{"by_another_component",
                                                     RemovedBy::OtherComponent},
                                           std::pair{"by_itself", RemovedBy::Itself},
                                           std::pair{"twice", RemovedBy::Twice}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST_F(RemoveTest, OutsideAFrameTheComponentGoesAtOnce) {
    engine.remove_component(*doomed);
    // No frame has run, so the deletion happened inside the call itself.
    EXPECT_EQ(log, Log{"doomed gone"});
    EXPECT_EQ(holder->get_all<Probe>(), std::vector<Probe*>{staying});
    EXPECT_FALSE(engine.routines().running(doomed_routine));
    frames(3);
    EXPECT_EQ(count("staying update"), 3);
    EXPECT_EQ(count("doomed update"), 0);
}

TEST_F(RemoveTest, RemovingAComponentOfADestroyedObjectDeletesItOnce) {
    find("remover").get<Probe>()->on_update = [this] {
        if (engine.frame_count() != 1) return;
        // One component is removed before its object is destroyed and the other after. Both are
        // then due for deletion twice over, once by themselves and once with the holder.
        engine.remove_component(*doomed);
        holder->destroy();
        engine.remove_component(*staying);
    };
    frames(2);
    EXPECT_EQ(count("doomed gone"), 1);
    EXPECT_EQ(count("staying gone"), 1);
    EXPECT_EQ(engine.scene()->find("holder"), nullptr);
}

// ---- kept across scene loads

// Keeps its object across loads and gives it something of everything: an owned
// routine, a loose one, a move tween, and a voice.
struct Keeper : Component {
    explicit Keeper(Log* log) : log(log) {}
    void awake() override {
        log->push_back("keeper awake");
        // Called from awake, so the object is marked as kept before the load that created it has
        // finished.
        engine().keep_across_loads(object());
    }
    void start() override {
        log->push_back("keeper start");
        // This routine belongs to the component and crosses the load with it. The next one has no
        // owner and ends with the scene it was started in.
        start_routine(every_frame(log, "keeper routine"));
        engine().routines().start(every_frame(log, "keeper loose routine"));
        // One second is 60 frames. The frame number in the callback's line shows whether the load
        // paused, restarted or sped up the tween.
        engine().tweens().move(object(), {6, 0, 0}, 1.0f).on_complete([this] {
            log->push_back("keeper tween done at frame " + std::to_string(engine().frame_count()));
        });
    }
    Log* log;
};

class KeptTest : public LifetimeTest {
  protected:
    // The flag decides whether the kept object owns a voice, which in turn decides whether a load
    // can reset the whole audio device.
    void build_a(bool keeper_sound) {
        engine.register_scene("a", [this, keeper_sound](Scene& s) {
            // add_root returns the object inside the scene, so the sound source can be added after
            // the move into the tree.
            s.add_root(probed(&log, "board")).add<AudioSource>();
            auto ads = std::make_unique<Object>("ads");
            ads->add<Keeper>(&log);
            if (keeper_sound) ads->add<AudioSource>();
            s.add_root(std::move(ads));
        });
        engine.register_scene("b", [this](Scene& s) {
            s.add_root(probed(&log, "b1"));
            s.add_root(probed(&log, "b2"));
        });
        engine.load_scene("a");
        // Would fire in frame 30. The tests load "b" before that, so its line must not appear.
        engine.tweens().timer(find("board"), 0.5f).on_complete([this] {
            log.push_back("board timer");
        });
    }
};

TEST_F(KeptTest, AKeptRootGoesOnAcrossALoadWithItsRoutineTweenAndVoice) {
    build_a(true);
    // Taken as a baseline after scene "a" has loaded, since the tests care only about resets
    // caused by the next load.
    const int resets = audio.resets;
    Object* ads = &find("ads");
    const int keeper_voice = ads->get<AudioSource>()->voice();
    const int board_voice = find("board").get<AudioSource>()->voice();
    frames(10);
    // Posting puts the request in the queue step of frame 11, so the rest of that frame still runs
    // in scene "a" before the switch.
    engine.main_queue().post([this] { engine.load_scene("b"); });
    engine.frame(kDt);  // frame 11 ends with the load

    EXPECT_EQ(engine.scene_name(), "b");
    ASSERT_EQ(engine.scene()->find("ads"), ads) << "the same object, not a copy";
    // The object's pointer to its scene has to follow it, or code in its components would reach
    // for the old one.
    EXPECT_EQ(ads->scene(), engine.scene());
    EXPECT_EQ(engine.scene()->find("board"), nullptr);
    EXPECT_EQ(count("board gone"), 1);
    // Kept roots draw over the new scene.
    ASSERT_EQ(engine.scene()->roots().size(), 3u);
    EXPECT_EQ(engine.scene()->roots()[0]->name(), "b1");
    // The kept root comes last, after both roots built by the new scene.
    EXPECT_EQ(engine.scene()->roots()[2].get(), ads);
    // Its voice is not dropped; the old scene's is silenced.
    EXPECT_EQ(audio.resets, resets);
    EXPECT_EQ(ads->get<AudioSource>()->voice(), keeper_voice);
    // The device was not reset, as that would drop the keeper's voice too, so the old scene's
    // voice is stopped individually.
    EXPECT_EQ(audio.stopped, std::vector<int>{board_voice});

    // 11 frames have run, and 49 more make 60, the length of the keeper's tween.
    frames(49);  // frame 60: one second of tween
    EXPECT_EQ(count("keeper awake"), 1);
    EXPECT_EQ(count("keeper start"), 1);
    EXPECT_EQ(count("keeper routine"), 60) << "no frame missed across the load";
    // Eleven and not ten, because the load comes at the end of frame 11, after that frame's
    // routine step.
    EXPECT_EQ(count("keeper loose routine"), 11) << "an unowned routine belongs to the scene";
    EXPECT_EQ(count("keeper tween done at frame 60"), 1);
    EXPECT_FLOAT_EQ(ads->world_position().x, 6);
    EXPECT_EQ(count("board timer"), 0);
    // The new scene gets no update in the frame that loads it, so its count begins with frame 12.
    EXPECT_EQ(count("b1 update"), 49);
}

TEST_F(KeptTest, WithoutAKeptVoiceTheLoadResetsAudio) {
    build_a(false);
    const int resets = audio.resets;
    engine.load_scene("b");
    // No surviving object has a voice here, so the load resets the device once instead of stopping
    // voices one by one.
    EXPECT_EQ(audio.resets, resets + 1);
    EXPECT_NE(engine.scene()->find("ads"), nullptr);
}

TEST_F(KeptTest, AKeptRootCanStillBeDestroyed) {
    build_a(false);
    engine.load_scene("b");
    // No frame is running, so the object is gone when the call returns.
    find("ads").destroy();
    EXPECT_EQ(engine.scene()->find("ads"), nullptr);
    // A second load would bring the object back if it were still on the list of kept roots.
    engine.load_scene("b");
    // Runs past frame 60, where the keeper's tween would have finished. Its routine was started
    // during the load but had not been resumed before the destroy, so its count stays at zero.
    frames(70);
    EXPECT_EQ(count("keeper routine"), 0);
    EXPECT_EQ(count("keeper tween done at frame 60"), 0);
}

TEST_F(KeptTest, OnlyARootCanBeKept) {
    engine.register_scene("a", [](Scene& s) {
        Object& root = s.add_root(std::make_unique<Object>("root"));
        root.add_child(std::make_unique<Object>("child"));
    });
    engine.register_scene("b", [](Scene&) {});
    engine.load_scene("a");
    // The request is refused with a message and changes nothing: the child goes with its scene in
    // the next load.
    engine.keep_across_loads(find("child"));
    EXPECT_TRUE(tq::log().contains("only a root object can be kept across scene loads: child"));
    engine.load_scene("b");
    EXPECT_EQ(engine.scene()->find("child"), nullptr);
}

}  // namespace
}  // namespace tq

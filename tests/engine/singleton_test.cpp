// Second copies of a singleton component: each policy, what a copy does once
// the first has gone, and a first copy kept across scene loads.
#include "engine/singleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/store.h"

namespace tq {
namespace {

using Log = std::vector<std::string>;
// Uses components that write each step of their life into a shared list of strings, then judges
// the singleton policies by that list and by what is left in the scene. Single covers the three
// policies with one template, and Manager adds a first copy that is kept when scenes load. The
// tests build scenes through an Engine, step it by hand and look at the static instance pointer
// between steps. The components keep a raw pointer to the list, so it has to outlive the engine.
constexpr double kDt = 1.0 / 60;

// A singleton that says what it is; the rest of its creation step runs only
// for a copy that is still wanted.
template <SecondCopy P>
struct Single : Singleton<Single<P>, P> {
    Single(Log* log, std::string name) : log(log), name(std::move(name)) {
        // The base depends on P, so its members are found only through this->.
        this->wants_update = true;
    }
    ~Single() override { log->push_back(name + " gone"); }
    void awake() override {
        // The first copy to get here claims the instance and gets true. For a later one the call
        // gives false, and the body stops below unless the policy lets second copies live on.
        const bool first = this->claim_instance();
        log->push_back(name + (first ? " is the instance" : " is a second copy"));
        // Under the other two policies the copy is on its way out, so it must not set itself up; a
        // missing "set up" line is how the tests see that.
        if (!first && P != SecondCopy::KeepFirst) return;
        log->push_back(name + " set up");
    }
    void start() override { log->push_back(name + " start"); }
    void update() override { log->push_back(name + " update"); }
    Log* log;
    std::string name;
};

// Another component on the same object, to see what a policy leaves of it.
struct Neighbour : Component {
    Neighbour(Log* log, std::string name) : log(log), name(std::move(name)) {}
    ~Neighbour() override { log->push_back(name + " gone"); }
    Log* log;
    std::string name;
};

// The neighbour is what tells the policies apart: it survives when only the component is removed
// and goes when the whole object does.
template <SecondCopy P>
std::unique_ptr<Object> copy_object(Log* log, const std::string& name) {
    auto o = std::make_unique<Object>(name);
    o->add<Single<P>>(log, name);
    o->add<Neighbour>(log, name + " neighbour");
    return o;
}

class SingletonTest : public ::testing::Test {
  protected:
    // Silences the program's own log during the test. The tq:: is needed because the fixture's
    // member named log hides the function.
    void SetUp() override { tq::log().set_echo(false); }
    void TearDown() override { tq::log().set_echo(true); }
    // Matches whole lines, so "first" does not count "first neighbour gone".
    int count(const std::string& line) const {
        return int(std::count(log.begin(), log.end(), line));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kDt);
    }

    // Members are destroyed in reverse order, so the engine goes first while log, store and audio
    // still exist. Destructors of components still in the scene write to log at that point, so it
    // must stay declared before the engine.
    Log log;
    MemoryStore store;
    SilentAudio audio;
    Engine engine{store, audio};
};

// What is left of the second copy after the load and a frame.
struct Outcome {
    bool instance_is_first = false;
    bool object_left = false;
    bool copy_left = false;
    bool neighbour_left = false;
    bool copy_started = false;
    bool copy_updated = false;
    bool copy_set_up = false;
    // Compares all seven flags, so one check per policy covers the whole outcome.
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    return os << "{instance_is_first " << o.instance_is_first << ", object " << o.object_left
              << ", copy " << o.copy_left << ", neighbour " << o.neighbour_left << ", started "
              << o.copy_started << ", updated " << o.copy_updated << ", set up " << o.copy_set_up
              << "}";
}

template <SecondCopy P>
Outcome two_copies(Engine& engine, Log& log) {
    engine.register_scene("main", [&log](Scene& s) {
        // The roots are added in this order, so "first" wakes first and claims the instance.
        s.add_root(copy_object<P>(&log, "first"));
        s.add_root(copy_object<P>(&log, "second"));
    });
    engine.load_scene("main");
    Object* first = engine.scene()->find("first");
    EXPECT_NE(first, nullptr);
    EXPECT_NE(first->get<Single<P>>(), nullptr);
    EXPECT_EQ(first->get<Neighbour>()->name, "first neighbour");
    for (int i = 0; i < 2; ++i) engine.frame(kDt);
    // Looked up after the two frames, so a copy that is due to be destroyed has had time to go. A
    // null result is a valid outcome here, hence the guards on the lookups below.
    Object* second = engine.scene()->find("second");
    auto has = [&](const std::string& line) {
        return std::find(log.begin(), log.end(), line) != log.end();
    };
    return Outcome{
        Single<P>::instance == first->get<Single<P>>(),
        second != nullptr,
        second && second->get<Single<P>>() != nullptr,
        second && second->get<Neighbour>() != nullptr,
        has("second start"),
        has("second update"),
        has("second set up"),
    };
}

struct PolicyCase {
    const char* name;
    Outcome (*run)(Engine&, Log&);
    Outcome expected;
};

void PrintTo(const PolicyCase& c, std::ostream* os) {
    *os << c.name;
}

class SecondCopyPolicy : public SingletonTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(SecondCopyPolicy, TheSecondCopyDoesWhatItsPolicySays) {
    const PolicyCase& c = GetParam();
    EXPECT_EQ(c.run(engine, log), c.expected);
    EXPECT_EQ(count("first is the instance"), 1);
    EXPECT_EQ(count("second is a second copy"), 1);
    // One update for each of the two frames run by two_copies().
    EXPECT_EQ(count("first update"), 2) << "the first copy is untouched";
}

//                      instance  object  copy   neighbour started updated set up
INSTANTIATE_TEST_SUITE_P(
    Singleton, SecondCopyPolicy,
    ::testing::Values(PolicyCase{"destroy_object",
                                 &two_copies<SecondCopy::DestroyObject>,
                                 {true, false, false, false, false, false, false}},
                      PolicyCase{"remove_component",
                                 &two_copies<SecondCopy::RemoveComponent>,
                                 {true, true, false, true, false, false, false}},
                      PolicyCase{"keep_first",
                                 &two_copies<SecondCopy::KeepFirst>,
                                 {true, true, true, true, true, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// Once the first copy goes, the next one takes over; a copy made in the same
// frame as the first is destroyed takes over too, and the first's going does
// not clear it.
template <SecondCopy P>
void next_copy_takes_over(Engine& engine, Log& log) {
    using S = Single<P>;
    engine.register_scene("main", [&log](Scene& s) {
        s.add_root(copy_object<P>(&log, "first"));
        s.add_root(std::make_unique<Object>("spawner"));
    });
    engine.load_scene("main");
    S* first = S::instance;
    ASSERT_NE(first, nullptr);

    // Called between frames, and the check on the next line runs no frame, so the instance pointer
    // has to be cleared by this call itself.
    engine.destroy(*engine.scene()->find("first"));
    EXPECT_EQ(S::instance, nullptr) << "cleared when the first goes";
    Object& again =
        engine.scene()->instantiate([&log] { return copy_object<P>(&log, "again"); }, nullptr);
    // Holds without a frame in between, so the new copy has woken and claimed the instance by the
    // time instantiate() returns.
    EXPECT_EQ(S::instance, again.get<S>());

    // Inside a frame: destroy "again", then make "third" before "again" goes.
    bool done = false;
    // The pointers are passed as parameters because a coroutine copies its parameters into its own
    // frame. Captures would live in the lambda object, a temporary that is gone before the routine
    // resumes after next_frame().
    engine.routines().start([](Engine* e, Log* l, bool* d) -> Routine {
        co_await next_frame();
        e->destroy(*e->scene()->find("again"));
        e->scene()->instantiate([l] { return copy_object<P>(l, "third"); }, nullptr);
        *d = true;
    }(&engine, &log, &done));
    engine.frame(kDt);
    // Without this, a routine that did not get past its wait would show up only as a confusing
    // failure further down.
    ASSERT_TRUE(done);
    ASSERT_NE(engine.scene()->find("third"), nullptr);
    EXPECT_EQ(engine.scene()->find("again"), nullptr);
    // "again" has been destroyed by now, after "third" took over, so its end must not have reset a
    // pointer that was no longer its own.
    EXPECT_EQ(S::instance, engine.scene()->find("third")->get<S>());
    EXPECT_EQ(std::count(log.begin(), log.end(), "third is the instance"), 1);
}

struct TakeOverCase {
    const char* name;
    void (*run)(Engine&, Log&);
};

void PrintTo(const TakeOverCase& c, std::ostream* os) {
    *os << c.name;
}

class NextCopy : public SingletonTest, public ::testing::WithParamInterface<TakeOverCase> {};

TEST_P(NextCopy, TakesOverOnceTheFirstHasGone) {
    ASSERT_NO_FATAL_FAILURE(GetParam().run(engine, log));
}

INSTANTIATE_TEST_SUITE_P(
    Singleton, NextCopy,
    ::testing::Values(
        TakeOverCase{"destroy_object", &next_copy_takes_over<SecondCopy::DestroyObject>},
        TakeOverCase{"remove_component", &next_copy_takes_over<SecondCopy::RemoveComponent>},
        TakeOverCase{"keep_first", &next_copy_takes_over<SecondCopy::KeepFirst>}),
    [](const auto& info) { return std::string(info.param.name); });

// A manager kept across loads, whose later copies destroy their whole object.
struct Manager : Singleton<Manager, SecondCopy::DestroyObject> {
    explicit Manager(Log* log) : log(log) {}
    void awake() override {
        // A later copy has to leave before the next line; otherwise it would be marked to be kept
        // as well and managers would pile up with each load.
        if (!claim_instance()) return;
        engine().keep_across_loads(object());
        log->push_back("manager kept");
    }
    void start() override {
        log->push_back("manager start");
        // An endless routine that logs once per frame, so a gap or a second copy shows in the
        // count. The list is passed as a parameter for the coroutine to keep.
        start_routine([](Log* l) -> Routine {
            for (;;) {
                co_await next_frame();
                l->push_back("manager tick");
            }
        }(log));
    }
    Log* log;
};

TEST_F(SingletonTest, AKeptFirstCopyOutlivesLoadsAndLaterCopiesDestroyTheirObjects) {
    // Each load builds a fresh "ads" object with its own Manager, so every load after the first
    // meets the kept one.
    engine.register_scene("game", [this](Scene& s) {
        s.add_root(std::make_unique<Object>("board"));
        auto ads = std::make_unique<Object>("ads");
        ads->add<Manager>(&log);
        ads->add<Neighbour>(&log, "ads neighbour");
        s.add_root(std::move(ads));
    });
    engine.load_scene("game");
    Manager* first = Manager::instance;
    ASSERT_NE(first, nullptr);
    for (int load = 1; load <= 3; ++load) {
        frames(5);
        // Posting makes the load happen inside the next frame, while the engine is running,
        // instead of between frames as with the first load.
        engine.main_queue().post([this] { engine.load_scene("game"); });
        engine.frame(kDt);
        int managers = 0;
        // Visits the whole scene after the load, so a copy that had stayed behind would make the
        // count 2.
        engine.scene()->visit([&](Object& o) { managers += o.get<Manager>() ? 1 : 0; });
        EXPECT_EQ(managers, 1) << "load " << load;
        EXPECT_EQ(Manager::instance, first) << "load " << load;
        // The first manager's neighbour is kept with its object, so each load adds exactly one
        // line, from the new copy's object.
        EXPECT_EQ(count("ads neighbour gone"), load) << "each copy's object went whole";
    }
    EXPECT_EQ(count("manager kept"), 1);
    EXPECT_EQ(count("manager start"), 1) << "the copies never started";
    // Three rounds of 5 + 1 frames make 18, one tick for each; a routine stopped or doubled by a
    // load would give another number.
    EXPECT_EQ(count("manager tick"), 18) << "its routine ran every frame across the loads";
    EXPECT_NE(engine.scene()->find("board"), nullptr);
}

}  // namespace
}  // namespace tq

// A second copy of each of the game's singletons: the move scan, the preview,
// the sound player and the rating prompt remove only themselves; the clear-one-number bar stays
// alive beside the first. The first copy stays the instance either way.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/merge_preview.h"
#include "board/move_scan.h"
#include "effects/sounds.h"
#include "engine/audio.h"
#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "flow/rate.h"
#include "powerups/add_fill.h"

namespace tq {
namespace {

struct Left {
    bool copy = false;       // the second copy is still on its object
    bool neighbour = false;  // the audio source beside it
    bool operator==(const Left&) const = default;
};

// Loads a scene with two objects, each carrying an audio source and a T, runs one frame and
// reports what is still on the second object. That the first T is the instance is checked here, so
// a table row only has to describe the second copy.
template <class T>
Left second_copy_of() {
    // Declared before the engine so that they are destroyed after it.
    MemoryStore store;
    SilentAudio audio;
    Engine engine{store, audio};
    engine.register_scene("game", [](Scene& s) {
        for (const char* name : {"first", "second"}) {
            auto o = std::make_unique<Object>(name);
            // The audio source shows whether a copy took only itself away or its neighbour too.
            o->add<AudioSource>();
            o->add<T>();
            s.add_root(std::move(o));
        }
    });
    engine.load_scene("game");
    engine.frame(1.0 / 60);
    Object* first = engine.scene()->find("first");
    Object* second = engine.scene()->find("second");
    EXPECT_EQ(T::instance, first->get<T>());
    EXPECT_NE(second, nullptr);
    // EXPECT_NE does not stop the function. The empty result has both flags false, which matches
    // no row, since each expects the audio source to remain.
    if (!second) return {};
    return {second->get<T>() != nullptr, second->get<AudioSource>() != nullptr};
}

struct Case {
    const char* name;
    // A plain function pointer lets one table hold a different T in each row.
    Left (*run)();
    Left expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class GameSingleton : public ::testing::TestWithParam<Case> {};

TEST_P(GameSingleton, SecondCopyFollowsItsPolicy) {
    EXPECT_EQ(GetParam().run(), GetParam().expected);
}

// {false, true} means the copy is gone but its audio source stays; {true, true} means both stay.
INSTANTIATE_TEST_SUITE_P(
    Board, GameSingleton,
    ::testing::Values(Case{"HintManager", &second_copy_of<HintManager>, {false, true}},
                      Case{"Previewer", &second_copy_of<Previewer>, {false, true}},
                      Case{"Sounds", &second_copy_of<Sounds>, {false, true}},
                      Case{"AddFill", &second_copy_of<AddFill>, {true, true}},
                      Case{"Rate", &second_copy_of<Rate>, {false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameSingleton, TheFirstSoundPlayerKeepsOnlyItsOwnVoices) {
    MemoryStore store;
    SilentAudio audio;
    Engine engine{store, audio};
    engine.register_scene("game", [](Scene& s) {
        // Unequal counts tell the outcomes apart: 3 voices are the first player's own, while 5
        // would mean it had gathered the second's as well.
        for (int voices : {3, 2}) {
            auto o = std::make_unique<Object>("sounds" + std::to_string(voices));
            for (int i = 0; i < voices; ++i) o->add<AudioSource>();
            o->add<Sounds>();
            s.add_root(std::move(o));
        }
    });
    engine.load_scene("game");
    // Stops the test here on null, because the next lines dereference the instance.
    ASSERT_NE(Sounds::instance, nullptr);
    EXPECT_EQ(&Sounds::instance->object(), engine.scene()->find("sounds3"));
    EXPECT_EQ(Sounds::instance->audio_core.size(), 3u);
    EXPECT_EQ(engine.scene()->find("sounds2")->get<Sounds>(), nullptr);
}

}  // namespace
}  // namespace tq

// What the player hears: which clip, on which voice, in which frame, muted
// or not, from taps, merges and the firecracker loop.
#include "effects/sounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/effect_boards.h"

namespace tq::test {
namespace {

// Drives the game through a harness whose audio backend records each play, then checks what was
// recorded. A test first calls start(), which stores the sound setting, starts the game and throws
// away start-up sounds; it then taps a board or calls Sounds directly, lets frames pass and
// compares clip, voice, frame and mute state. take_played() hands over the plays since its last
// call, while all_played() still holds those already taken, so the firecracker tests can count
// over a whole run. Frame numbers are compared exactly, at 60 frames to a second of game time.
constexpr int kVoices = 8;
using Played = RecordedAudio::Played;

// Keeps the plays of one clip in the order they were recorded, so an index into the result is the
// first, second or third play of that clip. A clip that was not played gives an empty list.
std::vector<Played> only(const std::vector<Played>& all, const std::string& clip) {
    std::vector<Played> out;
    for (const Played& p : all)
        if (p.clip == clip) out.push_back(p);
    return out;
}

class SoundsTest : public ::testing::Test {
  protected:
    // The setting has to be in the store before h.start(), because the start-up mute state is
    // taken from it. A failed ASSERT returns from this helper alone, which is why callers wrap it
    // in ASSERT_NO_FATAL_FAILURE; without that they would go on to use a null Sounds::instance.
    void start(int sound_setting = 1) {
        h.store().set_int("sound", sound_setting);
        h.start();
        ASSERT_NE(Sounds::instance, nullptr);
        // Drops whatever start-up played, so that index 0 of the next take is the test's own first
        // sound.
        h.audio().take_played();
    }
    Sounds& sounds() { return *Sounds::instance; }
    uint64_t frame() { return h.engine().frame_count(); }

    GameHarness h{11};
};

TEST_F(SoundsTest, EveryVoiceStartsAtVolume03AndTopPriorityUnmuted) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(h.audio().voice_count(), kVoices);
    for (int v = 0; v < kVoices; ++v) {
        EXPECT_FLOAT_EQ(h.audio().volume(v), 0.3f) << v;
        EXPECT_EQ(h.audio().priority(v), 0) << v;
        EXPECT_FALSE(h.audio().muted(v)) << v;
    }
    // The checks above read the voices' settings; this merge shows that the same volume and mute
    // state reach the plays themselves.
    ASSERT_TRUE(h.set_board(board_with_group(2)));
    h.tap(0, 0);
    for (const Played& p : h.audio().take_played()) {
        EXPECT_FLOAT_EQ(p.volume, 0.3f) << p.clip;
        EXPECT_FALSE(p.muted) << p.clip;
    }
}

// --- a merge --------------------------------------------------------------

struct PopCase {
    // Half the group, rounded down: 5 tiles give 2 pops and 7 give 3.
    int group, pops;
};

// GoogleTest finds this by argument lookup and uses it to name the case in failure messages.
void PrintTo(const PopCase& c, std::ostream* os) {
    *os << c.group << " tiles";
}

class MergeSounds : public SoundsTest, public ::testing::WithParamInterface<PopCase> {};

TEST_P(MergeSounds, TapWhoopThenOnePopPerTwoTilesOnePerFrame) {
    const auto [group, pops] = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(h.set_board(board_with_group(group)));
    h.tap(0, 0);
    // The frame counter is read after the tap and still equals the frame recorded for the tap
    // sound, so the tap's own frame is the base for the pop offsets.
    const uint64_t tap_frame = frame();
    // The pops need pops - 1 more frames, and the ten beyond that would catch a surplus pop. A
    // group of 12 has its last pop at tap_frame + 5 and is watched for 16 frames.
    h.frames(pops + 10);

    const std::vector<Played> played = h.audio().take_played();
    ASSERT_EQ(int(played.size()), 2 + pops) << ::testing::PrintToString(clip_names(played));
    EXPECT_EQ(played[0].clip, "tap");
    EXPECT_EQ(played[1].clip, "whoop");
    EXPECT_EQ(played[0].frame, tap_frame);
    EXPECT_EQ(played[1].frame, tap_frame);
    for (int i = 0; i < pops; ++i) {
        EXPECT_EQ(played[size_t(2 + i)].clip, "pop") << i;
        // The first pop shares the frame of the tap and the whoop, since i starts at 0; each later
        // one comes exactly one frame after the one before.
        EXPECT_EQ(played[size_t(2 + i)].frame, tap_frame + uint64_t(i)) << "pop " << i;
    }
    // Each sound found an idle voice: none was cut off while it was still playing.
    EXPECT_EQ(played[0].voice, 0);
    EXPECT_EQ(played[1].voice, 1);
    EXPECT_EQ(played[2].voice, 2);

    // The take above emptied the list, so whatever turns up after settling would come from the
    // collapse.
    ASSERT_TRUE(h.settle());
    EXPECT_TRUE(h.audio().take_played().empty()) << "the collapse makes no sound";
}

INSTANTIATE_TEST_SUITE_P(Groups, MergeSounds,
                         ::testing::Values(PopCase{2, 1}, PopCase{3, 1}, PopCase{4, 2},
                                           PopCase{5, 2}, PopCase{7, 3}, PopCase{12, 6}));

TEST_F(SoundsTest, ALoneTileGivesTapThenWrong) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(h.set_board(board_with_group(2)));
    // The group grows from (0, 0), so with a group of two the tile at (3, 4) has no partner and
    // the tap is answered with the wrong sound in the same frame.
    h.tap(3, 4);
    const uint64_t tap_frame = frame();
    h.frames(30);
    const std::vector<Played> played = h.audio().take_played();
    EXPECT_EQ(clip_names(played), (std::vector<std::string>{"tap", "wrong"}));
    for (const Played& p : played) EXPECT_EQ(p.frame, tap_frame) << p.clip;
}

// --- taps the game refuses still click --------------------------------------

struct Refused {
    const char* name;
    // Plain function pointers are enough because the lambdas in the table capture nothing; the
    // harness is handed in instead.
    void (*setup)(GameHarness&);
    void (*tap)(GameHarness&);
};

void PrintTo(const Refused& r, std::ostream* os) {
    *os << r.name;
}

const Refused kRefused[] = {
    {"during_flight",
     [](GameHarness& h) {
         h.tap(0, 0);
         // A pair makes a single pop, in the tap's own frame, so draining here removes all of the
         // first merge's sounds and what follows belongs to the second tap.
         h.audio().take_played();
         // Proves that tiles are still in flight. Had the merge already finished, the second tap
         // would be accepted and the case would test nothing.
         ASSERT_GT(h.grid().total_count_fake_tile, 0);
     },
     [](GameHarness& h) { h.tap(kPairLeft, kPairRow); }},
    {"beside_board", [](GameHarness&) {},
     [](GameHarness& h) {
         // Left of column 0, halfway down the screen.
         ASSERT_EQ(h.game().TileCloseToPoint({4, 960}), nullptr);
         h.driver().tap_screen(4, 960);
     }},
    {"paused", [](GameHarness& h) { h.game().state = GameManager::State::Pause; },
     [](GameHarness& h) { h.tap(0, 0); }},
};

class RefusedTap : public SoundsTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedTap, PlaysOnlyTheTapSound) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(h.set_board(board_with_group(2)));
    ASSERT_NO_FATAL_FAILURE(GetParam().setup(h));
    // Read after setup, so points already given for the first merge in the flight case do not
    // count against the refused tap.
    const int64_t score = h.game().score;
    GetParam().tap(h);
    const uint64_t tap_frame = frame();
    h.frames(5);
    const std::vector<Played> played = h.audio().take_played();
    ASSERT_EQ(clip_names(played), std::vector<std::string>{"tap"});
    EXPECT_EQ(played[0].frame, tap_frame);
    EXPECT_EQ(h.game().score, score);
}

INSTANTIATE_TEST_SUITE_P(Taps, RefusedTap, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// --- voices ---------------------------------------------------------------

TEST_F(SoundsTest, ASoundTakesTheFirstIdleVoice) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Three long clips hold voices 0 to 2, so the tap sound has to take voice 3.
    for (int i = 0; i < 3; ++i) sounds().play_new_high_score();
    sounds().play_tap_sound();
    const std::vector<Played> played = h.audio().take_played();
    ASSERT_EQ(played.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(played[size_t(i)].voice, i);

    // Once the long clips end, voice 0 is the first idle one again.
    h.seconds(2);
    sounds().play_wrong_sound();
    EXPECT_EQ(h.audio().take_played().at(0).voice, 0);
}

TEST_F(SoundsTest, WithEveryVoiceBusyTheFirstVoiceIsCutOff) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(h.set_board(board_with_group(2)));
    // One long clip per voice fills the pool, leaving the next sound no idle voice.
    for (int i = 0; i < kVoices; ++i) sounds().play_new_high_score();
    std::vector<Played> played = h.audio().take_played();
    ASSERT_EQ(int(played.size()), kVoices);
    for (int v = 0; v < kVoices; ++v) {
        EXPECT_EQ(played[size_t(v)].voice, v);
        EXPECT_EQ(h.audio().playing_clip(v), "winning");
    }

    sounds().play_tap_sound();
    EXPECT_EQ(h.audio().take_played().at(0).voice, 0);
    EXPECT_EQ(h.audio().playing_clip(0), "tap");
    for (int v = 1; v < kVoices; ++v) EXPECT_EQ(h.audio().playing_clip(v), "winning") << v;

    // Still all busy: the next sounds cut voice 0 again, not the next voice along.
    h.tap(0, 0);  // a merge: tap, whoop and a pop in one frame
    played = h.audio().take_played();
    ASSERT_EQ(clip_names(played), (std::vector<std::string>{"tap", "whoop", "pop"}));
    // All three sounds start in one frame and each cuts off the one before it on voice 0, so the
    // pop is what remains there. Voices 1 to 7 keep their clips.
    for (const Played& p : played) EXPECT_EQ(p.voice, 0) << p.clip;
    EXPECT_EQ(h.audio().playing_clip(0), "pop");
    for (int v = 1; v < kVoices; ++v) EXPECT_EQ(h.audio().playing_clip(v), "winning") << v;
    EXPECT_EQ(h.audio().voice_count(), kVoices) << "the pool never grows";
}

// --- muting ---------------------------------------------------------------

TEST_F(SoundsTest, StoredSoundOffMutesEveryVoiceAtStart) {
    ASSERT_NO_FATAL_FAILURE(start(0));
    for (int v = 0; v < kVoices; ++v) EXPECT_TRUE(h.audio().muted(v)) << v;
    ASSERT_TRUE(h.set_board(board_with_group(4)));
    h.tap(0, 0);
    h.frames(3);
    const std::vector<Played> played = h.audio().take_played();
    ASSERT_EQ(clip_names(played), (std::vector<std::string>{"tap", "whoop", "pop", "pop"}))
        << "muted voices still play their routines";
    // Muting leaves the sequence of plays unchanged and shows up only as a flag on each play. A
    // group of four gives two pops, and three frames are ample for the second.
    for (const Played& p : played) EXPECT_TRUE(p.muted) << p.clip;
}

TEST_F(SoundsTest, ToggleUnmutesAtOnceAndLeavesTheFirecrackerRhythmAlone) {
    ASSERT_NO_FATAL_FAILURE(start(0));
    const uint64_t start_frame = frame();
    const double t0 = h.engine().time();
    sounds().start_firecracker();
    std::vector<Played> played = h.audio().take_played();
    ASSERT_EQ(clip_names(played), (std::vector<std::string>{"winning", "firecracker"}));
    for (const Played& p : played) EXPECT_TRUE(p.muted);

    h.seconds(0.5);
    h.store().set_int("sound", 1);
    // Despite its name this applies the stored setting in either direction: with 1 just written to
    // the store, it unmutes.
    sounds().mute_sounds();
    for (int v = 0; v < kVoices; ++v)
        EXPECT_FALSE(h.audio().muted(v)) << "unmuted without a frame: " << v;

    // Together with the half second before, 6.5 s have passed. The loop waits 1.2 s and then 3.2
    // s, a cycle of 4.4 s, so the fifth crack would come at 8.8 s. A loop restarted by the toggle
    // would crack again at 0.5 s.
    h.seconds(6.0);
    const std::vector<Played> cracks = only(h.audio().all_played(), "firecracker");
    ASSERT_EQ(cracks.size(), 4u) << "cracks at 0, 1.2, 4.4 and 5.6 s, no restart";
    const double at[] = {0, 1.2, 4.4, 5.6};
    // The times above at 60 frames a second: 1.2 s is frame 72, 4.4 s is 264 and 5.6 s is 336.
    const uint64_t frames_at[] = {0, 72, 264, 336};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(cracks[i].time - t0, at[i], 1e-6) << i;
        EXPECT_EQ(cracks[i].frame - start_frame, frames_at[i]) << i;
        // The first crack was recorded before the toggle and keeps its muted flag; the other three
        // come after it.
        EXPECT_EQ(cracks[i].muted, i == 0) << i;
    }
    EXPECT_EQ(only(h.audio().all_played(), "winning").size(), 1u);
}

// --- the firecracker loop -------------------------------------------------

TEST_F(SoundsTest, StopFireworksBeforeAnyStartStopsNothingElse) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(h.set_board(board_with_group(7)));
    // The reference is taken before the merge, so the value check further down reads the same Tile
    // object afterwards.
    const Tile& tapped = h.tile(0, 0);
    h.tap(0, 0);
    sounds().stop_fireworks();  // the pop routine and the collapse are running
    h.frames(5);
    // Seven tiles give three pops, and the first had already played when stop_fireworks() was
    // called. Seeing all three shows that the other two were not cancelled.
    EXPECT_EQ(only(h.audio().take_played(), "pop").size(), 3u);
    ASSERT_TRUE(h.settle());
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 8; ++r)
            EXPECT_TRUE(h.tile(c, r).shown()) << "the collapse refilled " << c << r;
    EXPECT_EQ(tapped.number_value, 8);
    // Longer than the loop's 4.4 s cycle, so a loop left running would have been heard.
    h.seconds(6);
    EXPECT_TRUE(only(h.audio().all_played(), "firecracker").empty());
}

TEST_F(SoundsTest, StopFireworksEndsTheCracks) {
    ASSERT_NO_FATAL_FAILURE(start());
    sounds().start_firecracker();
    // Just past the second crack at 1.2 s, so the loop is stopped during its long wait, which
    // would have ended at 4.4 s.
    h.seconds(1.3);
    ASSERT_EQ(only(h.audio().all_played(), "firecracker").size(), 2u);
    sounds().stop_fireworks();
    sounds().stop_fireworks();  // twice is harmless
    h.seconds(0.7);
    EXPECT_EQ(only(h.audio().all_played(), "firecracker").size(), 2u);

    // Started again before the stopped loop's wait would have ended: only the
    // new loop cracks.
    const uint64_t restart = frame();
    sounds().start_firecracker();
    // The restart comes 2.0 s after the first start, so the old loop's next crack would fall 2.4 s
    // into this span. The new loop gives cracks at 0, 1.2 and 4.4 s, making 2 + 3 = 5 in all.
    h.seconds(5);
    std::vector<Played> cracks = only(h.audio().all_played(), "firecracker");
    ASSERT_EQ(cracks.size(), 5u);
    EXPECT_EQ(cracks[2].frame - restart, 0u);
    EXPECT_EQ(cracks[3].frame - restart, 72u);
    EXPECT_EQ(cracks[4].frame - restart, 264u);

    sounds().stop_fireworks();
    // More than two full cycles, so neither loop can still be waiting to crack.
    h.seconds(12);
    EXPECT_EQ(only(h.audio().all_played(), "firecracker").size(), 5u);
}

}  // namespace
}  // namespace tq::test

// Recorded audio: voices busy by the headless clock, and a faithful log of plays.
#include "platform/headless/recorded_audio.h"

#include <gtest/gtest.h>

#include "engine/log.h"

namespace tq {
namespace {

// Only the number of samples matters here, since it sets how long the clip plays; the constant
// 0.25 is filler. The cast drops a fraction of a sample, so a clip never comes out longer than
// asked.
std::shared_ptr<const AudioClip> clip(const std::string& name, double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(size_t(seconds * c->rate), 0.25f);
    return c;
}

class RecordedAudioTest : public ::testing::Test {
  protected:
    // Moves the clock to a frame of the 60 Hz headless loop.
    void at(uint64_t frame) { audio.set_time(frame, double(frame) / 60.0); }

    // GoogleTest builds a new fixture for each test, so voice numbers, the clock and the history
    // of plays start afresh every time.
    RecordedAudio audio;
    std::shared_ptr<const AudioClip> half = clip("half", 0.5);  // 30 frames
    std::shared_ptr<const AudioClip> tick = clip("tick", 0.05);
};

TEST_F(RecordedAudioTest, VoiceIsBusyFromItsStartForTheClipsLength) {
    const int v = audio.create_voice();
    const int other = audio.create_voice();
    at(60);
    EXPECT_FALSE(audio.is_playing(v)) << "a fresh voice is idle";
    audio.play(v, half);
    struct Case {
        uint64_t frame;
        bool busy;
    };
    // The play began at frame 60, which is 1.0 s, and half a second later is frame 90. The end is
    // exclusive: frame 89 is still busy and frame 90 is already idle.
    for (const Case c :
         {Case{60, true}, Case{75, true}, Case{89, true}, Case{90, false}, Case{200, false}}) {
        at(c.frame);
        EXPECT_EQ(audio.is_playing(v), c.busy) << "frame " << c.frame;
        EXPECT_EQ(audio.playing_clip(v), c.busy ? "half" : "") << "frame " << c.frame;
        EXPECT_FALSE(audio.is_playing(other)) << "voices are independent";
    }
}

TEST_F(RecordedAudioTest, StopFreesTheVoiceAtOnce) {
    const int v = audio.create_voice();
    at(10);
    audio.play(v, half);
    // One frame in, the clip would otherwise run on to frame 40, so the idle voice below can only
    // come from the stop.
    at(11);
    audio.stop(v);
    EXPECT_FALSE(audio.is_playing(v));
    audio.stop(v);  // stopping an idle voice is harmless
    EXPECT_FALSE(audio.is_playing(v));
    // A stop neither adds an entry nor takes away the one for the play it cut.
    EXPECT_EQ(audio.all_played().size(), 1u);
}

TEST_F(RecordedAudioTest, NewPlayCutsThePlayingClip) {
    const int v = audio.create_voice();
    at(0);
    audio.play(v, half);
    at(12);
    audio.play(v, tick);  // 3 frames long
    auto played = audio.take_played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].clip, "tick");
    EXPECT_EQ(played[1].voice, v);
    EXPECT_EQ(played[1].frame, 12u);
    EXPECT_DOUBLE_EQ(played[1].time, 12 / 60.0);
    // Three frames from frame 12 make the tick busy through frame 14 and over at 15, while the
    // half-second clip from frame 0 would have lasted until 30.
    at(14);
    EXPECT_EQ(audio.playing_clip(v), "tick");
    at(15);
    // The long clip would still sound now had it not been cut.
    EXPECT_FALSE(audio.is_playing(v));
}

TEST_F(RecordedAudioTest, PlaysOnMutedVoicesAreRecordedAsMuted) {
    const int v = audio.create_voice();
    audio.set_mute(v, true);
    audio.set_volume(v, 0.4f);
    audio.play(v, tick);
    EXPECT_TRUE(audio.is_playing(v)) << "a muted voice is still busy";
    // Unmuting between the plays shows that an entry holds the voice's state at the moment of its
    // play: the first stays muted in the log although the voice no longer is.
    audio.set_mute(v, false);
    audio.play(v, tick);
    const auto played = audio.take_played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(played[0].muted);
    EXPECT_FALSE(played[1].muted);
    EXPECT_FLOAT_EQ(played[1].volume, 0.4f);
}

TEST_F(RecordedAudioTest, TakePlayedReturnsOnlyWhatIsNew) {
    const int v = audio.create_voice();
    audio.play(v, tick);
    EXPECT_EQ(audio.take_played().size(), 1u);
    // Taking moves past what has been handed out, so a second call with no play in between gets an
    // empty list.
    EXPECT_TRUE(audio.take_played().empty());
    at(5);
    audio.play(v, half);
    const auto played = audio.take_played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "half");
    // The full history is separate from what has been taken: both plays are still there, in the
    // order they were made.
    ASSERT_EQ(audio.all_played().size(), 2u);
    EXPECT_EQ(audio.all_played()[0].clip, "tick");
}

TEST_F(RecordedAudioTest, SettingsAreKeptPerVoice) {
    const int a = audio.create_voice();
    const int b = audio.create_voice();
    EXPECT_EQ(audio.voice_count(), 2);
    audio.set_mute(a, true);
    audio.set_priority(a, 7);
    struct Case {
        float set, kept;
    };
    // Volume is clamped to the range 0 to 1 when set: 0.25 is kept, 1.5 becomes 1 and -0.5 becomes
    // 0.
    for (const Case c : {Case{0.25f, 0.25f}, Case{1.5f, 1.0f}, Case{-0.5f, 0.0f}}) {
        audio.set_volume(a, c.set);
        EXPECT_FLOAT_EQ(audio.volume(a), c.kept) << c.set;
    }
    EXPECT_TRUE(audio.muted(a));
    EXPECT_EQ(audio.priority(a), 7);
    // Nothing was set on the second voice, so these are the defaults of a new one: not muted, full
    // volume, priority 128.
    EXPECT_FALSE(audio.muted(b));
    EXPECT_FLOAT_EQ(audio.volume(b), 1.0f);
    EXPECT_EQ(audio.priority(b), 128);
}

TEST_F(RecordedAudioTest, ResetDropsVoicesButKeepsTheHistory) {
    int v = audio.create_voice();
    audio.set_mute(v, true);
    audio.play(v, half);
    audio.reset();
    EXPECT_EQ(audio.voice_count(), 0);
    // The old number now names no voice, and asking about it answers false.
    EXPECT_FALSE(audio.is_playing(v));
    v = audio.create_voice();
    EXPECT_EQ(v, 0) << "numbering starts again";
    EXPECT_FALSE(audio.is_playing(v)) << "the new voice inherits nothing";
    EXPECT_FALSE(audio.muted(v));
    EXPECT_EQ(audio.all_played().size(), 1u);
}

TEST_F(RecordedAudioTest, BadCallsAreIgnoredAndUnknownVoicesLogged) {
    // The log is shared by the whole process, so it is emptied first to keep lines of earlier
    // tests from satisfying the checks below, and echo is turned off while errors are provoked.
    log().set_echo(false);
    log().clear();
    // The first voice is number 0, which is why the messages below name voices 1 and 3.
    const int v = audio.create_voice();
    audio.play(v + 1, tick);
    audio.play(-1, tick);
    // Here the voice is known but there is no clip: nothing is recorded and the voice stays idle.
    audio.play(v, nullptr);
    audio.set_volume(v + 3, 0.5f);
    EXPECT_TRUE(audio.take_played().empty());
    EXPECT_FALSE(audio.is_playing(v + 1));
    EXPECT_FALSE(audio.is_playing(v));
    EXPECT_TRUE(log().contains("play on unknown voice 1"));
    EXPECT_TRUE(log().contains("play on unknown voice -1"));
    EXPECT_TRUE(log().contains("set_volume on unknown voice 3"));
    log().clear();
    log().set_echo(true);
}

}  // namespace
}  // namespace tq

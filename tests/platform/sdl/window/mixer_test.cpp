// Our mixer with no device: what each voice adds to the output frames, and
// the voice rules the game's sounds rely on (cut, mute in place, priorities).
#include "platform/sdl/window/mixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tq {
namespace {

// Drives a Mixer by hand, with no sound device behind it. Each test creates voices, plays short
// clips on them and pulls frames, then compares the result with sample values worked out
// beforehand. A voice's position moves only when frames are mixed or skipped, so the number of
// frames pulled before each check decides what it should see. Most tests read the output through
// mix_left, which also holds the two channels equal; the mono test calls mix directly.
std::shared_ptr<const AudioClip> clip(std::vector<float> samples, int rate = 44100) {
    auto c = std::make_shared<AudioClip>();
    c->name = "test";
    c->rate = rate;
    c->samples = std::move(samples);
    return c;
}

// Mixes `frames` stereo frames and returns the left channel, checking the
// right one matches it (clips are mono, heard in the middle).
std::vector<float> mix_left(Mixer& m, int frames) {
    // 99 lies outside the clamped output range of -1 to 1, so a frame that mix left unwritten, or
    // added to instead of overwriting, shows up in the comparison.
    std::vector<float> out(size_t(frames) * 2, 99.0f);
    m.mix(out.data(), frames);
    std::vector<float> left;
    for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(out[size_t(i) * 2], out[size_t(i) * 2 + 1]) << "frame " << i;
        left.push_back(out[size_t(i) * 2]);
    }
    return left;
}

TEST(Mixer, PlaysAClipAtItsVolumeThenFallsSilentAndFree) {
    Mixer m(44100, 2);
    const int v = m.create_voice();
    m.set_volume(v, 0.5f);
    m.play(v, clip({0.5f, -0.25f, 1.0f}));
    EXPECT_TRUE(m.is_playing(v));
    // 0.5 * 0.5 = 0.25 and -0.25 * 0.5 = -0.125. One of the three samples is still unheard, so the
    // voice stays busy.
    EXPECT_EQ(mix_left(m, 2), (std::vector<float>{0.25f, -0.125f}));
    EXPECT_TRUE(m.is_playing(v));
    // Only 1.0 * 0.5 is left; the rest of the buffer must be filled with silence, and running out
    // frees the voice.
    EXPECT_EQ(mix_left(m, 3), (std::vector<float>{0.5f, 0, 0}));
    EXPECT_FALSE(m.is_playing(v));
    EXPECT_EQ(mix_left(m, 2), (std::vector<float>{0, 0}));
}

TEST(Mixer, VoicesAddUpAndTheSumIsClamped) {
    Mixer m(44100, 2);
    const int a = m.create_voice(), b = m.create_voice();
    m.play(a, clip({0.25f, 0.8f, -0.8f}));
    m.play(b, clip({0.5f, 0.8f, -0.8f}));
    // 0.25 + 0.5 = 0.75 passes through, while 1.6 and -1.6 are held to 1 and -1. No volume was
    // set, so this also shows that a new voice plays at full volume.
    EXPECT_EQ(mix_left(m, 3), (std::vector<float>{0.75f, 1.0f, -1.0f}));
}

TEST(Mixer, PlayingOnABusyVoiceCutsTheOldClip) {
    Mixer m(44100, 2);
    const int v = m.create_voice();
    m.play(v, clip({0.1f, 0.2f, 0.3f, 0.4f}));
    // Leaves the old clip halfway, so any remainder of it would add 0.3 and 0.4 to the new clip's
    // samples.
    mix_left(m, 2);
    m.play(v, clip({0.9f, 0.8f}));
    EXPECT_EQ(mix_left(m, 3), (std::vector<float>{0.9f, 0.8f, 0}));
    EXPECT_FALSE(m.is_playing(v));
}

TEST(Mixer, AMutedVoiceGoesOnSilentlySoUnmutingResumesInPlace) {
    Mixer m(44100, 2);
    const int v = m.create_voice();
    m.play(v, clip({0.1f, 0.2f, 0.3f, 0.4f}));
    m.set_mute(v, true);
    EXPECT_EQ(mix_left(m, 2), (std::vector<float>{0, 0}));
    EXPECT_TRUE(m.is_playing(v));
    m.set_mute(v, false);
    // The two muted frames used up 0.1 and 0.2, so 0.3 comes next.
    EXPECT_EQ(mix_left(m, 2), (std::vector<float>{0.3f, 0.4f}));
}

TEST(Mixer, StopSkipAndResetEndClipsWhereTheyShould) {
    Mixer m(44100, 2);
    const int a = m.create_voice(), b = m.create_voice();
    m.play(a, clip({0.1f, 0.2f, 0.3f, 0.4f}));
    m.play(b, clip({0.5f, 0.5f}));
    m.skip(2);  // time that went by with no device to hear it
    EXPECT_FALSE(m.is_playing(b));
    EXPECT_TRUE(m.is_playing(a));
    // The two skipped frames covered all of b's clip and moved a on to its third sample.
    EXPECT_EQ(mix_left(m, 1), (std::vector<float>{0.3f}));
    m.stop(a);
    EXPECT_FALSE(m.is_playing(a));
    EXPECT_EQ(mix_left(m, 1), (std::vector<float>{0}));

    m.play(a, clip({0.5f}));
    // Reset while a is sounding: its old number becomes unknown and numbering starts again from 0.
    m.reset();
    EXPECT_EQ(m.voice_count(), 0);
    EXPECT_FALSE(m.is_playing(a));
    EXPECT_EQ(mix_left(m, 1), (std::vector<float>{0}));
    EXPECT_EQ(m.create_voice(), 0);
}

TEST(Mixer, UnknownVoicesAndEmptyClipsAreIgnored) {
    Mixer m(44100, 2);
    const int v = m.create_voice();
    // Voice 0 is the only one made, so these are below the range, just past its end and far beyond
    // it.
    for (int bad : {-1, 1, 1000}) {
        m.play(bad, clip({1.0f}));
        m.set_volume(bad, 1);
        m.set_mute(bad, true);
        m.stop(bad);
        EXPECT_FALSE(m.is_playing(bad));
    }
    m.play(v, nullptr);
    m.play(v, clip({}));
    EXPECT_FALSE(m.is_playing(v));
    EXPECT_EQ(mix_left(m, 1), (std::vector<float>{0}));
}

TEST(Mixer, VolumeIsClampedToZeroToOne) {
    Mixer m(44100, 2);
    const int v = m.create_voice();
    m.set_volume(v, 3.0f);
    m.play(v, clip({0.5f, 0.5f}));
    // An unclamped volume would give 0.5 * 3 = 1.5, which the clamp on the sum turns into 1.
    // Getting 0.5 shows that the volume itself is limited.
    EXPECT_EQ(mix_left(m, 1), (std::vector<float>{0.5f}));
    m.set_volume(v, -1.0f);
    EXPECT_EQ(mix_left(m, 1), (std::vector<float>{0}));
}

// With more voices sounding than the mixer allows, the newest start cuts
// the least important one: the highest priority number, then the oldest.
TEST(Mixer, OneVoiceTooManyCutsTheLeastImportant) {
    struct Case {
        const char* name;
        std::vector<int> priorities;  // of the voices started first, in order
        int cut;                      // the voice the last start cuts
    };
    const int full = Mixer::kMaxSounding;
    // Exactly as many voices as may sound at once, so the one started after them is one too many.
    std::vector<int> same(size_t(full), 0);
    std::vector<int> one_low = same;
    one_low[3] = 200;
    std::vector<int> two_low = same;
    two_low[5] = 200;
    // Voice 2 started before voice 5, so it is the one cut although its priority is set later
    // here.
    two_low[2] = 200;
    const Case cases[] = {
        {"equal priorities: the oldest", same, 0},
        {"one less important", one_low, 3},
        {"two less important: the older of them", two_low, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer m(44100, 2);
        // Nothing is mixed in this test, so no clip can run out and a silent voice can only have
        // been cut.
        const auto long_clip = clip(std::vector<float>(100, 0.01f));
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            const int v = m.create_voice();
            m.set_priority(v, c.priorities[i]);
            m.play(v, long_clip);
        }
        const int last = m.create_voice();
        m.play(last, long_clip);
        EXPECT_EQ(m.sounding(), full);
        EXPECT_TRUE(m.is_playing(last));
        // A new mixer numbers its voices from 0 in order, so a place in the priorities list is
        // also the voice's number.
        for (int v = 0; v < full; ++v) EXPECT_EQ(m.is_playing(v), v != c.cut) << "voice " << v;
    }
}

TEST(Mixer, ClipsAtAnotherRateAreResampledToTheOutput) {
    Mixer m(44100, 2);
    const int v = m.create_voice();
    m.play(v, clip({0.0f, 1.0f, 0.5f}, 22050));
    // At half the output rate each sample covers two frames, the second being the midpoint to the
    // next sample: 0.5 between 0 and 1, 0.75 between 1 and 0.5. The last sample has no successor,
    // so silence follows it.
    EXPECT_EQ(mix_left(m, 6), (std::vector<float>{0.0f, 0.5f, 1.0f, 0.75f, 0.5f, 0}));
}

TEST(Mixer, MonoOutputGetsOneSampleAFrame) {
    Mixer m(48000, 1);
    const int v = m.create_voice();
    m.play(v, clip({0.5f, 0.25f}, 48000));
    // One float a frame, not two: the channel count given to the constructor sets how much mix
    // writes.
    std::vector<float> out(3, 99.0f);
    m.mix(out.data(), 3);
    EXPECT_EQ(out, (std::vector<float>{0.5f, 0.25f, 0}));
}

}  // namespace
}  // namespace tq

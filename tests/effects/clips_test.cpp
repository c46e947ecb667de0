// The synthesised clips: right names and lengths, repeatable, and kind to the ear.
#include "effects/clips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace tq {
namespace {

// One row per clip. The pointer to member lets the same row pick its clip out of whichever
// GameClips a test holds, so the table serves both the parameterised tests and the synthesis test.
// Both length bounds are inclusive.
struct ClipCase {
    const char* name;
    std::shared_ptr<const AudioClip> GameClips::*field;
    double min_seconds, max_seconds;
};

const ClipCase kClips[] = {
    {"tap", &GameClips::tap, 0.04, 0.06},       {"wrong", &GameClips::wrong, 0.18, 0.25},
    {"whoop", &GameClips::whoop, 0.25, 0.35},   {"pop", &GameClips::pop, 0.08, 0.12},
    {"winning", &GameClips::winning, 1.0, 1.4}, {"firecracker", &GameClips::firecracker, 0.6, 1.0},
};

// GoogleTest finds this by argument-dependent lookup and prints the clip's name instead of the raw
// bytes of the struct.
void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.name;
}

class ClipsTest : public ::testing::TestWithParam<ClipCase> {
  protected:
    // Synthesis runs once for the whole suite, and every parameter reads from the same set, so
    // tests must not change the samples.
    static void SetUpTestSuite() { clips_ = new GameClips(synthesize_clips()); }
    static void TearDownTestSuite() {
        delete clips_;
        clips_ = nullptr;
    }
    void SetUp() override {
        ptr_ = clips_->*(GetParam().field);
        // A fatal failure in SetUp keeps the test body from running, so clip() is not reached with
        // a null pointer.
        ASSERT_TRUE(ptr_) << GetParam().name;
    }
    const AudioClip& clip() const { return *ptr_; }

    static GameClips* clips_;
    std::shared_ptr<const AudioClip> ptr_;
};
GameClips* ClipsTest::clips_ = nullptr;

// Share of the clip's energy above `hz`, from Hann-windowed 1024-point frames.
double energy_above(const AudioClip& clip, double hz) {
    // The FFT below needs a power of two. Only the lower n / 2 bins are kept, because the spectrum
    // of a real signal mirrors itself in the upper half.
    constexpr size_t n = 1024;
    std::vector<double> power(n / 2);
    // Frames advance by half their length, since Hann windows overlapped by half add up to a
    // constant: apart from the first half frame, samples count equally. Frames that run past the
    // end are filled with zeros.
    for (size_t off = 0; off < clip.samples.size(); off += n / 2) {
        std::vector<std::complex<double>> a(n);
        for (size_t i = 0; i < n; ++i) {
            const size_t j = off + i;
            const double s = j < clip.samples.size() ? clip.samples[j] : 0.0;
            a[i] = s * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / n));
        }
        // Iterative radix-2 FFT.
        for (size_t i = 1, j = 0; i < n; ++i) {
            // Counts j upwards with its bits reversed, carrying from the top bit down: i = 1, 2, 3
            // gives j = 512, 256, 768. Swapping only when i < j moves each pair once; a second
            // swap would undo the first.
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(a[i], a[j]);
        }
        for (size_t len = 2; len <= n; len <<= 1) {
            const auto step = std::polar(1.0, -2 * std::numbers::pi / double(len));
            for (size_t i = 0; i < n; i += len) {
                std::complex<double> w = 1;
                for (size_t k = 0; k < len / 2; ++k, w *= step) {
                    // Both values are taken before either slot is written, as the butterfly works
                    // in place.
                    const auto u = a[i + k], v = a[i + k + len / 2] * w;
                    a[i + k] = u + v;
                    a[i + k + len / 2] = u - v;
                }
            }
        }
        for (size_t b = 0; b < n / 2; ++b) power[b] += std::norm(a[b]);
    }
    double total = 0, high = 0;
    for (size_t b = 0; b < n / 2; ++b) {
        total += power[b];
        // Bin b lies at b * rate / n hertz, about 43 Hz apart at 44100. For a limit of 6000, bin
        // 139 (5986 Hz) stays out and bin 140 (6029 Hz) is the first to count.
        if (double(b) * clip.rate / n > hz) high += power[b];
    }
    return total > 0 ? high / total : 0.0;
}

TEST_P(ClipsTest, HasItsNameRateAndLength) {
    const AudioClip& c = clip();
    EXPECT_EQ(c.name, GetParam().name);
    EXPECT_EQ(c.rate, 44100);
    EXPECT_GE(c.seconds(), GetParam().min_seconds);
    EXPECT_LE(c.seconds(), GetParam().max_seconds);
}

TEST_P(ClipsTest, LevelIsAudibleButNeverNearFullScale) {
    const AudioClip& c = clip();
    float peak = 0;
    for (float s : c.samples) {
        // Checked before the maximum is taken, because std::max(peak, NaN) returns peak and would
        // hide a bad sample.
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::abs(s));
    }
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 0.85f);
}

TEST_P(ClipsTest, StartsAndEndsInSilenceWithoutClicks) {
    const AudioClip& c = clip();
    ASSERT_GT(c.samples.size(), 200u);
    // 2 ms at 44100 Hz is 88 samples. The size check above keeps the head and tail windows in
    // range and apart, as together they need 176.
    const size_t edge = size_t(0.002 * c.rate);
    float head = 0, tail = 0, jump = 0;
    for (size_t i = 0; i < edge; ++i) {
        head = std::max(head, std::abs(c.samples[i]));
        tail = std::max(tail, std::abs(c.samples[c.samples.size() - 1 - i]));
    }
    for (size_t i = 1; i < c.samples.size(); ++i)
        jump = std::max(jump, std::abs(c.samples[i] - c.samples[i - 1]));
    EXPECT_LT(std::abs(c.samples.front()), 0.01f);
    EXPECT_LT(std::abs(c.samples.back()), 0.01f);
    EXPECT_LT(head, 0.1f) << "attack too abrupt";
    EXPECT_LT(tail, 0.02f) << "cut off before it faded";
    // A step this large between neighbouring samples is heard as a click.
    EXPECT_LT(jump, 0.3f);
}

TEST_P(ClipsTest, KeepsItsEnergyBelowTheHarshRange) {
    EXPECT_LT(energy_above(clip(), 6000), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipsTest, ::testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipsSynthesis, EveryCallGivesTheSameSamples) {
    const GameClips a = synthesize_clips();
    const GameClips b = synthesize_clips();
    for (const ClipCase& c : kClips) {
        ASSERT_TRUE(a.*(c.field) && b.*(c.field)) << c.name;
        // Compared exactly, without a tolerance: any noise in a clip has to come out the same on
        // each call.
        EXPECT_EQ((a.*(c.field))->samples, (b.*(c.field))->samples) << c.name;
    }
}

// The run keeps the four everyday clips from start-up and makes the
// celebration's two when first played: every one the same samples as a
// whole synthesis, and the late ones made once.
TEST(ClipsSynthesis, TheRunsClipsAreTheSameSamplesWhenEverTheyAreMade) {
    const GameClips all = synthesize_clips();
    const GameClips& run = game_clips();
    // This has to come before the calls to winning_clip() and firecracker_clip() below, which ask
    // for the late clips.
    EXPECT_FALSE(run.winning || run.firecracker) << "left for their first play";
    const std::shared_ptr<const AudioClip> late[] = {winning_clip(), firecracker_clip()};
    const struct {
        std::shared_ptr<const AudioClip> got, want;
    } cases[] = {{run.tap, all.tap}, {run.wrong, all.wrong}, {run.whoop, all.whoop},
                 {run.pop, all.pop}, {late[0], all.winning}, {late[1], all.firecracker}};
    for (const auto& c : cases) {
        ASSERT_TRUE(c.got && c.want);
        SCOPED_TRACE(c.want->name);
        EXPECT_EQ(c.got->name, c.want->name);
        EXPECT_EQ(c.got->rate, c.want->rate);
        EXPECT_EQ(c.got->samples, c.want->samples);
    }
    // Comparing shared pointers compares addresses, so a second synthesis with equal samples would
    // still fail here.
    EXPECT_EQ(winning_clip(), late[0]);
    EXPECT_EQ(firecracker_clip(), late[1]);
}

}  // namespace
}  // namespace tq

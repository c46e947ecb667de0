// Easing curves, checked by their identities rather than by their formulas.
#include "engine/ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tq {
namespace {

// The tests sample ease() at 1001 evenly spaced points from 0 to 1 and compare curves with their
// end values, their neighbouring samples, their mirror images and each other. The table of named
// curves feeds both the parameterized suite and the pairwise comparison, so a curve added there
// gets those checks. Overshoot, bouncing and monotonic growth hold for certain curves only and
// have tests of their own.
struct NamedEase {
    Ease ease;
    const char* name;
};

// Default must stand before OutQuad: the alias exception in NamedCurvesAreAllDifferent matches the
// pair in that order alone.
const NamedEase kAll[] = {
    {Ease::Default, "Default"},   {Ease::Linear, "Linear"},       {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},   {Ease::InBack, "InBack"},       {Ease::OutBack, "OutBack"},
    {Ease::InBounce, "InBounce"}, {Ease::OutBounce, "OutBounce"},
};

// GoogleTest finds this by argument-dependent lookup and prints the curve's name in failures
// instead of raw bytes.
void PrintTo(const NamedEase& e, std::ostream* os) {
    *os << e.name;
}

constexpr int kSamples = 1000;
// The cast makes this a float division; sample(0) is exactly 0 and sample(1000) exactly 1.
float sample(int i) {
    return float(i) / kSamples;
}

class EveryEase : public ::testing::TestWithParam<NamedEase> {};

TEST_P(EveryEase, StartsAtZeroAndEndsAtOne) {
    EXPECT_EQ(ease(GetParam().ease, 0.0f), 0.0f);
    EXPECT_EQ(ease(GetParam().ease, 1.0f), 1.0f);
}

// A wrong constant in one piece of a curve shows up as a jump.
TEST_P(EveryEase, HasNoJumps) {
    float prev = ease(GetParam().ease, 0.0f);
    for (int i = 1; i <= kSamples; ++i) {
        const float v = ease(GetParam().ease, sample(i));
        // With steps of 0.001, a change of 0.02 means a slope of 20, so steep but continuous
        // curves pass.
        ASSERT_LT(std::fabs(v - prev), 0.02f) << "at t=" << sample(i);
        prev = v;
    }
}

INSTANTIATE_TEST_SUITE_P(Ease, EveryEase, ::testing::ValuesIn(kAll),
                         [](const auto& info) { return std::string(info.param.name); });

class MirroredPair : public ::testing::TestWithParam<std::pair<Ease, Ease>> {};

TEST_P(MirroredPair, OutIsTheMirrorOfIn) {
    const auto [in, out] = GetParam();
    for (int i = 0; i <= kSamples; ++i) {
        const float t = sample(i);
        // At t = 0.25 a quadratic pair compares out(0.25) with 1 - 0.75 * 0.75 = 0.4375. The
        // tolerance absorbs the rounding in both subtractions.
        ASSERT_NEAR(ease(out, t), 1.0f - ease(in, 1.0f - t), 1e-5f) << "at t=" << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Ease, MirroredPair,
                         ::testing::Values(std::pair{Ease::InQuad, Ease::OutQuad},
                                           std::pair{Ease::InBack, Ease::OutBack},
                                           std::pair{Ease::InBounce, Ease::OutBounce}));

TEST(Ease, DefaultIsOutQuad) {
    for (int i = 0; i <= kSamples; ++i)
        ASSERT_EQ(ease(Ease::Default, sample(i)), ease(Ease::OutQuad, sample(i)));
}

// One curve silently equal to another would pass every other test.
TEST(Ease, NamedCurvesAreAllDifferent) {
    for (const auto& a : kAll)
        for (const auto& b : kAll) {
            // Comparing addresses within the array visits each unordered pair once and skips a
            // curve against itself: 28 pairs for 8 entries.
            if (&a >= &b) continue;
            if (a.ease == Ease::Default && b.ease == Ease::OutQuad) continue;  // documented alias
            float widest = 0;
            for (int i = 0; i <= kSamples; ++i)
                widest =
                    std::max(widest, std::fabs(ease(a.ease, sample(i)) - ease(b.ease, sample(i))));
            // Curves share their end points, so the widest gap over the whole range decides, not a
            // single sample.
            EXPECT_GT(widest, 0.01f) << a.name << " and " << b.name << " are the same curve";
        }
}

TEST(Ease, BackCurvesOvershoot) {
    float highest = 0, lowest = 0;
    for (int i = 0; i <= kSamples; ++i) {
        highest = std::max(highest, ease(Ease::OutBack, sample(i)));
        lowest = std::min(lowest, ease(Ease::InBack, sample(i)));
    }
    // The classic 1.70158 constant overshoots by about 10%.
    EXPECT_GT(highest, 1.05f);
    // The upper bound matters as well: an overshoot that is far too large would satisfy the first
    // check.
    EXPECT_LT(highest, 1.2f);
    EXPECT_LT(lowest, -0.05f);
    EXPECT_GT(lowest, -0.2f);
}

TEST(Ease, BounceStaysInRangeAndBounces) {
    int rises = 0, falls = 0;
    float prev = 0;
    for (int i = 0; i <= kSamples; ++i) {
        const float v = ease(Ease::OutBounce, sample(i));
        ASSERT_GE(v, 0.0f) << "at t=" << sample(i);
        ASSERT_LE(v, 1.0f) << "at t=" << sample(i);
        const float in = ease(Ease::InBounce, sample(i));
        ASSERT_GE(in, 0.0f);
        ASSERT_LE(in, 1.0f);
        // The first sample has no predecessor, and equal neighbours count as neither a rise nor a
        // fall.
        if (i > 0 && v > prev) ++rises;
        if (i > 0 && v < prev) ++falls;
        prev = v;
    }
    EXPECT_GT(rises, 0);
    EXPECT_GT(falls, 0);  // it comes back down at least once: a bounce, not a plain curve
}

TEST(Ease, QuadsAreMonotonic) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad}) {
        // Zero is the value at t = 0, which StartsAtZeroAndEndsAtOne checks, so the loop can begin
        // at sample 1.
        float prev = 0;
        for (int i = 1; i <= kSamples; ++i) {
            const float v = ease(e, sample(i));
            ASSERT_GE(v, prev) << "curve " << int(e) << " at t=" << sample(i);
            prev = v;
        }
    }
}

}  // namespace
}  // namespace tq

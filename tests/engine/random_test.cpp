// The engine's generator: bounds of both ranges, repeatability by seed, and
// the gradient noise the effects sample.
#include "engine/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace tq {
namespace {

// Tests the generator and the noise function, partly by exact comparison and partly by statistics
// over many draws. Seeds are fixed, so a statistical limit gives the same verdict on every run.
// The two range structs look alike but differ in meaning: a float range can return hi, an integer
// range stops just below it. The noise tests use no generator, since perlin_noise depends only on
// its two coordinates.
struct FloatRange {
    float lo, hi;
};

class RandomFloatRange : public ::testing::TestWithParam<FloatRange> {};

TEST_P(RandomFloatRange, StaysInsideAndSpreadsToBothEnds) {
    const auto [lo, hi] = GetParam();
    Random rng(7);
    // Each extreme starts at the opposite bound, so the first draw replaces it.
    float lowest = hi, highest = lo;
    // Summed in double: for the range up to 100000 the total reaches about 5e9, where a float
    // would lose the small parts of each draw.
    double sum = 0;
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) {
        const float v = rng.range(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        sum += v;
    }
    const float span = hi - lo;
    // A uniform generator puts about 100 of the 100000 draws in the lowest thousandth of the range
    // and as many in the highest. For -540 to -360 the span is 180, so the lowest draw must be
    // under -539.82.
    EXPECT_LT(lowest, lo + 0.001f * span);
    EXPECT_GT(highest, hi - 0.001f * span);
    EXPECT_NEAR(sum / kDraws, (double(lo) + hi) / 2, 0.01 * span) << "uniform, so centred";
}

INSTANTIATE_TEST_SUITE_P(Random, RandomFloatRange,
                         ::testing::Values(FloatRange{0, 1}, FloatRange{-1, 1},
                                           FloatRange{-540, -360}, FloatRange{0.8f, 1.25f},
                                           FloatRange{100, 100000}));

TEST(Random, FloatRangeIncludesBothBounds) {
    // Each bound comes up about once in 2^24 draws; a fixed seed keeps this repeatable.
    Random rng(12345);
    bool low = false, high = false;
    // The limit is about 24 times 2^24 draws, so missing a bound by chance is very unlikely. The
    // loop normally ends much sooner, as soon as both have been seen.
    for (long i = 0; i < 400'000'000 && !(low && high); ++i) {
        const float v = rng.range(0.0f, 1.0f);
        low = low || v == 0.0f;
        high = high || v == 1.0f;
    }
    EXPECT_TRUE(low);
    EXPECT_TRUE(high);
}

TEST(Random, EmptyFloatRangeGivesItsBound) {
    Random rng(3);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(rng.range(2.5f, 2.5f), 2.5f);
}

struct IntRange {
    int lo, hi;
};

class RandomIntRange : public ::testing::TestWithParam<IntRange> {};

TEST_P(RandomIntRange, ExcludesTheUpperBoundAndCoversTheRest) {
    const auto [lo, hi] = GetParam();
    Random rng(99);
    // One counter for each possible value, indexed by its distance from lo, so -3 in the range -3
    // to 3 goes to counter 0.
    std::vector<int> counts(size_t(hi - lo), 0);
    const int draws = 2000 * (hi - lo);
    for (int i = 0; i < draws; ++i) {
        const int v = rng.range(lo, hi);
        // These two checks must come before the count: a failed ASSERT leaves the test, so a value
        // out of range never indexes outside the vector.
        ASSERT_GE(v, lo);
        ASSERT_LT(v, hi);
        ++counts[size_t(v - lo)];
    }
    for (size_t k = 0; k < counts.size(); ++k) {
        // 2000 draws are expected for each value. Chance moves a count by about 45 either way, so
        // a margin of 400 fails only for a real bias.
        EXPECT_GT(counts[k], 1600) << "value " << lo + int(k) << " is too rare";
        EXPECT_LT(counts[k], 2400) << "value " << lo + int(k) << " is too common";
    }
}

// The range 10 to 11 holds the single value 10, which must then take all 2000 draws.
INSTANTIATE_TEST_SUITE_P(Random, RandomIntRange,
                         ::testing::Values(IntRange{0, 2}, IntRange{0, 4}, IntRange{1, 7},
                                           IntRange{-3, 3}, IntRange{10, 11}, IntRange{0, 25}));

TEST(Random, EmptyIntRangeGivesItsLowerBound) {
    Random rng(5);
    EXPECT_EQ(rng.range(4, 4), 4);
    // A reversed range counts as empty as well and gives the first argument.
    EXPECT_EQ(rng.range(4, 2), 4);
}

TEST(Random, SameSeedSameSequenceOtherSeedOtherSequence) {
    Random a(2024), b(2024), c(2025);
    int same_as_other = 0;
    for (int i = 0; i < 1000; ++i) {
        const uint32_t x = a.next_u32();
        ASSERT_EQ(x, b.next_u32());
        same_as_other += x == c.next_u32() ? 1 : 0;
        ASSERT_EQ(a.range(0.0f, 10.0f), b.range(0.0f, 10.0f));
        ASSERT_EQ(a.range(0, 100), b.range(0, 100));
        // The results are dropped; the calls only keep c in step, so each pass compares the same
        // point of both sequences.
        c.range(0.0f, 10.0f);
        c.range(0, 100);
    }
    // Two unrelated 32-bit numbers agree about once in four billion pairs, so even five matches in
    // a thousand would mean the seeds are not independent.
    EXPECT_LT(same_as_other, 5);
}

TEST(Random, ReseedingStartsTheSequenceAgain) {
    Random rng(42);
    std::vector<uint32_t> first;
    for (int i = 0; i < 20; ++i) first.push_back(rng.next_u32());
    rng.set_seed(42);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(rng.next_u32(), first[size_t(i)]);
}

TEST(Random, SeedZeroStillProducesNumbers) {
    Random rng(0);
    std::set<uint32_t> seen;
    for (int i = 0; i < 100; ++i) seen.insert(rng.next_u32());
    // Some generators stick at one value when their state is all zero; nearly a hundred distinct
    // numbers rule that out.
    EXPECT_GT(seen.size(), 95u);
}

// ---- noise

TEST(PerlinNoise, StaysInRangeAndVaries) {
    // The starting values are the wrong way round on purpose, so the first sample replaces both.
    float lowest = 1, highest = 0;
    std::set<float> distinct;
    for (int i = -200; i <= 200; ++i)
        for (int j = -200; j <= 200; ++j) {
            // The steps are no simple fractions of 1, so samples fall at many places within the
            // cells. They cover about -27 to 27 by -18 to 18, negative coordinates included.
            const float v = perlin_noise(float(i) * 0.137f, float(j) * 0.091f);
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
            distinct.insert(v);
        }
    EXPECT_LT(lowest, 0.25f);
    EXPECT_GT(highest, 0.75f);
    EXPECT_GT(distinct.size(), 1000u);
}

TEST(PerlinNoise, IsHalfOnTheLattice) {
    // Gradient noise is zero at whole coordinates, which maps to the middle.
    for (int x = -5; x <= 5; ++x)
        for (int y = -5; y <= 5; ++y) EXPECT_FLOAT_EQ(perlin_noise(float(x), float(y)), 0.5f);
}

TEST(PerlinNoise, IsSmooth) {
    constexpr float h = 1e-3f;
    for (int i = -50; i <= 50; ++i)
        for (int j = -50; j <= 50; ++j) {
            const float x = float(i) * 0.173f, y = float(j) * 0.117f;
            const float v = perlin_noise(x, y);
            // A step of 0.001 may change the value by at most 0.01, a slope of 10. A jump at the
            // edge between two cells would break this.
            ASSERT_NEAR(perlin_noise(x + h, y), v, 0.01f) << "at " << x << ", " << y;
            ASSERT_NEAR(perlin_noise(x, y + h), v, 0.01f) << "at " << x << ", " << y;
        }
}

TEST(PerlinNoise, IsAFunctionOfThePoint) {
    EXPECT_EQ(perlin_noise(3.3f, -7.1f), perlin_noise(3.3f, -7.1f));
    // Both points are the middle of a cell, in neighbouring cells, so equal values would suggest
    // that the pattern repeats in every cell.
    EXPECT_NE(perlin_noise(0.5f, 0.5f), perlin_noise(1.5f, 0.5f));
}

}  // namespace
}  // namespace tq

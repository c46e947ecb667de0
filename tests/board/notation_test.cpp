// The short number notation and the score format.
#include "board/notation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "board/game_manager.h"
#include "board/merge_preview.h"
#include "board/tile.h"
#include "effects/fake_tile.h"

namespace tq {
namespace {

// 2^k in decimal, by repeated doubling of a digit string: no floating point.
std::string power_of_two_digits(int k) {
    std::string digits = "1";  // most significant digit first
    for (int i = 0; i < k; ++i) {
        int carry = 0;
        for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
            const int d = (*it - '0') * 2 + carry;
            *it = char('0' + d % 10);
            carry = d / 10;
        }
        if (carry) digits.insert(digits.begin(), char('0' + carry));
    }
    return digits;
}

// What exact powers of ten give: the largest 10^(3j) (j <= 11) not above the
// number, the quotient floored, then the suffix. A decimal string without
// leading zeros is >= 10^n exactly when it has more than n digits, and
// dividing by 10^n with a floor drops its last n digits.
std::string exact_notation(const std::string& digits) {
    static const char* const kSuffix[] = {"",  "K", "M", "B", "T",   "Q",
                                          "?", "!", "$", "#", "WOW", "WTF"};
    for (int j = 11; j >= 1; --j) {
        const size_t n = size_t(3 * j);
        if (digits.size() > n) return digits.substr(0, digits.size() - n) + kSuffix[j];
    }
    return digits;
}

TEST(ExactNotationReference, AgreesWithHandWorkedValues) {
    EXPECT_EQ(power_of_two_digits(10), "1024");
    EXPECT_EQ(power_of_two_digits(64), "18446744073709551616");
    EXPECT_EQ(exact_notation("999"), "999");
    EXPECT_EQ(exact_notation("1000"), "1K");
    EXPECT_EQ(exact_notation("524288"), "524K");
    EXPECT_EQ(exact_notation(power_of_two_digits(127)), "170141WTF");
}

TEST(ChangeNumber, EveryPowerOfTwoMatchesExactPowersOfTen) {
    for (int k = 1; k <= 127; ++k) {
        const double v = std::ldexp(1.0, k);
        EXPECT_EQ(ChangeNumber(v), exact_notation(power_of_two_digits(k))) << "2^" << k;
    }
}

// The score weight follows the notation: 1 up to the thousands, then ten
// times more with each step from the millions on.
TEST(ScoreWeight, EveryPowerOfTwoWeighsTenPerStepFromTheMillions) {
    for (int k = 1; k <= 127; ++k) {
        const std::string digits = power_of_two_digits(k);
        const int step = std::min(11, int(digits.size() - 1) / 3);  // 0 below 1000, 1 for K
        int64_t want = 1;
        for (int i = 1; i < step; ++i) want *= 10;
        EXPECT_EQ(score_weight(std::ldexp(1.0, k)), want) << "2^" << k;
    }
    EXPECT_EQ(score_weight(999999), 1);
    EXPECT_EQ(score_weight(1000000), 10);
    EXPECT_EQ(score_weight(1e40), 10000000000LL);
    Tile tile;
    tile.number_value = std::ldexp(1.0, 40);
    EXPECT_EQ(tile.get_value(), 1000);
}

TEST(ChangeNumber, EveryCopyGivesTheSameText) {
    // The tile, its flying copy, the preview and the controller must never disagree.
    Tile tile;
    FakeTile fake;
    Previewer previewer;
    GameManager game;
    for (int k = 1; k <= 127; ++k) {
        const double v = std::ldexp(1.0, k);
        const std::string want = ChangeNumber(v);
        EXPECT_EQ(tile.ChangeNumber(v), want) << "2^" << k;
        EXPECT_EQ(fake.ChangeNumber(v), want) << "2^" << k;
        EXPECT_EQ(previewer.ChangeNumber(v), want) << "2^" << k;
        EXPECT_EQ(game.ChangeNumber(v), want) << "2^" << k;
    }
}

struct NotationCase {
    double value;
    const char* text;
};
void PrintTo(const NotationCase& c, std::ostream* os) {
    *os << c.value << " -> " << c.text;
}

class ChangeNumberCases : public ::testing::TestWithParam<NotationCase> {};

TEST_P(ChangeNumberCases, Text) {
    EXPECT_EQ(ChangeNumber(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    EdgesAndSamples, ChangeNumberCases,
    ::testing::Values(
        // A value equal to a threshold takes it; the quotient is floored, never rounded.
        NotationCase{0, "0"}, NotationCase{2, "2"}, NotationCase{512, "512"},
        NotationCase{999, "999"}, NotationCase{1000, "1K"}, NotationCase{1024, "1K"},
        NotationCase{65536, "65K"}, NotationCase{524288, "524K"}, NotationCase{999999, "999K"},
        NotationCase{1000000, "1M"}, NotationCase{1048576, "1M"},
        NotationCase{549755813888.0, "549B"}, NotationCase{std::ldexp(1.0, 30), "1B"},
        NotationCase{std::ldexp(1.0, 40), "1T"}, NotationCase{std::ldexp(1.0, 50), "1Q"},
        NotationCase{std::ldexp(1.0, 60), "1?"}, NotationCase{std::ldexp(1.0, 70), "1!"},
        NotationCase{std::ldexp(1.0, 80), "1$"}, NotationCase{std::ldexp(1.0, 90), "1#"},
        NotationCase{std::ldexp(1.0, 100), "1WOW"}, NotationCase{std::ldexp(1.0, 110), "1WTF"},
        NotationCase{std::ldexp(1.0, 120), "1329WTF"},
        NotationCase{std::ldexp(1.0, 127), "170141WTF"},
        // The stored thresholds themselves, used exactly as stored.
        NotationCase{999999995904.0, "1T"}, NotationCase{999999995903.0, "999B"},
        NotationCase{9.9999999449572729e32, "1WTF"}));

struct ScoreCase {
    int64_t score;
    const char* text;
};
void PrintTo(const ScoreCase& c, std::ostream* os) {
    *os << c.score << " -> " << c.text;
}

class FormatScoreCases : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(FormatScoreCases, Text) {
    EXPECT_EQ(format_score(GetParam().score), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    GroupsOfThree, FormatScoreCases,
    ::testing::Values(ScoreCase{0, "0"}, ScoreCase{7, "7"}, ScoreCase{999, "999"},
                      ScoreCase{1000, "1,000"}, ScoreCase{123456, "123,456"},
                      ScoreCase{1234567, "1,234,567"}, ScoreCase{2147483647, "2,147,483,647"},
                      ScoreCase{-5, "-5"}, ScoreCase{-1000, "-1,000"},
                      ScoreCase{-1234567, "-1,234,567"},
                      ScoreCase{std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
                      ScoreCase{std::numeric_limits<int64_t>::min(),
                                "-9,223,372,036,854,775,808"}));

TEST(DefaultFloatText, PlainUpToSevenDigitsThenWithAnExponent) {
    struct Case {
        float v;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {1, "1"},
        {640, "640"},
        {91000.5f, "91000.5"},
        {9999999, "9999999"},
        {10000000, "1E+07"},
        {16777216, "1.6777216E+07"},
        {123456792, "1.2345679E+08"},
        {3.4028235e38f, "3.4028235E+38"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {-2.5f, "-2.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(default_float_text(c.v), c.text) << c.text;
}

// The best score as the results panel shows it: a float from the store (or a
// score widened exactly), whole, grouped in threes, every digit printed.
TEST(FormatWhole, GroupsEveryDigitOfTheRoundedNumber) {
    struct Case {
        double v;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {20000001, "20,000,001"},
        {double(20000001.0f), "20,000,000"},  // as a float keeps it
        {2.5, "3"},                           // halves away from zero
        {-2.5, "-3"},
        {0.4, "0"},
        {-0.4, "0"},  // no sign on a zero
        {18446744073709551616.0, "18,446,744,073,709,551,616"},
        {double(3.4028235e38f), "340,282,346,638,528,859,811,704,183,484,516,925,440"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_whole(c.v), c.text) << c.text;
}

}  // namespace
}  // namespace tq

// The notation's steps: which one a number is written in, and its weight.
#include "board/rules/notation_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tq::rules {
namespace {

struct StepCase {
    double amount;
    double units;
    const char* suffix;
    int64_t weight;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.amount;
}

const StepCase kSteps[] = {
    {2, 2, "", 1},
    {2.5, 2.5, "", 1},
    {999, 999, "", 1},
    {1000, 1, "K", 1},
    {1024, 1, "K", 1},
    {524288, 524, "K", 1},
    {999999, 999, "K", 1},
    {1048576, 1, "M", 10},
    {std::ldexp(1.0, 30), 1, "B", 100},
    {std::ldexp(1.0, 40), 1, "T", 1000},
    {std::ldexp(1.0, 50), 1, "Q", 10000},
    {std::ldexp(1.0, 60), 1, "?", 100000},
    {std::ldexp(1.0, 70), 1, "!", 1000000},
    {std::ldexp(1.0, 80), 1, "$", 10000000},
    {std::ldexp(1.0, 90), 1, "#", 100000000},
    {std::ldexp(1.0, 100), 1, "WOW", 1000000000},
    {std::ldexp(1.0, 110), 1, "WTF", 10000000000},
    {std::ldexp(1.0, 127), 170141, "WTF", 10000000000},
    // From 1e12 up the thresholds are single-precision values, a little under
    // the powers of ten: the step begins exactly at the stored value.
    {999999995903.0, 999, "B", 100},
    {999999995904.0, 1, "T", 1000},
    {999999986991103.0, 999, "T", 1000},
    {999999986991104.0, 1, "Q", 10000},
    {1e15, 1, "Q", 10000},
};

class Notation : public ::testing::TestWithParam<StepCase> {};

TEST_P(Notation, StepUnitsAndWeight) {
    const StepCase& c = GetParam();
    const rules::Notation n = notation(c.amount);
    EXPECT_EQ(n.units, c.units);
    EXPECT_EQ(std::string(n.suffix), c.suffix);
    EXPECT_EQ(score_weight(c.amount), c.weight);
}

INSTANTIATE_TEST_SUITE_P(Steps, Notation, ::testing::ValuesIn(kSteps));

}  // namespace
}  // namespace tq::rules

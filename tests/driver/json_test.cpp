// The dump's JSON writer: every value it is given comes out as JSON.
#include "driver/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/game_harness.h"

namespace tq {
namespace {

// Puts single values through the Json writer and compares the finished text exactly. The calls
// chain, so a number is written as a one-element array and read back with str(). Doubles, floats
// and strings each have their own table or list of cases, and the last test checks the numbers
// again through a whole dump.
std::string one(double v) {
    Json j;
    j.begin_array().value(v).end_array();
    return j.str();
}

// Floats have their own call because their shortest text differs: 0.1f is expected as 0.1, while
// the same number widened to a double needs 0.10000000149011612.
std::string one_float(float v) {
    Json j;
    j.begin_array().value_float(v).end_array();
    return j.str();
}

TEST(Json, NumbersAreExactAndNonFiniteOnesAreNull) {
    const double inf = std::numeric_limits<double>::infinity();
    // The value 2^63 is one more than an int64_t can hold and must still print in whole digits;
    // 2^128 is expected in exponent form.
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0, "[0]"},
        {2, "[2]"},
        {-8, "[-8]"},
        {0.5, "[0.5]"},
        {std::ldexp(1.0, 50), "[1125899906842624]"},
        {std::ldexp(1.0, 63), "[9223372036854775808]"},
        {std::ldexp(1.0, 128), "[3.402823669209385e+38]"},
        {1e300, "[1e+300]"},
        {inf, "[null]"},
        {-inf, "[null]"},
        {std::numeric_limits<double>::quiet_NaN(), "[null]"},
    };
    for (const auto& c : cases) EXPECT_EQ(one(c.v), c.text) << c.v;

    // Single precision: range first, then the conversion.
    EXPECT_EQ(one_float(0.1f), "[0.1]");
    EXPECT_EQ(one_float(16777216.0f), "[16777216]");
    EXPECT_EQ(one_float(1e20f), "[1e+20]");
    EXPECT_EQ(one_float(std::numeric_limits<float>::max()), "[3.4028235e+38]");
    EXPECT_EQ(one_float(std::numeric_limits<float>::infinity()), "[null]");
    EXPECT_EQ(one_float(std::numeric_limits<float>::quiet_NaN()), "[null]");
}

TEST(Json, TextIsEscapedAndStaysUtf8) {
    // The number of replacements matters as well as their presence: the truncated sequence gives
    // one, the two-byte overlong form two, and the three-byte surrogate three.
    const struct {
        std::string in;
        const char* out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"q\"b\\", "\"q\\\"b\\\\\""},
        {"line\nbreak\x01", "\"line\\nbreak\\u0001\""},
        {"\xc3\xa9t\xc3\xa9", "\"\xc3\xa9t\xc3\xa9\""},  // UTF-8 as it stands
        {"\xf0\x9f\x8e\xb2", "\"\xf0\x9f\x8e\xb2\""},    // four bytes
        {"bad\xff", "\"bad\\ufffd\""},                   // not UTF-8
        {"cut\xc3", "\"cut\\ufffd\""},                   // a sequence cut short
        {"\xc0\xaf", "\"\\ufffd\\ufffd\""},              // an overlong form
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},   // a surrogate
    };
    for (const auto& c : cases) {
        Json j;
        // A lone value needs no array around it, so the result is just the quoted string.
        j.value(c.in);
        EXPECT_EQ(j.str(), c.out);
    }
}

TEST(Json, DumpPrintsStoredFloatsAsTheBoardPrintsNumbers) {
    test::GameHarness h(1);
    ASSERT_EQ(h.run_script("store float big 1125899906842624\nstore float half 0.5\n"
                           "store float top 3.402823669209385e+38\ndump\n"),
              0)
        << h.errors();
    const std::string out = h.output();
    // The number stored as top is 2^128, just past the largest float, so narrowing it to single
    // precision on the way would lose it.
    for (const char* field :
         {"\"big\":1125899906842624", "\"half\":0.5", "\"top\":3.402823669209385e+38"})
        EXPECT_NE(out.find(field), std::string::npos) << field;
}

}  // namespace
}  // namespace tq

// The dump's JSON line: numbers as the dump has always printed them, text
// escaped and kept UTF-8, keys in the order the dump sets them.
#include "driver/json_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/game_harness.h"

namespace tq {
namespace {

TEST(JsonLine, NumbersAreExactAndNonFiniteOnesAreNull) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0, "[0]"},
        {2, "[2]"},
        {-8, "[-8]"},
        {0.5, "[0.5]"},
        {1.0 / 60, "[0.016666666666666666]"},
        {std::ldexp(1.0, 50), "[1125899906842624]"},
        {std::ldexp(1.0, 63), "[9223372036854775808]"},
        {std::ldexp(1.0, 128), "[3.402823669209385e+38]"},
        {1e300, "[1e+300]"},
        {inf, "[null]"},
        {-inf, "[null]"},
        {std::numeric_limits<double>::quiet_NaN(), "[null]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(json_line(JsonDoc::array({json_number(c.v)})), c.text) << c.v;
    // A double that reached the document without json_number is written the same way.
    EXPECT_EQ(json_line(JsonDoc::array({2.0, std::ldexp(1.0, 50), inf})),
              "[2,1125899906842624,null]");
    // Whole numbers the dump holds as integers.
    EXPECT_EQ(json_line(JsonDoc::array({int64_t(-3), int64_t(1) << 62})),
              "[-3,4611686018427387904]");
}

TEST(JsonLine, TextIsEscapedAndStaysUtf8) {
    const struct {
        std::string in;
        const char* out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"q\"b\\", "\"q\\\"b\\\\\""},
        {"line\nbreak\x01", "\"line\\nbreak\\u0001\""},
        {"\xc3\xa9t\xc3\xa9", "\"\xc3\xa9t\xc3\xa9\""},  // UTF-8 as it stands
        {"\xf0\x9f\x8e\xb2", "\"\xf0\x9f\x8e\xb2\""},    // four bytes
        {"bad\xff", "\"bad\xef\xbf\xbd\""},              // not UTF-8: U+FFFD
        {"cut\xc3", "\"cut\xef\xbf\xbd\""},              // a sequence cut short
        {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},    // an overlong form
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json_line(JsonDoc(c.in)), c.out);
        // Keys go through the same escaping.
        JsonDoc o = JsonDoc::object();
        o[c.in] = 1;
        EXPECT_EQ(json_line(o), std::string("{") + c.out + ":1}");
    }
}

TEST(JsonLine, ObjectsKeepTheOrderTheirKeysWereSet) {
    JsonDoc o = JsonDoc::object();
    o["zeta"] = true;
    o["alpha"] = nullptr;
    o["mid"] = JsonDoc::array({JsonDoc::object(), JsonDoc::array()});
    EXPECT_EQ(json_line(o), R"({"zeta":true,"alpha":null,"mid":[{},[]]})");
}

TEST(JsonLine, DumpPrintsStoredFloatsAsTheBoardPrintsNumbers) {
    test::GameHarness h(1);
    ASSERT_EQ(h.run_script("store float big 1125899906842624\nstore float half 0.5\n"
                           "store float top 3.402823669209385e+38\ndump\n"),
              0)
        << h.errors();
    const std::string out = h.output();
    for (const char* field :
         {"\"big\":1125899906842624", "\"half\":0.5", "\"top\":3.402823669209385e+38"})
        EXPECT_NE(out.find(field), std::string::npos) << field;
    // One line that reads back as JSON, its fields in the README's order.
    ASSERT_EQ(out.find('\n'), out.size() - 1);
    const JsonDoc back = JsonDoc::parse(out);
    std::vector<std::string> first;
    for (const auto& [key, value] : back.items()) {
        first.push_back(key);
        if (first.size() == 7) break;
    }
    EXPECT_EQ(first, (std::vector<std::string>{"frame", "time", "state", "score", "max_value",
                                               "columns", "rows"}));
}

}  // namespace
}  // namespace tq

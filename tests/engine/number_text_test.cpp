// Numbers as text without the floating-point charconv: the texts are the ones
// std::to_chars writes and the values the ones std::from_chars reads, checked
// against the real thing on this build's standard library.
#include "engine/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace tq {
namespace {

// Numbers are turned into text and back, with the standard library's charconv as the reference.
// The two charconv_text helpers produce the expected text, in the plain shortest form or in a
// requested format. Hand-written tables fix the known edge cases and are themselves checked
// against the reference, then random bit patterns and short decimals widen the coverage. The
// parsing tests go the other way and require the whole text to be consumed.
template <typename T>
std::string charconv_text(T v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <typename T>
std::string charconv_text(T v, std::chars_format f) {
    // Fixed form needs far more room than the shortest form: the largest double alone has 309
    // digits.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, f);
    return std::string(buf, r.ptr);
}

TEST(ShortestText, DoublesAsTheTableSays) {
    const double inf = std::numeric_limits<double>::infinity();
    // The shorter of fixed and scientific wins. 0.0001 takes six characters against five for
    // 1e-04, so it turns scientific, while 123456789012345680 takes 18 against 22 for
    // 1.2345678901234568e+17 and stays fixed.
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "-0"},
        {0.1, "0.1"},
        {0.3, "0.3"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {-2.5, "-2.5"},
        {1e-5, "1e-05"},
        {0.001, "0.001"},  // as long as "1e-03": fixed wins the tie
        {0.0001, "1e-04"},
        {123456.789, "123456.789"},
        {1e15, "1e+15"},
        {1e16, "1e+16"},
        {123456789012345678.0, "123456789012345680"},
        {1e21, "1e+21"},
        {1e23, "1e+23"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {9.9999999449572729e32, "9.999999944957273e+32"},
        {inf, "inf"},
        {-inf, "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortest_text(c.v), c.text) << c.text;
        EXPECT_EQ(charconv_text(c.v), c.text) << c.text;  // the table itself is right
    }
}

TEST(ShortestText, FloatsInEveryFormAsTheTableSays) {
    // Fixed form writes a large float's exact whole value, not its shortest digits padded with
    // zeros: 1e20f is really 100000002004087734272. The plain form does the same when fixed is
    // shorter, as with -111354159104, 13 characters against 14 in scientific.
    const struct {
        float v;
        const char* plain;
        const char* fixed;
        const char* scientific;
    } cases[] = {
        {0.1f, "0.1", "0.1", "1e-01"},
        {1e-5f, "1e-05", "0.00001", "1e-05"},
        {91000.5f, "91000.5", "91000.5", "9.10005e+04"},
        {16777216.0f, "16777216", "16777216", "1.6777216e+07"},
        {1e20f, "1e+20", "100000002004087734272", "1e+20"},
        {3.4028235e38f, "3.4028235e+38", "340282346638528859811704183484516925440",
         "3.4028235e+38"},
        {-111354159104.0f, "-111354159104", "-111354159104", "-1.1135416e+11"},
        {-0.0f, "-0", "-0", "-0e+00"},
        {1e-45f, "1e-45", "0.000000000000000000000000000000000000000000001", "1e-45"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortest_text(c.v), c.plain) << c.plain;
        EXPECT_EQ(shortest_fixed_text(c.v), c.fixed) << c.plain;
        EXPECT_EQ(shortest_scientific_text(c.v), c.scientific) << c.plain;
        EXPECT_EQ(charconv_text(c.v), c.plain) << c.plain;
        EXPECT_EQ(charconv_text(c.v, std::chars_format::fixed), c.fixed) << c.plain;
        EXPECT_EQ(charconv_text(c.v, std::chars_format::scientific), c.scientific) << c.plain;
    }
}

// Random bit patterns cover every exponent, subnormals and the awkward last
// digits; each text must equal std::to_chars's and read back exactly.
TEST(ShortestText, RandomValuesMatchCharconvAndReadBack) {
    // A constant seed gives the same sequence on each run, so a failure can be repeated from the
    // bits in its message.
    std::mt19937_64 gen(20261224);
    int checked = 0;
    while (checked < 20000) {
        const uint64_t bits = gen();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        float f;
        // The float reuses the upper half of the same 64 bits, so one draw tests both types.
        const uint32_t fbits = uint32_t(bits >> 32);
        std::memcpy(&f, &fbits, sizeof f);
        // Infinities and NaN are skipped without being counted; a NaN would also fail the
        // read-back below, as it never equals itself.
        if (!std::isfinite(d) || !std::isfinite(f)) continue;
        ++checked;
        const std::string dt = shortest_text(d);
        ASSERT_EQ(dt, charconv_text(d)) << "bits " << bits;
        // Equal text is not enough: the shortest digits must still lead back to the very same
        // double.
        ASSERT_EQ(std::strtod(dt.c_str(), nullptr), d) << dt;
        const std::string ft = shortest_text(f);
        ASSERT_EQ(ft, charconv_text(f)) << "bits " << fbits;
        ASSERT_EQ(shortest_scientific_text(f), charconv_text(f, std::chars_format::scientific))
            << "bits " << fbits;
        ASSERT_EQ(shortest_fixed_text(f), charconv_text(f, std::chars_format::fixed))
            << "bits " << fbits;
        // Read with strtof, because the float's text has only enough digits to single out a float,
        // not a double.
        ASSERT_EQ(std::strtof(ft.c_str(), nullptr), f) << ft;
    }
    // Short decimals, the kind the game writes, and neighbouring whole numbers.
    for (int i = -100000; i <= 100000; i += 7) {
        const double d = i / 1000.0;
        ASSERT_EQ(shortest_text(d), charconv_text(d)) << d;
        // float(i) is exact, as 100000 is well below 2^24, so only the division rounds.
        const float f = float(i) / 100.0f;
        ASSERT_EQ(shortest_text(f), charconv_text(f)) << f;
        ASSERT_EQ(shortest_fixed_text(f), charconv_text(f, std::chars_format::fixed)) << f;
    }
}

TEST(WholeDigits, EveryDigitOfLargeValues) {
    EXPECT_EQ(whole_digits(0), "0");
    EXPECT_EQ(whole_digits(1234567), "1234567");
    // This is 2^64, one more than the largest unsigned 64-bit integer, so the digits cannot come
    // from a plain integer cast.
    EXPECT_EQ(whole_digits(18446744073709551616.0), "18446744073709551616");
    EXPECT_EQ(whole_digits(std::ldexp(1.0, 127)), "170141183460469231731687303715884105728");
    EXPECT_EQ(whole_digits(std::numeric_limits<double>::max()),
              charconv_text(std::numeric_limits<double>::max(), std::chars_format::fixed));
    EXPECT_EQ(whole_digits(-42), "-42");
}

// What the parser takes and refuses, checked against std::from_chars too.
TEST(ParseDecimal, ReadsWhatFromCharsReads) {
    // A refused text may still start with a number: "1,5", "1e" and "0x10" all do. The value
    // column matters only where ok is true.
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"0", true, 0},
        {"12", true, 12},
        {"00012", true, 12},
        {"-3.25", true, -3.25},
        {"1.", true, 1},
        {".5", true, 0.5},
        {"-.5", true, -0.5},
        {"1e5", true, 1e5},
        {"1E-3", true, 1e-3},
        {"4e-320", true, 4e-320},  // subnormal, still a value
        {"1.7976931348623157e308", true, std::numeric_limits<double>::max()},
        {"", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"0x10", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {".", false, 0},
        {"-", false, 0},
        {"1,5", false, 0},
        {"1e400", false, 0},   // would be infinity
        {"1e-400", false, 0},  // would be zero
    };
    for (const auto& c : cases) {
        // -99 appears nowhere in the table, so a parser that reports success without storing a
        // result is caught.
        double v = -99;
        EXPECT_EQ(parse_decimal(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
        double ref = 0;
        const char* end = c.text + std::strlen(c.text);
        const auto r = std::from_chars(c.text, end, ref);
        // from_chars succeeds on a valid prefix and stops there, so "1 " gives 1 with the pointer
        // before the space. Comparing the pointer with the end turns that into a refusal, while
        // 1e400 and 1e-400 are refused through the error code.
        EXPECT_EQ(r.ec == std::errc() && r.ptr == end, c.ok) << '"' << c.text << '"';
    }
    double v = 0;
    EXPECT_TRUE(parse_decimal("inf", v));  // read, but not finite: callers check
    EXPECT_TRUE(std::isinf(v));
    // The explicit length keeps the zero byte inside the view; built from the pointer alone, the
    // view would end before it and parse as "1".
    EXPECT_FALSE(parse_decimal(std::string_view("1\0", 2), v));
}

}  // namespace
}  // namespace tq

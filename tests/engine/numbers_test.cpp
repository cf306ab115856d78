/*
 * Holds formatReal() and parseReal() to being exact inverses for finite doubles: what the first
 * writes, the second must read back to the same bits. Tables pin hard values and the texts to be
 * refused. Where the standard library can convert doubles as well, random bit patterns and all the
 * powers of two are compared with its output.
 */
#include "engine/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {
using Limits = std::numeric_limits<double>;

// Values are compared by bits because == takes 0.0 and -0.0 as equal and would miss a lost sign.
// memcpy is a defined way to get at them; reading through a cast pointer is not.
std::uint64_t bitsOf(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
} // namespace

TEST(Numbers, HardValuesAreWrittenShortestAndReadBack) {
    // The plain form gives way only to a shorter exponent form: 0.001 and 1e-03 both take five
    // characters, but 0.0001 takes six against five for 1e-04. 9007199254740993 is 2^53 + 1, which
    // no double holds, so the literal is already rounded to the even neighbour before formatReal()
    // sees it.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.15, "0.15"},
        {0.1 + 0.2, "0.30000000000000004"},
        {3, "3"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {-0.0, "-0"},
        {0.001, "0.001"}, // plain and exponent tie: plain wins
        {0.0001, "1e-04"},
        {123456789.125, "123456789.125"},
        {1e15, "1e+15"},
        {1e22, "1e+22"},
        {1e23, "1e+23"},
        {1.2345678901234568e20, "123456789012345683968"}, // a whole number keeps its exact digits
        {9007199254740993.0, "9007199254740992"},
        {1.0 / 3, "0.3333333333333333"},
        {5e-324, "5e-324"},
        {Limits::min(), "2.2250738585072014e-308"},
        {Limits::max(), "1.7976931348623157e+308"},
        {std::ldexp(1.0, -1074 + 52), "2.2250738585072014e-308"},
        {std::ldexp(1.0, 1023), "8.98846567431158e+307"},
        {std::ldexp(1.0, -1022) * 3, "6.675221575521604e-308"},
        {Limits::infinity(), "inf"},
        {-Limits::infinity(), "-inf"},
        {Limits::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatReal(c.value), c.text) << c.text;
        double back = 7;
        if (std::isfinite(c.value)) {
            ASSERT_TRUE(parseReal(c.text, back)) << c.text;
            EXPECT_EQ(bitsOf(back), bitsOf(c.value)) << c.text;
        }
    }
}

// Where the compiler's library has the floating-point conversions, every bit pattern is written
// as it writes it and read as it reads it, so files and traces stay byte-identical.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
namespace {
double fromBits(std::uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

std::string libraryText(double v) {
    char buf[400];
    // to_chars() adds no terminating zero, so the string has to end at r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
} // namespace

TEST(Numbers, AgreeWithTheLibraryOnRandomBitPatterns) {
    std::mt19937_64 gen(17);
    for (int i = 0; i < 20000; ++i) {
        // Half from all patterns, half near powers of two, where rounding intervals are lopsided.
        std::uint64_t bits = gen();
        // The mask keeps the sign and the 11 exponent bits and clears the 52 fraction bits.
        // Putting 0 to 3 there gives, for a normal number, a power of two or one of the three
        // doubles just beyond it.
        if (i % 2) bits = (bits & 0xFFF0'0000'0000'0000ULL) | (gen() % 4);
        const double v = fromBits(bits);
        if (std::isnan(v)) continue;
        const std::string text = formatReal(v);
        ASSERT_EQ(text, libraryText(v)) << std::hex << bits;
        if (!std::isfinite(v)) continue;
        double back = 0;
        ASSERT_TRUE(parseReal(text, back)) << text;
        ASSERT_EQ(bitsOf(back), bits) << text;
    }
    // Runs through every power of two a double can hold, from the smallest subnormal up.
    for (int e = -1074; e <= 1023; ++e) {
        const double v = std::ldexp(1.0, e);
        ASSERT_EQ(formatReal(v), libraryText(v)) << e;
    }
}

#endif

TEST(Numbers, ReadsOnlyWholeFiniteDecimals) {
    // The smallest double is about 4.94e-324, so 3e-324, being over half of it, rounds up and is
    // taken, while 2e-324 rounds to zero and is refused. 0e999 is a true zero and passes whatever
    // its exponent.
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1.5", true, 1.5},
        {"-0.25", true, -0.25},
        {"1.", true, 1},
        {".5", true, 0.5},
        {"-.5", true, -0.5},
        {"1.e5", true, 1e5},
        {"1E5", true, 1e5},
        {"1e-05", true, 1e-5},
        {"00012", true, 12},
        {"2.2250738585072011e-308", true, 2.2250738585072009e-308},
        {"3e-324", true, 5e-324}, // rounds up to the smallest double
        {"1.7976931348623158e308", true, Limits::max()},
        {"0e999", true, 0},
        {"", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"+1", false, 0},
        {"0x10", false, 0},
        {"12abc", false, 0},
        {"1..2", false, 0},
        {"inf", false, 0},
        {"-infinity", false, 0},
        {"nan", false, 0},
        {"1e400", false, 0},                  // too large
        {"1.7976931348623159e308", false, 0}, // rounds to infinity
        {"2e-324", false, 0},                 // too small: reads as zero
    };
    for (const auto& c : cases) {
        // The 7 is a marker: a refused text must leave the output as it was.
        double out = 7;
        EXPECT_EQ(parseReal(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.ok ? c.value : 7) << '"' << c.text << '"';
    }
}

// The display's floor and remainder agree with the C library's exact ones.
#include "platform/exact_arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace sorvel::platform {
namespace {

// Comparing bits tells 0.0 from -0.0, which == treats as equal. The memcpy reads the
// representation without breaking the aliasing rules.
uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Same value and sign, or both NaN.
void expectSame(double actual, double expected) {
    // A NaN's sign and payload may differ between two correct results, so only being NaN is
    // compared.
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << actual;
        return;
    }
    EXPECT_EQ(bitsOf(actual), bitsOf(expected)) << actual << " vs " << expected;
}

// Includes the neighbours of 1.0 on both sides and the float just below 10. 2^52 - 0.5 is the
// largest double with a fractional part; from 2^52 on, each double is whole and floor must return
// it unchanged. 9007199254740993 is 2^53 + 1, which a double cannot hold, so it is stored as 2^53.
const double kEdgeValues[] = {0.0,
                              -0.0,
                              0.5,
                              -0.5,
                              1.0,
                              -1.0,
                              0.9999999999999999,
                              1.0000000000000002,
                              9.999999046325684,
                              10.0,
                              12.3,
                              123456.7,
                              4503599627370495.5, // 2^52 - 0.5
                              4503599627370496.0, // 2^52
                              9007199254740993.0,
                              1e300,
                              -1e300,
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::min(),
                              -std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};

TEST(ExactArithmetic, FloorMatchesTheLibrary) {
    for (double x : kEdgeValues) {
        SCOPED_TRACE(x);
        expectSame(exactFloor(x), std::floor(x));
    }
}

TEST(ExactArithmetic, RemainderMatchesTheLibrary) {
    // 1e-310 is a subnormal divisor, and 7e300 is larger than 1e300, whose remainder is therefore
    // 1e300 itself.
    const double divisors[] = {10.0, 1.0, 0.1, 3.0, 1e-310, 7e300};
    for (double y : divisors) {
        for (double x : kEdgeValues) {
            SCOPED_TRACE(testing::Message() << x << " mod " << y);
            expectSame(exactRemainder(x, y), std::fmod(x, y));
        }
    }
}

TEST(ExactArithmetic, AgreesAcrossMagnitudes) {
    std::mt19937_64 generator(12345);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int> exponent(-60, 60);
    for (int i = 0; i < 20000; ++i) {
        // Draws the exponent evenly from -60 to 60, so tiny and huge values are equally frequent.
        // A uniform draw over the whole range would give almost only huge ones.
        const double x = std::ldexp(mantissa(generator), exponent(generator));
        ASSERT_EQ(bitsOf(exactFloor(x)), bitsOf(std::floor(x))) << x;
        // Floor rounds negative values away from zero, so -0.3 gives -1 where plain truncation
        // would give 0.
        ASSERT_EQ(bitsOf(exactFloor(-x)), bitsOf(std::floor(-x))) << -x;
        ASSERT_EQ(bitsOf(exactRemainder(x, 10.0)), bitsOf(std::fmod(x, 10.0))) << x;
        ASSERT_EQ(bitsOf(exactRemainder(x, 1.0)), bitsOf(std::fmod(x, 1.0))) << x;
    }
}

} // namespace
} // namespace sorvel::platform

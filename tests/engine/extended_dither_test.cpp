// The integer form of the per-channel dither sum against what x87 extended
// precision computes (the reference the Audio Unit has always had on Intel
// Macs), and its fast path against its exact path on every build.
#include "engine/extended_dither.h"
#include "engine/noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace sorvel {
namespace {

bool haveX87ExtendedPrecision() {
    return std::numeric_limits<long double>::digits == 64;
}

// The x87 evaluation: a test-only reference, meaningful only where
// `long double` has a 64-bit significand.
double x87DitherSum(double sample, int exponent, uint32_t state) {
    long double noise = static_cast<long double>(centredState(state)) * 3.553e-44L;
    noise = noise * static_cast<long double>(powerOfTwo(exponent + 62));
    return static_cast<double>(static_cast<long double>(sample) + noise);
}

// Random finite doubles over the range a cascade can produce and beyond:
// ordinary magnitudes, single-precision subnormals, values that round to zero
// or overflow in single precision, double subnormals and zeros.
double randomSample(std::mt19937_64& random) {
    const uint64_t bits = random();
    const uint64_t sign = bits & 0x8000000000000000ull;
    const uint64_t fraction = bits & 0xfffffffffffffull;
    switch (random() % 64) {
    case 0:
        return doubleFromBits(sign);
    case 1:
        return doubleFromBits(sign | fraction); // double subnormal
    case 2:
        return doubleFromBits(sign | (uint64_t(1023 + 120 + random() % 20) << 52) | fraction);
    default: {
        const auto biased = uint64_t(1023 - 170 + int(random() % 300));
        return doubleFromBits(sign | (biased << 52) | fraction);
    }
    }
}

// Doubles a few units from a single-precision rounding boundary: halfway
// between neighbouring floats, including subnormal ones and the overflow
// threshold above the largest float.
double sampleNearBoundary(std::mt19937_64& random) {
    uint32_t floatBits = uint32_t(random()) & 0x7fffffffu;
    switch (random() % 16) {
    case 0:
        floatBits &= 0x007fffffu; // subnormal float
        break;
    case 1:
        floatBits = 0x7f7fffffu; // largest float: its midpoint is the overflow threshold
        break;
    default:
        floatBits = (floatBits % 0x7f000000u) + 0x00800000u; // normal, below 2^127
        break;
    }
    float value;
    std::memcpy(&value, &floatBits, sizeof value);
    const double lower = value;
    const double upper = std::nextafter(value, INFINITY); // float neighbour above
    double midpoint = lower + (upper - lower) / 2;        // exact in double
    if (std::isinf(upper))
        midpoint = 0x1.ffffffp+127;
    const int units = int(random() % 17) - 8;
    double sample = midpoint;
    for (int i = 0; i < std::abs(units); ++i)
        sample = std::nextafter(sample, units < 0 ? -INFINITY : INFINITY);
    return (random() & 1u) != 0 ? -sample : sample;
}

struct Comparison {
    size_t exactPathTaken = 0;
    size_t differsFromDoubleForm = 0;
};

// Checks one sample and state: the dither with its fast path equals the exact
// path, and (with x87) both equal what x87 computes.
void checkSample(double sample, uint32_t state, Comparison& counts, bool& failed) {
    const int exponent = ditherExponent(sample);
    const double exact = extendedDitherSum(sample, exponent, state);
    const float dithered = addDitherExtended(sample, exponent, state);
    const double doubleSum = addNoise(sample, powerOfTwo(exponent + 62), centredState(state));
    counts.exactPathTaken += nearSingleRoundingBoundary(doubleSum) ? 1 : 0;
    counts.differsFromDoubleForm += bitsOf(dithered) != bitsOf(float(doubleSum)) ? 1 : 0;
    bool ok = bitsOf(dithered) == bitsOf(float(exact));
    if (haveX87ExtendedPrecision()) {
        const double reference = x87DitherSum(sample, exponent, state);
        ok = ok && bitsOf(exact) == bitsOf(reference) &&
             bitsOf(dithered) == bitsOf(float(reference));
        if (!ok && !failed)
            ADD_FAILURE() << std::hexfloat << "sample " << sample << " state " << state
                          << ": integer " << exact << " / " << dithered << ", x87 " << reference;
    } else if (!ok && !failed) {
        ADD_FAILURE() << std::hexfloat << "sample " << sample << " state " << state
                      << ": exact path " << float(exact) << ", dither " << dithered;
    }
    failed = failed || !ok;
}

TEST(ExtendedDither, ScaleIsThe64BitValueNearest3_553e_44) {
    if (!haveX87ExtendedPrecision())
        GTEST_SKIP() << "long double has " << std::numeric_limits<long double>::digits << " bits";
    // state 2147483648 makes the centred noise 1, exponent -62 the scale 1.
    const long double one = 1.0L;
    EXPECT_EQ(extendedDitherSum(0.0, -62, 2147483648u), double(3.553e-44L * one));
    EXPECT_EQ(extendedDitherSum(0.0, -62, 2147483646u), double(-3.553e-44L * one));
}

TEST(ExtendedDither, MatchesX87OnRandomSamples) {
    std::mt19937_64 random(20261216);
    Comparison counts;
    bool failed = false;
    for (int i = 0; i < 3000000 && !failed; ++i)
        checkSample(randomSample(random), uint32_t(random()), counts, failed);
    if (!haveX87ExtendedPrecision())
        std::printf("long double has %d bits: fast path checked against the exact path only\n",
                    std::numeric_limits<long double>::digits);
}

TEST(ExtendedDither, MatchesX87NextToSingleRoundingBoundaries) {
    std::mt19937_64 random(1151);
    Comparison counts;
    bool failed = false;
    const int kSamples = 3000000;
    for (int i = 0; i < kSamples && !failed; ++i) {
        // States from the whole range, and from its ends where the noise is largest.
        uint32_t state = uint32_t(random());
        if (i % 4 == 0)
            state = (i % 8 == 0) ? 0xffffffffu - state % 4096u : 1u + state % 4096u;
        checkSample(sampleNearBoundary(random), state, counts, failed);
    }
    // Most of these samples need the exact path, and the extended sum rounds
    // differently from the double one in a few of them.
    EXPECT_GT(counts.exactPathTaken, size_t(kSamples) / 2);
    EXPECT_GT(counts.differsFromDoubleForm, 0u);
}

TEST(ExtendedDither, PassesNonFiniteSamplesAndAddsNothingForTheCentreState) {
    EXPECT_EQ(extendedDitherSum(INFINITY, 0, 5), INFINITY);
    EXPECT_EQ(extendedDitherSum(-INFINITY, 0, 5), -INFINITY);
    EXPECT_TRUE(std::isnan(extendedDitherSum(NAN, 0, 5)));
    EXPECT_EQ(bitsOf(extendedDitherSum(-0.0, 0, 2147483647u)), bitsOf(0.0));
    EXPECT_EQ(extendedDitherSum(0x1.800001p-1, 0, 2147483647u), 0x1.800001p-1);
}

} // namespace
} // namespace sorvel

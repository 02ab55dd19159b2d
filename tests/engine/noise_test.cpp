/*
 * Pins the noise generator, the input guard and the output dither to exact results, mostly through
 * tables of inputs with fixed outcomes. Seeding takes its random numbers from a scripted list held
 * in two globals, which a test has to set before it seeds. The stereo steps are checked against
 * the scalar ones, and the dither in both its double and its extended form. Where results must
 * agree to the last bit they are compared as bit patterns, since floating-point equality takes the
 * two zeros as equal and a NaN as unequal to itself.
 */
#include "engine/noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace sorvel {
namespace {

std::vector<int> gScriptedDraws;
size_t gNextDraw = 0;
// Hands out the script in order. The index moves on with each call, so it doubles as the count of
// draws taken, and at() throws once the script runs out instead of reading past its end.
int scriptedDraw() {
    return gScriptedDraws.at(gNextDraw++);
}

// From state 1 the left shift by 13 gives 8193, the right shift by 17 adds nothing, and the left
// shift by 5 gives 8193 ^ 262176 = 270369. Zero maps to itself, so a generator that held it would
// never leave it.
TEST(Noise, AdvanceIsXorshift13_17_5) {
    uint32_t state = 1;
    advanceNoise(state);
    EXPECT_EQ(state, 270369u);
    uint32_t zero = 0;
    advanceNoise(zero);
    EXPECT_EQ(zero, 0u);
}

// The seed is the draw negated modulo 2^32: 41 gives 4294967296 - 41 = 4294967255. A zero draw
// would seed the state that never changes, so another is taken; {0, 0, 1} uses three draws and
// ends at 4294967295.
TEST(Noise, SeedNegatesTheDrawAndRedrawsZero) {
    struct Case {
        std::vector<int> draws;
        uint32_t seed;
        size_t drawsUsed;
    };
    const Case cases[] = {
        {{41}, 4294967255u, 1},    {{0, 41}, 4294967255u, 2},      {{0, 0, 1}, 4294967295u, 3},
        {{32767}, 4294934529u, 1}, {{2147483647}, 2147483649u, 1},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.seed);
        gScriptedDraws = tc.draws;
        // Without this reset the index would run on from the previous case, and the count checked
        // below would be wrong.
        gNextDraw = 0;
        uint32_t state = 0;
        seedNoise(state, scriptedDraw);
        EXPECT_EQ(state, tc.seed);
        EXPECT_EQ(gNextDraw, tc.drawsUsed);
    }
}

TEST(Noise, GuardReplacesNearSilenceAndNonFiniteSamples) {
    const uint32_t state = 4000000000u;
    // The replacement depends on the noise state and not on the sample: 4000000000 * 1.18e-17 is
    // about 4.72e-8, whatever was replaced.
    const double replacement = double(state) * 1.18e-17;
    struct Case {
        double input;
        bool replaced;
    };
    const Case cases[] = {
        {0.0, true},
        {-0.0, true},
        {-1e-30, true},
        {double(std::numeric_limits<float>::denorm_min()), true},
        {1.1799999999e-23, true},
        {-2e-23, false},
        {1.18e-23, false}, // the threshold itself is not below the threshold
        {0.5, false},
        {-1.0, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.input);
        EXPECT_EQ(guardInput(tc.input, state), tc.replaced ? replacement : tc.input);
    }
    // NaN and infinities are replaced too: the cascade would hold them for three holds.
    for (const double bad : {std::nan(""), -std::nan(""), double(INFINITY), double(-INFINITY)})
        EXPECT_EQ(guardInput(bad, state), replacement) << bad;
    // The largest double is far beyond single precision but still finite, so it must pass
    // unchanged.
    EXPECT_EQ(guardInput(1.7976931348623157e308, state), 1.7976931348623157e308);
    EXPECT_EQ(guardInput(0.0, 4294967295u), 4294967295.0 * 1.18e-17);
}

// The stereo forms guard and scale both channels at once, with lane tests
// and bit steps of their own; every pairing of ordinary and special values,
// in either lane, must give the scalar steps' bits.
TEST(Noise, PairStepsMatchTheScalarStepsLaneByLane) {
    const double values[] = {0.0,
                             -0.0,
                             -1e-30,
                             1e-40,
                             1.1799999999e-23,
                             1.18e-23,
                             -2e-23,
                             0.5,
                             -1.0,
                             double(std::numeric_limits<float>::denorm_min()),
                             double(std::numeric_limits<float>::min()),
                             double(std::numeric_limits<float>::max()),
                             3.5e38,
                             -1e300,
                             1.7976931348623157e308,
                             std::nan(""),
                             -std::nan(""),
                             double(INFINITY),
                             double(-INFINITY)};
    // Copies the lanes out as integers, so that -0 differs from +0 and a NaN matches one with the
    // same bits. The vector gives EXPECT_EQ a type it can compare and print.
    const auto bits = [](StereoLanes pair) {
        uint64_t lanes[2];
        std::memcpy(lanes, &pair, sizeof lanes);
        return std::vector<uint64_t>{lanes[0], lanes[1]};
    };
    // The states differ so that noise taken from the wrong channel would show.
    const uint32_t stateL = 4000000000u, stateR = 123456789u;
    for (const double left : values)
        for (const double right : values) {
            SCOPED_TRACE(testing::Message() << left << " " << right);
            const StereoLanes pair = {left, right};
            EXPECT_EQ(bits(guardInputs(pair, stateL, stateR)),
                      bits(StereoLanes{guardInput(left, stateL), guardInput(right, stateR)}));
            // Two links of a chain: the paired scales equal the one-by-one scales, and those equal
            // the scalar power of two. For 0.5, whose exponent is 0, that is powerOfTwo(62).
            EXPECT_EQ(bits(ditherScales(pair)), bits(ditherScalesOneByOne(pair)));
            EXPECT_EQ(bits(ditherScalesOneByOne(pair)),
                      bits(StereoLanes{powerOfTwo(ditherExponent(left) + 62),
                                       powerOfTwo(ditherExponent(right) + 62)}));
        }
}

// Distance is measured around the 32-bit circle, the shorter way, and the right state advances
// only when it is below 0x40000000. So 0x40000001 and 0x80000000, 0x3FFFFFFF apart, advance, while
// 0x40000000 and 0x80000000 do not.
TEST(Noise, SeparateNoiseAdvancesRightWhenWithinAQuarterCircle) {
    struct Case {
        uint32_t left, right;
        bool advances;
    };
    const Case cases[] = {
        {0x10000000u, 0x20000000u, true},
        {5u, 0xFFFFFFF0u, true},           // 21 apart across the wrap
        {0x80000000u, 0x40000000u, false}, // exactly a quarter apart
        {0x40000000u, 0x80000000u, false},
        {0x40000001u, 0x80000000u, true},
        {7u, 7u, true},
        {0u, 0x80000000u, false},
        // one short of a quarter and exactly a quarter, each way round
        {0x3FFFFFFFu, 0u, true},
        {0u, 0x3FFFFFFFu, true},
        {0x40000000u, 0u, false},
        {0xC0000001u, 0u, true},
        {0xC0000000u, 0u, false},
        {0u, 0xC0000000u, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << tc.left << " " << tc.right);
        uint32_t right = tc.right;
        separateNoise(tc.left, right);
        // The expected state is a single advance of the original right state, worked out on a
        // copy.
        uint32_t advanced = tc.right;
        advanceNoise(advanced);
        EXPECT_EQ(right, tc.advances ? advanced : tc.right);
    }
}

// Examples stated for the dither: zero gets the noise alone, and values far
// from a rounding boundary are stored plainly.
TEST(Noise, DitherExamples) {
    struct Case {
        double sample;
        uint32_t stateAfterAdvance;
        float stored;
    };
    // The noise is zero at state 2147483647 and about 3.5e-16 at the top state for exponent 0.
    // Floats near 0.75 lie 2^-24 apart, about 6e-8, so noise of that size cannot move 0.75 to a
    // neighbour.
    const Case cases[] = {
        {0.0, 4294967295u, 3.518720711379969e-16f},
        {0.0, 2147483647u, 0.0f},
        {0.75, 4294967295u, 0.75f},
        {0.75, 1u, 0.75f},
        {-0.75, 123456u, -0.75f},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.sample);
        const int exponent = ditherExponent(tc.sample);
        EXPECT_EQ(bitsOf(addDither(tc.sample, exponent, tc.stateAfterAdvance)), bitsOf(tc.stored));
        EXPECT_EQ(bitsOf(addDitherExtended(tc.sample, exponent, tc.stateAfterAdvance)),
                  bitsOf(tc.stored));
    }
    // addDither takes a state that has already been advanced; ditherOutput advances it itself, so
    // 1 must become 270369 here.
    uint32_t state = 1;
    EXPECT_EQ(ditherOutput(0.75, state), 0.75f);
    EXPECT_EQ(state, 270369u);
}

TEST(Noise, DitherKeepsNonFiniteSamples) {
    for (const double sample : {INFINITY, -INFINITY}) {
        uint32_t state = 99;
        EXPECT_EQ(ditherOutput(sample, state), float(sample));
        EXPECT_EQ(ditherOutputExtended(sample, state), float(sample));
    }
    uint32_t state = 99;
    EXPECT_TRUE(std::isnan(ditherOutput(NAN, state)));
    EXPECT_TRUE(std::isnan(ditherOutputExtended(NAN, state)));
    EXPECT_EQ(ditherOutput(1e39, state), INFINITY); // beyond single precision
}

TEST(Noise, ExponentIsThatOfTheSinglePrecisionValue) {
    struct Case {
        double sample;
        int exponent;
    };
    // Exponents follow frexp, with a fraction in [0.5, 1): -3.0 is -0.75 * 2^2, and the smallest
    // subnormal, 2^-149, is 0.5 * 2^-148.
    const Case cases[] = {
        {0.0, 0},
        {0.75, 0},
        {1.0, 1},
        {-3.0, 2},
        {0.99999999999, 1}, // rounds up to 1.0f first
        {1e-40, -132},      // single-precision subnormal
        {double(std::numeric_limits<float>::denorm_min()), -148},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.sample);
        EXPECT_EQ(ditherExponent(tc.sample), tc.exponent);
        int reference = 0;
        std::frexp(float(tc.sample), &reference);
        EXPECT_EQ(ditherExponent(tc.sample), reference);
    }
}

// Samples next to single-precision rounding boundaries, where the noise decides
// the stored value; expected results computed independently with exact
// rationals (tests/reference/dither_cases.py).
TEST(Noise, DitherDecidesRoundingNearBoundaries) {
    struct Case {
        double sample;
        uint32_t stateAfterAdvance;
        float doubleForm;
        float extendedForm;
    };
    // Each sample lies a few double-precision units short of a halfway point between two floats,
    // on the side nearer zero. 0x1.800000ffffffep-1 is two units below 0x1.800001p-1, so plain
    // rounding gives 0x1.8p-1 and enough positive noise gives 0x1.800002p-1.
    const Case cases[] = {
        {0x1.800000ffffffep-1, 4041034936u, 0x1.8000020000000p-1f, 0x1.8000020000000p-1f},
        {0x1.800000ffffffep-1, 3865427239u, 0x1.8000020000000p-1f, 0x1.8000020000000p-1f},
        {0x1.000002ffffffdp+0, 3981575910u, 0x1.0000040000000p+0f, 0x1.0000040000000p+0f},
        {0x1.000002ffffffdp+0, 4128218519u, 0x1.0000040000000p+0f, 0x1.0000040000000p+0f},
        {-0x1.3333350000003p-2, 4005572936u, -0x1.3333340000000p-2f, -0x1.3333340000000p-2f},
        {-0x1.3333350000003p-2, 4230044954u, -0x1.3333340000000p-2f, -0x1.3333340000000p-2f},
        {0x1.f75104ffffffep-16, 3898720650u, 0x1.f751060000000p-16f, 0x1.f751060000000p-16f},
        {0x1.f75104ffffffep-16, 4039472566u, 0x1.f751060000000p-16f, 0x1.f751060000000p-16f},
        {0x1.34a000ffffffep+10, 3965987674u, 0x1.34a0020000000p+10f, 0x1.34a0020000000p+10f},
        {0x1.34a000ffffffep+10, 3882200226u, 0x1.34a0020000000p+10f, 0x1.34a0020000000p+10f},
        {-0x1.4a90cf0000002p-64, 3992793241u, -0x1.4a90ce0000000p-64f, -0x1.4a90ce0000000p-64f},
        {-0x1.4a90cf0000002p-64, 4219789688u, -0x1.4a90ce0000000p-64f, -0x1.4a90ce0000000p-64f},
        // the 64-bit-significand sum rounds differently from the double one
        {0x1.800000ffffffep-1, 3841550985u, 0x1.8000020000000p-1f, 0x1.8000000000000p-1f},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hexfloat << tc.sample << " " << tc.stateAfterAdvance);
        const int exponent = ditherExponent(tc.sample);
        EXPECT_EQ(bitsOf(addDither(tc.sample, exponent, tc.stateAfterAdvance)),
                  bitsOf(tc.doubleForm));
        EXPECT_EQ(bitsOf(addDitherExtended(tc.sample, exponent, tc.stateAfterAdvance)),
                  bitsOf(tc.extendedForm));
        // Shows that the noise, not plain rounding, decided the result. The case where the two
        // forms differ is left out, as its extended result is the plainly rounded value.
        if (tc.doubleForm == tc.extendedForm) {
            EXPECT_NE(bitsOf(float(tc.sample)), bitsOf(tc.doubleForm))
                << "plain rounding would store a different value here";
        }
    }
}

} // namespace
} // namespace sorvel

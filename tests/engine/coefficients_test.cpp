/*
 * Checks how control values and a sample rate become the gains, hold lengths, steps, thresholds
 * and smoothing scales of a block, and that the cache in front of this calculation returns the
 * same bits as a direct call. Many expected values are compared exactly, so a reordered
 * floating-point expression can fail a test even when it is mathematically equal. The cache tests
 * depend on order, because each call leaves its inputs behind for the next.
 */
#include "engine/coefficients.h"
#include "product/parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace sorvel {
namespace {

// Sets gains and frequencies alike. Tests that need one control to differ overwrite it afterwards.
ControlSet allControls(float value) {
    ControlSet controls{};
    for (float& v : controls.value)
        v = value;
    return controls;
}

TEST(Coefficients, DefaultsAt44100MatchTheDesignValues) {
    const BlockCoefficients c = computeBlockCoefficients(defaultControls(), 44100.0);
    for (double gain : {c.gainHigh, c.gainHMid, c.gainLMid, c.gainBass})
        EXPECT_EQ(gain, 0.9999998999999999);
    EXPECT_EQ(c.holdLength[0], 1);
    EXPECT_EQ(c.holdLength[1], 5);
    EXPECT_EQ(c.holdLength[2], 6);
    // Each step is 0.99999999 divided by the hold length, so a full hold adds up to just under 1.
    // The threshold lies between the last two sums: for length 5, about 0.833 is above four steps
    // (0.8) and below five (1.0).
    EXPECT_EQ(c.holdStep[0], 0.99999999);
    EXPECT_EQ(c.holdStep[1], 0.19999999799999998);
    EXPECT_EQ(c.holdStep[2], 0.166666665);
    EXPECT_EQ(c.holdThreshold[0], 0.500000005);
    EXPECT_EQ(c.holdThreshold[1], 0.8333333350000001);
    EXPECT_EQ(c.holdThreshold[2], 0.8571428585714286);
    for (double scale : c.smoothScale)
        EXPECT_DOUBLE_EQ(scale, 0.80666668);
}

TEST(Coefficients, HoldLengthsPerSampleRate) {
    struct Case {
        double rate;
        int32_t lengths[3];
    };
    // The first lengths agree with a rate of 0.8 * 44100 / sample rate, capped at 1, whose
    // reciprocal is cut to a whole number. At 96000 that is 0.3675, and 1 / 0.3675 = 2.72 gives 2
    // samples.
    const Case cases[] = {
        {8000, {1, 1, 1}},    {22050, {1, 2, 3}},    {32000, {1, 3, 4}},
        {44100, {1, 5, 6}},   {48000, {1, 5, 7}},    {88200, {2, 10, 13}},
        {96000, {2, 11, 14}}, {176400, {5, 21, 26}}, {192000, {5, 23, 29}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.rate);
        const BlockCoefficients c = computeBlockCoefficients(defaultControls(), tc.rate);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(c.holdLength[k], tc.lengths[k]) << "crossover " << k + 1;
        // A rate above 1 would ask for a hold shorter than one sample, so even at 8000 it must not
        // exceed 1.
        for (double rate : c.holdRate)
            EXPECT_LE(rate, 1.0);
    }
}

TEST(Coefficients, GainPerControlValue) {
    struct Case {
        float control;
        double gain;
    };
    // The middle of the control is almost unity, and the range is not symmetric around it. The
    // cascade applies a gain three times, so the ends amount to about 0.355 and 5.75 overall.
    const Case cases[] = {
        {0.0f, 0.7083332625},     {0.25f, 0.8072915859375}, {0.5f, 0.9999998999999999},
        {0.75f, 1.3177082015625}, {1.0f, 1.7916664875},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.control);
        ControlSet controls = defaultControls();
        controls.value[kLowMidGain] = tc.control;
        const BlockCoefficients c = computeBlockCoefficients(controls, 44100.0);
        EXPECT_EQ(c.gainLMid, tc.gain);
        // Moving the low-mid control must leave the high gain at its default.
        EXPECT_EQ(c.gainHigh, 0.9999998999999999);
    }
}

// 999999 is the longest hold, used where a rate gives no usable length. Zero and NaN both end
// there, so no undefined conversion to an integer decides the length.
TEST(Coefficients, LongestHoldForZeroNegativeAndNaNRates) {
    const BlockCoefficients zeroed = computeBlockCoefficients(allControls(0.0f), 44100.0);
    EXPECT_EQ(zeroed.holdLength[1], 999999);
    EXPECT_EQ(zeroed.holdStep[1], 0.99999999 / 999999.0);
    EXPECT_GE(zeroed.holdLength[2], 3);

    ControlSet nanControls = defaultControls();
    nanControls.value[kHighFreq] = std::numeric_limits<float>::quiet_NaN();
    const BlockCoefficients nan = computeBlockCoefficients(nanControls, 44100.0);
    EXPECT_EQ(nan.holdLength[0], 999999);
    // Crossover 2 also depends on the high frequency control, so the NaN reaches it. Crossover 3
    // does not and keeps its default of 6.
    EXPECT_EQ(nan.holdLength[1], 999999);
    EXPECT_EQ(nan.holdLength[2], 6);

    const BlockCoefficients nanRate =
        computeBlockCoefficients(defaultControls(), std::numeric_limits<double>::quiet_NaN());
    for (int32_t length : nanRate.holdLength)
        EXPECT_EQ(length, 999999);
}

TEST(Coefficients, HoldLengthStaysWithinRangeOverTheControlRange) {
    // Multiples of 0.125 are exact in binary, so the loops hit 1.0 precisely and cover both ends
    // of the range.
    for (float hf = 0.0f; hf <= 1.0f; hf += 0.125f)
        for (float bf = 0.0f; bf <= 1.0f; bf += 0.125f) {
            ControlSet controls = allControls(0.5f);
            controls.value[kHighFreq] = hf;
            controls.value[kBassFreq] = bf;
            const BlockCoefficients c = computeBlockCoefficients(controls, 44100.0);
            EXPECT_EQ(c.holdLength[0], 1);
            EXPECT_GE(c.holdLength[2], 3);
            EXPECT_LE(c.holdLength[2], 40);
        }
}

TEST(Coefficients, RateOfExactlyOneGivesOneSampleHold) {
    // Works out to (0.5 - 0.3) * 0.25 + 0.75 = 0.8, so the sample rate passed is 35280 and the
    // first rate lands exactly on its upper limit of 1.
    const double hiBase = (double(0.5f) - 0.3) * 0.25 + 0.75;
    const BlockCoefficients c = computeBlockCoefficients(defaultControls(), hiBase * 44100.0);
    ASSERT_EQ(c.holdRate[0], 1.0);
    EXPECT_EQ(c.holdLength[0], 1);
}

// The cache must form the coefficients again on any change at all, to the
// last bit of a control or of the rate, and only then.
TEST(Coefficients, CacheFormsThemAgainOnAnyChangeOfAControlOrTheRate) {
    // Compares bytes because == would treat 0.0 and -0.0 as equal and NaN as unequal to itself.
    const auto sameBits = [](const BlockCoefficients& a, const BlockCoefficients& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    const ControlSet base = allControls(0.3f);
    CoefficientCache cache{};
    EXPECT_TRUE(sameBits(cachedBlockCoefficients(cache, base, 44100.0),
                         computeBlockCoefficients(base, 44100.0)));

    struct Case {
        const char* what;
        int control; // -1: the rate changes instead
        float value;
        double rate;
    };
    const Case cases[] = {
        {"one step up of each control", 0, std::nextafter(0.3f, 1.0f), 44100.0},
        {"", 7, std::nextafter(0.3f, 0.0f), 44100.0},
        {"negative zero after zero", 3, -0.0f, 44100.0},
        {"zero after negative zero", 3, 0.0f, 44100.0},
        {"one step of the rate", -1, 0.0f, std::nextafter(44100.0, 0.0)},
        {"a new rate", -1, 0.0f, 96000.0},
    };
    // Changes to controls pile up from row to row, while the rate is taken afresh from each row.
    // After the last row the cache holds these controls at 96000, which the loop further down
    // starts from.
    ControlSet controls = base;
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        if (tc.control >= 0)
            controls.value[tc.control] = tc.value;
        const BlockCoefficients expected = computeBlockCoefficients(controls, tc.rate);
        EXPECT_TRUE(sameBits(cachedBlockCoefficients(cache, controls, tc.rate), expected));
        // Asked again with the same controls: the same bits.
        EXPECT_TRUE(sameBits(cachedBlockCoefficients(cache, controls, tc.rate), expected));
    }
    // Each control is changed alone and then put back, so the cache has to notice both the change
    // and the return. A control left out of its comparison would give stale coefficients for one
    // of the two calls.
    for (int control = 0; control < kNumParameters; ++control) {
        SCOPED_TRACE(control);
        ControlSet changed = controls;
        changed.value[control] = 0.75f;
        EXPECT_TRUE(sameBits(cachedBlockCoefficients(cache, changed, 96000.0),
                             computeBlockCoefficients(changed, 96000.0)));
        EXPECT_TRUE(sameBits(cachedBlockCoefficients(cache, controls, 96000.0),
                             computeBlockCoefficients(controls, 96000.0)));
    }
    // A forgotten cache forms them again even for the same inputs.
    cache.coefficients = BlockCoefficients{};
    // The controls and rate still match the last call, so only this flag tells the cache to
    // calculate again. The coefficients were cleared first, so returning the stored ones would
    // show up as a mismatch.
    cache.valid = false;
    EXPECT_TRUE(sameBits(cachedBlockCoefficients(cache, controls, 96000.0),
                         computeBlockCoefficients(controls, 96000.0)));
}

} // namespace
} // namespace sorvel
